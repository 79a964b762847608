// The scenario's jobs under any sequence of moments, commands and cleared
// reasons: no fault, no endless time loop, and the items stay within their bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/JobModel.h"
#include "sim/ScenarioParser.h"
#include "sim/SimJobDefs.h"

namespace {

uint32_t Long(const uint8_t* p) {
    // Copied because the bytes may sit at any alignment; the value is read in the machine's byte
    // order.
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

// An item that GetItem does not supply is skipped; one it does supply must be two 32-bit values,
// the first no larger than the second.
void CheckItems(const CSimJobModel& m, uint32_t job) {
    std::string item;
    if (m.GetItem(job, SIMJOB_PROGRESS, &item)) {
        Check(item.size() == 8);
        Check(Long(reinterpret_cast<const uint8_t*>(item.data())) <=
              Long(reinterpret_cast<const uint8_t*>(item.data()) + 4));
    }
    if (m.GetItem(job, SIMJOB_PAGES, &item)) {
        Check(item.size() == 8);
        Check(Long(reinterpret_cast<const uint8_t*>(item.data())) <=
              Long(reinterpret_cast<const uint8_t*>(item.data()) + 4));
    }
    if (m.IsInQueue(job)) Check(m.IsKnown(job));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The scenario text ends at the first zero byte and the operations follow it; with no zero
    // byte there are none, since the loop would start beyond size.
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t textLength = end ? static_cast<size_t>(end - data) : size;
    SIM_SCENARIO scenario;
    std::string error;
    if (!ParseScenario(reinterpret_cast<const char*>(data), textLength, &scenario, &error)) return 0;
    if (scenario.jobs.empty()) return 0;
    CSimJobModel m;
    m.Reset(scenario);
    uint64_t now = 0;
    static const uint32_t kTypes[] = {SIMJOB_COMMAND, SIMJOB_COMMAND_VALUE, SIMJOB_WAIT_REASON, SIMJOB_STATUS};
    // Each operation is six bytes: one choosing the action, one the job, four the value. A shorter
    // rest is ignored.
    for (size_t at = textLength + 1; at + 6 <= size; at += 6) {
        const uint8_t* op = data + at;
        uint32_t value = Long(op + 2);
        const SIM_JOB& job = scenario.jobs[op[1] % scenario.jobs.size()];
        switch (op[0] % 4) {
        case 0:
            // Time never moves back; a step adds 0 to 599999.
            now += value % 600000;
            m.Advance(now);
            break;
        // The low two bits chose the action, the next two choose the item: byte 9 is action 1 with
        // SIMJOB_WAIT_REASON.
        case 1: m.SetItem(job.dwJobId, kTypes[op[0] / 4 % 4], value); break;
        case 2: CheckItems(m, job.dwJobId); break;
        default: {
            uint32_t current = m.CurrentJob(job.strPrinter);
            if (current) Check(m.IsInQueue(current));
            break;
        }
        }
    }
    return 0;
}
