// What a process holds that a load or a session could leave behind: free
// thread-local storage slots, handles, threads and private bytes. Wine 8 answers
// GetProcessHandleCount and PrivateUsage with 0, so those are counted here from
// the system's handle list and the process's committed private pages instead.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

struct PROCESS_FOOTPRINT {
    int nFreeSlots;  // TlsAlloc calls that succeed before the first failure
    DWORD dwHandles;
    DWORD dwThreads;
    SIZE_T cbPrivate;  // committed private memory, bytes
};

PROCESS_FOOTPRINT MeasureFootprint();
std::string Describe(const PROCESS_FOOTPRINT& footprint);

// How far a repeated action may move the footprint once it has warmed up: no
// slot and no thread, a few handles and 256 KB of heap that Windows' own
// libraries take as they grow their caches. One handle or 200 bytes per
// iteration left behind over the 1500 iterations of these tests exceed it.
const DWORD kHandleSlack = 8;
const SIZE_T kPrivateSlack = 256 * 1024;

// Runs action(i) for i = 0 .. count-1, stopping at the first that fails, and
// checks that the footprint after the warm-up iterations and after the last
// one stay within the slack. Measured again once at the end when the first
// measure is not flat, so that a thread or page still on its way out (a thread
// handle closed a moment ago) is not taken for a leak.
::testing::AssertionResult LeavesNothingBehind(int count, const std::function<::testing::AssertionResult(int)>& action,
                                               int warmUp = 20);
