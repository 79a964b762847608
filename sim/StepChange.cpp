#include "sim/StepChange.h"

namespace {

// The walk of FindStep for a timeline with steps that wait for commands, kept
// to the moment the step found began.
uint64_t NextChangeWithCommands(const SIM_PRINTER& printer, uint64_t elapsedMs,
                                const std::vector<SIM_COMMAND_EVENT>* events) {
    const std::vector<SIM_STEP>& steps = printer.steps;
    uint64_t start = 0;
    size_t next = 0;
    size_t i = 0;
    for (;;) {
        const SIM_STEP& s = steps[i];
        // The last step of a timeline that does not start over stays, however it ends.
        const bool last = i + 1 == steps.size() && !printer.bLoop;
        if (!s.strUntil.empty()) {
            // Waiting: an event already known ends it when its moment comes.
            const size_t e = StepEndingEvent(s, start, next, events);
            if (e == SIZE_MAX) return SIM_NO_CHANGE;
            if ((*events)[e].qwAt > elapsedMs) return last ? SIM_NO_CHANGE : (*events)[e].qwAt;
            start = (*events)[e].qwAt;
            next = e + 1;
        } else {
            if (s.dwDuration == 0) return SIM_NO_CHANGE;
            if (elapsedMs < start + s.dwDuration) return last ? SIM_NO_CHANGE : start + s.dwDuration;
            start += s.dwDuration;
        }
        if (++i == steps.size()) {
            if (!printer.bLoop) return SIM_NO_CHANGE;
            i = 0;
        }
    }
}

}  // namespace

uint64_t NextStepChange(const SIM_PRINTER& printer, uint64_t elapsedMs, const std::vector<SIM_COMMAND_EVENT>* events) {
    const std::vector<SIM_STEP>& steps = printer.steps;
    if (steps.empty()) return SIM_NO_CHANGE;
    for (const SIM_STEP& s : steps)
        if (!s.strUntil.empty()) return NextChangeWithCommands(printer, elapsedMs, events);
    // The steps up to the first one of 0 ms, which lasts for ever.
    uint64_t total = 0;
    bool endless = false;
    for (const SIM_STEP& s : steps) {
        if (s.dwDuration == 0) {
            endless = true;
            break;
        }
        total += s.dwDuration;
    }
    uint64_t base = 0;
    uint64_t at = elapsedMs;
    if (!endless && elapsedMs >= total) {
        if (!printer.bLoop || total == 0) return SIM_NO_CHANGE;
        base = elapsedMs - elapsedMs % total;
        at = elapsedMs % total;
    }
    uint64_t start = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const SIM_STEP& s = steps[i];
        if (s.dwDuration == 0) return SIM_NO_CHANGE;
        if (at < start + s.dwDuration) {
            const bool last = i + 1 == steps.size();
            return last && !printer.bLoop ? SIM_NO_CHANGE : base + start + s.dwDuration;
        }
        start += s.dwDuration;
    }
    return SIM_NO_CHANGE;
}
