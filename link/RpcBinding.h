// CRpcBinding: the RPC binding handle of a job reader that talks to the
// job-progress service. Bind picks the transport: the local computer is reached
// over "ncalrpc" (its endpoint comes from the endpoint mapper), any other over
// named pipes.
#pragma once
#include <windows.h>
#include <rpc.h>

class CRpcBinding {
public:
    CRpcBinding();
    // Unbinds.
    virtual ~CRpcBinding();
    CRpcBinding(const CRpcBinding&) = delete;
    CRpcBinding& operator=(const CRpcBinding&) = delete;

    // Binds to the service at networkAddress (null, "." or this computer's name
    // written exactly alike: the local computer). A null or empty protocol
    // sequence is "ncacn_np"; a null or empty endpoint with "ncacn_np" is
    // "\pipe\VESKA_PM_RPCV2_02".
    // On success the handle is also stored in *slot (may be null). The thread's
    // last error is the RPC status. 1 on success, else 0.
    int Bind(RPC_BINDING_HANDLE* slot, const char* networkAddress, const char* protocolSequence, const char* endpoint);
    // Frees the handle (and clears the slot of Bind when it still holds it).
    // The last error is the RPC status. 1 on success or with no handle, else 0.
    int Unbind();

    RPC_BINDING_HANDLE GetHandle() const { return m_hBinding; }

    // This computer's name as the first Bind read it (GetComputerNameA, at most
    // 15 characters; empty when it could not be had). Kept for the process.
    static const char* GetCachedComputerName();

private:
    RPC_BINDING_HANDLE m_hBinding;
    RPC_BINDING_HANDLE* m_pSlot;  // where Bind also stored the handle
};
