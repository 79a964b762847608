// CSupportView: the support band's one button (386), which opens the printer's
// support page. CDialogView sets whether HTML help can be opened (the button is
// enabled) and whether a support target exists (the button is shown).
#pragma once
#include "window/views/ViewBase.h"

class CSupportView : public CViewBase {
public:
    CSupportView();
    ~CSupportView() override;

    int Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) override;
    int SetActive(int flag) override;
    int SetShown(int flag) override;
    int SetViewStatus(const CStatusObject* record, const CCurrentJob* job) override;

    void SetHtmlAvailable(int flag) { m_bHtmlAvailable = flag; }
    void SetSupportTarget(int flag) { m_bSupportTarget = flag; }
    int IsHtmlAvailable() const { return m_bHtmlAvailable; }
    int HasSupportTarget() const { return m_bSupportTarget; }

private:
    int m_bHtmlAvailable;
    int m_bSupportTarget;
};
