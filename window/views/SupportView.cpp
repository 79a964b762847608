/*
 * Gates one button with two flags on top of the base view's own: it is enabled only while HTML
 * help is available and shown only with a support target. The flags are read when SetActive or
 * SetShown runs, so they must be set first.
 */
#include "window/views/SupportView.h"

#include "resources/DetailIds.h"

namespace {

const int kBandControls[] = {IDC_SUPPORT_PAGE_BTN, 0};

}  // namespace

CSupportView::CSupportView() : m_bHtmlAvailable(0), m_bSupportTarget(0) {}

CSupportView::~CSupportView() = default;

int CSupportView::Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) {
    if (!hwnd || !CViewBase::Init(hwnd, module, setupFile, profileName)) return 0;
    SetControls(kBandControls);
    return InitBand(IDC_MARK_TIPS, IDC_MARK_SUPPORT_END);
}

int CSupportView::SetActive(int flag) {
    const int old = CViewBase::SetActive(flag);
    // The page opens through HTML help only.
    EnableItem(IDC_SUPPORT_PAGE_BTN, flag && m_bHtmlAvailable);
    return old;
}

int CSupportView::SetShown(int flag) {
    const int old = CViewBase::SetShown(flag);
    ShowItem(IDC_SUPPORT_PAGE_BTN, flag && m_bSupportTarget);
    return old;
}

// The record and job have no effect on this band.
int CSupportView::SetViewStatus(const CStatusObject*, const CCurrentJob*) { return 1; }
