#include "link/JobDocument.h"

#include <cstdlib>
#include <cstring>

#include "foundation/Handle.h"
#include "link/JobData.h"
#include "link/JobReader.h"

int ReadJobDocument(CJobReader& reader, DWORD queue, DWORD job, char* out, size_t capacity) {
    if (!out || capacity == 0) return 0;
    out[0] = '\0';
    DWORD needed = 0;
    reader.GetJobData(queue, job, JOBDATA_DOCUMENT, nullptr, 0, &needed);
    if (needed == 0 || needed > kMaxJobDocumentItem) return 0;
    CMallocBlock<char> block(static_cast<char*>(std::calloc(needed, 1)));
    if (!block) return 0;
    char* item = block.Get();
    DWORD again = 0;
    int read = reader.GetJobData(queue, job, JOBDATA_DOCUMENT, item, needed, &again);
    if (read) {
        // The item need not be terminated inside the bytes that came.
        size_t length = strnlen(item, needed);
        if (length > capacity - 1) length = capacity - 1;
        std::memcpy(out, item, length);
        out[length] = '\0';
    }
    return read ? 1 : 0;
}
