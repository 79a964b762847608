// The job-information provider's vocabulary: typed job data items, job
// commands, the provider library's ordinals and the service's names.
#pragma once
#include <windows.h>

// Job data types (32-bit codes) and the length of each item.
const DWORD JOBDATA_DOCUMENT = 1;         // text, its length counts the zero
const DWORD JOBDATA_JOBID = 3;            // 4: spooler job identifier
const DWORD JOBDATA_SETTINGS = 21;        // 6: three 16-bit print-setting codes
const DWORD JOBDATA_STATUS = 101;         // 4: job status flags
const DWORD JOBDATA_PAGES = 102;          // 8: two 32-bit page counters
const DWORD JOBDATA_PROGRESS = 103;       // 8: amount done, total
const DWORD JOBDATA_TIME = 104;           // 4: seconds
const DWORD JOBDATA_COMMAND = 201;        // 4: a JOBCMD_ value (written)
const DWORD JOBDATA_COMMAND_VALUE = 202;  // 4: goes with JOBCMD_CANCEL (written just before it)
const DWORD JOBDATA_WAIT_REASON = 203;    // 4: read, pending reasons; written, the reasons cleared

// JOBDATA_STATUS flags.
const DWORD JOBSTATUS_NO_PAUSE = 0x08;  // pause and resume requests are not sent
const DWORD JOBSTATUS_PAUSED = 0x10;

// JOBDATA_COMMAND values.
const DWORD JOBCMD_PAUSE = 1;
const DWORD JOBCMD_RESUME = 2;
const DWORD JOBCMD_CANCEL = 3;

// The bytes a type's item has on the wire when it is written: the service is
// sent an explicit length, and the value pointer alone does not give one.
// Text types (0 and 1) count their terminating zero; unknown types have 0.
DWORD JobDataLength(DWORD type, const void* value);

// The provider library and its ordinals (all stdcall, 32-bit arguments).
constexpr char kJobProviderModule[] = "vkjobi10.dll";
enum JOB_PROVIDER_ORDINAL {
    JOBORD_OPEN_QUEUE = 3,
    JOBORD_CLOSE_QUEUE = 4,
    JOBORD_IS_JOB_PENDING = 5,
    JOBORD_GET_CURRENT_JOB = 102,
    JOBORD_IS_JOB_ACTIVE = 103,
    JOBORD_SET_JOB_DATA = 200,
    JOBORD_GET_JOB_DATA = 202,
    JOBORD_BEGIN_JOB = 300,
    JOBORD_END_JOB = 301,
};

// The job-progress service: its name gives the named-pipe endpoint.
constexpr char kJobServiceName[] = "VESKA_PM_RPCV2_02";
constexpr char kJobPipeFormat[] = "\\pipe\\%s";

// Sent in place of a byte buffer that the caller did not give: the RPC
// interface has no null buffers. Without a terminating zero on the wire.
constexpr char kJobPlaceholder[] = "VKMA_DUMMY_DATA";
constexpr DWORD kJobPlaceholderLength = 15;
