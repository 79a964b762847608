// CProgressView: the progress band of the job being printed. Document name
// (300), page counters (301), remaining time (302), an animated picture (304),
// the progress bar (305), the print settings (306) and the job's stop (308) and
// pause (309) buttons.
#pragma once
#include "foundation/RefString.h"
#include "foundation/dialog/BarCtrl.h"
#include "foundation/dialog/FittedText.h"
#include "foundation/dialog/PictureCtrl.h"
#include "window/CurrentJob.h"
#include "window/views/ViewBase.h"

class CProgressView : public CViewBase {
public:
    CProgressView();
    ~CProgressView() override;

    int Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) override;
    void Release() override;
    int SetActive(int flag) override;
    int SetShown(int flag) override;
    int SetViewStatus(const CStatusObject* record, const CCurrentJob* job) override;

    // The printer names the paper names are asked with: the local name as the
    // device and the network name as the port.
    void SetPrinterNames(const char* localName, const char* networkName);
    // For 308 and 309: bit 0 enabled, bit 1 visible.
    int GetControlState(int id) const;
    void SetControlState(int id, int state);
    const PROGRESS_INFO& GetShownJob() const { return m_job; }

private:
    // The steps of SetViewStatus, from the job copied into m_job.
    void ShowSettings();
    void ShowTime();
    void ShowProgress();
    void ShowPauseState();
    // The driver's name of the paper code, or string 1502.
    CRefString PaperName(WORD code) const;
    // A string of the resource module.
    CRefString LoadText(UINT id) const;

    PROGRESS_INFO m_job;
    int m_bUpdated;  // 1 after the first update
    DWORD m_dwLastJobId;
    WORD m_wLastSettings[3];
    int m_bSettingsShown;
    CRefString m_strLocalName;
    CRefString m_strNetworkName;
    CPictureCtrl m_picture;
    CFittedLabel m_documentLabel;  // 300
    CBarCtrl m_bar;
};

// The media name's string ID for the second print settings code.
int MediaNameId(WORD code);
