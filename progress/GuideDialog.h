// CGuideDialog: a step-by-step guide of the resource library (text and
// pictures per page, back and next buttons), opened by the status window's help
// button when the status offers a built-in guide. The guide's format is
// CGuideReader's; a guide that cannot be loaded or read ends the dialog at once.
#pragma once
#include <windows.h>

#include "foundation/dialog/ModelessDialog.h"
#include "foundation/dialog/PictureCtrl.h"
#include "progress/GuideReader.h"

class CGuideDialog : public CModelessDialog {
public:
    CGuideDialog();
    ~CGuideDialog() override;

    int DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Binds the picture area and keeps the buttons' handles.
    void OnAttach(HWND hwnd) override;
    // Runs the guide of the resource (of the template's module). -> 1 always.
    virtual int Start(HRSRC guide);
    virtual void End();

    int GetPageIndex() const { return m_nPage; }
    const CPictureCtrl& GetPicture() const { return m_picture; }

protected:
    virtual int OnInitDialog();

private:
    // -> true when the page gave a button the focus.
    bool ShowPage();
    void ShowPictures(const GUIDE_PAGE& page);
    bool ApplyFlags(WORD flags);
    void SetDefaultButton(HWND button);

    CPictureCtrl m_picture;
    HWND m_hCloseBtn;
    HWND m_hBackBtn;
    HWND m_hNextBtn;
    HWND m_hFinishBtn;
    HRSRC m_hGuide;
    CGuideReader m_guide;  // the page count, the caption and the page records, in place
    int m_nPage;
    int m_bEnded;
};

// The status window's entry: runs the guide of the resource. -> 1.
int RunGuideDialog(HRSRC guide);
