// Owners for Win32 handles and blocks: one template over a traits type that says
// what the empty value is and how the handle is given back, and an owner for a
// locked GlobalAlloc block.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <class Traits>
class CHandle {
public:
    using Type = typename Traits::Type;

    CHandle() noexcept : m_h(Traits::Empty()) {}
    explicit CHandle(Type h) noexcept : m_h(h) {}
    ~CHandle() { Reset(); }

    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    CHandle(CHandle&& other) noexcept : m_h(other.Release()) {}
    CHandle& operator=(CHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }

    Type Get() const noexcept { return m_h; }
    // The slot for an API that fills it, as in OpenPrinterA(name, printer.Put(),
    // nullptr): whatever was held is given back first.
    Type* Put() noexcept {
        Reset();
        return &m_h;
    }
    bool IsValid() const noexcept { return m_h != Traits::Empty(); }
    explicit operator bool() const noexcept { return IsValid(); }

    // Gives up ownership without closing.
    Type Release() noexcept {
        Type h = m_h;
        m_h = Traits::Empty();
        return h;
    }
    void Reset(Type h = Traits::Empty()) noexcept {
        if (m_h != Traits::Empty()) Traits::Close(m_h);
        m_h = h;
    }

private:
    Type m_h;
};

struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { CloseHandle(h); }
};
// CreateFile and FindFirstFile report failure as INVALID_HANDLE_VALUE, not null.
struct FileHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) { CloseHandle(h); }
};
struct FindHandleTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) { FindClose(h); }
};
struct RegKeyTraits {
    using Type = HKEY;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { RegCloseKey(h); }
};
struct ModuleTraits {
    using Type = HMODULE;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { FreeLibrary(h); }
};
struct ViewTraits {
    using Type = void*;
    static Type Empty() { return nullptr; }
    static void Close(Type p) { UnmapViewOfFile(p); }
};
struct GdiObjectTraits {
    using Type = HGDIOBJ;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { DeleteObject(h); }
};
struct IconTraits {
    using Type = HICON;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { DestroyIcon(h); }
};
// A service control manager's handle or a service's.
struct ServiceHandleTraits {
    using Type = SC_HANDLE;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { CloseServiceHandle(h); }
};
struct WindowHandleTraits {
    using Type = HWND;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { DestroyWindow(h); }
};
struct LocalMemoryTraits {
    using Type = HLOCAL;
    static Type Empty() { return nullptr; }
    static void Close(Type h) { LocalFree(h); }
};
// A malloc, calloc or realloc block of T.
template <class T>
struct MallocTraits {
    using Type = T*;
    static Type Empty() { return nullptr; }
    static void Close(Type p) { free(p); }
};

using CKernelHandle = CHandle<KernelHandleTraits>;
using CFileHandle = CHandle<FileHandleTraits>;
using CFindHandle = CHandle<FindHandleTraits>;
using CRegKeyHandle = CHandle<RegKeyTraits>;
using CModule = CHandle<ModuleTraits>;
using CMappedView = CHandle<ViewTraits>;
using CGdiObject = CHandle<GdiObjectTraits>;
using CIconHandle = CHandle<IconTraits>;
using CServiceHandle = CHandle<ServiceHandleTraits>;
using CLocalMemory = CHandle<LocalMemoryTraits>;
// A window of the owner's own thread (DestroyWindow works only there).
using CWindowHandle = CHandle<WindowHandleTraits>;
template <class T>
using CMallocBlock = CHandle<MallocTraits<T>>;

// A moveable, zero-initialised GlobalAlloc block, locked for as long as it is
// owned, so that its pointer stays valid; unlocking and freeing come together. A
// window that keeps such a block in its extra bytes hands it out with Release
// and takes it back with Adopt when it is destroyed.
class CLockedGlobal {
public:
    CLockedGlobal() noexcept = default;
    // Empty when the block cannot be allocated or locked.
    explicit CLockedGlobal(SIZE_T bytes) noexcept {
        m_hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
        if (m_hMem) m_pData = GlobalLock(m_hMem);
    }
    // Takes back a block that Release handed out: its locked pointer.
    static CLockedGlobal Adopt(void* data) noexcept {
        CLockedGlobal block;
        if (data) {
            block.m_hMem = GlobalHandle(data);
            block.m_pData = block.m_hMem ? data : nullptr;
        }
        return block;
    }
    ~CLockedGlobal() { Reset(); }
    CLockedGlobal(const CLockedGlobal&) = delete;
    CLockedGlobal& operator=(const CLockedGlobal&) = delete;
    CLockedGlobal(CLockedGlobal&& other) noexcept : m_hMem(other.m_hMem), m_pData(other.m_pData) {
        other.m_hMem = nullptr;
        other.m_pData = nullptr;
    }
    CLockedGlobal& operator=(CLockedGlobal&& other) noexcept {
        if (this != &other) {
            Reset();
            m_hMem = other.m_hMem;
            m_pData = other.m_pData;
            other.m_hMem = nullptr;
            other.m_pData = nullptr;
        }
        return *this;
    }

    void* Get() const noexcept { return m_pData; }
    explicit operator bool() const noexcept { return m_pData != nullptr; }
    // Keeps the block locked and gives its pointer away.
    void* Release() noexcept {
        void* data = m_pData;
        m_hMem = nullptr;
        m_pData = nullptr;
        return data;
    }
    void Reset() noexcept {
        if (m_hMem) {
            if (m_pData) GlobalUnlock(m_hMem);
            GlobalFree(m_hMem);
        }
        m_hMem = nullptr;
        m_pData = nullptr;
    }

private:
    HGLOBAL m_hMem = nullptr;
    void* m_pData = nullptr;
};

// A window DC, released on scope exit.
class CWindowDC {
public:
    explicit CWindowDC(HWND hwnd) : m_hwnd(hwnd), m_hdc(GetDC(hwnd)) {}
    ~CWindowDC() {
        if (m_hdc) ReleaseDC(m_hwnd, m_hdc);
    }
    CWindowDC(const CWindowDC&) = delete;
    CWindowDC& operator=(const CWindowDC&) = delete;
    HDC Get() const { return m_hdc; }

private:
    HWND m_hwnd;
    HDC m_hdc;
};

// Selects an object into a DC and selects the previous one back on scope exit.
class CSelectObject {
public:
    CSelectObject(HDC hdc, HGDIOBJ obj) : m_hdc(hdc), m_old(obj ? SelectObject(hdc, obj) : nullptr) {}
    ~CSelectObject() {
        if (m_old) SelectObject(m_hdc, m_old);
    }
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;

private:
    HDC m_hdc;
    HGDIOBJ m_old;
};

// A critical section and its scoped lock.
class CCriticalSection {
public:
    CCriticalSection() { InitializeCriticalSection(&m_cs); }
    ~CCriticalSection() { DeleteCriticalSection(&m_cs); }
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    void Enter() { EnterCriticalSection(&m_cs); }
    void Leave() { LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION m_cs;
};

class CLock {
public:
    explicit CLock(CCriticalSection& cs) : m_cs(cs) { m_cs.Enter(); }
    ~CLock() { m_cs.Leave(); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    CCriticalSection& m_cs;
};
