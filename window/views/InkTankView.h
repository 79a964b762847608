// CInkTankView: the ink band. The black (314) and colour (315) ink meters of the
// "VKInkMeterLIB" class, their labels, the ink label of the short modes (311),
// and in the detail mode the ink information button (30600, with 30602) and the
// "IR:" text (30601). Constructing the view registers the meter and track bar
// classes under the resource library; Release unregisters them, and the
// destructor does so when Release could not (a class cannot go while windows of
// it live), so that no class outlives the window.
#pragma once
#include "foundation/RefString.h"
#include "window/views/ViewBase.h"

enum {
    INK_MODE_SHORT = 1,   // popup and progress
    INK_MODE_DETAIL = 2,  // with the ink information row
    INK_MODE_HIDDEN = 3,  // the hidden progress layout
};

// The block sent with the meters' level codes: the ink count, then black and the
// six colours in percent.
struct INK_LEVEL_BLOCK {
    int nCount;  // always 7
    int nLevel[7];
};

class CInkTankView : public CViewBase {
public:
    // module: the resource library, under which the control classes are registered.
    explicit CInkTankView(HINSTANCE module = nullptr);
    ~CInkTankView() override;

    int Init(HWND hwnd, HINSTANCE module, const char* setupFile, const char* profileName) override;
    void Release() override;
    int SetActive(int flag) override;
    int SetShown(int flag) override;
    void GetViewSize(int* width, int* height) const override;
    int SetViewStatus(const CStatusObject* record, const CCurrentJob* job) override;

    // -> 0 when the mode is already set (and not 0), else 1.
    int SetViewMode(int mode);
    int GetViewMode() const { return m_nMode; }
    // The two values of an "IR:" reply; -1 means none.
    void SetIRValues(int first, int second);
    const INK_LEVEL_BLOCK& GetLevels() const { return m_levels; }
    // Whether the meter classes are still registered on the view's behalf.
    int IsRegistered() const { return m_bRegistered; }

private:
    void ResetLevels();
    // No usable reply: the levels reset, meters, labels and the "IR:" text off.
    void DisableAll();
    int InkLabel() const;
    void SendCode(int meter, int code, const void* block) const;
    void UnregisterClasses();

    int m_nMode;
    int m_nShortHeight;   // band down to 381
    int m_nDetailHeight;  // band down to 30603
    int m_bRegistered;
    HINSTANCE m_hClassModule;
    INK_LEVEL_BLOCK m_levels;
    // Whether the last status showed the seven inks (its label enabled), -1
    // before any: a change to a short mode gives "Ink levels" the same state.
    int m_nInksShown;
};
