// The exception guard around remote procedure calls.
//
// The RPC run time reports a failed call (server unreachable, pipe broken, a
// protocol error) by raising an exception in the calling thread. The compiler's
// own __try does not exist in GCC, so this guard is our own: a structured
// exception frame pushed for the duration of the call. Its handler accepts the
// exceptions the RPC run time raises, runs the termination handlers of the
// frames inside it (the run time frees its buffers there) and jumps back into
// the guard, which returns the exception code instead of a result.
//
// The guarded function must not own C++ objects with destructors: the jump back
// skips them. Keep it to the stub call itself.
#pragma once
#include <windows.h>

typedef long(__cdecl* PW_GUARDED_CALL)(void* context);

// Runs call(context). 1 with *result set when the call returned; 0 with
// *exceptionCode set when an RPC exception ended it. Any other exception goes
// on to the frames outside, as if the guard were not there.
int RunRpcGuarded(PW_GUARDED_CALL call, void* context, long* result, DWORD* exceptionCode);

// Whether the guard takes an exception of this code: the status codes of the
// RPC run time and its stubs (Win32 codes, and the RPC facilities of NTSTATUS).
// Faults of the process itself (access violation, stack overflow, breakpoints,
// debugger notifications, C++ exceptions) are not taken.
bool IsRpcExceptionCode(DWORD code);

// Calls f() (a callable returning long) under the guard: its result, or
// failValue after an RPC exception. The exception code becomes the thread's
// last error; a call that returns leaves the last error as the call left it.
// *returned (may be null) tells the two apart.
template <class F>
long RpcGuardedCall(F& f, long failValue, bool* returned = nullptr) {
    struct Trampoline {
        static long __cdecl Run(void* p) { return (*static_cast<F*>(p))(); }
    };
    long result = failValue;
    DWORD code = 0;
    bool ok = RunRpcGuarded(&Trampoline::Run, &f, &result, &code) != 0;
    if (returned) *returned = ok;
    if (ok) return result;
    SetLastError(code);
    return failValue;
}
