// CThread: a thread of ours, started through the C runtime's thread start
// (_beginthreadex, so that msvcrt sets up the thread's own data and frees it when
// the thread ends) and owned by its handle. The binaries are built with the
// win32 thread model: std::thread, std::mutex and std::condition_variable do not
// exist there, and thread_local must not be used in a DLL (see
// docs/architecture.md, "Runtime and threads"). Locks are CCriticalSection and
// CLock (foundation/Handle.h).
#pragma once
#include <windows.h>
#include <process.h>

#include <functional>
#include <new>

class CThread {
public:
    typedef unsigned(__stdcall* PROC)(void*);

    CThread() : m_hThread(nullptr), m_dwId(0) {}
    // Closes the handle without waiting: an owner whose thread runs code of a
    // DLL that may be unloaded joins it first.
    ~CThread() { Close(); }
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts proc(param) at once with the default stack. False when no thread
    // could be made or one is still owned.
    bool Start(PROC proc, void* param) {
        if (m_hThread) return false;
        unsigned id = 0;
        uintptr_t h = _beginthreadex(nullptr, 0, proc, param, 0, &id);
        if (!h) return false;
        m_hThread = reinterpret_cast<HANDLE>(h);
        m_dwId = id;
        return true;
    }

    // Runs body on the thread; an exception it lets out ends only the thread.
    bool Start(std::function<void()> body) {
        std::function<void()>* owned = new (std::nothrow) std::function<void()>(std::move(body));
        if (!owned) return false;
        if (Start(&RunBody, owned)) return true;
        delete owned;
        return false;
    }

    // Waits up to ms for the thread to end; true (and the handle is closed) when
    // it has, or when there is none.
    bool Join(DWORD ms) {
        if (!m_hThread) return true;
        if (WaitForSingleObject(m_hThread, ms) != WAIT_OBJECT_0) return false;
        Close();
        return true;
    }

    // Lets the thread run on by itself: only the handle is closed.
    void Detach() { Close(); }
    // Hands the thread's handle to the caller, who closes it.
    HANDLE Release() {
        HANDLE h = m_hThread;
        m_hThread = nullptr;
        m_dwId = 0;
        return h;
    }

    bool IsStarted() const { return m_hThread != nullptr; }
    HANDLE Handle() const { return m_hThread; }
    DWORD Id() const { return m_dwId; }

private:
    static unsigned __stdcall RunBody(void* param) {
        std::function<void()>* body = static_cast<std::function<void()>*>(param);
        try {
            (*body)();
        } catch (...) {}
        delete body;
        return 0;
    }

    void Close() {
        if (m_hThread) CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_dwId = 0;
    }

    HANDLE m_hThread;
    DWORD m_dwId;
};

// A thread whose owner waits for its end, however long that takes, before it
// lets go: for a thread that works on its owner's objects, such as the status
// window's device ID reader on the window's status channel.
class CJoiningThread : public CThread {
public:
    CJoiningThread() = default;
    ~CJoiningThread() { Join(INFINITE); }
    CJoiningThread(const CJoiningThread&) = delete;
    CJoiningThread& operator=(const CJoiningThread&) = delete;
};
