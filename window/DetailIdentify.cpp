// CDetail: the device ID reader. The model name in the printer's device ID tells
// whether the printer that answers is the one the window was opened for; the
// library may take its time over the ID, so a worker thread reads it and the
// window waits a little on each tick.
#include "window/Detail.h"

#include <string>

#include "link/BidiExchange.h"
#include "window/DeviceId.h"

namespace {

const BIDI_EXCHANGE_RULE kDeviceIdRule = {SIZE_ANSWER_MORE_DATA, 1, kMaxExchangeSize};

// The device ID reader's parameter block and result, process-wide.
struct DEVICE_ID_JOB {
    CDetail* pDetail;
    CRefString strModel;  // guarded by the window's m_cs
};
DEVICE_ID_JOB g_deviceIdJob = {nullptr, CRefString()};

}  // namespace

int CDetail::ReadModelName(CRefString* model) {
    if (!m_workerThread.IsStarted() && !StartDeviceIdReader()) return 0;
    if (!m_workerThread.Join(kDeviceIdWaitMs)) return 0;
    CLock lock(m_cs);
    *model = g_deviceIdJob.strModel;
    return 1;
}

int CDetail::StartDeviceIdReader() {
    if (!m_pStatusChannel) return 0;
    g_deviceIdJob.pDetail = this;
    return m_workerThread.Start(&CDetail::DeviceIdReaderProc, &g_deviceIdJob) ? 1 : 0;
}

unsigned __stdcall CDetail::DeviceIdReaderProc(void* param) {
    DEVICE_ID_JOB* job = static_cast<DEVICE_ID_JOB*>(param);
    CDetail* self = job->pDetail;
    std::string model;
    try {
        CBidiChannel& channel = *self->m_pStatusChannel;
        BIDI_EXCHANGE ex = ExchangeWithLibrary(
            [&](void* buffer, int* size) { return channel.GetDeviceID(static_cast<char*>(buffer), size); },
            kDeviceIdRule);
        if (ex.nEnd == EXCHANGE_DONE) model = ModelFromDeviceId(ex.data.Get(), static_cast<size_t>(ex.nSize));
    } catch (...) {
        model.clear();
    }
    {
        CLock lock(self->m_cs);
        job->strModel = model.c_str();
    }
    PostMessageA(self->m_hWnd, WM_STATUS_READ, 0, 0);
    return 0;
}
