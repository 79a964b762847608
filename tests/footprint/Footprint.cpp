/*
 * Takes a process's resource counts before and after a repeated action and judges whether they
 * grew. MeasureFootprint gathers four figures from helpers that query the running process itself;
 * the handle and memory helpers turn to a slower count of their own when the direct query fails or
 * gives 0. LeavesNothingBehind runs the action, measures at the start, after the warm-up and at
 * the end, and lets IsFlat compare the last two. Describe turns a measurement into text for the
 * messages.
 */
#include "tests/footprint/Footprint.h"

#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdio>
#include <vector>

namespace {

const ULONG kSystemHandleInformation = 16;
const NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// Laid over the raw bytes of the system's reply, so field order and sizes must stay as they are.
// The pointer makes an entry 16 bytes in a 32-bit process and 24 in a 64-bit one.
struct SYSTEM_HANDLE_ENTRY {
    ULONG ProcessId;
    BYTE ObjectTypeNumber;
    BYTE Flags;
    USHORT Handle;
    PVOID Object;
    ACCESS_MASK GrantedAccess;
};

// Takes slots until none is left, then gives them all back. Meanwhile a TlsAlloc on another thread
// would fail.
int CountFreeSlots() {
    std::vector<DWORD> taken;
    for (;;) {
        DWORD slot = TlsAlloc();
        if (slot == TLS_OUT_OF_INDEXES) break;
        taken.push_back(slot);
    }
    for (DWORD slot : taken) TlsFree(slot);
    return static_cast<int>(taken.size());
}

DWORD CountHandles() {
    DWORD count = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &count) && count) return count;
    std::vector<BYTE> buffer(1 << 20);
    for (;;) {
        ULONG needed = 0;
        NTSTATUS status = NtQuerySystemInformation(static_cast<SYSTEM_INFORMATION_CLASS>(kSystemHandleInformation),
                                                   buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        // The buffer doubles from 1 MB up to 64 MB; a list too long even for that ends in the
        // return of 0 below.
        if (status == kInfoLengthMismatch && buffer.size() < (64u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (status != 0) return 0;
        break;
    }
    // The entries follow the count at their own alignment: 4 bytes in a 32-bit
    // process, 8 in a 64-bit one.
    const size_t header = (sizeof(ULONG) + alignof(SYSTEM_HANDLE_ENTRY) - 1) / alignof(SYSTEM_HANDLE_ENTRY) *
                          alignof(SYSTEM_HANDLE_ENTRY);
    ULONG entries = *reinterpret_cast<ULONG*>(buffer.data());
    const SYSTEM_HANDLE_ENTRY* entry = reinterpret_cast<const SYSTEM_HANDLE_ENTRY*>(buffer.data() + header);
    // Keeps the loop inside the buffer even if the reported count is larger than what fits.
    const size_t room = (buffer.size() - header) / sizeof(SYSTEM_HANDLE_ENTRY);
    DWORD pid = GetCurrentProcessId();
    for (ULONG i = 0; i < entries && i < room; ++i)
        if (entry[i].ProcessId == pid) ++count;
    return count;
}

DWORD CountThreads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 0;
    DWORD count = 0;
    THREADENTRY32 entry = {};
    // Thread32First fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    DWORD pid = GetCurrentProcessId();
    // The snapshot holds the threads of the whole system, hence the filter by owner.
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == pid) ++count;
    CloseHandle(snapshot);
    return count;
}

SIZE_T CountPrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX counters = {};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof(counters)) &&
        counters.PrivateUsage)
        return counters.PrivateUsage;
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION region;
    const char* address = nullptr;
    while (VirtualQuery(address, &region, sizeof(region)) == sizeof(region)) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
        // Stops when the next address wraps round at the top of the address space instead of
        // starting over.
        if (next <= address) break;
        address = next;
    }
    return total;
}

// One-sided: a drop in usage passes. With a slack of 8, going from 50 handles to 58 is flat, to 59
// is not.
bool IsFlat(const PROCESS_FOOTPRINT& before, const PROCESS_FOOTPRINT& after) {
    return after.nFreeSlots >= before.nFreeSlots && after.dwThreads <= before.dwThreads &&
           after.dwHandles <= before.dwHandles + kHandleSlack && after.cbPrivate <= before.cbPrivate + kPrivateSlack;
}

}  // namespace

PROCESS_FOOTPRINT MeasureFootprint() {
    PROCESS_FOOTPRINT footprint;
    footprint.nFreeSlots = CountFreeSlots();
    footprint.dwThreads = CountThreads();
    footprint.dwHandles = CountHandles();
    footprint.cbPrivate = CountPrivateBytes();
    return footprint;
}

std::string Describe(const PROCESS_FOOTPRINT& footprint) {
    char text[160];
    snprintf(text, sizeof(text), "%d free TLS slots, %lu handles, %lu threads, %lu KB private", footprint.nFreeSlots,
             static_cast<unsigned long>(footprint.dwHandles), static_cast<unsigned long>(footprint.dwThreads),
             static_cast<unsigned long>(footprint.cbPrivate / 1024));
    return text;
}

::testing::AssertionResult LeavesNothingBehind(int count, const std::function<::testing::AssertionResult(int)>& action,
                                               int warmUp) {
    PROCESS_FOOTPRINT start = MeasureFootprint();
    // Stands in as the baseline if the loop never reaches warmUp iterations.
    PROCESS_FOOTPRINT warm = start;
    for (int i = 0; i < count; ++i) {
        ::testing::AssertionResult done = action(i);
        if (!done)
            return ::testing::AssertionFailure() << "iteration " << i + 1 << " of " << count << ": " << done.message();
        if (i + 1 == warmUp) warm = MeasureFootprint();
    }
    PROCESS_FOOTPRINT end = MeasureFootprint();
    if (!IsFlat(warm, end)) {
        Sleep(200);
        end = MeasureFootprint();
    }
    std::string figures = "\n  at the start:              " + Describe(start) + "\n  after " + std::to_string(warmUp) +
                          " iterations:      " + Describe(warm) + "\n  after " + std::to_string(count) +
                          " iterations:    " + Describe(end);
    if (!IsFlat(warm, end))
        return ::testing::AssertionFailure() << "the footprint grew beyond the slack (" << kHandleSlack << " handles, "
                                             << kPrivateSlack / 1024 << " KB, no slot, no thread):" << figures;
    // Skips the leading newline and two spaces of the text; the format puts the spaces back.
    printf("  %s\n", figures.c_str() + 3);
    return ::testing::AssertionSuccess();
}
