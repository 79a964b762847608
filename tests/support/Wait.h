// Waiting in tests: for a condition, and for the messages of this thread's
// windows. Every wait is bounded.
#pragma once
#include <windows.h>

#include <functional>

// Polls until the condition holds or ms pass; the condition's last answer.
bool WaitUntil(const std::function<bool()>& condition, DWORD ms);

// Dispatches whatever is queued for this thread, without waiting; a WM_QUIT stays queued.
void PumpMessages();
// Dispatches this thread's messages until the condition holds or ms pass; the
// condition's last answer.
bool PumpMessagesUntil(const std::function<bool()>& condition, DWORD ms);
