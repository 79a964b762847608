// CTipsView: the tips band. A toggle button (317, an icon button) shows or hides
// the tip row (318 the tip text, 319, 320 the tip's help button). The tips come
// from the resource library as (text, topic) string pairs and rotate every 30
// seconds, remembered across windows in "TipIndex" of the monitoring target.
#pragma once
#include "foundation/RefString.h"
#include "foundation/dialog/IconButton.h"
#include "progress/PairList.h"
#include "window/views/ViewBase.h"

class CTipsView : public CViewBase {
public:
    // The rotation timer of the tip text control (318), every kTipTickMs; a
    // tip stays for kTipTicks ticks.
    static constexpr UINT_PTR TIMER_TIP = 1;
    static constexpr UINT kTipTickMs = 2000;
    static constexpr int kTipTicks = 15;

    CTipsView();
    ~CTipsView() override;

    int Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) override;
    void Release() override;
    int SetActive(int flag) override;
    int SetShown(int flag) override;
    void GetViewSize(int* width, int* height) const override;
    int SetViewStatus(const CStatusObject* record, const CCurrentJob* job) override;
    void DrawItem(WPARAM wParam, LPARAM lParam) override;

    // The tip row, shown with the view or hidden.
    void ShowTipText(int flag);
    int IsTipTextShown() const { return m_bTipTextShown; }
    // Shows the next tip and writes its index to "TipIndex".
    void NextTip();
    // The help topic of the tip shown: "0x" and hexadecimal digits, or decimal.
    // A negative decimal topic comes back as its two's complement: read the
    // result as an int to see it.
    DWORD GetTipTopic() const;
    // The number a topic string stands for, as GetTipTopic reads it.
    static DWORD ParseTipTopic(const char* text);
    void SetSpecialTip(int on);
    // The monitoring target key path the view reads and writes, set before Init.
    // Empty: "TipIndex" is neither read nor written.
    void SetTargetKey(const char* path) { m_strTargetKey = path ? path : ""; }
    int GetTipIndex() const { return m_nIndex; }
    int GetTipCount() const { return m_tips.GetCount(); }

private:
    static LRESULT CALLBACK TipTextProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnTipTimer();
    void ShowTip();
    void StartTimer();
    void StopTimer();
    void ShowTipRow();
    void EnableTipRow();
    void LoadTips(HINSTANCE module);
    void RemoveTipTextSubclass();
    DWORD ReadStoredIndex() const;
    void WriteStoredIndex() const;

    CPairList m_tips;       // (text string ID, topic string ID)
    DWORD m_dwSpecialText;  // the special tip's pair, 0 when there is none
    DWORD m_dwSpecialTopic;
    int m_bSpecialShown;
    int m_nIndex;  // -1 before the first tip
    int m_nCountdown;
    int m_bTipTextShown;
    int m_nShortHeight;  // the band down to the tip text's top
    int m_bTimer;
    int m_bSeenJob;
    DWORD m_dwLastJobId;
    DWORD m_bTimeValid;
    DWORD m_dwTime;
    CRefString m_strTargetKey;
    CIconButton m_toggle;
    HWND m_hTipText;  // 318, subclassed while m_pfnTipTextProc is set
    WNDPROC m_pfnTipTextProc;
};
