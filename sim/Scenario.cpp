#include "sim/Scenario.h"

#include <cstring>

char SimLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SimEqualNoCase(const std::string& a, const char* b) {
    size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (SimLowerAscii(a[i]) != SimLowerAscii(b[i])) return false;
    return true;
}

const SIM_PRINTER* FindPrinter(const SIM_SCENARIO& scenario, int type, const char* name) {
    if (!name) return nullptr;
    for (const SIM_PRINTER& p : scenario.printers)
        if (p.nType == type && SimEqualNoCase(p.strName, name)) return &p;
    return nullptr;
}

size_t StepReplySize(const SIM_STEP& step) {
    return step.dwPaddedSize > step.strReply.size() ? step.dwPaddedSize : step.strReply.size();
}

namespace {

const SIM_STEP* Found(const std::vector<SIM_STEP>& steps, size_t i, size_t* index) {
    if (index) *index = i;
    return &steps[i];
}

// A timeline with steps that wait for commands: walked step by step from the
// origin, each waiting step taking the next event of its commands. Every pass
// through a looping timeline takes an event or stops at a waiting step, so the
// walk ends after at most one pass per event.
const SIM_STEP* FindStepWithCommands(const SIM_PRINTER& printer, uint64_t elapsedMs, size_t* index,
                                     const std::vector<SIM_COMMAND_EVENT>* events) {
    const std::vector<SIM_STEP>& steps = printer.steps;
    uint64_t start = 0;
    size_t next = 0;  // the first event not yet taken
    size_t i = 0;
    for (;;) {
        const SIM_STEP& s = steps[i];
        if (!s.strUntil.empty()) {
            const size_t e = StepEndingEvent(s, start, next, events);
            if (e == SIZE_MAX || (*events)[e].qwAt > elapsedMs) return Found(steps, i, index);
            start = (*events)[e].qwAt;
            next = e + 1;
        } else {
            if (s.dwDuration == 0 || elapsedMs < start + s.dwDuration) return Found(steps, i, index);
            start += s.dwDuration;
        }
        if (++i == steps.size()) {
            if (!printer.bLoop) return Found(steps, steps.size() - 1, index);
            i = 0;
        }
    }
}

}  // namespace

bool StepWaitsFor(const SIM_STEP& step, const char* command) {
    if (!command) return false;
    const char a = SimLowerAscii(command[0]);
    const char b = a ? SimLowerAscii(command[1]) : '\0';
    for (size_t i = 0; i + 1 < step.strUntil.size(); i += 2)
        if (step.strUntil[i] == a && step.strUntil[i + 1] == b) return true;
    return false;
}

size_t StepEndingEvent(const SIM_STEP& step, uint64_t start, size_t from,
                       const std::vector<SIM_COMMAND_EVENT>* events) {
    if (!events) return SIZE_MAX;
    for (size_t e = from; e < events->size(); ++e)
        if ((*events)[e].qwAt >= start && StepWaitsFor(step, (*events)[e].szCommand)) return e;
    return SIZE_MAX;
}

const SIM_STEP* FindStep(const SIM_PRINTER& printer, uint64_t elapsedMs, size_t* index,
                         const std::vector<SIM_COMMAND_EVENT>* events) {
    const std::vector<SIM_STEP>& steps = printer.steps;
    if (steps.empty()) return nullptr;
    uint64_t total = 0;
    bool endless = false;
    for (const SIM_STEP& s : steps) {
        if (!s.strUntil.empty()) return FindStepWithCommands(printer, elapsedMs, index, events);
        if (s.dwDuration == 0) endless = true;
        if (!endless) total += s.dwDuration;
    }
    // Once the timeline has run out, a looping one starts over; otherwise its
    // last step stays in force.
    if (!endless && elapsedMs >= total) {
        if (printer.bLoop && total > 0) {
            elapsedMs %= total;
        } else {
            return Found(steps, steps.size() - 1, index);
        }
    }
    uint64_t start = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].dwDuration == 0 || elapsedMs < start + steps[i].dwDuration) return Found(steps, i, index);
        start += steps[i].dwDuration;
    }
    return Found(steps, steps.size() - 1, index);
}

const SIM_REPLY* FindReply(const SIM_PRINTER& printer, const char* command, size_t length) {
    if (!command || length < 2) return nullptr;
    for (const SIM_REPLY& r : printer.replies)
        if (r.szCommand[0] == SimLowerAscii(command[0]) && r.szCommand[1] == SimLowerAscii(command[1])) return &r;
    return nullptr;
}

std::string MarkerName(const std::string& printerName) {
    std::string name = "V_PTMS_" + printerName;
    for (char& c : name)
        if (c == '\\') c = '/';
    return name;
}

std::string SimQueueName(const std::string& printerName) {
    std::string name = printerName;
    if (name.size() > 2 && name[0] == '\\' && name[1] == '\\') {
        size_t third = name.find('\\', 2);
        if (third != std::string::npos) name = name.substr(third + 1);
    }
    for (char& c : name) c = SimLowerAscii(c);
    return name;
}
