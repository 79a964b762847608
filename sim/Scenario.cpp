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

const SIM_STEP* FindStep(const SIM_PRINTER& printer, uint64_t elapsedMs, size_t* index) {
    const std::vector<SIM_STEP>& steps = printer.steps;
    if (steps.empty()) return nullptr;
    uint64_t total = 0;
    bool endless = false;
    for (const SIM_STEP& s : steps) {
        if (s.dwDuration == 0) {
            endless = true;
            break;
        }
        total += s.dwDuration;
    }
    // Once the timeline has run out, a looping one starts over; otherwise its
    // last step stays in force.
    if (!endless && elapsedMs >= total) {
        if (printer.bLoop && total > 0) {
            elapsedMs %= total;
        } else {
            if (index) *index = steps.size() - 1;
            return &steps.back();
        }
    }
    uint64_t start = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].dwDuration == 0 || elapsedMs < start + steps[i].dwDuration) {
            if (index) *index = i;
            return &steps[i];
        }
        start += steps[i].dwDuration;
    }
    if (index) *index = steps.size() - 1;
    return &steps.back();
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
