/*
 * Plays a scenario's jobs forward in time and answers questions about the moment reached. Reset
 * copies the jobs and sorts their indices into queues, Advance walks each queue from event to
 * event up to the new time, and the queries and SetItem then read or change the states as of
 * m_nowMs. m_jobs and m_states run parallel, and the queues hold indices into both. Nothing here
 * moves the time by itself, so a caller advances to the present before it asks or commands.
 */
#include "sim/JobModel.h"

#include <algorithm>

#include "sim/SimJobDefs.h"

namespace {

// Lowest byte first, whatever the machine's own byte order: 0x0102 becomes 02 01 00 00.
void PutLong(std::string* item, uint32_t value) {
    for (int i = 0; i < 4; ++i) item->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void PutShort(std::string* item, uint16_t value) {
    item->push_back(static_cast<char>(value & 0xFF));
    item->push_back(static_cast<char>(value >> 8));
}

}  // namespace

CSimJobModel::CSimJobModel() : m_nowMs(0) {}

void CSimJobModel::Reset(const SIM_SCENARIO& scenario) {
    m_jobs = scenario.jobs;
    m_states.assign(m_jobs.size(), JOB_STATE());
    m_queueNames.clear();
    m_queues.clear();
    m_printerQueues.clear();
    m_nowMs = 0;
    // A printer without jobs gets no entry in m_queues; its name is kept here so that HasQueue
    // still finds it.
    for (const SIM_PRINTER& p : scenario.printers) m_printerQueues.push_back(SimQueueName(p.strName));
    for (size_t i = 0; i < m_jobs.size(); ++i) {
        std::string name = SimQueueName(m_jobs[i].strPrinter);
        size_t q = 0;
        while (q < m_queueNames.size() && m_queueNames[q] != name) ++q;
        if (q == m_queueNames.size()) {
            m_queueNames.push_back(name);
            m_queues.emplace_back();
        }
        m_queues[q].push_back(i);
    }
    // A queue takes its jobs in the order they enter it; the scenario's order
    // decides between jobs that enter at one moment.
    for (std::vector<size_t>& queue : m_queues)
        std::stable_sort(queue.begin(), queue.end(),
                         [this](size_t a, size_t b) { return m_jobs[a].dwStart < m_jobs[b].dwStart; });
}

// Gives -1 when no job has the identifier; with duplicates the first in the scenario's order
// counts.
int CSimJobModel::IndexOf(uint32_t jobId) const {
    for (size_t i = 0; i < m_jobs.size(); ++i)
        if (m_jobs[i].dwJobId == jobId) return static_cast<int>(i);
    return -1;
}

bool CSimJobModel::Started(size_t i, uint64_t t) const { return t >= m_jobs[i].dwStart; }

bool CSimJobModel::Vanished(size_t i, uint64_t t) const { return m_jobs[i].bVanish && t >= m_jobs[i].dwVanish; }

bool CSimJobModel::Ended(size_t i, uint64_t t) const {
    return m_states[i].done || m_states[i].cancelled || Vanished(i, t);
}

// The queue is sorted by entry, so the first match is the job that holds the printer. A paused or
// waiting job still matches and so keeps the later ones back.
int CSimJobModel::CurrentOf(const std::vector<size_t>& queue, uint64_t t) const {
    for (size_t i : queue)
        if (Started(i, t) && !Ended(i, t)) return static_cast<int>(i);
    return -1;
}

// Each pass moves t forward or uses up an event, so the loop ends. Example: a job starts at 0 with
// Duration 10000 and a wait at 4000. Advancing to 5000 prints 4000 ms, raises the reason and
// stands still. If it is cleared then, advancing to 12000 prints the other 6000 ms, the job is
// done at 11000 and the next job gets the last 1000 ms.
void CSimJobModel::AdvanceQueue(const std::vector<size_t>& queue, uint64_t from, uint64_t to) {
    uint64_t t = from;
    while (t < to) {
        int current = CurrentOf(queue, t);
        if (current < 0) {
            // Nothing prints: on to the next job that enters the queue.
            uint64_t next = to;
            // A job forgotten at or before its own start never prints, so its start is no reason
            // to stop.
            for (size_t i : queue)
                if (!Started(i, t) && !Ended(i, m_jobs[i].dwStart)) next = std::min<uint64_t>(next, m_jobs[i].dwStart);
            t = next;
            continue;
        }
        const SIM_JOB& job = m_jobs[current];
        JOB_STATE& state = m_states[current];
        uint64_t limit = to;
        if (job.bVanish && job.dwVanish > t) limit = std::min<uint64_t>(limit, job.dwVanish);
        if (state.paused || state.pending) {
            t = limit;  // stands still until a command or a cleared reason, or it is forgotten
            continue;
        }
        uint64_t toEvent = job.dwDuration - state.printedMs;
        if (state.nextWait < job.waits.size())
            toEvent = std::min<uint64_t>(toEvent, job.waits[state.nextWait].dwAt - state.printedMs);
        // Only an event beyond the limit is left for a later call; one that falls exactly on it is
        // handled now.
        if (toEvent > limit - t) {
            state.printedMs += limit - t;
            t = limit;
            continue;
        }
        state.printedMs += toEvent;
        t += toEvent;
        while (state.nextWait < job.waits.size() && job.waits[state.nextWait].dwAt <= state.printedMs)
            state.pending |= job.waits[state.nextWait++].dwMask;
        if (state.printedMs >= job.dwDuration) state.done = true;
    }
}

void CSimJobModel::Advance(uint64_t nowMs) {
    if (nowMs <= m_nowMs) return;
    for (const std::vector<size_t>& queue : m_queues) AdvanceQueue(queue, m_nowMs, nowMs);
    m_nowMs = nowMs;
}

bool CSimJobModel::HasQueue(const std::string& printerName) const {
    std::string name = SimQueueName(printerName);
    if (name.empty()) return false;
    return std::find(m_printerQueues.begin(), m_printerQueues.end(), name) != m_printerQueues.end() ||
           std::find(m_queueNames.begin(), m_queueNames.end(), name) != m_queueNames.end();
}

uint32_t CSimJobModel::CurrentJob(const std::string& printerName) const {
    std::string name = SimQueueName(printerName);
    for (size_t q = 0; q < m_queues.size(); ++q) {
        if (m_queueNames[q] != name) continue;
        int current = CurrentOf(m_queues[q], m_nowMs);
        return current < 0 ? 0 : m_jobs[current].dwJobId;
    }
    return 0;
}

bool CSimJobModel::IsInQueue(uint32_t jobId) const {
    int i = IndexOf(jobId);
    return i >= 0 && Started(i, m_nowMs) && !Ended(i, m_nowMs);
}

// Compares names only, not times, so it also holds for jobs that have ended or not yet entered.
bool CSimJobModel::IsInQueueOf(uint32_t jobId, const std::string& printerName) const {
    int i = IndexOf(jobId);
    return i >= 0 && SimQueueName(m_jobs[i].strPrinter) == SimQueueName(printerName);
}

bool CSimJobModel::IsKnown(uint32_t jobId) const {
    int i = IndexOf(jobId);
    return i >= 0 && Started(i, m_nowMs) && !Vanished(i, m_nowMs);
}

bool CSimJobModel::GetItem(uint32_t jobId, uint32_t type, std::string* item) const {
    item->clear();
    if (!IsKnown(jobId)) return false;
    const SIM_JOB& job = m_jobs[IndexOf(jobId)];
    const JOB_STATE& state = m_states[IndexOf(jobId)];
    // A cancelled job keeps the printing time it had reached, so its page and progress stay where
    // they stopped.
    uint64_t printed = state.done ? job.dwDuration : state.printedMs;
    switch (type) {
    case SIMJOB_DOCUMENT:
        *item = job.strDocument;
        item->push_back('\0');
        return true;
    case SIMJOB_JOBID: PutLong(item, job.dwJobId); return true;
    case SIMJOB_SETTINGS:
        for (uint16_t code : job.wSettings) PutShort(item, code);
        return true;
    case SIMJOB_LAST_COMMAND: PutLong(item, state.lastCommand); return true;
    case SIMJOB_STATUS: PutLong(item, job.dwFlags | (state.paused ? SIMJOB_PAUSED : 0)); return true;
    case SIMJOB_PAGES: {
        // The page being printed, counted from 1. With 4 pages, Duration 8000 and 3000 ms printed,
        // 3000 * 4 / 8000 is 1, so page 2. At 8000 the sum would be 5, which the minimum holds at
        // 4.
        uint64_t page =
            job.dwPages == 0 ? 0 : std::min<uint64_t>(job.dwPages, printed * job.dwPages / job.dwDuration + 1);
        PutLong(item, static_cast<uint32_t>(page));
        PutLong(item, job.dwPages);
        return true;
    }
    case SIMJOB_PROGRESS:
        PutLong(item, static_cast<uint32_t>(printed * job.dwProgressMax / job.dwDuration));
        PutLong(item, job.dwProgressMax);
        return true;
    case SIMJOB_TIME:
        if (!job.bTime) return false;
        // Seconds left, rounded up, so that 0 appears only once nothing is left: 4500 ms gives
        // 5499 / 1000 = 5.
        PutLong(item, static_cast<uint32_t>((job.dwDuration - printed + 999) / 1000));
        return true;
    case SIMJOB_COMMAND_VALUE_READ: PutLong(item, state.commandValue); return true;
    case SIMJOB_WAIT_REASON: PutLong(item, state.pending); return true;
    default: return false;
    }
}

int CSimJobModel::Command(size_t i, uint32_t command) {
    // Indexed by the command number, so the range check must come before the lookup; entry 0 only
    // fills the gap.
    static const uint32_t kRefusal[] = {0, SIM_REFUSE_PAUSE, SIM_REFUSE_RESUME, SIM_REFUSE_CANCEL};
    if (command < SIMJOB_CMD_PAUSE || command > SIMJOB_CMD_CANCEL) return 0;
    if (!Started(i, m_nowMs) || Ended(i, m_nowMs) || (m_jobs[i].dwRefuse & kRefusal[command])) return 0;
    JOB_STATE& state = m_states[i];
    // Reached only by accepted commands: a refused one leaves the last command as it was.
    state.lastCommand = command;
    if (command == SIMJOB_CMD_PAUSE) state.paused = true;
    if (command == SIMJOB_CMD_RESUME) state.paused = false;
    if (command == SIMJOB_CMD_CANCEL) state.cancelled = true;
    return 1;
}

int CSimJobModel::SetItem(uint32_t jobId, uint32_t type, uint32_t value) {
    if (!IsKnown(jobId)) return 0;
    size_t i = static_cast<size_t>(IndexOf(jobId));
    switch (type) {
    case SIMJOB_COMMAND: return Command(i, value);
    case SIMJOB_COMMAND_VALUE: m_states[i].commandValue = value; return 1;
    // Clears just the given bits: with 5 pending, writing 1 leaves 4 and the job goes on waiting.
    case SIMJOB_WAIT_REASON: m_states[i].pending &= ~value; return 1;
    default: return 0;
    }
}
