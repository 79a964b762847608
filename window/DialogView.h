// CDialogView: the status window's view switcher. It owns the five bands of the
// template (status, progress, ink, tips, support), shows the bands a dialog
// type uses, stacks them, sizes the window to them and builds its title.
//
// The views here are bands of controls that are shown, hidden, enabled and
// moved together, and the status band shows the status and message texts, the
// status picture, the document name and the OK and sub buttons. What each view
// draws beyond that (ink meters and their levels, the "IR:" text, the progress
// counters and bar, the rotating tips, the support page, the compact and full
// status layouts, the blinking icons, owner-drawn buttons) comes with the views
// themselves; so does the ink information dialog that leaving type 2 closes.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"
#include "foundation/dialog/PictureCtrl.h"
#include "status/StatusObject.h"
#include "window/ProgressMeter.h"

// The views, in the order every operation walks them.
enum {
    VIEW_STATUS = 0,
    VIEW_PROGRESS,
    VIEW_INKTANK,
    VIEW_TIPS,
    VIEW_SUPPORT,
    VIEW_COUNT
};

// Ink band modes: 1 and 3 the short band, 2 with the ink information row.
enum {
    INK_MODE_SHORT = 1,
    INK_MODE_DETAIL = 2,
    INK_MODE_HIDDEN = 3
};

class CDialogView {
public:
    CDialogView();
    virtual ~CDialogView();
    CDialogView(const CDialogView&) = delete;
    CDialogView& operator=(const CDialogView&) = delete;

    // The printer names of the title.
    void SetPrinterNames(const char* localName, const char* networkName);
    // -> 1, or 0 when a band's marker controls are missing from the template.
    int InitViews(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName);
    int SetViewStatus(const CStatusObject* record, const CCurrentJob* job);
    // -> the previous type; switching to the current type changes nothing.
    int ChangeDialogType(int type);
    int GetDialogType() const { return m_nDialogType; }
    void Relayout();
    // 0: the current type.
    void BringToFront(int type);
    void ShowDialog(int command);
    CRefString GetTitle() const;
    void ReleaseViews();

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int IsShown() const { return m_bShown; }
    int GetOkButtonId() const { return m_nOkButtonId; }
    int IsViewShown(int view) const { return m_views[view].bShown; }

private:
    struct VIEW_BAND {
        const int* pControls;  // the band's controls, 0-ended
        int nUpperMarker;      // 0: the client top
        int nLowerMarker;      // 0: the client bottom
        int nTop;              // client y of the band's top in the template
        int nHeight;
        int nY;  // client y the band's controls are at now
        int bShown;
        int bActive;
    };

    void SetView(int view, int shown, int active);
    void SetInkMode(int mode);
    void SetButtons(int okId, int subId);
    void ShowControl(int id, int show, int enable);
    void MoveBand(VIEW_BAND& band, int y);
    int MarkerTop(int id) const;
    void EnableSysCommand(UINT command, UINT state);
    void SetMinimizeBox(int on);

    HWND m_hWnd;
    HINSTANCE m_hModule;
    int m_bShown;
    int m_nDialogType;
    int m_nWidth;
    int m_nHeight;
    int m_nLastStatusNo;
    int m_nOkButtonId;
    int m_nSubButtonId;
    int m_nInkMode;
    int m_nInkShortHeight;
    int m_nInkDetailHeight;
    int m_nSupportKind;  // of the record shown last: the status band's help button needs one
    VIEW_BAND m_views[VIEW_COUNT];
    CRefString m_strLocalName;
    CRefString m_strNetworkName;
    CRefString m_strLastStatusText;
    CPictureCtrl m_statusPicture;
};
