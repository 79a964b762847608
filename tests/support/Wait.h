// Waiting in tests: for a condition, and for the messages of this thread's
// windows. Every wait is bounded.
#pragma once
#include <windows.h>

#include <functional>

// Polls until the condition holds or ms pass; the condition's last answer.
bool WaitUntil(const std::function<bool()>& condition, DWORD ms);

// Dispatches whatever is queued for this thread, without waiting; a WM_QUIT stays
// queued and ends the pump.
void PumpMessages();
// The same with each message offered to IsDialogMessageA of the dialog first.
void PumpDialogMessages(HWND dialog);
// Dispatches this thread's messages, timers included, for about ms.
void PumpFor(DWORD ms);
// Dispatches this thread's messages until the condition holds or ms pass; the
// condition's last answer.
bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD ms);
