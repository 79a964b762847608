// A host that breaks the one-thread rule on purpose: threads that call the
// exports of V_PMON02.DLL at once, for a while, each checking every result
// against the codes its export may return. The threading tests run it for a
// few seconds, the stress benchmark (bench/ThreadMixBench.cpp) for as long as
// it is told.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "exports/ExportTypes.h"

// The printer the threads work on, as the exports take it.
struct THREAD_MIX_PRINTER {
    const char* pszPrinter;  // local and network name
    const char* pszDriver;
    const char* pszProfile;
    const char* pszSetupFile;  // the status window's
};

struct THREAD_MIX {
    // Each loops PrMonitoringEnd, PrMonitoringStart, PrGetChannel, PrGetTimerValue.
    int nSessionThreads;
    // Each loops PrGetStatus and PrGetDeviceID (size query).
    int nPollers;
    // Each opens a status window (PrStartView, detail request) again and again;
    // a closer thread closes every dialog of theirs it has seen for 150 ms.
    int nWindowThreads;
    DWORD dwMs;
};

struct THREAD_MIX_RESULT {
    unsigned long nSessionRounds;
    unsigned long nPolls;
    unsigned long nWindows;  // PrStartView calls that returned
    // "PrGetChannel returned 7" and the like, at most a few of each kind;
    // "window thread did not end" when one was still running 20 s after the end.
    std::vector<std::string> unexpected;
};

// Runs the mix; every thread has ended when it returns (or is reported).
THREAD_MIX_RESULT RunThreadMix(const HOST_EXPORTS& pr, const THREAD_MIX_PRINTER& printer, const THREAD_MIX& mix);
