/*
 * Polls for conditions with a time limit; PumpMessagesUntil is WaitUntil with a condition that
 * first empties the message queue.
 */
#include "tests/support/Wait.h"

namespace {
const DWORD kPollMs = 10;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        // The unsigned difference stays right when the tick count wraps. The condition is asked
        // once more, so it must bear repeated calls.
        if (GetTickCount() - start >= ms) return condition();
        Sleep(kPollMs);
    }
}

void PumpDialogMessages(HWND dialog) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_QUIT) return;
        PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE);
        if (dialog && IsDialogMessageA(dialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void PumpMessages() { PumpDialogMessages(nullptr); }

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        // Wakes on input or after the poll interval, so an idle queue cannot outlast the limit.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
        PumpMessages();
    }
}

bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD ms) {
    return WaitUntil(
        [&] {
            PumpMessages();
            return condition();
        },
        ms);
}
