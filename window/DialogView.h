// CDialogView: the status window's view switcher. It owns the five views (status,
// progress, ink, tips, support), sets each one's layout, mode, shown and active
// state for a dialog type, stacks the shown views and sizes the window to them,
// hands every status record and job record to the views and builds the title.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"
#include "status/StatusObject.h"
#include "window/CurrentJob.h"
#include "window/views/InkTankView.h"
#include "window/views/ProgressView.h"
#include "window/views/StatusView.h"
#include "window/views/SupportView.h"
#include "window/views/TipsView.h"

// The views, in the order every operation walks them.
enum {
    VIEW_STATUS = 0,
    VIEW_PROGRESS,
    VIEW_INKTANK,
    VIEW_TIPS,
    VIEW_SUPPORT,
    VIEW_COUNT
};

class CDialogView {
public:
    CDialogView();
    virtual ~CDialogView();
    CDialogView(const CDialogView&) = delete;
    CDialogView& operator=(const CDialogView&) = delete;

    // The printer names of the title and of the progress view's paper names.
    void SetPrinterNames(const char* localName, const char* networkName);
    // The printer's monitoring target key under HKEY_CURRENT_USER ("DisplayTips",
    // "TipIndex"); empty: none.
    void SetTargetKey(const char* path);
    // -> 1, or 0 when a view cannot bind to the template.
    int InitViews(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName);
    int SetViewStatus(const CStatusObject* record, const CCurrentJob* job);
    // -> the previous type; switching to the current type changes nothing.
    int ChangeDialogType(int type);
    int GetDialogType() const { return m_nDialogType; }
    void Relayout();
    // 0: the current type.
    void BringToFront(int type);
    void ShowDialog(int command);
    void SetTipsShown(int flag);
    CRefString GetTitle() const;
    void ReleaseViews();
    // WM_DRAWITEM, for every view.
    void DrawItem(WPARAM wParam, LPARAM lParam);

    // The job and printer commands' buttons: OK with the sub button, stop (308)
    // with cancel (310), pause (309). Clears or sets each control's enabled bit.
    void EnableOkButtons(int enable);
    void EnableStopButtons(int enable);
    void EnablePauseButton(int enable);

    // The keyboard focus (DialogViewFocus.cpp). FocusLayout gives it to the
    // layout's button (CStatusView::OnTypeChanged), else to the first control
    // whose command destroys nothing; KeepFocus does so only when no control
    // has the focus; FocusNewButtons also when it is on OK or the sub button,
    // whose commands a new status changed. Only while the window is active.
    void FocusLayout();
    void KeepFocus();
    void FocusNewButtons();

    // The ink information dialog registers its window here while it runs;
    // leaving the detail layout closes it.
    void SetInkInfoDialog(HWND dialog) { m_hInkInfoDialog = dialog; }

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int IsShown() const { return m_bShown; }
    int GetOkButtonId() const { return m_nOkButtonId; }
    int GetSubButtonId() const { return m_nSubButtonId; }
    int IsViewShown(int view) const { return m_pViews[view]->IsShown(); }
    int IsViewActive(int view) const { return m_pViews[view]->IsActive(); }

    CStatusView& GetStatusView() { return m_statusView; }
    CProgressView& GetProgressView() { return m_progressView; }
    CInkTankView& GetInkTankView() { return m_inkTankView; }
    CTipsView& GetTipsView() { return m_tipsView; }
    CSupportView& GetSupportView() { return m_supportView; }

private:
    void SetView(int view, int shown, int active);
    void SetSysCommand(UINT command, UINT state);
    void SetMinimizeBox(int on);
    void KeepOnScreen();
    bool MayMoveFocus() const;
    // OK as a stop or reset, the stop and the cancel buttons.
    bool IsDestructiveControl(HWND control) const;

    HWND m_hInkInfoDialog;
    CStatusView m_statusView;
    CProgressView m_progressView;
    CInkTankView m_inkTankView;
    CTipsView m_tipsView;
    CSupportView m_supportView;
    CViewBase* m_pViews[VIEW_COUNT];
    HWND m_hWnd;
    HINSTANCE m_hModule;
    int m_bShown;
    int m_nDialogType;
    int m_nWidth;
    int m_nHeight;
    int m_nLastStatusNo;
    int m_nOkButtonId;
    int m_nSubButtonId;
    CRefString m_strLocalName;
    CRefString m_strNetworkName;
    CRefString m_strTargetKey;
};
