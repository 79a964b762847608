#include "link/RpcBinding.h"

#include <cstdio>
#include <cstring>

#include "link/JobData.h"

namespace {

// Filled by the first Bind; process-wide, as the name does not change.
char s_computerName[16];

const char kLocalProtocol[] = "ncalrpc";
const char kPipeProtocol[] = "ncacn_np";

RPC_CSTR AsRpcString(const char* text) { return reinterpret_cast<RPC_CSTR>(const_cast<char*>(text)); }

}  // namespace

const char* CRpcBinding::GetCachedComputerName() { return s_computerName; }

CRpcBinding::CRpcBinding() : m_hBinding(nullptr), m_pSlot(nullptr) {}

CRpcBinding::~CRpcBinding() { Unbind(); }

int CRpcBinding::Bind(RPC_BINDING_HANDLE* slot, const char* networkAddress, const char* protocolSequence,
                      const char* endpoint) {
    if (!s_computerName[0]) {
        DWORD size = sizeof(s_computerName);
        if (!GetComputerNameA(s_computerName, &size)) s_computerName[0] = '\0';
    }
    char localPipe[64];
    std::snprintf(localPipe, sizeof(localPipe), kJobPipeFormat, kJobServiceName);

    // The computer's own name counts as local only when written exactly alike.
    bool local = !networkAddress || networkAddress[0] == '.' ||
                 (s_computerName[0] && std::strcmp(networkAddress, s_computerName) == 0);
    if (local) {
        protocolSequence = kLocalProtocol;
        networkAddress = nullptr;
        endpoint = nullptr;
    }
    // Empty texts count as none: a binding with an empty protocol sequence
    // leaves the run time (Wine's, at least) with an association that makes the
    // next binding of the process fault.
    if (!protocolSequence || !protocolSequence[0]) protocolSequence = kPipeProtocol;
    if (endpoint && !endpoint[0]) endpoint = nullptr;
    if (!endpoint && std::strcmp(protocolSequence, kPipeProtocol) == 0) endpoint = localPipe;

    RPC_CSTR text = nullptr;
    RPC_STATUS status = RpcStringBindingComposeA(nullptr, AsRpcString(protocolSequence),
                                                 networkAddress ? AsRpcString(networkAddress) : nullptr,
                                                 endpoint ? AsRpcString(endpoint) : nullptr, nullptr, &text);
    if (status == RPC_S_OK) {
        RPC_BINDING_HANDLE handle = nullptr;
        status = RpcBindingFromStringBindingA(text, &handle);
        if (status == RPC_S_OK) {
            // A second Bind replaces the first handle rather than losing it.
            if (m_hBinding) Unbind();
            m_hBinding = handle;
            m_pSlot = slot;
            if (slot) *slot = handle;
        }
    }
    if (text) RpcStringFreeA(&text);
    SetLastError(status);
    return status == RPC_S_OK ? 1 : 0;
}

int CRpcBinding::Unbind() {
    if (!m_hBinding) return 1;
    RPC_BINDING_HANDLE handle = m_hBinding;
    RPC_STATUS status = RpcBindingFree(&handle);
    if (status == RPC_S_OK) {
        // The process-wide slot must not keep a handle that no longer exists.
        if (m_pSlot && *m_pSlot == m_hBinding) *m_pSlot = nullptr;
        m_hBinding = nullptr;
        m_pSlot = nullptr;
    }
    SetLastError(status);
    return status == RPC_S_OK ? 1 : 0;
}
