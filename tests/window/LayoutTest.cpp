// The status window's layouts at the display's resolution: the program runs in
// the main prefix at 96 DPI and in the keyboard tests' prefix at 120, 144 and
// 192 DPI (tests/window/at-dpi.sh; PW_EXPECTED_DPI says which). In every
// layout of every state no two visible controls overlap, no text is wider than
// its control, each picture, icon and ink mark has its 96-DPI size scaled for
// the resolution, and every visible control has a name. The window is the real template 102 driven through its
// view switcher, as the status window drives it (the screenshots' states).
#include <gtest/gtest.h>

#include <commctrl.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "controls/ControlClasses.h"
#include "controls/ControlCodes.h"
#include "controls/InkMeter.h"
#include "controls/InkMeterModel.h"
#include "foundation/AppContext.h"
#include "foundation/DisplayDpi.h"
#include "foundation/Handle.h"
#include "prefs/PreferenceDialog.h"
#include "resources/ArtDpiIds.h"
#include "resources/DetailIds.h"
#include "resources/PreferenceIds.h"
#include "status/DialogCondition.h"
#include "tests/support/ControlNames.h"
#include "tools/screenshots/PreferenceProfile.h"
#include "tools/screenshots/ScreenshotStates.h"
#include "tools/screenshots/ViewDialog.h"
#include "window/DialogView.h"

namespace {

const char kLocalName[] = "VESKA PX-700";
const char kProfileName[] = "PX-700";
const DWORD kSettleMs = 100;

// Dispatches what is waiting, timers aside (blinking and animation stay put).
void Settle(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message != WM_TIMER && msg.message != 0x0118) DispatchMessageA(&msg);
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

// The status window's state in one layout, made as the window makes it.
class CLayout {
public:
    CLayout(HINSTANCE resources, const SCREENSHOT_STATE& state, int type) : m_resources(resources) {
        RegisterControlClasses(resources);
        m_hwnd = CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_DETAIL), nullptr, ViewDialogProc,
                                    reinterpret_cast<LPARAM>(&m_view));
        if (!m_hwnd) return;
        m_view.SetPrinterNames(kLocalName, kLocalName);
        if (!m_view.InitViews(m_hwnd, resources, "", kProfileName)) return;
        m_bInit = true;
        std::unique_ptr<CStatusObject> record = MakeStateRecord(state);
        CCurrentJob job;
        const PROGRESS_INFO info = MakeStateJob(state);
        if (info.dwJobId) job.SetRecord(info);
        SetWindowPos(m_hwnd, nullptr, 8, 8, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
        m_view.ShowDialog(SW_HIDE);
        m_view.SetViewStatus(record.get(), &job);
        m_view.ChangeDialogType(type);
        m_view.ShowDialog(SW_SHOW);
        m_view.SetViewStatus(record.get(), &job);
        Settle(kSettleMs);
        UpdateWindow(m_hwnd);
        RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Settle(kSettleMs);
    }
    ~CLayout() {
        if (m_bInit) m_view.ReleaseViews();
        if (m_hwnd) DestroyWindow(m_hwnd);
        Settle(0);
        UnregisterControlClasses(m_resources);
    }
    HWND Window() const { return m_bInit ? m_hwnd : nullptr; }

private:
    HINSTANCE m_resources;
    CDialogView m_view;
    HWND m_hwnd = nullptr;
    bool m_bInit = false;
};

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_resources.Reset(LoadLibraryA("PWRES.DLL"));
        ASSERT_TRUE(m_resources) << "PWRES.DLL";
        SetResourceInstance(m_resources.Get());
        const char* expected = std::getenv("PW_EXPECTED_DPI");
        m_dpi = GetDisplayDpi();
        if (expected) {
            ASSERT_EQ(std::atoi(expected), m_dpi) << "the prefix's display resolution";
        }
    }
    void TearDown() override { SetResourceInstance(nullptr); }

    int Scaled(int pixels) const { return ScaleForDpi(pixels, m_dpi); }

    // No two visible controls of the window overlap.
    static void ExpectNoOverlaps(HWND window) {
        std::vector<HWND> shown;
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (IsWindowVisible(child) && !IsEtchedLine(child)) shown.push_back(child);
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                RECT a, b, both;
                GetWindowRect(shown[i], &a);
                GetWindowRect(shown[j], &b);
                EXPECT_FALSE(IntersectRect(&both, &a, &b))
                    << DescribeControl(shown[i]) << " and " << DescribeControl(shown[j]) << " overlap";
            }
        }
    }

    // Every visible text fits its control: a one-line text its width, a text
    // that wraps its height. Buttons keep room for their frame.
    static void ExpectTextsFit(HWND window) {
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (!IsWindowVisible(child)) continue;
            const std::string cls = WindowClassOf(child);
            const LONG style = GetWindowLongA(child, GWL_STYLE);
            const bool button = cls == "Button";
            const bool textStatic =
                cls == "Static" && ((style & SS_TYPEMASK) <= SS_RIGHT || (style & SS_TYPEMASK) == SS_LEFTNOWORDWRAP);
            if (!button && !textStatic) continue;
            if (button && (style & BS_TYPEMASK) == BS_OWNERDRAW) continue;  // draws its own caption
            const std::string text = WindowTextOf(child);
            if (text.empty()) continue;
            RECT client = {};
            GetClientRect(child, &client);
            HDC dc = GetDC(child);
            HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)));
            TEXTMETRICA metrics = {};
            GetTextMetricsA(dc, &metrics);
            const int margin = button ? 2 * GetSystemMetrics(SM_CXEDGE) + 2 : 0;
            const int width = client.right - margin;
            const bool wraps =
                textStatic && (style & SS_TYPEMASK) != SS_LEFTNOWORDWRAP && client.bottom >= 2 * metrics.tmHeight;
            RECT need = {0, 0, width, 0};
            const UINT prefix = (style & SS_NOPREFIX) && !button ? DT_NOPREFIX : 0;
            DrawTextA(dc, text.c_str(), -1, &need, DT_CALCRECT | prefix | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
            SelectObject(dc, old);
            ReleaseDC(child, dc);
            if (wraps) {
                EXPECT_LE(need.bottom, client.bottom)
                    << DescribeControl(child) << " \"" << text << "\" is cut off below";
            } else {
                EXPECT_LE(need.right, width)
                    << DescribeControl(child) << " \"" << text << "\" is wider than its control";
            }
        }
    }

    // The pictures and icons take their 96-DPI sizes scaled.
    void ExpectPicturesScaled(HWND window) const {
        const struct {
            int id;
            int width, height;
        } pictures[] = {{IDC_STATUS_PICTURE, 75, 60}, {IDC_PROGRESS_PICTURE, 100, 85}};
        for (const auto& p : pictures) {
            HWND picture = GetDlgItem(window, p.id);
            if (!picture || !IsWindowVisible(picture)) continue;
            RECT client = {};
            GetClientRect(picture, &client);
            EXPECT_EQ(Scaled(p.width), client.right) << "picture " << p.id << " width";
            EXPECT_EQ(Scaled(p.height), client.bottom) << "picture " << p.id << " height";
        }
        HWND icon = GetDlgItem(window, IDC_STATUS_ICON);
        if (icon && IsWindowVisible(icon)) {
            HICON shown = reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0));
            ICONINFO info = {};
            ASSERT_TRUE(shown && GetIconInfo(shown, &info)) << "the status icon";
            BITMAP bitmap = {};
            GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
            if (info.hbmColor) DeleteObject(info.hbmColor);
            if (info.hbmMask) DeleteObject(info.hbmMask);
            EXPECT_EQ(Scaled(32), bitmap.bmWidth) << "the status icon";
        }
    }

    CModule m_resources;
    int m_dpi = kBaseDpi;
};

// The preferences dialog of a printer set up for it as for its screenshot:
// sounds on, the tray icon on, four notification items.
const char kPrefsProfile[] = "PWLAYOUT";
const char kPrefsPrinter[] = "Layout Printer";

// The check runs on the dialog's own thread, from a thread timer its modal
// loop dispatches; then the dialog is cancelled.
std::function<void(HWND)>* g_prefsCheck = nullptr;
HWND g_prefsDialog = nullptr;

BOOL CALLBACK FindPrefsDialog(HWND hwnd, LPARAM) {
    char title[MAX_PATH] = "";
    GetWindowTextA(hwnd, title, sizeof title);
    if (!IsWindowVisible(hwnd) || !std::strstr(title, kPrefsPrinter)) return TRUE;
    g_prefsDialog = hwnd;
    return FALSE;
}

void CALLBACK CheckPrefsDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    g_prefsDialog = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindPrefsDialog, 0);
    if (!g_prefsDialog) return;
    KillTimer(nullptr, timer);
    if (g_prefsCheck) (*g_prefsCheck)(g_prefsDialog);
    PostMessageA(g_prefsDialog, WM_COMMAND, IDCANCEL, 0);
}

}  // namespace

TEST_F(LayoutTest, EveryLayoutOfEveryStateFitsTheResolution) {
    const int types[] = {DIALOG_TYPE_POPUP, DIALOG_TYPE_DETAIL, DIALOG_TYPE_PROGRESS};
    const int bits[] = {SHOT_POPUP, SHOT_DETAIL, SHOT_PROGRESS};
    for (int i = 0; i < ScreenshotStateCount(); ++i) {
        const SCREENSHOT_STATE& state = ScreenshotState(i);
        for (int t = 0; t < 3; ++t) {
            if (!(state.nTypes & bits[t])) continue;
            SCOPED_TRACE(std::string(state.pszName) + "-" + DialogTypeName(types[t]) + " at " + std::to_string(m_dpi) +
                         " DPI");
            CLayout layout(m_resources.Get(), state, types[t]);
            ASSERT_NE(nullptr, layout.Window());
            ExpectNoOverlaps(layout.Window());
            ExpectTextsFit(layout.Window());
            ExpectPicturesScaled(layout.Window());
            // What a screen reader finds in the layout (the progress bar and
            // picture among them).
            EXPECT_EQ(std::vector<std::string>(), UnnamedVisibleControls(layout.Window()));
        }
    }
}

// The warning mark comes from the set drawn for the next resolution at or above
// the display's, at its 96-DPI size (32, 24, 16 or 12 pixels) scaled for the
// display.
TEST_F(LayoutTest, InkWarningMarksComeInTheSizesOfTheResolution) {
    for (int i = 0; i < ScreenshotStateCount(); ++i) {
        const SCREENSHOT_STATE& state = ScreenshotState(i);
        if (std::string(state.pszName) != "black-ink-low") continue;
        CLayout layout(m_resources.Get(), state, DIALOG_TYPE_DETAIL);
        ASSERT_NE(nullptr, layout.Window());
        const INKMETER_RECORD* record = InkMeterRecordOf(GetDlgItem(layout.Window(), IDC_BLACK_METER));
        ASSERT_NE(nullptr, record);
        ASSERT_GT(record->nMarkSize, 0) << "no mark drawn";
        const int artDpi = ArtDpiFor(m_dpi);
        const int base = static_cast<int>(ArtIdFor(kInkNearEndBitmapBase, artDpi));
        const int variant = (record->nMarkBitmapId - base) / kInkMarkVariantStep;
        EXPECT_EQ(base + variant * kInkMarkVariantStep, record->nMarkBitmapId) << "the mark of the resolution's set";
        ASSERT_TRUE(variant >= 0 && variant < kInkMarkVariants);
        const int sizes[kInkMarkVariants] = {32, 24, 16, 12};
        EXPECT_EQ(ScaleForDpi(sizes[variant], m_dpi), record->nMarkSize);
        return;
    }
    FAIL() << "no black-ink-low state";
}

TEST_F(LayoutTest, PreferencesDialogFitsTheResolution) {
    const std::string setupFile = SetUpPreferenceProfile(kPrefsProfile, "layout-prefs.ini");
    ASSERT_FALSE(setupFile.empty()) << "the setup file written and registered";

    bool checked = false;
    std::function<void(HWND)> check = [&](HWND dialog) {
        checked = true;
        ExpectNoOverlaps(dialog);
        ExpectTextsFit(dialog);
        EXPECT_EQ(std::vector<std::string>(), UnnamedVisibleControls(dialog));
        // The notification list's check images: 16 pixels scaled.
        HIMAGELIST checks = reinterpret_cast<HIMAGELIST>(
            SendMessageA(GetDlgItem(dialog, IDC_NOTIFY_LIST), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
        ASSERT_NE(nullptr, checks) << "the check images";
        EXPECT_EQ(2, ImageList_GetImageCount(checks)) << "the check images";
        int cx = 0, cy = 0;
        ImageList_GetIconSize(checks, &cx, &cy);
        EXPECT_EQ(Scaled(16), cx) << "the check images";
        EXPECT_EQ(Scaled(16), cy) << "the check images";
        // The tray icon preview: its 96-DPI bitmap's size scaled.
        HWND preview = GetDlgItem(dialog, IDC_TRAY_PREVIEW);
        HBITMAP shown = reinterpret_cast<HBITMAP>(SendMessageA(preview, STM_GETIMAGE, IMAGE_BITMAP, 0));
        BITMAP bitmap = {};
        ASSERT_TRUE(shown && GetObjectA(shown, sizeof bitmap, &bitmap)) << "the tray preview";
        EXPECT_EQ(Scaled(110), bitmap.bmWidth) << "the tray preview";
        EXPECT_EQ(Scaled(26), bitmap.bmHeight) << "the tray preview";
    };
    g_prefsCheck = &check;
    {
        CPreferenceDialog dialog("PWRES.DLL", kPrefsProfile);
        ASSERT_TRUE(dialog.IsReady());
        dialog.SetPrinterNames(kPrefsPrinter, kPrefsPrinter);
        SetTimer(nullptr, 0, 200, CheckPrefsDialog);
        dialog.DoModal();
    }
    g_prefsCheck = nullptr;
    RemovePreferenceProfile(kPrefsProfile, setupFile);
    EXPECT_TRUE(checked) << "the dialog did not come";
}
