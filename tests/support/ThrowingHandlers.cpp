#include "tests/support/ThrowingHandlers.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "foundation/Trace.h"
#include "foundation/WindowBarrier.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr UINT kAnswerTimeoutMs = 5000;

void ThrowAtTheMessage(const char*, UINT message) {
    if (message == kThrowingMessage) throw std::runtime_error("thrown by the test");
}

}  // namespace

CThrowingHandlers::CThrowingHandlers() : m_dir(new CTempDir), m_path(m_dir->Path("barrier.log")) {
    SetTraceFilePath(m_path.c_str());
    SetTraceSwitch(1);
    SetWindowHandlerProbe(&ThrowAtTheMessage);
}

CThrowingHandlers::~CThrowingHandlers() {
    SetWindowHandlerProbe(nullptr);
    SetTraceSwitch(0);
}

std::string CThrowingHandlers::Trace() const { return ReadWholeFile(m_path); }

void ExpectBarrierHolds(const CThrowingHandlers& handlers, HWND window, const char* procedure) {
    SCOPED_TRACE(procedure);
    ASSERT_TRUE(IsWindow(window));
    DWORD_PTR answer = 0;
    EXPECT_NE(0, SendMessageTimeoutA(window, kThrowingMessage, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer))
        << "the message got no answer";
    EXPECT_TRUE(IsWindow(window)) << "the window went with the exception";
    EXPECT_NE(0, SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer))
        << "the window answers nothing after the exception";
    const std::string expected = std::string(procedure) + ": exception in message 0x82f3: thrown by the test";
    EXPECT_NE(std::string::npos, handlers.Trace().find(expected)) << "expected \"" << expected << "\" in:\n"
                                                                  << handlers.Trace();
}
