// The ordinals of the simulated "vkjobi10.dll" (stdcall, 32-bit arguments,
// exported by ordinal only: sim/vkjobi10.def). They forward to CSimJobProvider
// and keep every exception inside.
#include <windows.h>

#include "sim/JobProvider.h"
#include "sim/SimJobDefs.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

// Each ordinal announces itself first (the scenario's call log and delay).
#define SIM_JOB_GUARD(ordinal, call)                    \
    try {                                               \
        CSimJobProvider::Instance().BeginCall(ordinal); \
        return call;                                    \
    } catch (...) {                                     \
        return 0;                                       \
    }

extern "C" {

DWORD WINAPI JiOpenJobQueue(const char* localName, const char* networkName, DWORD flags, const void* data){
    SIM_JOB_GUARD(SIMJOB_ORD_OPEN_QUEUE, CSimJobProvider::Instance().OpenJobQueue(localName, networkName, flags, data))}

DWORD WINAPI JiCloseJobQueue(DWORD queue){
    SIM_JOB_GUARD(SIMJOB_ORD_CLOSE_QUEUE, CSimJobProvider::Instance().CloseJobQueue(queue))}

DWORD WINAPI JiIsJobPending(DWORD queue){
    SIM_JOB_GUARD(SIMJOB_ORD_IS_JOB_PENDING, CSimJobProvider::Instance().IsJobPending(queue))}

DWORD WINAPI JiGetCurrentJob(DWORD queue){
    SIM_JOB_GUARD(SIMJOB_ORD_GET_CURRENT_JOB, CSimJobProvider::Instance().GetCurrentJob(queue))}

DWORD WINAPI JiIsJobActive(DWORD queue, DWORD job){
    SIM_JOB_GUARD(SIMJOB_ORD_IS_JOB_ACTIVE, CSimJobProvider::Instance().IsJobActive(queue, job))}

DWORD WINAPI JiSetJobData(DWORD queue, DWORD job, DWORD type, const void* value){
    SIM_JOB_GUARD(SIMJOB_ORD_SET_JOB_DATA, CSimJobProvider::Instance().SetJobData(queue, job, type, value))}

DWORD WINAPI JiGetJobData(DWORD queue, DWORD job, DWORD type, void* buffer, DWORD size, DWORD* needed){
    SIM_JOB_GUARD(SIMJOB_ORD_GET_JOB_DATA,
                  CSimJobProvider::Instance().GetJobData(queue, job, type, buffer, size, needed))}

DWORD WINAPI JiBeginJob(DWORD queue, DWORD job){
    SIM_JOB_GUARD(SIMJOB_ORD_BEGIN_JOB, CSimJobProvider::Instance().BeginJob(queue, job))}

DWORD WINAPI JiEndJob(DWORD queue, DWORD job) {
    SIM_JOB_GUARD(SIMJOB_ORD_END_JOB, CSimJobProvider::Instance().EndJob(queue, job))
}

}  // extern "C"
