// A print job that goes to a file: PrMonitoringStart recognises it from the
// job's request block and waits until the spooler has let the job go instead
// of starting a monitoring session.
#pragma once
#include <windows.h>

// 1 when the block marks the job as printing to a file (a flag byte 7) and
// names its job (an item of type 10 with a job ID other than 0); *jobId gets
// the job found either way (0 when none, or when the block cannot be attached).
// Items that cannot be read are passed over. The block is the caller's, in
// this process: its own total size is all there is to go by.
int IsPrintingPortFile(const void* block, DWORD* jobId);

// Follows the one job with a progress meter that clears every wait reason by
// itself and tells no window, until the provider reports it finished or the
// spooler no longer knows it. -> 1.
int WaitForPrintingCompletion(const char* localName, const char* networkName, DWORD jobId);
