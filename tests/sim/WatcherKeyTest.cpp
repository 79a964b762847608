// The simulated library's watcher and the machine-wide scenario key: with the
// scenario named by the registry (as simworld apply names it), the watcher
// sleeps without a bound while nothing is due, so a change of the key must
// wake it.
#include <gtest/gtest.h>

#include <string>

#include "tests/sim/SimTestSupport.h"
#include "tests/support/Wait.h"

namespace {

const char kClassName[] = "SimWatcherKeyTestWindow";
const char kRoot[] = "C:\\Printwatch\\WatchKey\\";
const char kFirstDir[] = "C:\\Printwatch\\WatchKey\\First\\";
const char kSecondDir[] = "C:\\Printwatch\\WatchKey\\Second\\";

LPARAM g_statusHandle = 0;

LRESULT CALLBACK TestWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_ZBAPI_STATUS) {
        g_statusHandle = lParam;
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

std::string Scenario(const char* status) {
    return std::string("[World]\nSetupDir = ") + kRoot + "Setup\\\n[Printer]\nName = Key PX-700\n" +
           "Channel = 0x00000004, 0x0007\nStatus = " + status + "\n";
}

bool SetScenarioValue(const std::string& path) {
    HKEY raw = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, SIM_REGISTRY_KEY, 0, KEY_SET_VALUE, &raw) != ERROR_SUCCESS) return false;
    CRegKeyHandle key(raw);
    return RegSetValueExA(key.Get(), SIM_REGISTRY_VALUE, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                          static_cast<DWORD>(path.size() + 1)) == ERROR_SUCCESS;
}

class WatcherKey : public ::testing::Test {
protected:
    void SetUp() override {
        SetEnvironmentVariableA(SIM_SCENARIO_ENV, nullptr);  // the registry names the scenario
        for (const char* dir : {"C:\\Printwatch", kRoot, kFirstDir, kSecondDir}) CreateDirectoryA(dir, nullptr);
        m_first = std::string(kFirstDir) + "key.scn";
        m_second = std::string(kSecondDir) + "key.scn";
        ASSERT_EQ(0, SimWriteScenario(m_first.c_str(), Scenario("one").c_str())) << SimLastError();
        ASSERT_EQ(0, SimWriteScenario(m_second.c_str(), Scenario("two").c_str())) << SimLastError();
        ASSERT_EQ(0, SimApplyWorld(m_first.c_str())) << SimLastError();

        WNDCLASSA wc = {};
        wc.lpfnWndProc = TestWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);
        m_window.Reset(CreateWindowExA(0, kClassName, "key", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                       GetModuleHandleA(nullptr), nullptr));
        ASSERT_TRUE(m_window.IsValid());
        ASSERT_TRUE(m_zb.IsComplete());
        ASSERT_EQ(0, m_zb.Initialize());
        m_initialized = true;
        m_handle = m_zb.OpenChannel(1, "Key PX-700", 0x00000004);
        ASSERT_GT(m_handle, 0);
        DWORD value = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(m_window.Get()));
        ASSERT_EQ(0, m_zb.SetOption(m_handle, ZB_OPTION_STATUS_WINDOW, &value));
    }
    void TearDown() override {
        if (m_initialized) m_zb.Release();
        SimClearWorld();
        for (const std::string& path : {m_first, m_second}) {
            DeleteFileA(path.c_str());
            DeleteFileA(SimCommandLogPath(path.c_str()).c_str());
        }
        for (const char* dir : {kSecondDir, kFirstDir, kRoot}) RemoveDirectoryA(dir);
    }

    bool Notified(DWORD ms) {
        return PumpMessagesUntil([&] { return g_statusHandle == m_handle; }, ms);
    }

    std::string m_first, m_second;
    CWindowHandle m_window;
    CZbapi m_zb;
    bool m_initialized = false;
    int m_handle = 0;
};

TEST_F(WatcherKey, AChangeOfTheScenarioKeyWakesTheSleepingWatcher) {
    const struct {
        const char* pszLabel;
        bool bClear;  // the world cleared (the value deleted), else the value names the second file
        int nStatus;  // what ZBGetStatus then gives: the length of "two", or no printer without a scenario
    } kCases[] = {
        {"the key names a file in another directory", false, 3},
        {"the key's value deleted", true, ZBR_NO_PRINTER},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pszLabel);
        ASSERT_EQ(0, SimApplyWorld(m_first.c_str())) << SimLastError();
        char buffer[16] = {};
        int size = sizeof buffer;
        ASSERT_EQ(3, m_zb.GetStatus(m_handle, buffer, &size)) << "the first file's status";
        // What the watcher posted for the apply, then a quiet spell for its looks to end.
        PumpFor(500);
        g_statusHandle = 0;
        if (c.bClear) {
            ASSERT_EQ(0, SimClearWorld()) << SimLastError();
        } else {
            ASSERT_TRUE(SetScenarioValue(m_second));
        }
        // Well within the 5 s that the watcher once looked at the latest.
        EXPECT_TRUE(Notified(2000)) << "the watcher slept through the change";
        size = sizeof buffer;
        EXPECT_EQ(c.nStatus, m_zb.GetStatus(m_handle, buffer, &size));
        if (c.nStatus > 0) {
            EXPECT_STREQ("two", buffer);
        }
    }
}

}  // namespace
