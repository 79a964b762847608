// The exception guard of remote calls, on exceptions raised on purpose: what
// it takes, what it gives back, and that it leaves the thread as it found it.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "link/RpcGuard.h"

namespace {

EXCEPTION_REGISTRATION_RECORD* ChainHead() {
    EXCEPTION_REGISTRATION_RECORD* head;
    __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
    return head;
}

struct RAISE {
    DWORD code;
    int calls;
};

long __cdecl Raise(void* p) {
    RAISE* r = static_cast<RAISE*>(p);
    ++r->calls;
    RaiseException(r->code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 5;  // not reached
}

long __cdecl Answer(void* p) { return *static_cast<long*>(p); }

// A guard inside the guarded call: the inner one takes the exception.
long __cdecl RaiseInsideAnotherGuard(void* p) {
    long result = 0;
    DWORD code = 0;
    int returned = RunRpcGuarded(&Raise, p, &result, &code);
    return returned ? -1 : static_cast<long>(code);
}

// A frame inside the guarded call, as the RPC run time has them: its handler
// takes no exception but has its termination work to do when it is unwound.
struct INNER_COUNTS {
    int nSearched;
    int nUnwound;
};

struct INNER_FRAME {
    EXCEPTION_REGISTRATION_RECORD record;
    INNER_COUNTS* pCounts;
};

EXCEPTION_DISPOSITION __cdecl InnerHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
    INNER_COUNTS* counts = static_cast<INNER_FRAME*>(frame)->pCounts;
    if (record->ExceptionFlags & EXCEPTION_UNWINDING)
        ++counts->nUnwound;
    else
        ++counts->nSearched;
    return ExceptionContinueSearch;
}

long __cdecl RaiseInsideAFrame(void* p) {
    // On this function's stack, below the guard's frame, as a callee's is.
    INNER_FRAME inner;
    inner.pCounts = static_cast<INNER_COUNTS*>(p);
    inner.record.Handler = reinterpret_cast<PEXCEPTION_ROUTINE>(&InnerHandler);
    inner.record.Next = ChainHead();
    __asm__ __volatile__("movl %0, %%fs:0" : : "r"(&inner.record) : "memory");
    RaiseException(RPC_S_CALL_FAILED, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    return 1;  // not reached
}

TEST(RpcGuard, UnwindsTheFramesInsideTheCall) {
    // The run time frees a failed call's buffer and connection in such frames:
    // the guard must let each of them run before it returns.
    EXCEPTION_REGISTRATION_RECORD* before = ChainHead();
    INNER_COUNTS counts{0, 0};
    long result = 0;
    DWORD code = 0;
    EXPECT_EQ(0, RunRpcGuarded(&RaiseInsideAFrame, &counts, &result, &code));
    EXPECT_EQ(static_cast<DWORD>(RPC_S_CALL_FAILED), code);
    EXPECT_EQ(1, counts.nSearched) << "asked once whether it takes the exception";
    EXPECT_EQ(1, counts.nUnwound) << "unwound once";
    EXPECT_EQ(before, ChainHead()) << "its record is off the chain";
}

TEST(RpcGuard, ReturnsTheResultOfACallThatReturns) {
    long value = 1234;
    long result = 0;
    DWORD code = 77;
    EXPECT_EQ(1, RunRpcGuarded(&Answer, &value, &result, &code));
    EXPECT_EQ(1234, result);
    EXPECT_EQ(77u, code) << "no exception, no code";
}

TEST(RpcGuard, TurnsRpcExceptionsIntoTheirCodes) {
    const DWORD kCodes[] = {RPC_S_SERVER_UNAVAILABLE,
                            RPC_S_CALL_FAILED,
                            RPC_X_BAD_STUB_DATA,
                            ERROR_OUTOFMEMORY,
                            0xC0020001 /* RPC_NT_INVALID_STRING_BINDING */,
                            0xC0030009 /* RPC_NT_NULL_REF_POINTER */};
    for (DWORD code : kCodes) {
        SCOPED_TRACE(code);
        EXCEPTION_REGISTRATION_RECORD* before = ChainHead();
        RAISE raise{code, 0};
        long result = 99;
        DWORD caught = 0;
        EXPECT_EQ(0, RunRpcGuarded(&Raise, &raise, &result, &caught));
        EXPECT_EQ(code, caught);
        EXPECT_EQ(99, result) << "no result after an exception";
        EXPECT_EQ(1, raise.calls);
        EXPECT_EQ(before, ChainHead()) << "the exception chain is as it was";
    }
}

TEST(RpcGuard, LeavesNothingBehindOverManyFailedCalls) {
    // Each caught exception must pop its frames: thousands of them neither
    // grow the stack nor the exception chain.
    EXCEPTION_REGISTRATION_RECORD* before = ChainHead();
    RAISE raise{RPC_S_SERVER_UNAVAILABLE, 0};
    for (int i = 0; i < 20000; ++i) {
        long result = 0;
        DWORD code = 0;
        ASSERT_EQ(0, RunRpcGuarded(&Raise, &raise, &result, &code)) << "call " << i;
    }
    EXPECT_EQ(20000, raise.calls);
    EXPECT_EQ(before, ChainHead());
}

TEST(RpcGuard, TheInnermostGuardTakesTheException) {
    RAISE raise{RPC_S_CALL_FAILED, 0};
    long result = 0;
    DWORD code = 0;
    EXPECT_EQ(1, RunRpcGuarded(&RaiseInsideAnotherGuard, &raise, &result, &code));
    EXPECT_EQ(static_cast<long>(RPC_S_CALL_FAILED), result) << "the outer call returned normally";
}

TEST(RpcGuard, SetsTheLastErrorForTheTemplateCaller) {
    auto failing = []() -> long {
        RaiseException(RPC_S_SERVER_UNAVAILABLE, EXCEPTION_NONCONTINUABLE, 0, nullptr);
        return 1;
    };
    bool returned = true;
    SetLastError(0);
    EXPECT_EQ(-7, RpcGuardedCall(failing, -7, &returned));
    EXPECT_FALSE(returned);
    EXPECT_EQ(static_cast<DWORD>(RPC_S_SERVER_UNAVAILABLE), GetLastError());
    auto fine = []() -> long { return 3; };
    EXPECT_EQ(3, RpcGuardedCall(fine, -7, &returned));
    EXPECT_TRUE(returned);
}

TEST(RpcGuard, TakesOnlyTheCodesOfTheRpcRunTime) {
    struct {
        DWORD code;
        bool taken;
    } const kCodes[] = {
        {RPC_S_SERVER_UNAVAILABLE, true},
        {RPC_X_BAD_STUB_DATA, true},
        {1, true},
        {0xFFFF, true},
        {0xC0020010, true},
        {0xC0030005, true},
        {0, false},
        {EXCEPTION_ACCESS_VIOLATION, false},
        {EXCEPTION_STACK_OVERFLOW, false},
        {EXCEPTION_BREAKPOINT, false},
        {EXCEPTION_ILLEGAL_INSTRUCTION, false},
        {0x40010006 /* DBG_PRINTEXCEPTION_C */, false},
        {0xE06D7363 /* C++ */, false},
        {0x80000001 /* guard page */, false},
        {0xC0010001, false},
    };
    for (const auto& c : kCodes) EXPECT_EQ(c.taken, IsRpcExceptionCode(c.code)) << std::hex << c.code;
}

void RaiseForeignException() {
    RAISE raise{0xE0001234, 0};
    long result = 0;
    DWORD code = 0;
    RunRpcGuarded(&Raise, &raise, &result, &code);
    std::fprintf(stderr, "survived\n");
    std::exit(0);
}

// A fault of the process itself is not the guard's: it goes on to the frames
// outside (here, to the end of the process).
TEST(RpcGuardDeathTest, LetsOtherExceptionsThrough) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(RaiseForeignException(), "");
}

}  // namespace
