// When the step in force gives way to the next without any further command:
// what the simulated library's watcher sleeps until, instead of polling.
// Pure logic, built natively too.
#pragma once
#include <cstdint>
#include <vector>

#include "sim/Scenario.h"

// No moment: the step lasts until the scenario or the commands sent change.
const uint64_t SIM_NO_CHANGE = UINT64_MAX;

// The first moment after elapsedMs (ms after the timeline's origin) at which
// FindStep may give another step than it gives at elapsedMs, with the same
// events; SIM_NO_CHANGE when it never does. FindStep gives the same step at
// every moment from elapsedMs up to, but not including, the result.
uint64_t NextStepChange(const SIM_PRINTER& printer, uint64_t elapsedMs,
                        const std::vector<SIM_COMMAND_EVENT>* events = nullptr);
