// Our winspool.drv: the spooler entry points that see the scenario's print
// jobs from any process, and printer connections of the scenario. Everything
// else, and every printer Wine knows, is Wine's own library's business
// (sim/WinspoolForward.h); the names are in sim/winspool.def.
#include <windows.h>

#include <winspool.h>

#include <new>
#include <vector>

#include "sim/WinspoolForward.h"
#include "sim/WinspoolRecords.h"
#include "sim/WinspoolState.h"

namespace {

typedef BOOL(WINAPI* PFN_OPEN_A)(LPSTR, LPHANDLE, LPPRINTER_DEFAULTSA);
typedef BOOL(WINAPI* PFN_OPEN_W)(LPWSTR, LPHANDLE, LPPRINTER_DEFAULTSW);
typedef BOOL(WINAPI* PFN_CLOSE)(HANDLE);
typedef BOOL(WINAPI* PFN_GET_JOB)(HANDLE, DWORD, DWORD, LPBYTE, DWORD, LPDWORD);
typedef BOOL(WINAPI* PFN_ENUM_JOBS)(HANDLE, DWORD, DWORD, DWORD, LPBYTE, DWORD, LPDWORD, LPDWORD);
typedef BOOL(WINAPI* PFN_GET_PRINTER)(HANDLE, DWORD, LPBYTE, DWORD, LPDWORD);

template <class PFN>
PFN Builtin(const char* name) {
    return reinterpret_cast<PFN>(WspBuiltinEntry(name));
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The spooler's answer with a record block: the size needed always, the block
// when the buffer holds it.
BOOL Hand(const CRecordBlob& blob, LPBYTE buffer, DWORD size, LPDWORD needed) {
    *needed = blob.Size();
    if (size < blob.Size()) return Fail(ERROR_INSUFFICIENT_BUFFER);
    if (!buffer) return Fail(ERROR_INVALID_USER_BUFFER);
    blob.CopyTo(buffer);
    return TRUE;
}

// Longest printer name taken from a wide-character open (the spooler's limit is far below).
const int kMaxName = 1024;

// After Wine's OpenPrinter: remember the name of what it opened, or open a
// printer connection of the scenario that it could not.
BOOL AfterOpen(BOOL opened, DWORD error, const char* name, LPHANDLE printer) {
    if (!name || !printer) return opened ? TRUE : Fail(error);
    try {
        if (opened) {
            CSimSpooler::Instance().Remember(*printer, name);
            return TRUE;
        }
        HANDLE connection = CSimSpooler::Instance().OpenConnection(name);
        if (connection) {
            *printer = connection;
            return TRUE;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory: Wine's answer stands, and its jobs are Wine's.
    }
    return opened ? TRUE : Fail(error);
}

}  // namespace

extern "C" {

HMODULE WINAPI WspPwSimSpooler() { return WspBuiltin(); }

BOOL WINAPI WspOpenPrinterA(LPSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSA defaults) {
    PFN_OPEN_A open = Builtin<PFN_OPEN_A>("OpenPrinterA");
    if (!open) return Fail(ERROR_MOD_NOT_FOUND);
    BOOL opened = open(name, printer, defaults);
    return AfterOpen(opened, GetLastError(), name, printer);
}

BOOL WINAPI WspOpenPrinterW(LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
    PFN_OPEN_W open = Builtin<PFN_OPEN_W>("OpenPrinterW");
    if (!open) return Fail(ERROR_MOD_NOT_FOUND);
    BOOL opened = open(name, printer, defaults);
    DWORD error = GetLastError();
    char narrow[kMaxName];
    int n = name ? WideCharToMultiByte(CP_ACP, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr) : 0;
    return AfterOpen(opened, error, n > 0 ? narrow : nullptr, printer);
}

BOOL WINAPI WspClosePrinter(HANDLE printer) {
    if (CSimSpooler::Instance().Forget(printer)) return TRUE;
    PFN_CLOSE close = Builtin<PFN_CLOSE>("ClosePrinter");
    return close ? close(printer) : Fail(ERROR_INVALID_HANDLE);
}

BOOL WINAPI WspGetJobA(HANDLE printer, DWORD jobId, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
    try {
        CSimSpooler& spooler = CSimSpooler::Instance();
        if (spooler.ServesJobs(printer)) {
            if (!needed) return Fail(ERROR_INVALID_PARAMETER);
            std::vector<WSP_JOB_VIEW> jobs = spooler.Jobs(printer);
            std::vector<WSP_JOB_VIEW> one;
            for (const WSP_JOB_VIEW& job : jobs)
                if (job.dwJobId == jobId) one.push_back(job);
            if (one.empty()) return Fail(ERROR_INVALID_PARAMETER);
            CRecordBlob blob;
            // Level 3 is for EnumJobs alone.
            if (level == 3 || !BuildJobRecords(one, level, &blob)) return Fail(ERROR_INVALID_LEVEL);
            return Hand(blob, buffer, size, needed);
        }
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    PFN_GET_JOB get = Builtin<PFN_GET_JOB>("GetJobA");
    return get ? get(printer, jobId, level, buffer, size, needed) : Fail(ERROR_INVALID_HANDLE);
}

BOOL WINAPI WspEnumJobsA(HANDLE printer, DWORD first, DWORD count, DWORD level, LPBYTE buffer, DWORD size,
                         LPDWORD needed, LPDWORD returned) {
    try {
        CSimSpooler& spooler = CSimSpooler::Instance();
        if (spooler.ServesJobs(printer)) {
            if (!needed || !returned) return Fail(ERROR_INVALID_PARAMETER);
            *returned = 0;
            std::vector<WSP_JOB_VIEW> jobs = spooler.Jobs(printer);
            std::vector<WSP_JOB_VIEW> some;
            for (size_t i = first; i < jobs.size() && i - first < count; ++i) some.push_back(jobs[i]);
            CRecordBlob blob;
            if (!BuildJobRecords(some, level, &blob)) return Fail(ERROR_INVALID_LEVEL);
            if (!Hand(blob, buffer, size, needed)) return FALSE;
            *returned = static_cast<DWORD>(some.size());
            return TRUE;
        }
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    PFN_ENUM_JOBS enumJobs = Builtin<PFN_ENUM_JOBS>("EnumJobsA");
    return enumJobs ? enumJobs(printer, first, count, level, buffer, size, needed, returned)
                    : Fail(ERROR_INVALID_HANDLE);
}

BOOL WINAPI WspGetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
    CSimSpooler& spooler = CSimSpooler::Instance();
    try {
        WSP_PRINTER_VIEW view;
        if (spooler.Connection(printer, &view)) {
            if (!needed) return Fail(ERROR_INVALID_PARAMETER);
            CRecordBlob blob;
            if (!BuildPrinterRecord(view, level, &blob)) return Fail(ERROR_INVALID_LEVEL);
            return Hand(blob, buffer, size, needed);
        }
    } catch (const std::bad_alloc&) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    PFN_GET_PRINTER get = Builtin<PFN_GET_PRINTER>("GetPrinterA");
    if (!get) return Fail(ERROR_INVALID_HANDLE);
    if (!get(printer, level, buffer, size, needed)) return FALSE;
    // Wine counts the jobs of this process only: a queue of the scenario has the scenario's.
    if (level != 2 || !buffer || size < sizeof(PRINTER_INFO_2A)) return TRUE;
    try {
        if (spooler.ServesJobs(printer))
            reinterpret_cast<PRINTER_INFO_2A*>(buffer)->cJobs = static_cast<DWORD>(spooler.Jobs(printer).size());
    } catch (const std::bad_alloc&) {
        // Wine's count stands.
    }
    return TRUE;
}

}  // extern "C"
