/*
 * Tells from a job's request block whether the job prints to a file, and follows such a job with a
 * progress meter of its own until that meter's worker has ended.
 */
#include "progress/PrintToFile.h"

#include <cstring>
#include <memory>
#include <new>

#include "foundation/Trace.h"
#include "progress/ProgressMeter.h"
#include "progress/RequestBlock.h"

int IsPrintingPortFile(const void* block, DWORD* jobId) {
    CTraceScope scope("IsPrintingPortFile()");
    CRequestBlock reader;
    if (!block || !reader.Attach(block, RequestBlockTotalSize(block, 4))) {
        if (jobId) *jobId = 0;
        return 0;
    }

    bool toFile = false;
    const uint32_t flagLength = reader.GetFlagAreaLength();
    // A flag area said to be longer than the whole block is neither allocated nor read, and the
    // job then counts as not going to a file.
    if (flagLength <= reader.GetTotalSize()) {
        std::unique_ptr<unsigned char[]> flags(new (std::nothrow) unsigned char[flagLength ? flagLength : 1]);
        toFile = flags && reader.GetFlagArea(flags.get(), flagLength) &&
                 std::memchr(flags.get(), REQUEST_FLAG_PRINT_TO_FILE, flagLength) != nullptr;
    }

    // The job ID's text is read up to kRequestMaxNumberText bytes: that holds
    // any number a job ID can be, and bounds the work for a block of many items.
    DWORD job = 0;
    const uint32_t entries = reader.GetEntryCount();
    for (uint32_t i = 0; i < entries; ++i) {
        uint32_t size = 0;
        uint32_t type = 0;
        if (reader.GetItemInfo(static_cast<int>(i), &size, &type) != 1 || type != REQUEST_ITEM_JOBID) continue;
        char text[kRequestMaxNumberText];
        if (reader.GetItemData(static_cast<int>(i), text, sizeof(text)) != 1) continue;
        // A 4-byte item is parsed over 4 bytes, a longer one over the buffer's size. When several
        // job ID items can be read, the last one wins.
        job = ParseDecimalText(text, size < sizeof(text) ? size : sizeof(text));
    }
    if (jobId) *jobId = job;
    reader.Free();
    return toFile && job != 0 ? 1 : 0;
}

int WaitForPrintingCompletion(const char* localName, const char* networkName, DWORD jobId) {
    CTraceScope scope("WaitForPrintingCompletion()");
    scope.Write("JobID : %08x\n", jobId);
    CProgressMeter meter;
    meter.SetPrinter(localName, networkName);
    meter.SetOption(METER_OPT_AUTOCLEAR, kCompletionAutoClear);
    // Adding the job starts the worker, so the printer and the auto-clear mask are set before it.
    meter.AddJob(jobId, 0);
    meter.WaitForWorker();
    return 1;
}
