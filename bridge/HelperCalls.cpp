#include "bridge/HelperCalls.h"

#include <cstring>

namespace {

// What an operation answers when it cannot be made here (a buffer that cannot
// be had): the export's own failure code.
const int kFailed = 1;

// PrGetDeviceID's buffer here: the caller's size, up to what a reply carries.
int DeviceIdCapacity(int size) {
    if (size <= 0) return 1;
    return size > static_cast<int>(kBridgeMaxBytes) ? static_cast<int>(kBridgeMaxBytes) : size;
}

void GetDeviceId(const HELPER_EXPORTS& x, const BRIDGE_FIELDS& in, CHelperReply* reply) {
    BRIDGE_FIELDS& out = reply->Fields();
    const bool bufferGiven = in.anInt[0] != 0;
    const bool sizeGiven = in.anInt[1] != 0;
    int size = in.anInt[2];
    char* buffer = nullptr;
    int capacity = 0;
    if (bufferGiven) {
        capacity = DeviceIdCapacity(size);
        buffer = reply->Buffer(static_cast<size_t>(capacity));
        if (!buffer) {
            out.anInt[0] = kFailed;
            return;
        }
        if (size > capacity) size = capacity;
    }
    out.anInt[0] = x.GetDeviceID(buffer, sizeGiven ? &size : nullptr);
    out.anInt[1] = size;
    if (buffer) {
        // The ID is a string: its bytes up to its NUL cross, not the whole buffer.
        const void* nul = std::memchr(buffer, '\0', static_cast<size_t>(capacity));
        out.pBytes = buffer;
        out.cbBytes =
            nul ? static_cast<uint32_t>(static_cast<const char*>(nul) - buffer + 1) : static_cast<uint32_t>(capacity);
    }
}

void GetStatus(const HELPER_EXPORTS& x, const BRIDGE_FIELDS& in, CHelperReply* reply) {
    BRIDGE_FIELDS& out = reply->Fields();
    int values[5] = {};
    int* outs[5];
    for (int i = 0; i < 5; ++i) outs[i] = (in.anInt[1] & (1 << i)) ? &values[i] : nullptr;
    out.anInt[0] = x.GetStatus(in.anInt[0], outs[0], outs[1], outs[2], outs[3], outs[4]);
    for (int i = 0; i < 5; ++i) out.anInt[1 + i] = values[i];
}

void ExchangePrinterData(PFN_PrGetPrinterData exchange, const BRIDGE_FIELDS& in, CHelperReply* reply) {
    BRIDGE_FIELDS& out = reply->Fields();
    int size = in.anInt[2];
    void* data = nullptr;
    out.anInt[0] = exchange(in.anInt[0], in.anInt[1] ? &size : nullptr, in.anInt[3] ? &data : nullptr);
    out.anInt[1] = size;
    // The session's data, as many bytes as its size says, up to what a reply carries.
    if (data && size > 0) {
        out.pBytes = data;
        out.cbBytes = static_cast<uint32_t>(size) > kBridgeMaxBytes ? kBridgeMaxBytes : static_cast<uint32_t>(size);
    }
}

void ReleasePrinterData(const HELPER_EXPORTS& x, CHelperReply* reply) {
    // A slot is always given, so that the host's library learns whether the
    // session let go of its data even when its caller passed none.
    void* slot = &slot;
    BRIDGE_FIELDS& out = reply->Fields();
    out.anInt[0] = x.ReleasePrinterData(&slot);
    out.anInt[1] = slot == nullptr;
}

}  // namespace

bool LoadHelperExports(HELPER_EXPORTS* x) {
    std::memset(x, 0, sizeof(*x));
    char path[MAX_PATH + 16];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return false;
    char* slash = std::strrchr(path, '\\');
    if (!slash) return false;
    std::strcpy(slash + 1, "V_PMON02.DLL");
    x->hLibrary = LoadLibraryA(path);
    if (!x->hLibrary) return false;
    const HMODULE m = x->hLibrary;
    return ResolveExport(m, "PrMonitoringStart", &x->MonitoringStart) &&
           ResolveExport(m, "PrMonitoringEnd", &x->MonitoringEnd) && ResolveExport(m, "PrGetChannel", &x->GetChannel) &&
           ResolveExport(m, "PrGetDeviceID", &x->GetDeviceID) && ResolveExport(m, "PrGetStatus", &x->GetStatus) &&
           ResolveExport(m, "PrSendPrinterData", &x->SendPrinterData) &&
           ResolveExport(m, "PrGetPrinterData", &x->GetPrinterData) &&
           ResolveExport(m, "PrReleasePrinterData", &x->ReleasePrinterData) &&
           ResolveExport(m, "PrSetRegDefaultValue", &x->SetRegDefaultValue) &&
           ResolveExport(m, "PrReleaseRegistry", &x->ReleaseRegistry) &&
           ResolveExport(m, "PrGetTimerValue", &x->GetTimerValue) && ResolveExport(m, "PrStartView", &x->StartView) &&
           ResolveExport(m, "PrStartPreference", &x->StartPreference);
}

CHelperReply::CHelperReply() : m_fields(), m_pBuffer(nullptr) {}

CHelperReply::~CHelperReply() {
    if (m_pBuffer) HeapFree(GetProcessHeap(), 0, m_pBuffer);
}

char* CHelperReply::Buffer(size_t size) {
    if (m_pBuffer) HeapFree(GetProcessHeap(), 0, m_pBuffer);
    m_pBuffer = static_cast<char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size ? size : 1));
    return m_pBuffer;
}

void RunHelperCall(const HELPER_EXPORTS& x, uint16_t op, const BRIDGE_FIELDS& in, CHelperReply* reply) {
    BRIDGE_FIELDS& out = reply->Fields();
    const char* const* s = in.apszString;
    // The blocks are read only: the 32-bit library copies what it keeps.
    void* block = const_cast<void*>(in.pBytes);
    switch (op) {
    case BRIDGE_MONITORING_START:
        out.anInt[0] = x.MonitoringStart(static_cast<DWORD>(in.anInt[0]), s[0], s[1], s[2], s[3], s[4], s[5], block);
        break;
    case BRIDGE_MONITORING_END: out.anInt[0] = x.MonitoringEnd(); break;
    case BRIDGE_GET_CHANNEL: {
        DWORD ids[2] = {};
        out.anInt[0] = x.GetChannel(in.anInt[0] ? &ids[0] : nullptr, in.anInt[1] ? &ids[1] : nullptr);
        out.anInt[1] = static_cast<int32_t>(ids[0]);
        out.anInt[2] = static_cast<int32_t>(ids[1]);
        break;
    }
    case BRIDGE_GET_DEVICE_ID: GetDeviceId(x, in, reply); break;
    case BRIDGE_GET_STATUS: GetStatus(x, in, reply); break;
    case BRIDGE_SEND_PRINTER_DATA: ExchangePrinterData(x.SendPrinterData, in, reply); break;
    case BRIDGE_GET_PRINTER_DATA: ExchangePrinterData(x.GetPrinterData, in, reply); break;
    case BRIDGE_RELEASE_PRINTER_DATA: ReleasePrinterData(x, reply); break;
    case BRIDGE_SET_REG_DEFAULT_VALUE: out.anInt[0] = x.SetRegDefaultValue(s[0], s[1], s[2], s[3], s[4]); break;
    case BRIDGE_RELEASE_REGISTRY: out.anInt[0] = x.ReleaseRegistry(s[0], s[1], s[2], s[3]); break;
    case BRIDGE_GET_TIMER_VALUE: {
        int flag = 0;
        out.anInt[0] = x.GetTimerValue(static_cast<DWORD>(in.anInt[0]), in.anInt[1] ? &flag : nullptr);
        out.anInt[1] = flag;
        break;
    }
    case BRIDGE_START_VIEW:
        out.anInt[0] =
            x.StartView(in.anInt[0], s[0], s[1], s[2], s[3], s[4], s[5], block, static_cast<DWORD>(in.anInt[1]));
        break;
    case BRIDGE_START_PREFERENCE: out.anInt[0] = x.StartPreference(s[0], s[1], s[2], s[3], s[4], s[5]); break;
    default: out.anInt[0] = kFailed; break;
    }
}
