/*
 * Builds the window's controller on the heap, hands it the request and runs it; the controller is
 * destroyed when this call returns.
 */
#include "window/StatusWindow.h"

#include <memory>
#include <new>

#include "window/Detail.h"

int RunStatusWindow(const STATUS_WINDOW_REQUEST& request) {
    std::unique_ptr<CDetail> detail(new (std::nothrow) CDetail(nullptr));
    if (!detail) return kStatusWindowNotMade;
    // All settings go in before StartView, which runs the window to its end.
    detail->SetRequest(request.nRequest);
    detail->SetResourceModule(request.hResource);
    detail->SetRequestBlock(request.pRequestBlock);
    detail->SetServices(request.services);
    detail->SetDriverName(request.pszDriverName);
    return detail->StartView(request.pszLocalName, request.pszNetworkName, request.pszProfileName, request.pszSetupFile,
                             0);
}
