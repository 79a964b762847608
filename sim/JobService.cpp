#include "sim/JobService.h"

#include <cstdio>
#include <cstring>

#include "JobProgress.h"
#include "sim/JobServiceBuffer.h"
#include "sim/SimJobDefs.h"

// ---- the service object -------------------------------------------------

CSimJobService& CSimJobService::Instance() {
    // Built on first use and shared by all calls, whichever thread they arrive on.
    static CSimJobService instance;
    return instance;
}

CSimJobService::CSimJobService() : m_dwTls(TlsAlloc()) {}

void CSimJobService::Configure(const SIM_SERVICE_OPTIONS& options) {
    CLock lock(m_cs);
    m_options = options;
    if (m_options.dwSlowMs > SIM_SERVICE_MAX_SLOW && m_options.dwSlowMs != INFINITE)
        m_options.dwSlowMs = SIM_SERVICE_MAX_SLOW;
    g_dwSimRogueExtra = m_options.dwRogueExtra;
}

// Stored one higher because a fresh slot holds 0: procedure 0 is kept as 1 and read back as 0,
// while a thread without a number reads 0 - 1, the same ~0u as when no slot could be had.
void CSimJobService::SetCurrentProcedure(unsigned number) {
    if (m_dwTls != TLS_OUT_OF_INDEXES)
        TlsSetValue(m_dwTls, reinterpret_cast<void*>(static_cast<ULONG_PTR>(number) + 1));
}

unsigned CSimJobService::CurrentProcedure() const {
    if (m_dwTls == TLS_OUT_OF_INDEXES) return ~0u;
    return static_cast<unsigned>(reinterpret_cast<ULONG_PTR>(TlsGetValue(m_dwTls))) - 1;
}

// The lock keeps lines from different threads whole and in order. Without a log path, or when the
// file cannot be opened, the line is dropped and the call goes on.
void CSimJobService::Log(const std::string& line) {
    CLock lock(m_cs);
    if (m_options.strLog.empty()) return;
    // Opened for each line, so that a reader sees every line of a service that
    // is killed the next moment.
    CFileHandle file(CreateFileA(m_options.strLog.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return;
    std::string text = line + "\r\n";
    DWORD written = 0;
    WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void CSimJobService::SlowDown() {
    const unsigned current = CurrentProcedure();
    const bool slow = m_options.nSlowProcedure == SIM_SERVICE_EVERY_PROCEDURE ||
                      (m_options.nSlowProcedure >= 0 && static_cast<unsigned>(m_options.nSlowProcedure) == current);
    if (!slow) return;
    const bool never = m_options.dwSlowMs == INFINITE;
    Log("slow " + std::to_string(current) + " " + (never ? std::string("never") : std::to_string(m_options.dwSlowMs)));
    Sleep(m_options.dwSlowMs);
}

namespace {

// Keeps any bytes on one readable log line: quotes and backslashes get a backslash, and bytes
// outside printable ASCII become hex, so a line feed shows as \x0A.
std::string Quote(const char* bytes, size_t length) {
    std::string out = "\"";
    char hex[8];
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

// A null pointer shows as null without quotes, which tells it apart from an empty text and from
// the text "null".
std::string SimQuoteText(const char* text) { return text ? Quote(text, std::strlen(text)) : std::string("null"); }

// The length comes first, so three bytes abc show as [3]="abc".
std::string SimQuoteBytes(const void* bytes, long length) {
    if (!bytes || length < 0) return "null";
    return "[" + std::to_string(length) + "]=" + Quote(static_cast<const char*>(bytes), static_cast<size_t>(length));
}

// ---- the procedures ------------------------------------------------------

namespace {

const DWORD kContextMagic = 0x4A4F4243;  // "JOBC"

// What a client's context stands for: the provider it loaded and its queue.
struct SERVICE_CONTEXT {
    // Set to kContextMagic while the context is in use; ContextOf treats any other value as no
    // context.
    DWORD dwMagic;
    HMODULE hProvider;
    // 0 while no queue is open. A context holds one queue at a time.
    DWORD dwQueue;
};

// GetProcAddress gives an untyped address, so these types must agree with the provider's exports
// in arguments and in calling convention.
typedef DWORD(WINAPI* PFN_OPEN_QUEUE)(const char*, const char*, DWORD, const void*);
typedef DWORD(WINAPI* PFN_QUEUE_CALL)(DWORD);
typedef DWORD(WINAPI* PFN_JOB_CALL)(DWORD, DWORD);
typedef DWORD(WINAPI* PFN_SET_JOB_DATA)(DWORD, DWORD, DWORD, const void*);
typedef DWORD(WINAPI* PFN_GET_JOB_DATA)(DWORD, DWORD, DWORD, void*, DWORD, DWORD*);

SERVICE_CONTEXT* ContextOf(JP_CONTEXT* context) {
    if (!context || !*context) return nullptr;
    SERVICE_CONTEXT* c = static_cast<SERVICE_CONTEXT*>(*context);
    return c->dwMagic == kContextMagic ? c : nullptr;
}

// Null for a missing context as well as for a missing ordinal. The procedures rely on this: once
// the entry is not null, c is not null either and may be used.
template <class PFN>
PFN Entry(const SERVICE_CONTEXT* c, int ordinal) {
    return c ? reinterpret_cast<PFN>(GetProcAddress(c->hProvider, MAKEINTRESOURCEA(ordinal))) : nullptr;
}

// The placeholder is how a client says "no data" where the interface carries bytes; the procedures
// pass null to the provider in its place.
bool IsPlaceholder(const byte* bytes, long length) {
    return bytes && length == static_cast<long>(SIMJOB_PLACEHOLDER_LENGTH) &&
           std::memcmp(bytes, SIMJOB_PLACEHOLDER, SIMJOB_PLACEHOLDER_LENGTH) == 0;
}

// The length a written item of the type must have; -1: a text, 0: no such type.
long ItemLength(long type) {
    switch (type) {
    case 0:
    case 1: return -1;
    case 2: return 16;
    case 21: return 6;
    case 102:
    case 103: return 8;
    case 3:
    case 100:
    case 101:
    case 104:
    case 200:
    case 201:
    case 202:
    case 203: return 4;
    default: return 0;
    }
}

// The provider is a file beside the service, named by a bare file name: the
// name comes from the network and must not reach elsewhere.
HMODULE LoadProvider(const char* moduleName) {
    if (!moduleName || !moduleName[0] || std::strlen(moduleName) > 64 || std::strpbrk(moduleName, "\\/:"))
        return nullptr;
    char path[MAX_PATH];
    // With a null module this is the path of the running program. A result that fills the buffer
    // has been cut off and is refused.
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    char* slash = (length > 0 && length < sizeof path) ? std::strrchr(path, '\\') : nullptr;
    // Counts the closing zero as well: "C:\sim\" has 7 characters and "vkjobi10.dll" 12, so 19
    // must be less than the buffer size.
    if (!slash || static_cast<size_t>(slash + 1 - path) + std::strlen(moduleName) >= sizeof path) return nullptr;
    std::strcpy(slash + 1, moduleName);
    return LoadLibraryA(path);
}

// The queue is closed while the library is still loaded, since the entry that closes it lives
// there. Each context made its own LoadLibrary call, so this FreeLibrary does not unload a library
// that another context uses.
void CloseContext(SERVICE_CONTEXT* c) {
    if (c->dwQueue) {
        PFN_QUEUE_CALL close = Entry<PFN_QUEUE_CALL>(c, SIMJOB_ORD_CLOSE_QUEUE);
        if (close) close(c->dwQueue);
        c->dwQueue = 0;
    }
    if (c->hProvider) FreeLibrary(c->hProvider);
    c->dwMagic = 0;
    delete c;
}

// Writes one line, "<procedure> <call> -> <result>", and hands the result through, so that a
// procedure can log and return in one statement.
long Answer(const std::string& call, long result) {
    CSimJobService& service = CSimJobService::Instance();
    service.Log(std::to_string(service.CurrentProcedure()) + " " + call + " -> " + std::to_string(result));
    return result;
}

std::string Job(long job) { return " job=" + std::to_string(job); }

}  // namespace

extern "C" {

LONG JpOpenContext(JP_CONTEXT* context, const char* printerName, const char* moduleName) {
    CSimJobService::Instance().SlowDown();
    // The printer name is only logged; the queue is chosen later, in JpOpenJobQueue.
    std::string call = "JpOpenContext printer=" + SimQuoteText(printerName) + " module=" + SimQuoteText(moduleName);
    *context = nullptr;
    HMODULE provider = LoadProvider(moduleName);
    if (!provider) return Answer(call, 0);
    // From here the context owns the loaded library, until CloseContext frees it.
    SERVICE_CONTEXT* c = new SERVICE_CONTEXT{kContextMagic, provider, 0};
    *context = c;
    return Answer(call, 1);
}

LONG JpCloseContext(JP_CONTEXT* context) {
    CSimJobService::Instance().SlowDown();
    SERVICE_CONTEXT* c = ContextOf(context);
    if (!c) return Answer("JpCloseContext", 0);
    // Setting the handle to null afterwards tells the RPC runtime that the context is gone, so no
    // rundown follows for it.
    CloseContext(c);
    *context = nullptr;
    return Answer("JpCloseContext", 1);
}

// Procedures of the interface that the core library never calls: the dispatch
// check turns them away before they get here.
LONG JpReserved2(JP_CONTEXT*) { return Answer("JpReserved2", 0); }
LONG JpReserved3(JP_CONTEXT*) { return Answer("JpReserved3", 0); }
LONG JpReserved7(JP_CONTEXT*) { return Answer("JpReserved7", 0); }
LONG JpReserved8(JP_CONTEXT*) { return Answer("JpReserved8", 0); }
LONG JpReserved12(JP_CONTEXT*) { return Answer("JpReserved12", 0); }

LONG JpOpenJobQueue(JP_CONTEXT* context, const char* localName, const char* networkName, LONG flags, LONG length,
                    const byte* data) {
    CSimJobService::Instance().SlowDown();
    std::string call = "JpOpenJobQueue local=" + SimQuoteText(localName) + " network=" + SimQuoteText(networkName) +
                       " flags=" + std::to_string(flags) + " data" + SimQuoteBytes(data, length);
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_OPEN_QUEUE open = Entry<PFN_OPEN_QUEUE>(c, SIMJOB_ORD_OPEN_QUEUE);
    if (!open) return Answer(call, 0);
    // A second open replaces the first queue. The open entry was looked up before this, so a
    // provider without one leaves the old queue alone; an open that fails leaves the context with
    // none.
    if (c->dwQueue) {
        PFN_QUEUE_CALL close = Entry<PFN_QUEUE_CALL>(c, SIMJOB_ORD_CLOSE_QUEUE);
        if (close) close(c->dwQueue);
        c->dwQueue = 0;
    }
    c->dwQueue = open(localName, networkName, static_cast<DWORD>(flags), IsPlaceholder(data, length) ? nullptr : data);
    return Answer(call, static_cast<long>(c->dwQueue));
}

LONG JpCloseJobQueue(JP_CONTEXT* context) {
    CSimJobService::Instance().SlowDown();
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_QUEUE_CALL close = Entry<PFN_QUEUE_CALL>(c, SIMJOB_ORD_CLOSE_QUEUE);
    if (!close || !c->dwQueue) return Answer("JpCloseJobQueue", 0);
    long result = static_cast<long>(close(c->dwQueue));
    // A handle the provider did not close is kept, so that CloseContext can try again.
    if (result == 1) c->dwQueue = 0;
    return Answer("JpCloseJobQueue", result);
}

LONG JpIsJobPending(JP_CONTEXT* context) {
    CSimJobService::Instance().SlowDown();
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_QUEUE_CALL pending = Entry<PFN_QUEUE_CALL>(c, SIMJOB_ORD_IS_JOB_PENDING);
    return Answer("JpIsJobPending", pending ? static_cast<long>(pending(c->dwQueue)) : 0);
}

LONG JpGetCurrentJob(JP_CONTEXT* context) {
    CSimJobService::Instance().SlowDown();
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_QUEUE_CALL current = Entry<PFN_QUEUE_CALL>(c, SIMJOB_ORD_GET_CURRENT_JOB);
    return Answer("JpGetCurrentJob", current ? static_cast<long>(current(c->dwQueue)) : 0);
}

LONG JpIsJobActive(JP_CONTEXT* context, LONG job) {
    CSimJobService::Instance().SlowDown();
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_JOB_CALL active = Entry<PFN_JOB_CALL>(c, SIMJOB_ORD_IS_JOB_ACTIVE);
    // The reference goes on unchecked: whether it belongs to the queue is for the provider to
    // decide.
    return Answer("JpIsJobActive" + Job(job),
                  active ? static_cast<long>(active(c->dwQueue, static_cast<DWORD>(job))) : 0);
}

LONG JpSetJobData(JP_CONTEXT* context, LONG job, LONG type, LONG length, const byte* value) {
    CSimJobService::Instance().SlowDown();
    std::string call =
        "JpSetJobData" + Job(job) + " type=" + std::to_string(type) + " value" + SimQuoteBytes(value, length);
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_SET_JOB_DATA set = Entry<PFN_SET_JOB_DATA>(c, SIMJOB_ORD_SET_JOB_DATA);
    if (!set) return Answer(call, 0);
    // A placeholder becomes null and is then refused below, since there is no value to write.
    const byte* item = IsPlaceholder(value, length) ? nullptr : value;
    // The provider takes the length from the type: the bytes must be exactly
    // that many, or (for a text) end with a zero inside them.
    long expected = ItemLength(type);
    // A text needs its zero within the received bytes, or the provider would read past them; the
    // bytes "ab" alone are refused, with a zero behind them they pass.
    if (item && expected == -1 && (length < 1 || !std::memchr(item, 0, static_cast<size_t>(length)))) item = nullptr;
    // For example, type 100 takes exactly 4 bytes; with 3 the provider would read one too many.
    if (item && expected >= 0 && length != expected) item = nullptr;
    if (!item) return Answer(call, 0);
    return Answer(call, static_cast<long>(set(c->dwQueue, static_cast<DWORD>(job), static_cast<DWORD>(type), item)));
}

LONG JpGetJobData(JP_CONTEXT* context, LONG job, LONG type, LONG size, JP_BUFFER* buffer, LONG* needed) {
    CSimJobService::Instance().SlowDown();
    _JP_BUFFER* b = buffer ? *buffer : nullptr;
    // Built before the provider is called, because the call may overwrite the very bytes shown
    // here.
    std::string call = "JpGetJobData" + Job(job) + " type=" + std::to_string(type) + " size=" + std::to_string(size) +
                       " buffer" + (b ? SimQuoteBytes(b->bytes, b->size) : std::string("null"));
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_GET_JOB_DATA get = Entry<PFN_GET_JOB_DATA>(c, SIMJOB_ORD_GET_JOB_DATA);
    // The size goes to the provider as the room it may fill, so it must equal the size the buffer
    // itself carries.
    if (!get || !b || b->size != size) return Answer(call, 0);
    bool placeholder = IsPlaceholder(b->bytes, b->size);
    // Starts from the client's own value, so a provider that reports no size leaves it as it was.
    DWORD got = static_cast<DWORD>(*needed);
    // A placeholder turns the call into a question about size: for an item of 8 bytes the
    // simulated provider answers 0 with needed = 8, and the client can call again with a buffer of
    // 8.
    long result =
        static_cast<long>(get(c->dwQueue, static_cast<DWORD>(job), static_cast<DWORD>(type),
                              placeholder ? nullptr : b->bytes, placeholder ? 0 : static_cast<DWORD>(size), &got));
    *needed = static_cast<LONG>(got);
    // What goes back in a placeholder is the service's business: it is not the
    // placeholder text, so a client that kept it would send something else next time.
    if (placeholder) std::memset(b->bytes, 0, static_cast<size_t>(b->size));
    return Answer(call + " needed=" + std::to_string(*needed), result);
}

LONG JpBeginJob(JP_CONTEXT* context, LONG job) {
    CSimJobService::Instance().SlowDown();
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_JOB_CALL begin = Entry<PFN_JOB_CALL>(c, SIMJOB_ORD_BEGIN_JOB);
    return Answer("JpBeginJob" + Job(job), begin ? static_cast<long>(begin(c->dwQueue, static_cast<DWORD>(job))) : 0);
}

LONG JpEndJob(JP_CONTEXT* context, LONG job) {
    CSimJobService::Instance().SlowDown();
    SERVICE_CONTEXT* c = ContextOf(context);
    PFN_JOB_CALL end = Entry<PFN_JOB_CALL>(c, SIMJOB_ORD_END_JOB);
    return Answer("JpEndJob" + Job(job), end ? static_cast<long>(end(c->dwQueue, static_cast<DWORD>(job))) : 0);
}

// A client that went away without closing its context.
void __RPC_USER JP_CONTEXT_rundown(JP_CONTEXT context) {
    // Called by the RPC runtime, not by a client, so there is no result to return and the log line
    // carries no procedure number.
    SERVICE_CONTEXT* c = ContextOf(&context);
    if (!c) return;
    CloseContext(c);
    CSimJobService::Instance().Log("rundown");
}

}  // extern "C"
