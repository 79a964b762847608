#include "progress/GuideDialog.h"

#include <vector>

#include "foundation/RefString.h"
#include "resources/ProgressIds.h"
#include "foundation/DisplayDpi.h"

namespace {

// The guide's pictures are 160 x 120.
const int kPictureWidth = 160;
const int kPictureHeight = 120;

void ShowEnabled(HWND control, bool shown) {
    EnableWindow(control, shown);
    ShowWindow(control, shown ? SW_SHOW : SW_HIDE);
}

}  // namespace

CGuideDialog::CGuideDialog()
    : CModelessDialog(IDD_GUIDE, nullptr), m_hCloseBtn(nullptr), m_hBackBtn(nullptr), m_hNextBtn(nullptr),
      m_hFinishBtn(nullptr), m_hGuide(nullptr), m_nPage(0), m_bEnded(0) {}

CGuideDialog::~CGuideDialog() = default;

int CGuideDialog::Start(HRSRC guide) {
    m_hGuide = guide;
    Run();
    return 1;
}

void CGuideDialog::OnAttach(HWND hwnd) {
    m_picture.SubclassControl(GetDlgItem(hwnd, IDC_GUIDE_PICTURE));
    m_hCloseBtn = GetDlgItem(hwnd, IDC_GUIDE_CLOSE_BTN);
    m_hBackBtn = GetDlgItem(hwnd, IDC_GUIDE_BACK_BTN);
    m_hNextBtn = GetDlgItem(hwnd, IDC_GUIDE_NEXT_BTN);
    m_hFinishBtn = GetDlgItem(hwnd, IDC_GUIDE_FINISH_BTN);
}

int CGuideDialog::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_GUIDE_NEXT_BTN:
            if (m_nPage < m_guide.GetPageCount() - 1) ++m_nPage;
            ShowPage();
            return 1;
        case IDC_GUIDE_BACK_BTN:
            if (m_nPage > 0) --m_nPage;
            ShowPage();
            return 1;
        case IDC_GUIDE_FINISH_BTN:
        case IDC_GUIDE_CLOSE_BTN: End(); return 1;
        default: return 0;
        }
    case WM_DESTROY: End(); return 1;
    default: return 0;
    }
}

int CGuideDialog::OnInitDialog() {
    m_nPage = 0;
    HGLOBAL loaded = m_hGuide ? LoadResource(m_hTemplateModule, m_hGuide) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || !m_guide.Read(data, SizeofResource(m_hTemplateModule, m_hGuide))) {
        End();
        return 1;
    }
    m_picture.SetModule(m_hTemplateModule);
    m_picture.SetIconSize(ScaleToDisplay(kPictureWidth), ScaleToDisplay(kPictureHeight));
    SetWindowTextA(m_hWnd, m_guide.GetCaption().c_str());
    ShowWindow(m_hWnd, SW_SHOW);
    // A page that gives a button the focus keeps it: the dialog manager would
    // otherwise move it to the first button after this.
    return ShowPage() ? 0 : 1;
}

bool CGuideDialog::ShowPage() {
    GUIDE_PAGE page;
    if (!m_guide.GetPage(m_nPage, &page)) return false;
    CRefString text;
    if (!text.LoadString(page.wTextId, m_hTemplateModule)) text.Empty();
    SetDlgItemTextA(m_hWnd, IDC_GUIDE_TEXT, text);
    ShowPictures(page);
    bool focused = ApplyFlags(page.wFlags);
    // The first page leads on with next, when it offers it.
    if (m_nPage == 0 && (page.wFlags & GUIDE_PAGE_NEXT)) {
        SetDefaultButton(m_hNextBtn);
        focused = true;
    }
    return focused;
}

void CGuideDialog::ShowPictures(const GUIDE_PAGE& page) {
    const std::vector<uint32_t> ids = CGuideReader::PictureIds(page);
    if (ids.empty()) {
        m_picture.SetBitmapSequence(0, nullptr);  // stops the sequence
        ShowWindow(m_picture.GetHwnd(), SW_HIDE);
        return;
    }
    const std::vector<DWORD> sequence(ids.begin(), ids.end());
    m_picture.SetBitmapSequence(static_cast<int>(sequence.size()), sequence.data());
    ShowWindow(m_picture.GetHwnd(), SW_SHOW);
}

bool CGuideDialog::ApplyFlags(WORD flags) {
    ShowEnabled(m_hCloseBtn, (flags & GUIDE_PAGE_CLOSE) != 0);
    EnableWindow(m_hBackBtn, (flags & GUIDE_PAGE_BACK) != 0);
    if (flags & GUIDE_PAGE_NEXT) {
        ShowEnabled(m_hNextBtn, true);
        ShowWindow(m_hFinishBtn, SW_HIDE);
    } else if (flags & GUIDE_PAGE_FINISH) {
        ShowEnabled(m_hFinishBtn, true);
        ShowWindow(m_hNextBtn, SW_HIDE);
        SetDefaultButton(m_hFinishBtn);
        return true;
    } else {
        // A page without a way on: next shown but disabled.
        EnableWindow(m_hNextBtn, FALSE);
        ShowWindow(m_hNextBtn, SW_SHOW);
        ShowWindow(m_hFinishBtn, SW_HIDE);
    }
    return false;
}

// The button becomes the default, the others plain push buttons, and it takes the focus.
void CGuideDialog::SetDefaultButton(HWND button) {
    for (HWND other : {m_hCloseBtn, m_hBackBtn, m_hNextBtn, m_hFinishBtn}) {
        if (other != button) SendMessageA(other, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
    SendMessageA(m_hWnd, DM_SETDEFID, GetDlgCtrlID(button), 0);
    SendMessageA(button, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(button), TRUE);
}

// Once only: Run destroys the window after its loop has ended, and the
// WM_DESTROY of that must not post a second WM_QUIT, which would end the
// status window's loop.
void CGuideDialog::End() {
    if (m_bEnded) return;
    m_bEnded = 1;
    EndDialog(m_hWnd, 1);
    PostQuitMessage(1);
}

int RunGuideDialog(HRSRC guide) {
    CGuideDialog dialog;
    return dialog.Start(guide);
}
