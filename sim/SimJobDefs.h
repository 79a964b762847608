// Numbers of the simulated job-information world: the provider library's
// ordinals, its job data types and commands, the service's names. Written out
// here apart from the core library's own headers, so that a mistake on the
// library's side shows instead of being shared.
#pragma once
#include <cstdint>

// Job data types, with the length of their items.
const uint32_t SIMJOB_DOCUMENT = 1;              // text with its zero
const uint32_t SIMJOB_JOBID = 3;                 // 4
const uint32_t SIMJOB_SETTINGS = 21;             // 6: three 16-bit codes
const uint32_t SIMJOB_LAST_COMMAND = 100;        // 4: the last command taken (0 none); ours
const uint32_t SIMJOB_STATUS = 101;              // 4: flags; 0x10 while paused
const uint32_t SIMJOB_PAGES = 102;               // 8: page being printed, pages
const uint32_t SIMJOB_PROGRESS = 103;            // 8: done, total
const uint32_t SIMJOB_TIME = 104;                // 4: seconds left
const uint32_t SIMJOB_COMMAND_VALUE_READ = 200;  // 4: the last command value written; ours
const uint32_t SIMJOB_COMMAND = 201;             // 4, written: 1 pause, 2 resume, 3 cancel
const uint32_t SIMJOB_COMMAND_VALUE = 202;       // 4, written
const uint32_t SIMJOB_WAIT_REASON = 203;         // 4: read, pending reasons; written, reasons cleared

const uint32_t SIMJOB_PAUSED = 0x10;

const uint32_t SIMJOB_CMD_PAUSE = 1;
const uint32_t SIMJOB_CMD_RESUME = 2;
const uint32_t SIMJOB_CMD_CANCEL = 3;

// The provider library's ordinals.
const int SIMJOB_ORD_OPEN_QUEUE = 3;
const int SIMJOB_ORD_CLOSE_QUEUE = 4;
const int SIMJOB_ORD_IS_JOB_PENDING = 5;
const int SIMJOB_ORD_GET_CURRENT_JOB = 102;
const int SIMJOB_ORD_IS_JOB_ACTIVE = 103;
const int SIMJOB_ORD_SET_JOB_DATA = 200;
const int SIMJOB_ORD_GET_JOB_DATA = 202;
const int SIMJOB_ORD_BEGIN_JOB = 300;
const int SIMJOB_ORD_END_JOB = 301;

// The service: interface 749286b0-bbf4-11d2-b3c8-0090cc003031 v1.0 over NDR 2.0.
#define SIMJOB_PIPE "\\pipe\\VESKA_PM_RPCV2_02"
#define SIMJOB_PLACEHOLDER "VKMA_DUMMY_DATA"
const uint32_t SIMJOB_PLACEHOLDER_LENGTH = 15;
