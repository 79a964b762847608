// The moment the step in force gives way, against the step lookup itself: over
// generated timelines (timed, endless, looping, waiting for commands, with and
// without events), the step found stays the same at every moment before the
// moment given, and changes at it, so that a watcher sleeping until then misses
// no change and wakes for one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "sim/Scenario.h"
#include "sim/StepChange.h"

namespace {

// Checks NextStepChange against FindStep on random timelines, then on a few worked out by hand. A
// seeded generator makes a timeline and a list of commands; the property test asks both functions
// about the same moment, then walks through the time up to the answer. Both functions must be
// given the same events pointer, or their answers cannot be compared.
SIM_PRINTER RandomPrinter(std::mt19937& rng) {
    SIM_PRINTER printer;
    printer.bLoop = rng() % 2 == 0;
    const int steps = 1 + rng() % 5;
    const bool commands = rng() % 2 == 0;
    for (int i = 0; i < steps; ++i) {
        SIM_STEP step;
        step.nKind = SIM_STEP_STATUS;
        step.strReply = "reply " + std::to_string(i);
        const unsigned pick = rng() % 8;
        if (commands && pick < 2) {
            step.strUntil = pick == 0 ? "pe" : "pers";
        } else {
            // A duration of 0 lasts for ever, so about one step in eight is endless; the other
            // timed steps run 1 to 300 ms.
            step.dwDuration = pick == 2 ? 0 : 1 + rng() % 300;
        }
        printer.steps.push_back(step);
    }
    return printer;
}

std::vector<SIM_COMMAND_EVENT> RandomEvents(std::mt19937& rng) {
    std::vector<SIM_COMMAND_EVENT> events;
    uint64_t at = 0;
    const int count = rng() % 6;
    for (int i = 0; i < count; ++i) {
        // The time is a running sum, which keeps the list in time order; a draw of 0 gives two
        // events the same moment.
        at += rng() % 400;
        SIM_COMMAND_EVENT e = {at, {}};
        const char* command = rng() % 3 == 0 ? "rs" : rng() % 2 ? "pe" : "xx";
        e.szCommand[0] = command[0];
        e.szCommand[1] = command[1];
        events.push_back(e);
    }
    return events;
}

size_t StepAt(const SIM_PRINTER& printer, uint64_t t, const std::vector<SIM_COMMAND_EVENT>* events) {
    size_t index = 0;
    // ASSERT_NE cannot be used in a function that returns a value, so a missing step is recorded
    // as a failure and the test runs on.
    EXPECT_NE(nullptr, FindStep(printer, t, &index, events));
    return index;
}

std::string Describe(const SIM_PRINTER& printer) {
    std::string text = printer.bLoop ? "loop:" : "once:";
    for (const SIM_STEP& s : printer.steps)
        text += " " + (s.strUntil.empty() ? std::to_string(s.dwDuration) : "until " + s.strUntil);
    return text;
}

}  // namespace

TEST(StepChange, TheStepHoldsUntilTheMomentGivenAndChangesThere) {
    std::mt19937 rng(11);
    for (int round = 0; round < 3000; ++round) {
        const SIM_PRINTER printer = RandomPrinter(rng);
        const std::vector<SIM_COMMAND_EVENT> events = RandomEvents(rng);
        const std::vector<SIM_COMMAND_EVENT>* given = rng() % 4 ? &events : nullptr;
        for (int probe = 0; probe < 8; ++probe) {
            const uint64_t t = rng() % 2000;
            const size_t now = StepAt(printer, t, given);
            const uint64_t change = NextStepChange(printer, t, given);
            SCOPED_TRACE(Describe(printer) + " at " + std::to_string(t));
            if (change == SIM_NO_CHANGE) {
                // With no change due, the probes reach 100000 ms ahead, far beyond the 1500 ms
                // that five steps of 300 ms take.
                for (uint64_t later : {t + 1, t + 37, t + 999, t + 5000, t + 100000})
                    ASSERT_EQ(now, StepAt(printer, later, given)) << "changed at " << later;
                continue;
            }
            ASSERT_GT(change, t);
            // The stride keeps this to 17 probes at most. With the change 170 ms away it is 11, so
            // the last probe falls at t + 165, and the check of change - 1 below covers the final
            // moment.
            for (uint64_t u = t; u < change; u += 1 + (change - t) / 17)
                ASSERT_EQ(now, StepAt(printer, u, given)) << "changed at " << u << " before " << change;
            ASSERT_EQ(now, StepAt(printer, change - 1, given));
            // A timeline of one step that starts over changes nothing visible.
            if (printer.steps.size() > 1) {
                ASSERT_NE(now, StepAt(printer, change, given)) << "no change at " << change;
            }
        }
    }
}

TEST(StepChange, Examples) {
    SIM_PRINTER printer;
    for (uint32_t d : {100u, 200u, 0u}) {
        SIM_STEP s;
        s.dwDuration = d;
        printer.steps.push_back(s);
    }
    EXPECT_EQ(100u, NextStepChange(printer, 0));
    // A step is in force from its first moment: at 100 the second step has begun, and it runs
    // until 100 + 200.
    EXPECT_EQ(300u, NextStepChange(printer, 100));
    EXPECT_EQ(SIM_NO_CHANGE, NextStepChange(printer, 300)) << "a step of 0 ms lasts for ever";
    printer.steps.pop_back();
    EXPECT_EQ(SIM_NO_CHANGE, NextStepChange(printer, 150)) << "the last step stays once the timeline has run out";
    printer.bLoop = true;
    // Now the pass starts over at 300, which brings back the first step.
    EXPECT_EQ(300u, NextStepChange(printer, 150));
    EXPECT_EQ(1000u, NextStepChange(printer, 950)) << "the fourth pass starts at 900";
}
