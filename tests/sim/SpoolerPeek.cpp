// spoolpeek.exe OUTPUT PRINTER JOBID: a second process that looks at one print
// job through the spooler API, as a monitor in another process would, and
// writes what it saw to OUTPUT as "key=value" lines (tests/sim/SpoolerTest.cpp
// reads them back). "elapsed" is the ms since the scenario file's last write,
// the origin of its timeline, taken just before the job is asked for.
#include <windows.h>

#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim/ScenarioFile.h"

namespace {

std::string Text(const char* text) { return text ? text : "<null>"; }

// The size exchange: the first call with no buffer, then one of the size asked for.
bool FetchJob(HANDLE printer, DWORD jobId, DWORD level, std::vector<BYTE>* record, std::string* out) {
    DWORD needed = 0;
    BOOL first = GetJobA(printer, jobId, level, nullptr, 0, &needed);
    DWORD error = GetLastError();
    *out += "size" + std::to_string(level) + "=" + std::to_string(first) + "," + std::to_string(error) + "," +
            std::to_string(needed) + "\n";
    if (first || needed == 0 || needed > 1024 * 1024) return false;
    record->assign(needed, 0);
    BOOL got = GetJobA(printer, jobId, level, record->data(), needed, &needed);
    *out += "job" + std::to_string(level) + "=" + std::to_string(got) + "," + std::to_string(got ? 0 : GetLastError()) +
            "\n";
    return got != FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    std::string out;
    HMODULE spooler = GetModuleHandleA("winspool.drv");
    out += std::string("spooler=") + (GetProcAddress(spooler, "PwSimSpooler") ? "ours" : "wine") + "\n";

    HANDLE printer = nullptr;
    BOOL opened = OpenPrinterA(argv[2], &printer, nullptr);
    out += "open=" + std::to_string(opened) + "," + std::to_string(opened ? 0 : GetLastError()) + "\n";
    if (opened) {
        char path[MAX_PATH];
        SIM_FILE_STAMP stamp;
        if (FindScenarioPath(path, sizeof path) && GetFileStamp(path, &stamp))
            out += "elapsed=" + std::to_string(ElapsedSince(stamp.ftWrite)) + "\n";
        DWORD jobId = static_cast<DWORD>(std::strtoul(argv[3], nullptr, 0));
        std::vector<BYTE> record;
        if (FetchJob(printer, jobId, 2, &record, &out)) {
            const JOB_INFO_2A* job = reinterpret_cast<const JOB_INFO_2A*>(record.data());
            out += "id=" + std::to_string(job->JobId) + "\n";
            out += "printer=" + Text(job->pPrinterName) + "\n";
            out += "document=" + Text(job->pDocument) + "\n";
            out += "datatype=" + Text(job->pDatatype) + "\n";
            out += "status=" + std::to_string(job->Status) + "\n";
            out += "position=" + std::to_string(job->Position) + "\n";
            out += "pages=" + std::to_string(job->PagesPrinted) + "/" + std::to_string(job->TotalPages) + "\n";
        }
        if (FetchJob(printer, jobId, 1, &record, &out)) {
            const JOB_INFO_1A* job = reinterpret_cast<const JOB_INFO_1A*>(record.data());
            out += "datatype1=" + Text(job->pDatatype) + "\n";
        }
        DWORD needed = 0, returned = 0;
        EnumJobsA(printer, 0, 100, 1, nullptr, 0, &needed, &returned);
        std::vector<BYTE> jobs(needed ? needed : 1);
        if (EnumJobsA(printer, 0, 100, 1, jobs.data(), needed, &needed, &returned)) {
            out += "jobs=";
            for (DWORD i = 0; i < returned; ++i)
                out += (i ? "," : "") + std::to_string(reinterpret_cast<const JOB_INFO_1A*>(jobs.data())[i].JobId);
            out += "\n";
        }
        ClosePrinter(printer);
    }
    FILE* file = std::fopen(argv[1], "wb");
    if (!file) return 1;
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
    return 0;
}
