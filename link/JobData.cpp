/*
 * Gives the byte count of a job data item, by which CJobReader::SetJobData sizes what it sends to
 * the service.
 */
#include "link/JobData.h"

#include <cstring>

DWORD JobDataLength(DWORD type, const void* value) {
    switch (type) {
    case 0:
    // "abc" gives 4; a null text gives 0, and SetJobData then sends its placeholder.
    case JOBDATA_DOCUMENT: return value ? static_cast<DWORD>(std::strlen(static_cast<const char*>(value)) + 1) : 0;
    case 2: return 16;
    case JOBDATA_JOBID:
    case 100:
    case JOBDATA_STATUS:
    case JOBDATA_TIME:
    case 200:
    case JOBDATA_COMMAND:
    case JOBDATA_COMMAND_VALUE:
    case JOBDATA_WAIT_REASON: return 4;
    case JOBDATA_SETTINGS: return 6;
    case JOBDATA_PAGES:
    case JOBDATA_PROGRESS: return 8;
    default: return 0;
    }
}
