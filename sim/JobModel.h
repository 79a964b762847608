// Where the jobs of a scenario stand at a moment of the scenario's timeline,
// and what the job commands and cleared wait reasons do to them. Pure logic
// (no Windows headers): the provider library and its tests use it.
//
// Each queue prints one job at a time: the job that entered it first and has
// not ended. A job prints while it is neither paused nor waiting; its printing
// time runs from 0 to its Duration, and its waits are moments of that time.
// Once the current job ends (done, cancelled or forgotten) the next one starts
// printing at that moment. Times are ms since the scenario's origin.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sim/Scenario.h"

class CSimJobModel {
public:
    CSimJobModel();

    // Starts over with the jobs of a scenario, at time 0.
    void Reset(const SIM_SCENARIO& scenario);
    // Moves every queue on to nowMs (an earlier time changes nothing).
    void Advance(uint64_t nowMs);
    uint64_t Now() const { return m_nowMs; }

    // Whether a queue of this name exists: a printer or a job names it.
    bool HasQueue(const std::string& printerName) const;
    // The job the queue is printing now (0 when none).
    uint32_t CurrentJob(const std::string& printerName) const;
    // In its queue: entered it and not ended.
    bool IsInQueue(uint32_t jobId) const;
    // Whether the job belongs to that queue.
    bool IsInQueueOf(uint32_t jobId, const std::string& printerName) const;
    // Known to the provider: in the scenario and not forgotten (ended jobs are known).
    bool IsKnown(uint32_t jobId) const;

    // The item of a data type as the provider gives it (little-endian 32-bit
    // numbers, text with its zero). false for unknown types, jobs not known or
    // not yet in the queue, and the time of a job without one.
    bool GetItem(uint32_t jobId, uint32_t type, std::string* item) const;
    // Writes a 32-bit item: a command, the value for the cancel command, or the
    // wait reasons cleared. 1 when taken, else 0.
    int SetItem(uint32_t jobId, uint32_t type, uint32_t value);

private:
    struct JOB_STATE {
        uint64_t printedMs = 0;
        size_t nextWait = 0;
        uint32_t pending = 0;
        bool paused = false;
        bool cancelled = false;
        bool done = false;
        uint32_t lastCommand = 0;
        uint32_t commandValue = 0;
    };

    int IndexOf(uint32_t jobId) const;
    bool Started(size_t i, uint64_t t) const;
    bool Vanished(size_t i, uint64_t t) const;
    bool Ended(size_t i, uint64_t t) const;
    int CurrentOf(const std::vector<size_t>& queue, uint64_t t) const;
    void AdvanceQueue(const std::vector<size_t>& queue, uint64_t from, uint64_t to);
    int Command(size_t i, uint32_t command);

    std::vector<SIM_JOB> m_jobs;
    std::vector<JOB_STATE> m_states;
    std::vector<std::string> m_queueNames;      // SimQueueName of each queue
    std::vector<std::vector<size_t>> m_queues;  // job indices in order of entry
    std::vector<std::string> m_printerQueues;   // queue names of the scenario's printers
    uint64_t m_nowMs;
};
