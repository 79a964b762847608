// The window procedures' exception barrier under test: while a
// CThrowingHandlers lives, every window procedure of the library throws a
// std::runtime_error inside its barrier when it gets kThrowingMessage, and the
// trace goes to a file of the test's own.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

class CTempDir;

// No window of the library or of the system gives this message a meaning.
constexpr UINT kThrowingMessage = WM_APP + 0x2F3;

class CThrowingHandlers {
public:
    CThrowingHandlers();
    ~CThrowingHandlers();
    CThrowingHandlers(const CThrowingHandlers&) = delete;
    CThrowingHandlers& operator=(const CThrowingHandlers&) = delete;

    std::string Trace() const;

private:
    std::unique_ptr<CTempDir> m_dir;
    std::string m_path;
};

// Sends kThrowingMessage to the window (from any thread, bounded) and expects
// the message answered, the window still there and answering the next message,
// and the exception traced under the procedure's name.
void ExpectBarrierHolds(const CThrowingHandlers& handlers, HWND window, const char* procedure);
