// The benchmarks' clock: QueryPerformanceCounter, from an arbitrary start.
#pragma once
#include <windows.h>

// Turns counter ticks into microseconds, from which milliseconds derive, using a frequency queried
// once.
inline double ClockMicroseconds() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // Scaling in double avoids integer overflow and keeps fractions: 25 ticks at 10000000 per
    // second give 2.5.
    return 1e6 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline double ClockMilliseconds() { return ClockMicroseconds() / 1000.0; }
