// CDetail: the support links. At the start the window looks up the printer
// software's support target and tells the support view about it; the support
// page button (386) opens the target, the tips' help button (320) the WinHelp
// topic of the tip shown.
#include <windows.h>

#include <shellapi.h>

#include "foundation/AppContext.h"
#include "foundation/Trace.h"
#include "resources/StatusTextIds.h"
#include "window/Detail.h"
#include "window/SupportLinks.h"

namespace {

// ShellExecuteA's results above this are success.
const INT_PTR kShellExecuteOk = 32;

}  // namespace

void CDetail::FindSupportLinks() {
    const SUPPORT_LINK link = FindSupportLink(m_strDriverName);
    m_strSupportTarget = link.strTarget;
    m_nSupportKind = link.nKind;
    CSupportView& view = m_dialogView.GetSupportView();
    view.SetHtmlAvailable(IsHtmlAvailable());
    view.SetSupportTarget(m_strSupportTarget.IsEmpty() ? 0 : 1);
    // The view switcher showed and enabled the band before the flags were known.
    view.SetShown(view.IsShown());
    view.SetActive(view.IsActive());
}

void CDetail::OnSupportPage() {
    CTraceScope scope("IDC_SUPPORT_PAGE_BTN");
    if (m_nSupportKind == SUPPORT_LINK_URL) {
        CRefString text, caption;
        text.LoadString(IDS_SUPPORT_ASK, m_hResource);
        caption.LoadString(IDS_SUPPORT_ASK_CAPTION, m_hResource);
        if (MessageBoxA(m_hWnd, text, caption, MB_ICONQUESTION | MB_YESNO) != IDYES) return;
    }
    const INT_PTR result =
        reinterpret_cast<INT_PTR>(ShellExecuteA(m_hWnd, nullptr, m_strSupportTarget, nullptr, nullptr, SW_SHOWNORMAL));
    if (result > kShellExecuteOk) return;
    CRefString text, caption;
    text.LoadString(IDS_OPERATION_FAILED, m_hResource);
    text += m_nSupportKind == SUPPORT_LINK_PROBLEM_SOLVER ? " 3" : " 4";
    caption.LoadString(IDS_SUPPORT_FAILED_CAPTION, m_hResource);
    MessageBoxA(m_hWnd, text, caption, MB_OK);
}

void CDetail::OnTipHelp() {
    CTraceScope scope("IDC_TIP_HELP_BTN");
    OpenTipHelp(m_dialogView.GetTipsView().GetTipTopic(), m_strSetupFile, GetDriverKeyText());
}
