#include "link/JobReader.h"

#include <winspool.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "JobProgress.h"
#include "foundation/Handle.h"
#include "foundation/PrinterHandle.h"
#include "link/JobData.h"
#include "link/JobDataBuffer.h"
#include "link/RpcBinding.h"
#include "link/RpcGuard.h"

namespace {

// The provider library's functions, by ordinal (stdcall, 32-bit arguments).
typedef DWORD(WINAPI* PFN_OPEN_QUEUE)(const char*, const char*, DWORD, const void*);
typedef DWORD(WINAPI* PFN_QUEUE_CALL)(DWORD);
typedef DWORD(WINAPI* PFN_JOB_CALL)(DWORD, DWORD);
typedef DWORD(WINAPI* PFN_SET_JOB_DATA)(DWORD, DWORD, DWORD, const void*);
typedef DWORD(WINAPI* PFN_GET_JOB_DATA)(DWORD, DWORD, DWORD, void*, DWORD, DWORD*);

// The spooler's level-2 job record is a few hundred bytes plus the job's
// device mode; a size far beyond that is not a job record.
const DWORD kMaxJobRecord = 1024 * 1024;

// JpBindingHandle, the one process-wide binding that JpOpenContext goes
// through, is held from Bind until that call has been answered, so that two
// readers of one process never send their first call to each other's server.
CCriticalSection s_implicitBindingLock;

// Every call that gives no buffer sends a copy of its own: the service may
// write into what it was sent, and the next call must send the text unchanged.
struct PLACEHOLDER {
    byte bytes[kJobPlaceholderLength];
    PLACEHOLDER() { std::memcpy(bytes, kJobPlaceholder, kJobPlaceholderLength); }
};

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

CJobReader::CJobReader()
    : m_pBinding(), m_dwRemoteQueue(0), m_module(0), m_nMode(MODE_NONE), m_pContext(nullptr), m_hStop(nullptr) {}

bool CJobReader::IsStopped() const { return m_hStop && WaitForSingleObject(m_hStop, 0) == WAIT_OBJECT_0; }

void CJobReader::CancelCall(HANDLE thread) {
    // A time-out of 0: the call is abandoned at once, without waiting for the
    // server to acknowledge the cancel.
    if (thread) RpcCancelThreadEx(thread, 0);
}

CJobReader::~CJobReader() { Release(); }

int CJobReader::GetServerName(const char* printerName, char* server, size_t capacity) {
    if (!server || capacity == 0) return 0;
    server[0] = '\0';
    if (!printerName || printerName[0] != '\\' || printerName[1] != '\\') return 0;
    const char* start = printerName + 2;
    const char* end = std::strchr(start, '\\');
    if (!end || end == start) return 0;
    size_t length = static_cast<size_t>(end - start);
    // A server part that does not fit is not cut: a shorter name is another server.
    if (length >= capacity) return 0;
    std::memcpy(server, start, length);
    server[length] = '\0';
    return 1;
}

const char* CJobReader::WithoutServer(const char* printerName) {
    if (!printerName || printerName[0] != '\\' || printerName[1] != '\\') return printerName;
    const char* third = std::strchr(printerName + 2, '\\');
    return third ? third + 1 : printerName;
}

int CJobReader::IsEmfJob(const char* printerName, DWORD jobId) {
    if (!printerName) return 0;
    CPrinterHandle printer;
    if (!OpenPrinterA(const_cast<char*>(printerName), printer.Put(), nullptr)) return 0;
    DWORD needed = 0;
    GetJobA(printer.Get(), jobId, 2, nullptr, 0, &needed);
    if (needed < sizeof(JOB_INFO_2A) || needed > kMaxJobRecord) return 0;
    CMallocBlock<BYTE> block(static_cast<BYTE*>(std::calloc(needed, 1)));
    if (!block) return 0;
    BYTE* record = block.Get();
    int emf = 0;
    DWORD got = 0;
    if (GetJobA(printer.Get(), jobId, 2, record, needed, &got)) {
        // The data type text lies inside the record; look for it only there.
        const char* type = reinterpret_cast<const JOB_INFO_2A*>(record)->pDatatype;
        const char* first = reinterpret_cast<const char*>(record);
        const char* last = first + needed;
        if (type && type >= first && type < last) {
            size_t length = strnlen(type, static_cast<size_t>(last - type));
            if (type + length < last && std::strstr(type, "EMF")) emf = 1;
        }
    }
    return emf;
}

JOB_MODULE CJobReader::Load(const char* moduleFile, const char* localPrinter, DWORD jobId) {
    if (m_nMode != MODE_NONE || IsStopped()) return 0;  // a reader serves one run
    OSVERSIONINFOA version;
    std::memset(&version, 0, sizeof(version));
    version.dwOSVersionInfoSize = sizeof(version);
    bool nt = GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
    char server[MAX_PATH];
    if (nt && GetServerName(localPrinter, server, sizeof(server)) && IsEmfJob(localPrinter, jobId))
        return LoadRemote(server, localPrinter, moduleFile);
    return LoadLocal(moduleFile);
}

JOB_MODULE CJobReader::LoadLocal(const char* moduleFile) {
    if (m_nMode != MODE_NONE || IsStopped()) return 0;
    m_nMode = MODE_LOCAL;
    if (!moduleFile || !moduleFile[0]) return 0;
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
    char* slash = (length > 0 && length < sizeof(path)) ? std::strrchr(path, '\\') : nullptr;
    size_t directory = slash ? static_cast<size_t>(slash + 1 - path) : 0;
    size_t file = std::strlen(moduleFile);
    // A path that does not fit is not loaded: a cut one names another file.
    if (directory + file >= sizeof(path)) return 0;
    std::memcpy(path + directory, moduleFile, file + 1);
    m_module = reinterpret_cast<JOB_MODULE>(LoadLibraryA(path));
    return m_module;
}

JOB_MODULE CJobReader::LoadRemote(const char* serverName, const char* printerName, const char* moduleFile) {
    if (m_nMode != MODE_NONE || IsStopped()) return 0;
    m_nMode = MODE_REMOTE;
    if (!serverName || !printerName || !moduleFile) return 0;
    m_pBinding.reset(new (std::nothrow) CRpcBinding);
    if (!m_pBinding) return 0;
    char endpoint[64];
    std::snprintf(endpoint, sizeof(endpoint), kJobPipeFormat, kJobServiceName);

    CLock lock(s_implicitBindingLock);
    // Another reader may have held the lock until after this one was stopped.
    if (IsStopped() || !m_pBinding->Bind(&JpBindingHandle, serverName, "ncacn_np", endpoint)) return 0;
    JP_CONTEXT context = nullptr;
    auto open = [&]() -> long { return JpOpenContext(&context, printerName, moduleFile); };
    long result = RpcGuardedCall(open, 0);
    if (result == 0 || !context) {
        // A context that came with a refusal is given back at once.
        if (context) {
            auto close = [&]() -> long { return JpCloseContext(&context); };
            if ((IsStopped() || RpcGuardedCall(close, 0) != 1) && context) RpcSsDestroyClientContext(&context);
        }
        return 0;
    }
    m_pContext = context;
    m_module = static_cast<JOB_MODULE>(static_cast<LONG_PTR>(result));
    return m_module;
}

int CJobReader::Unload(JOB_MODULE module) {
    if (m_nMode == MODE_LOCAL) {
        // Only the module of this reader: any other handle is not ours to free.
        if (module == 0 || module != m_module) return 0;
        FreeLibrary(reinterpret_cast<HMODULE>(module));
        m_module = 0;
        return 1;
    }
    if (m_nMode != MODE_REMOTE || !m_pContext || IsStopped()) return 0;
    auto close = [&]() -> long { return JpCloseContext(reinterpret_cast<JP_CONTEXT*>(&m_pContext)); };
    long answer = RpcGuardedCall(close, 0);
    if (answer == 1) {
        m_pBinding.reset();
        m_module = 0;
        m_dwRemoteQueue = 0;  // the service closed it with the context
    }
    return static_cast<int>(answer);
}

void CJobReader::Release() {
    if (m_dwRemoteQueue) {
        CloseJobQueue(m_dwRemoteQueue);
        m_dwRemoteQueue = 0;
    }
    if (m_module) {
        Unload(m_module);
        m_module = 0;
    }
    // A context the service did not take back is dropped on this side only:
    // the service runs it down when the connection goes.
    if (m_pContext) {
        JP_CONTEXT context = m_pContext;
        RpcSsDestroyClientContext(&context);
        m_pContext = nullptr;
    }
    m_pBinding.reset();
}

FARPROC CJobReader::Entry(int ordinal) const {
    if (m_nMode != MODE_LOCAL || !m_module || IsStopped()) return nullptr;
    return GetProcAddress(reinterpret_cast<HMODULE>(m_module), MAKEINTRESOURCEA(ordinal));
}

// In remote mode every call goes through the context; without one there is
// nothing to call (the run time would only raise).
#define REMOTE_CALL(expression)                                           \
    do {                                                                  \
        if (!m_pContext || IsStopped()) return 0;                         \
        JP_CONTEXT* context = reinterpret_cast<JP_CONTEXT*>(&m_pContext); \
        auto call = [&]() -> long { return expression; };                 \
        return static_cast<int>(RpcGuardedCall(call, 0));                 \
    } while (0)

DWORD CJobReader::OpenJobQueue(const char* localPrinter, const char* networkPrinter, DWORD flags, const void* data,
                               DWORD dataLength) {
    if (m_nMode == MODE_LOCAL) {
        PFN_OPEN_QUEUE open = reinterpret_cast<PFN_OPEN_QUEUE>(Entry(JOBORD_OPEN_QUEUE));
        return open ? open(localPrinter, networkPrinter, flags, data) : 0;
    }
    if (m_nMode != MODE_REMOTE || !m_pContext || IsStopped()) return 0;
    PLACEHOLDER placeholder;
    const byte* bytes = placeholder.bytes;
    long length = kJobPlaceholderLength;
    if (data && dataLength > 0 && dataLength <= 0x7FFFFFFF) {
        bytes = static_cast<const byte*>(data);
        length = static_cast<long>(dataLength);
    }
    const char* name = OrEmpty(WithoutServer(localPrinter));
    const char* network = OrEmpty(networkPrinter);
    JP_CONTEXT* context = reinterpret_cast<JP_CONTEXT*>(&m_pContext);
    auto call = [&]() -> long {
        return JpOpenJobQueue(context, name, network, static_cast<long>(flags), length, bytes);
    };
    DWORD queue = static_cast<DWORD>(RpcGuardedCall(call, 0));
    if (queue) m_dwRemoteQueue = queue;
    return queue;
}

int CJobReader::CloseJobQueue(DWORD queue) {
    if (m_nMode == MODE_LOCAL) {
        PFN_QUEUE_CALL close = reinterpret_cast<PFN_QUEUE_CALL>(Entry(JOBORD_CLOSE_QUEUE));
        return close ? static_cast<int>(close(queue)) : 0;
    }
    if (m_nMode != MODE_REMOTE || !m_pContext || IsStopped()) return 0;
    JP_CONTEXT* context = reinterpret_cast<JP_CONTEXT*>(&m_pContext);
    auto call = [&]() -> long { return JpCloseJobQueue(context); };
    int answer = static_cast<int>(RpcGuardedCall(call, 0));
    if (answer == 1) m_dwRemoteQueue = 0;
    return answer;
}

int CJobReader::IsJobPending(DWORD queue) {
    if (m_nMode == MODE_LOCAL) {
        PFN_QUEUE_CALL pending = reinterpret_cast<PFN_QUEUE_CALL>(Entry(JOBORD_IS_JOB_PENDING));
        return pending ? static_cast<int>(pending(queue)) : 0;
    }
    if (m_nMode != MODE_REMOTE) return 0;
    REMOTE_CALL(JpIsJobPending(context));
}

DWORD CJobReader::GetCurrentJob(DWORD queue) {
    if (m_nMode == MODE_LOCAL) {
        PFN_QUEUE_CALL current = reinterpret_cast<PFN_QUEUE_CALL>(Entry(JOBORD_GET_CURRENT_JOB));
        return current ? current(queue) : 0;
    }
    if (m_nMode != MODE_REMOTE) return 0;
    REMOTE_CALL(JpGetCurrentJob(context));
}

int CJobReader::IsJobActive(DWORD queue, DWORD job) {
    if (m_nMode == MODE_LOCAL) {
        PFN_JOB_CALL active = reinterpret_cast<PFN_JOB_CALL>(Entry(JOBORD_IS_JOB_ACTIVE));
        return active ? static_cast<int>(active(queue, job)) : 0;
    }
    if (m_nMode != MODE_REMOTE) return 0;
    REMOTE_CALL(JpIsJobActive(context, static_cast<long>(job)));
}

int CJobReader::SetJobData(DWORD queue, DWORD job, DWORD type, const void* value) {
    if (m_nMode == MODE_LOCAL) {
        PFN_SET_JOB_DATA set = reinterpret_cast<PFN_SET_JOB_DATA>(Entry(JOBORD_SET_JOB_DATA));
        return set ? static_cast<int>(set(queue, job, type, value)) : 0;
    }
    if (m_nMode != MODE_REMOTE) return 0;
    PLACEHOLDER placeholder;
    const byte* bytes = placeholder.bytes;
    long length = kJobPlaceholderLength;
    DWORD itemLength = JobDataLength(type, value);
    if (value && itemLength > 0 && itemLength <= 0x7FFFFFFF) {
        bytes = static_cast<const byte*>(value);
        length = static_cast<long>(itemLength);
    }
    REMOTE_CALL(JpSetJobData(context, static_cast<long>(job), static_cast<long>(type), length, bytes));
}

int CJobReader::GetJobData(DWORD queue, DWORD job, DWORD type, void* buffer, DWORD size, DWORD* needed) {
    if (!buffer) size = 0;
    if (m_nMode == MODE_LOCAL) {
        PFN_GET_JOB_DATA get = reinterpret_cast<PFN_GET_JOB_DATA>(Entry(JOBORD_GET_JOB_DATA));
        if (!get) return 0;
        // The provider always gets a place for the needed size, and no buffer
        // at all rather than a pointer with a size of 0.
        DWORD got = needed ? *needed : 0;
        int answer = static_cast<int>(get(queue, job, type, size ? buffer : nullptr, size, &got));
        if (needed) *needed = got;
        return answer;
    }
    if (m_nMode != MODE_REMOTE || !m_pContext || size > 0x7FFFFFFF || IsStopped()) return 0;
    PLACEHOLDER placeholder;
    _JP_BUFFER data;
    data.size = static_cast<long>(kJobPlaceholderLength);
    data.bytes = placeholder.bytes;
    if (size > 0) {
        data.size = static_cast<long>(size);
        data.bytes = static_cast<byte*>(buffer);
    }
    JP_BUFFER wire = &data;
    long neededOnWire = needed ? static_cast<long>(*needed) : 0;
    JP_CONTEXT* context = reinterpret_cast<JP_CONTEXT*>(&m_pContext);
    auto call = [&]() -> long {
        return JpGetJobData(context, static_cast<long>(job), static_cast<long>(type), data.size, &wire, &neededOnWire);
    };
    bool returned = false;
    int answer = static_cast<int>(RpcGuardedCall(call, 0, &returned));
    // After an exception the needed size is not touched: nothing of it came.
    if (returned && needed) *needed = static_cast<DWORD>(neededOnWire);
    return answer;
}

int CJobReader::BeginJob(DWORD queue, DWORD job) {
    if (m_nMode == MODE_LOCAL) {
        PFN_JOB_CALL begin = reinterpret_cast<PFN_JOB_CALL>(Entry(JOBORD_BEGIN_JOB));
        return begin ? static_cast<int>(begin(queue, job)) : 0;
    }
    if (m_nMode != MODE_REMOTE) return 0;
    REMOTE_CALL(JpBeginJob(context, static_cast<long>(job)));
}

int CJobReader::EndJob(DWORD queue, DWORD job) {
    if (m_nMode == MODE_LOCAL) {
        PFN_JOB_CALL end = reinterpret_cast<PFN_JOB_CALL>(Entry(JOBORD_END_JOB));
        return end ? static_cast<int>(end(queue, job)) : 0;
    }
    if (m_nMode != MODE_REMOTE) return 0;
    REMOTE_CALL(JpEndJob(context, static_cast<long>(job)));
}
