// CStatusView: the status band. Status picture (210) with its blinking overlay
// icon, the animated status icon (383), the status text (212, placed by the
// compact or full layout), the message text (384, 12 points), the document name
// (307), the OK (1) and sub (325) buttons and the action button (215, with 241)
// that opens the status's support.
#pragma once
#include "foundation/Handle.h"
#include "foundation/RefString.h"
#include "foundation/dialog/AnimIconCtrl.h"
#include "foundation/dialog/FittedText.h"
#include "foundation/dialog/PictureCtrl.h"
#include "window/views/ViewBase.h"

enum {
    STATUS_LAYOUT_COMPACT = 1,
    STATUS_LAYOUT_FULL = 2,
};

class CStatusView : public CViewBase {
public:
    CStatusView();
    ~CStatusView() override;

    int Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) override;
    void Release() override;
    int SetActive(int flag) override;
    int SetShown(int flag) override;
    // The layout's button takes the focus: the sub button in the compact
    // layout, OK in the full one, or the sub button when OK's command stops the
    // job or resets the printer. -> 1 when it did.
    int OnTypeChanged() override;
    int SetViewStatus(const CStatusObject* record, const CCurrentJob* job) override;

    // 1 compact, 2 full. -> 1, or 0 for any other value.
    int SetLayout(int layout);
    int GetLayout() const { return m_nLayout; }
    // Captions of the OK and sub buttons (string IDs; a missing string hides the button).
    void SetButtons(int okId, int subId);
    // Whether the OK button's caption is a command that stops the job or resets
    // the printer (IDS_STOP, IDS_INK_CANCEL).
    int IsOkButtonDestructive() const;
    // For 1, 210, 212, 215, 241, 307, 310, 325, 383 and 384; other IDs read as 0
    // and are not written.
    int GetControlState(int id) const;
    void SetControlState(int id, int state);
    // For 1, 215, 310 and 325 only. -> 1 when set.
    int SetControlText(int id, const char* text);
    // The support kind of the record shown last.
    int GetSupportKind() const { return m_nSupportKind; }
    // The subclassed picture (210) and status icon (383), for what they show.
    const CPictureCtrl& GetPicture() const { return m_picture; }
    const CAnimIconCtrl& GetStatusIcon() const { return m_statusIcon; }

private:
    void SetIconList(int icon, int flag, int restart);
    void SetMessageFont();
    // Whether the OK and sub buttons are enabled and shown as the view's flags allow.
    void ApplyButtons() const;
    void ApplySupport() const;

    int m_nLayout;
    RECT m_rcCompactText;  // control 212 in client coordinates, per layout
    RECT m_rcFullText;
    int m_nTextX;  // the view's position when the rectangles were taken
    int m_nTextY;
    int m_bOkEnabled;   // the OK button's enabled state from SetButtons or SetControlState
    int m_bSubEnabled;  // the sub button's, likewise
    int m_bOkShown;     // whether SetButtons found the OK button's caption
    int m_bSubShown;    // the sub button's, likewise
    int m_nOkButtonId;  // the OK button's caption ID from SetButtons
    int m_nSupportKind;
    int m_nLastIcon;
    int m_nLastOverlay;
    CRefString m_strStatusText;    // the text set into 212 last
    CFittedLabel m_documentLabel;  // 307
    CGdiObject m_messageFont;      // the 12-point font of 384
    HFONT m_hTemplateFont;         // 384's font before it, put back when the view goes
    CPictureCtrl m_picture;
    CAnimIconCtrl m_statusIcon;
};
