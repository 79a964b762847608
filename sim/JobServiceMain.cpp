// pwjobsvc.exe: the simulated job-progress service as a console program.
//
//   pwjobsvc [/log FILE] [/ready EVENT] [/stop EVENT] [/slow PROCEDURE|all MS|never] [/rogue BYTES] [/noepm]
//
// It serves the job-progress interface on the named pipe
// \pipe\VESKA_PM_RPCV2_02 and on "ncalrpc" (registered with the endpoint
// mapper, unless /noepm says that only the pipe is wanted), until the named
// event EVENT of /stop is set, or for ever. /ready
// names an event that it sets once it listens. /slow makes one procedure, or
// every procedure ("all"), sleep MS before it answers, or never answer
// ("never": the call holds its client until this process ends), for tests of
// a service that stalls or that is killed mid-call; /rogue
// makes JpGetJobData send more bytes than it was sent.
//
//   pwjobsvc /IS     installs this program as the service VESKA_PM_RPCV2_02
//                    (its own path, quoted, as the binary path) and starts it
//   pwjobsvc /R      stops the service and removes it
//
// Started by the service control manager (no arguments), it runs as that
// service and serves until the manager stops it. Exit codes of /IS and /R: 0
// done, 1 failed.
//
// Every call first passes a check of the interface it came in on and of its
// procedure number: the client and this service must agree on the wire.
#include <windows.h>
#include <rpc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "JobProgress.h"
#include "foundation/Handle.h"
#include "sim/JobService.h"
#include "sim/SimJobDefs.h"

namespace {

// The identity of the interface, written out here apart from the IDL.
const GUID kInterfaceId = {0x749286b0, 0xbbf4, 0x11d2, {0xb3, 0xc8, 0x00, 0x90, 0xcc, 0x00, 0x30, 0x31}};
const GUID kNdrSyntax = {0x8a885d04, 0x1ceb, 0x11c9, {0x9f, 0xe8, 0x08, 0x00, 0x2b, 0x10, 0x48, 0x60}};
const unsigned kProcedureCount = 16;

// Procedures of the interface that the core library never calls.
bool IsPlaceholderProcedure(unsigned number) {
    return number == 2 || number == 3 || number == 7 || number == 8 || number == 12;
}

bool IsOurInterface(const RPC_SERVER_INTERFACE* sif) {
    return sif && IsEqualGUID(sif->InterfaceId.SyntaxGUID, kInterfaceId) &&
           sif->InterfaceId.SyntaxVersion.MajorVersion == 1 && sif->InterfaceId.SyntaxVersion.MinorVersion == 0 &&
           IsEqualGUID(sif->TransferSyntax.SyntaxGUID, kNdrSyntax) &&
           sif->TransferSyntax.SyntaxVersion.MajorVersion == 2 && sif->TransferSyntax.SyntaxVersion.MinorVersion == 0;
}

// The interface as registered: widl's, with every procedure behind CheckedDispatch.
RPC_SERVER_INTERFACE s_interface;
RPC_DISPATCH_TABLE s_dispatchTable;
RPC_DISPATCH_FUNCTION s_checked[kProcedureCount];
const RPC_DISPATCH_FUNCTION* s_stubs;

void __RPC_STUB CheckedDispatch(PRPC_MESSAGE message) {
    CSimJobService& service = CSimJobService::Instance();
    unsigned number = message->ProcNum;
    if (!IsOurInterface(static_cast<const RPC_SERVER_INTERFACE*>(message->RpcInterfaceInformation))) {
        service.Log("reject " + std::to_string(number) + " interface");
        RpcRaiseException(RPC_S_UNKNOWN_IF);
    }
    if (number >= kProcedureCount || IsPlaceholderProcedure(number)) {
        service.Log("reject " + std::to_string(number) + " procedure");
        RpcRaiseException(RPC_S_PROCNUM_OUT_OF_RANGE);
    }
    service.SetCurrentProcedure(number);
    s_stubs[number](message);
}

bool SetUpInterface() {
    const RPC_SERVER_INTERFACE* generated = static_cast<const RPC_SERVER_INTERFACE*>(JobProgress_v1_0_s_ifspec);
    if (!IsOurInterface(generated) || generated->DispatchTable->DispatchTableCount != kProcedureCount) return false;
    s_stubs = generated->DispatchTable->DispatchTable;
    for (RPC_DISPATCH_FUNCTION& f : s_checked) f = CheckedDispatch;
    s_dispatchTable = *generated->DispatchTable;
    s_dispatchTable.DispatchTable = s_checked;
    s_interface = *generated;
    s_interface.DispatchTable = &s_dispatchTable;
    return true;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: pwjobsvc [/log FILE] [/ready EVENT] [/stop EVENT] [/slow PROCEDURE|all MS|never] [/rogue BYTES] "
        "[/noepm]\n       pwjobsvc /IS | /R\n");
    return 2;
}

bool ParseNumber(const char* text, unsigned long maximum, unsigned long* out) {
    char* end = nullptr;
    unsigned long n = std::strtoul(text, &end, 0);
    if (!text[0] || *end || n > maximum) return false;
    *out = n;
    return true;
}

// A procedure number, or "all" for every procedure.
bool ParseSlowProcedure(const char* text, int* out) {
    unsigned long n = 0;
    if (!_stricmp(text, "all")) {
        *out = SIM_SERVICE_EVERY_PROCEDURE;
        return true;
    }
    if (!ParseNumber(text, kProcedureCount - 1, &n)) return false;
    *out = static_cast<int>(n);
    return true;
}

// The endpoint mapper lives in the RPC service. Windows always runs it; a fresh
// Wine prefix starts it on the first registration, and that took over 20 s and
// failed, or did not end while this program already listened. So it is
// started first, before any endpoint of ours exists. Right after a prefix is
// made the service database stays locked for some seconds (the services
// starting up hold it): the start is tried again, for at most 60 s.
void StartEndpointMapper() {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) return;
    SC_HANDLE service = OpenServiceA(manager, "RpcSs", SERVICE_START | SERVICE_QUERY_STATUS);
    if (service) {
        DWORD start = GetTickCount();
        while (!StartServiceA(service, 0, nullptr) && GetLastError() == ERROR_SERVICE_DATABASE_LOCKED &&
               GetTickCount() - start < 60000)
            Sleep(100);
        for (; GetTickCount() - start < 60000; Sleep(50)) {
            SERVICE_STATUS status;
            if (!QueryServiceStatus(service, &status) || status.dwCurrentState == SERVICE_RUNNING ||
                status.dwCurrentState == SERVICE_STOPPED)
                break;
        }
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
}

void Say(const char* what, RPC_STATUS status) {
    std::printf("pwjobsvc: %s: %ld\n", what, static_cast<long>(status));
    std::fflush(stdout);
}

}  // namespace

extern "C" void* __RPC_USER MIDL_user_allocate(size_t size) { return std::malloc(size); }

extern "C" void __RPC_USER MIDL_user_free(void* memory) { std::free(memory); }

namespace {

const char kServiceName[] = "VESKA_PM_RPCV2_02";
const char kServiceDisplayName[] = "VESKA job-progress service";
// How long /R waits for the service to stop before it removes it.
const DWORD kStopWaitMs = 10000;

// One server: the protocol sequences, the interface and, when wanted, the
// endpoint mapper's entry; listening until Stop.
class CServer {
public:
    bool Start(bool useEndpointMapper) {
        m_useEndpointMapper = useEndpointMapper;
        if (!SetUpInterface()) {
            std::fprintf(stderr, "pwjobsvc: the stubs do not carry the job-progress interface\n");
            return false;
        }
        if (useEndpointMapper) StartEndpointMapper();
        RPC_STATUS status = RpcServerUseProtseqEpA(reinterpret_cast<RPC_CSTR>(const_cast<char*>("ncacn_np")),
                                                   RPC_C_PROTSEQ_MAX_REQS_DEFAULT,
                                                   reinterpret_cast<RPC_CSTR>(const_cast<char*>(SIMJOB_PIPE)), nullptr);
        if (status != RPC_S_OK) {
            Say("named pipe " SIMJOB_PIPE, status);
            return false;
        }
        status = RpcServerUseProtseqA(reinterpret_cast<RPC_CSTR>(const_cast<char*>("ncalrpc")),
                                      RPC_C_PROTSEQ_MAX_REQS_DEFAULT, nullptr);
        if (status != RPC_S_OK) Say("ncalrpc", status);
        status = RpcServerRegisterIf(&s_interface, nullptr, nullptr);
        if (status != RPC_S_OK) {
            Say("register interface", status);
            return false;
        }
        m_interfaceRegistered = true;
        // A local client binds without an endpoint: the endpoint mapper gives it
        // ours. Without the mapper only the pipe serves.
        status = useEndpointMapper ? RpcServerInqBindings(&m_bindings) : RPC_S_NO_BINDINGS;
        for (int attempt = 0; status == RPC_S_OK && attempt < 3 && !m_registered; ++attempt) {
            status =
                RpcEpRegisterA(&s_interface, m_bindings, nullptr,
                               reinterpret_cast<RPC_CSTR>(const_cast<char*>("Printwatch job-progress simulation")));
            m_registered = status == RPC_S_OK;
        }
        if (useEndpointMapper) {
            if (!m_registered) Say("endpoint mapper", status);
            CSimJobService::Instance().Log("endpoint mapper " + std::to_string(status));
        }
        status = RpcServerListen(1, RPC_C_LISTEN_MAX_CALLS_DEFAULT, TRUE);
        if (status != RPC_S_OK) {
            Say("listen", status);
            return false;
        }
        m_listening = true;
        std::printf("pwjobsvc: listening on ncacn_np %s and ncalrpc\n", SIMJOB_PIPE);
        std::fflush(stdout);
        CSimJobService::Instance().Log("listening");
        return true;
    }

    // Ends listening (when told to) and takes everything back.
    void Stop(bool stopListening) {
        if (m_listening) {
            if (stopListening) RpcMgmtStopServerListening(nullptr);
            RpcMgmtWaitServerListen();
            m_listening = false;
        }
        if (m_registered) RpcEpUnregister(&s_interface, m_bindings, nullptr);
        m_registered = false;
        if (m_bindings) RpcBindingVectorFree(&m_bindings);
        if (m_interfaceRegistered) RpcServerUnregisterIf(&s_interface, nullptr, FALSE);
        m_interfaceRegistered = false;
        CSimJobService::Instance().Log("stopped");
    }

private:
    bool m_useEndpointMapper = true;
    bool m_interfaceRegistered = false;
    bool m_registered = false;
    bool m_listening = false;
    RPC_BINDING_VECTOR* m_bindings = nullptr;
};

// The service as the control manager runs it.
SERVICE_STATUS_HANDLE s_statusHandle;
HANDLE s_stopService;

void ReportServiceState(DWORD state, DWORD exitCode = NO_ERROR) {
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    status.dwWin32ExitCode = exitCode;
    status.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 5000;
    SetServiceStatus(s_statusHandle, &status);
}

DWORD WINAPI ServiceControl(DWORD control, DWORD, void*, void*) {
    switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        ReportServiceState(SERVICE_STOP_PENDING);
        SetEvent(s_stopService);
        return NO_ERROR;
    case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
    default: return ERROR_CALL_NOT_IMPLEMENTED;
    }
}

void WINAPI ServiceMain(DWORD, char**) {
    s_statusHandle = RegisterServiceCtrlHandlerExA(kServiceName, ServiceControl, nullptr);
    if (!s_statusHandle) return;
    ReportServiceState(SERVICE_START_PENDING);
    CKernelHandle stop(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    s_stopService = stop.Get();
    CServer server;
    if (!stop || !server.Start(true)) {
        server.Stop(true);
        ReportServiceState(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR);
        return;
    }
    ReportServiceState(SERVICE_RUNNING);
    WaitForSingleObject(stop.Get(), INFINITE);
    server.Stop(true);
    ReportServiceState(SERVICE_STOPPED);
}

// 1 when the control manager started this process, which has then run the
// service to its end.
bool RunAsService() {
    SERVICE_TABLE_ENTRYA table[] = {{const_cast<char*>(kServiceName), ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) != FALSE;
}

// /IS: the service runs this very file, its path quoted so that a blank in
// it cannot make the control manager start another program.
int InstallSelf() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path - 2) return 1;
    const std::string binaryPath = std::string("\"") + path + "\"";
    CServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!manager) {
        std::fprintf(stderr, "pwjobsvc: /IS: no service control manager: %lu\n", GetLastError());
        return 1;
    }
    CServiceHandle service(CreateServiceA(manager.Get(), kServiceName, kServiceDisplayName,
                                          SERVICE_START | SERVICE_QUERY_STATUS | SERVICE_CHANGE_CONFIG,
                                          SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                          binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!service && GetLastError() == ERROR_SERVICE_EXISTS) {
        service.Reset(
            OpenServiceA(manager.Get(), kServiceName, SERVICE_START | SERVICE_QUERY_STATUS | SERVICE_CHANGE_CONFIG));
        if (service)
            ChangeServiceConfigA(service.Get(), SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                 binaryPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, kServiceDisplayName);
    }
    if (!service) {
        std::fprintf(stderr, "pwjobsvc: /IS: the service cannot be created: %lu\n", GetLastError());
        return 1;
    }
    if (!StartServiceA(service.Get(), 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING) {
        std::fprintf(stderr, "pwjobsvc: /IS: the service does not start: %lu\n", GetLastError());
        return 1;
    }
    return 0;
}

// /R: stops the service, waits a bounded time for it, and deletes it.
int RemoveSelf() {
    CServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) return 1;
    CServiceHandle service(OpenServiceA(manager.Get(), kServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
    if (!service) {
        std::fprintf(stderr, "pwjobsvc: /R: no service to remove: %lu\n", GetLastError());
        return 1;
    }
    SERVICE_STATUS status;
    if (ControlService(service.Get(), SERVICE_CONTROL_STOP, &status)) {
        for (const DWORD start = GetTickCount(); GetTickCount() - start < kStopWaitMs; Sleep(100))
            if (!QueryServiceStatus(service.Get(), &status) || status.dwCurrentState == SERVICE_STOPPED) break;
    }
    if (!DeleteService(service.Get()) && GetLastError() != ERROR_SERVICE_MARKED_FOR_DELETE) {
        std::fprintf(stderr, "pwjobsvc: /R: the service cannot be deleted: %lu\n", GetLastError());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && !_stricmp(argv[1], "/IS")) return InstallSelf();
    if (argc == 2 && !_stricmp(argv[1], "/R")) return RemoveSelf();
    // The control manager starts the service with no arguments; started by
    // hand without them, this is the console server that serves for ever.
    if (argc == 1 && RunAsService()) return 0;

    SIM_SERVICE_OPTIONS options;
    const char* readyEvent = nullptr;
    const char* stopEvent = nullptr;
    bool useEndpointMapper = true;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        unsigned long n = 0, ms = 0;
        if (!_stricmp(a, "/noepm")) {
            useEndpointMapper = false;
        } else if (!_stricmp(a, "/log") && i + 1 < argc) {
            options.strLog = argv[++i];
        } else if (!_stricmp(a, "/ready") && i + 1 < argc) {
            readyEvent = argv[++i];
        } else if (!_stricmp(a, "/stop") && i + 1 < argc) {
            stopEvent = argv[++i];
        } else if (!_stricmp(a, "/slow") && i + 2 < argc && ParseSlowProcedure(argv[i + 1], &options.nSlowProcedure) &&
                   (!_stricmp(argv[i + 2], "never") || ParseNumber(argv[i + 2], SIM_SERVICE_MAX_SLOW, &ms))) {
            options.dwSlowMs = _stricmp(argv[i + 2], "never") ? ms : INFINITE;
            i += 2;
        } else if (!_stricmp(a, "/rogue") && i + 1 < argc && ParseNumber(argv[i + 1], 4096, &n)) {
            options.dwRogueExtra = n;
            ++i;
        } else {
            return Usage();
        }
    }
    CSimJobService::Instance().Configure(options);
    CServer server;
    if (!server.Start(useEndpointMapper)) return 1;
    if (readyEvent) {
        CKernelHandle ready(OpenEventA(EVENT_MODIFY_STATE, FALSE, readyEvent));
        if (ready) SetEvent(ready.Get());
    }
    if (stopEvent) {
        CKernelHandle stop(CreateEventA(nullptr, TRUE, FALSE, stopEvent));
        if (stop) WaitForSingleObject(stop.Get(), INFINITE);
    }
    server.Stop(stopEvent != nullptr);
    return 0;
}
