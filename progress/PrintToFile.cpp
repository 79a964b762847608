/*
 * Recognises a job printed to a file from its request block and blocks the caller until a
 * temporary progress meter has finished with that job.
 */
#include "progress/PrintToFile.h"

#include "foundation/Trace.h"
#include "progress/ProgressMeter.h"
#include "progress/RequestBlock.h"

int IsPrintingPortFile(const void* block, DWORD* jobId) {
    CTraceScope scope("IsPrintingPortFile()");
    REQUEST_BLOCK parsed = {};
    const int read = block && ParseRequestBlock(block, RequestBlockTotalSize(block, 4), &parsed);
    const DWORD job = read ? parsed.dwJobId : 0;
    if (jobId) *jobId = job;
    return read && parsed.bPrintToFile && job != 0 ? 1 : 0;
}

int WaitForPrintingCompletion(const char* localName, const char* networkName, DWORD jobId) {
    CTraceScope scope("WaitForPrintingCompletion()");
    scope.Write("JobID : %08x\n", jobId);
    CProgressMeter meter;
    meter.SetPrinter(localName, networkName);
    // Set before AddJob, which starts the worker; otherwise a wait reason could be left pending
    // with no window to clear it.
    meter.SetOption(METER_OPT_AUTOCLEAR, kCompletionAutoClear);
    meter.AddJob(jobId, 0);
    meter.WaitForWorker();
    return 1;
}
