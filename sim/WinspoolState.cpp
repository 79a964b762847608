/*
 * Keeps a table of printer handles with their names and answers for them from the scenario: which
 * queues it holds, their jobs, and the record of a connection. A handle must be entered by
 * Remember or OpenConnection before the other methods can answer for it; an unknown one yields
 * false or an empty list. The methods named Locked take no lock themselves, so that the public
 * ones can combine them under a single hold of it.
 */
#include "sim/WinspoolState.h"

#include <winspool.h>

#include <algorithm>
#include <cstring>

#include "sim/ScenarioParser.h"
#include "sim/SimJobDefs.h"

namespace {

// Wine's spooler numbers its handles from 1 up; ours lie far above, so that
// Wine's library turns one away as a handle it does not know.
const DWORD kFirstConnection = 0x5E170000;
// Connection handles run from 0x5E170000 to 0x5E17FFFF, then the numbering starts again.
const DWORD kConnectionSpan = 0x10000;
// Handles remembered at most: one more is still served, by Wine alone.
const size_t kMaxOpened = 1024;

// Reads the index-th 4-byte value: an 8-byte item has indexes 0 and 1. An item too short for the
// index reads as 0, so callers need no length check.
DWORD LongAt(const std::string& item, size_t index) {
    DWORD v = 0;
    if (item.size() >= (index + 1) * 4) std::memcpy(&v, item.data() + index * 4, 4);
    return v;
}

// A FILETIME counts units of 100 ns, so 1500 ms adds 15,000,000. The product is made in 64 bits
// because 32 would overflow after about seven minutes.
SYSTEMTIME AfterOrigin(const FILETIME& origin, uint32_t ms) {
    ULARGE_INTEGER t;
    t.LowPart = origin.dwLowDateTime;
    t.HighPart = origin.dwHighDateTime;
    t.QuadPart += static_cast<ULONGLONG>(ms) * 10000;
    FILETIME ft;
    ft.dwLowDateTime = t.LowPart;
    ft.dwHighDateTime = t.HighPart;
    SYSTEMTIME st = {};
    FileTimeToSystemTime(&ft, &st);
    return st;
}

}  // namespace

CSimSpooler& CSimSpooler::Instance() {
    static CSimSpooler instance;
    return instance;
}

CSimSpooler::CSimSpooler() : m_dwNextConnection(0) {
    char computer[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof computer;
    // GetComputerNameA returns the length without the closing zero, GetUserNameA below counts it;
    // hence "<" here and "<=" there. If a call fails, its name stays empty.
    if (GetComputerNameA(computer, &size) && size < sizeof computer) m_strMachine = std::string("\\\\") + computer;
    char user[256 + 1] = {};  // UNLEN + 1
    size = sizeof user;
    if (GetUserNameA(user, &size) && size <= sizeof user) m_strUser.assign(user, strnlen(user, sizeof user));
}

bool CSimSpooler::RefreshLocked() { return m_jobs.Refresh("simulated spooler"); }

// The pointer leads into m_opened: use it before an entry is added or erased, and only under the
// lock.
const CSimSpooler::OPENED* CSimSpooler::FindLocked(HANDLE printer) const {
    for (const OPENED& o : m_opened)
        if (o.hPrinter == printer) return &o;
    return nullptr;
}

// Both names go through SimQueueName before they are compared; the first match in scenario order
// wins.
const SIM_PRINTER* CSimSpooler::PrinterOfQueueLocked(const std::string& name) const {
    std::string queue = SimQueueName(name);
    for (const SIM_PRINTER& p : m_jobs.Scenario().printers)
        if (SimQueueName(p.strName) == queue) return &p;
    return nullptr;
}

void CSimSpooler::Remember(HANDLE printer, const char* name) {
    if (!printer || !name) return;
    CLock lock(m_cs);
    // Wine gives a closed handle's number out again: the new printer wins.
    for (OPENED& o : m_opened) {
        if (o.hPrinter == printer) {
            o.strName = name;
            o.bConnection = false;
            return;
        }
    }
    if (m_opened.size() < kMaxOpened) m_opened.push_back(OPENED{printer, name, false});
}

bool CSimSpooler::Forget(HANDLE printer) {
    CLock lock(m_cs);
    for (size_t i = 0; i < m_opened.size(); ++i) {
        if (m_opened[i].hPrinter == printer) {
            // Read before the erase, which destroys the entry or moves another into its place.
            bool connection = m_opened[i].bConnection;
            m_opened.erase(m_opened.begin() + i);
            return connection;
        }
    }
    return false;
}

bool CSimSpooler::IsConnection(HANDLE printer) {
    CLock lock(m_cs);
    const OPENED* o = FindLocked(printer);
    return o && o->bConnection;
}

HANDLE CSimSpooler::OpenConnection(const char* name) {
    if (!name) return nullptr;
    CLock lock(m_cs);
    if (!RefreshLocked() || !FindPrinter(m_jobs.Scenario(), 0, name) || m_opened.size() >= kMaxOpened) return nullptr;
    // The next number that no open handle holds (there are fewer handles than numbers).
    for (DWORD tries = 0; tries < kConnectionSpan; ++tries) {
        HANDLE h = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(kFirstConnection + m_dwNextConnection));
        // Advances even when the number turns out to be taken, so a number just closed is not
        // given out again at once.
        m_dwNextConnection = (m_dwNextConnection + 1) % kConnectionSpan;
        if (FindLocked(h)) continue;
        m_opened.push_back(OPENED{h, name, true});
        return h;
    }
    return nullptr;
}

// A connection counts as served even when the scenario can no longer be read or has lost the
// queue; Jobs then returns an empty list.
bool CSimSpooler::ServesJobs(HANDLE printer) {
    CLock lock(m_cs);
    const OPENED* o = FindLocked(printer);
    if (!o) return false;
    if (o->bConnection) return true;
    return RefreshLocked() && m_jobs.Model().HasQueue(o->strName);
}

std::vector<WSP_JOB_VIEW> CSimSpooler::JobsLocked(const std::string& name) {
    std::vector<WSP_JOB_VIEW> jobs;
    if (!RefreshLocked() || !m_jobs.Model().HasQueue(name)) return jobs;
    // The queue's order: by the moment a job entered it, the scenario's between equals.
    std::vector<const SIM_JOB*> queue;
    for (const SIM_JOB& job : m_jobs.Scenario().jobs)
        if (m_jobs.Model().IsInQueueOf(job.dwJobId, name) && m_jobs.Model().IsKnown(job.dwJobId)) queue.push_back(&job);
    // Jobs starting at 500, 0 and 500 come out as second, first, third.
    std::stable_sort(queue.begin(), queue.end(),
                     [](const SIM_JOB* a, const SIM_JOB* b) { return a->dwStart < b->dwStart; });
    const SIM_PRINTER* printer = PrinterOfQueueLocked(name);
    uint32_t current = m_jobs.Model().CurrentJob(name);
    for (size_t i = 0; i < queue.size(); ++i) {
        const SIM_JOB& job = *queue[i];
        WSP_JOB_VIEW view;
        view.dwJobId = job.dwJobId;
        view.strPrinter = printer ? printer->strName : job.strPrinter;
        view.strMachine = m_strMachine;
        view.strUser = m_strUser;
        view.strDocument = job.strDocument;
        view.strDatatype = job.strDatatype;
        view.strDriver = printer ? printer->strDriver : std::string();
        // A job that is neither current nor gone from the queue keeps status 0. Paused is added to
        // whichever was chosen.
        if (job.dwJobId == current)
            view.dwStatus = JOB_STATUS_PRINTING;
        else if (!m_jobs.Model().IsInQueue(job.dwJobId))
            view.dwStatus = JOB_STATUS_PRINTED;
        std::string item;
        if (m_jobs.Model().GetItem(job.dwJobId, SIMJOB_STATUS, &item) && (LongAt(item, 0) & SIMJOB_PAUSED))
            view.dwStatus |= JOB_STATUS_PAUSED;
        view.dwPosition = static_cast<DWORD>(i + 1);
        view.dwTotalPages = job.dwPages;
        // Value 0 is the part done, value 1 the whole: 3 of 8 with 20 pages gives 60 / 8 = 7
        // pages, rounded down. A missing or zero whole leaves 0 pages and avoids dividing by zero.
        if (m_jobs.Model().GetItem(job.dwJobId, SIMJOB_PROGRESS, &item) && LongAt(item, 1) != 0)
            view.dwPagesPrinted =
                static_cast<DWORD>(static_cast<ULONGLONG>(LongAt(item, 0)) * job.dwPages / LongAt(item, 1));
        view.stSubmitted = AfterOrigin(m_jobs.Origin(), job.dwStart);
        view.dwNextJobId = i + 1 < queue.size() ? queue[i + 1]->dwJobId : 0;
        jobs.push_back(view);
    }
    return jobs;
}

std::vector<WSP_JOB_VIEW> CSimSpooler::Jobs(HANDLE printer) {
    CLock lock(m_cs);
    const OPENED* o = FindLocked(printer);
    return o ? JobsLocked(o->strName) : std::vector<WSP_JOB_VIEW>();
}

bool CSimSpooler::Connection(HANDLE printer, WSP_PRINTER_VIEW* out) {
    CLock lock(m_cs);
    const OPENED* o = FindLocked(printer);
    if (!o || !o->bConnection) return false;
    std::string name = o->strName;
    RefreshLocked();
    const SIM_PRINTER* p = FindPrinter(m_jobs.Scenario(), 0, name.c_str());
    // The scenario may have dropped the printer since it was opened: the
    // handle stays good, with what its name tells.
    out->strPrinter = p ? p->strName : name;
    out->strDriver = p ? p->strDriver : std::string();
    out->strPort = p ? p->strPort : std::string();
    const char* share = name.c_str();
    // "\\srv\Laser" gives server "\\srv" and share "Laser". With no further backslash the whole
    // name serves as both; without the leading pair strServer is not written.
    if (share[0] == '\\' && share[1] == '\\') {
        const char* slash = std::strchr(share + 2, '\\');
        out->strServer = slash ? std::string(share, slash) : name;
        share = slash ? slash + 1 : share;
    }
    out->strShare = share;
    std::vector<WSP_JOB_VIEW> jobs = JobsLocked(name);
    out->dwJobs = static_cast<DWORD>(jobs.size());
    out->dwStatus = 0;
    for (const WSP_JOB_VIEW& job : jobs)
        if (job.dwStatus & JOB_STATUS_PRINTING) out->dwStatus = PRINTER_STATUS_PRINTING;
    return true;
}
