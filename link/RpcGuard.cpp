#include "link/RpcGuard.h"

#include <setjmp.h>

// How the guard works (32-bit x86 structured exception handling):
//
// 1. RunRpcGuarded pushes a registration record of its own on the thread's
//    exception chain (FS:[0]) and takes a setjmp snapshot inside that record.
// 2. When the call raises, the system walks the chain from the innermost frame.
//    Frames of the RPC run time come first; ours is asked when they pass.
// 3. GuardHandler takes only RPC status codes. It unwinds the frames between
//    the raise and itself (RtlUnwind calls their termination handlers, where the
//    run time releases the call's buffer and connection) and leaves its own
//    record on top of the chain; then it longjmps back into RunRpcGuarded.
// 4. RunRpcGuarded pops its record, on either path, before it returns.
//
// The record lives on the stack of RunRpcGuarded, so it is per thread without
// any thread-local storage, and nothing of it outlasts the call.

namespace {

struct GUARD_FRAME {
    // Must come first: the system hands the handler the address of this record.
    EXCEPTION_REGISTRATION_RECORD record;
    jmp_buf jump;
    volatile DWORD code;
};

EXCEPTION_REGISTRATION_RECORD* ReadChainHead() {
    EXCEPTION_REGISTRATION_RECORD* head;
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
    return head;
}

void WriteChainHead(EXCEPTION_REGISTRATION_RECORD* head) {
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(head) : "memory");
}

}  // namespace

// RtlUnwind does not promise to keep EBX, ESI, EDI and EBP for its caller, so it
// is called from this small routine that keeps them itself:
//   void __cdecl PwUnwindToFrame(EXCEPTION_REGISTRATION_RECORD* target, EXCEPTION_RECORD* record)
// It returns once every frame above target has been unwound and target is the
// head of the chain.
extern "C" void __cdecl PwUnwindToFrame(EXCEPTION_REGISTRATION_RECORD* target, EXCEPTION_RECORD* record);
__asm__(
    ".text\n"
    ".globl _PwUnwindToFrame\n"
    "_PwUnwindToFrame:\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    pushl %ebp\n"
    "    pushl $0\n"        // ReturnValue
    "    pushl 28(%esp)\n"  // ExceptionRecord (second argument)
    "    pushl $1f\n"       // TargetIp
    "    pushl 32(%esp)\n"  // TargetFrame (first argument)
    "    call _RtlUnwind@16\n"
    "1:\n"
    "    popl %ebp\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    popl %ebx\n"
    "    ret\n");

namespace {

EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void* establisher, CONTEXT*, void*) {
    // During an unwind (ours or someone else's) there is nothing to clean up.
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND | EXCEPTION_NESTED_CALL))
        return ExceptionContinueSearch;
    if (!IsRpcExceptionCode(record->ExceptionCode)) return ExceptionContinueSearch;
    GUARD_FRAME* frame = static_cast<GUARD_FRAME*>(establisher);
    frame->code = record->ExceptionCode;
    PwUnwindToFrame(&frame->record, record);
    longjmp(frame->jump, 1);
}

}  // namespace

bool IsRpcExceptionCode(DWORD code) {
    // RpcRaiseException takes an RPC_STATUS: a Win32 error code. Stubs built for
    // NT raise the same failures as NTSTATUS of the RPC facilities (2 and 3).
    if (code != 0 && code <= 0xFFFF) return true;
    DWORD facility = code & 0xFFFF0000;
    return facility == 0xC0020000 || facility == 0xC0030000;
}

// noinline: the setjmp snapshot must belong to this frame, which stays live
// for the whole call.
__attribute__((noinline)) int RunRpcGuarded(PW_GUARDED_CALL call, void* context, long* result, DWORD* exceptionCode) {
    GUARD_FRAME frame;
    frame.code = 0;
    frame.record.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(&GuardHandler);
    frame.record.Next = ReadChainHead();
    WriteChainHead(&frame.record);
    if (setjmp(frame.jump) == 0) {
        long value = call(context);
        WriteChainHead(frame.record.Next);
        *result = value;
        return 1;
    }
    // Back from the handler: the unwind left our record on top of the chain.
    WriteChainHead(frame.record.Next);
    *exceptionCode = frame.code;
    return 0;
}
