// PrGetStatus remembers its monitoring target lookup and its setup file reads
// from call to call. Between two calls the target key is deleted, renamed or
// given another name, another process creates or renames a target ahead of it,
// the user's switches change, the setup file changes: each time the second
// call must store its reply under, and decide its notification from, the
// target that a lookup made afresh finds, exactly as if nothing were remembered.
#include "tests/exports/ExportsFixture.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "prefs/MonitoringTarget.h"
#include "prefs/Notification.h"
#include "prefs/TargetStatus.h"
#include "tests/support/Registry.h"

namespace {

const char kOtherPrinter[] = "PW Other Printer";
// ST 04: status 1, notify item 1, whose switch is the "Notify" value "001".
const char kFirstReply[] = "@BDC ST\r\nST:04;\x0C";
const char kSecondReply[] = "@BDC ST\r\nST:04;RV:7;\x0C";
const int kItem = 1;

std::string Escaped(const char* reply) {
    std::string text;
    for (const char* p = reply; *p; ++p) {
        if (*p == '\r')
            text += "\\r";
        else if (*p == '\n')
            text += "\\n";
        else if (*p == '\x0C')
            text += "\\f";
        else
            text += *p;
    }
    return text;
}

std::string Scenario(const char* reply) { return PrinterScenario("Status = " + Escaped(reply) + "\n"); }

std::string LocalTarget(int serial) {
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s\\P%016d", kTargetRootLocal, serial);
    return path;
}

std::string HKCU(const std::string& path) { return "\"HKCU\\" + path + "\""; }

void MakeNamedTarget(const std::string& path, const char* name) {
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, path, "Name", name)) << path;
}

std::string Bytes(const std::vector<BYTE>& data) { return std::string(data.begin(), data.end()); }

struct CacheCase {
    const char* label;
    // Before the first call, with the printer's target at `ours`.
    std::function<void(const std::string& ours)> before;
    // Between the two calls.
    std::function<void(const std::string& ours)> change;
};

class StatusQueryCacheTest : public ExportsTest {
protected:
    // The target as an uncached lookup finds it now.
    static std::string TargetNow() {
        char path[MAX_PATH] = {0};
        return FindPrinterTarget(kPrinter, "", path) ? std::string(path) : std::string();
    }

    void RunCase(const CacheCase& c) {
        SCOPED_TRACE(c.label);
        ApplyScenario(Scenario(kFirstReply));
        LoadMonitor();
        ASSERT_EQ(0, Start());
        DWORD mainId = 0, subId = 0;
        ASSERT_EQ(0, PrGetChannel(&mainId, &subId));
        // The session made the printer's target at the first serial; it moves
        // to the second, and the first becomes another printer's (the set-up
        // would have purged it as stale before).
        ASSERT_EQ(LocalTarget(0), TargetNow());
        MakeNamedTarget(LocalTarget(1), kPrinter);
        MakeNamedTarget(LocalTarget(0), kOtherPrinter);
        const std::string ours = TargetNow();
        ASSERT_EQ(LocalTarget(1), ours);
        if (c.before) c.before(ours);
        if (HasFatalFailure()) return;
        STATUS_RESULT first = GetStatus();
        ASSERT_EQ(1, first.result);
        ASSERT_EQ(1, first.statusNo);

        c.change(ours);
        if (HasFatalFailure()) return;
        RewriteScenario(Scenario(kSecondReply));
        STATUS_RESULT second = GetStatus();
        ASSERT_EQ(1, second.result);

        const std::string now = TargetNow();
        int sound = -1, notify = -1;
        QueryNotification(kPrinter, "", kItem, &sound, &notify);
        EXPECT_EQ(notify, second.notify) << "target now: " << now;
        EXPECT_EQ(sound, second.sound) << "target now: " << now;
        // Wherever the reply went, it went to the target found now and nowhere else.
        for (int serial = 0; serial < 4; ++serial) {
            const std::string path = LocalTarget(serial);
            std::vector<BYTE> status;
            ReadRegistryValue(HKEY_CURRENT_USER, path, "Status", REG_BINARY, &status);
            if (path == now) {
                EXPECT_EQ(kSecondReply, Bytes(status)) << path;
                EXPECT_EQ(1, ReadRegistryDword(HKEY_CURRENT_USER, path, "ComStatus")) << path;
            } else {
                EXPECT_NE(kSecondReply, Bytes(status)) << path << " is not the target now";
            }
        }
        EXPECT_EQ(0, PrMonitoringEnd());
        FreeLibrary(m_hLibrary);
        m_hLibrary = nullptr;
    }
};

}  // namespace

TEST_F(StatusQueryCacheTest, EachCallSeesTheTargetAsItIsNow) {
    const CacheCase cases[] = {
        {"nothing changes", nullptr, [](const std::string&) {}},
        {"the target key is deleted", nullptr,
         [](const std::string& ours) { DeleteRegistryTree(HKEY_CURRENT_USER, ours); }},
        {"another process deletes the target key", nullptr,
         [](const std::string& ours) { RegInOtherProcess("delete " + HKCU(ours) + " /f"); }},
        {"the target key is renamed (moved to another serial)", nullptr,
         [](const std::string& ours) {
             DeleteRegistryTree(HKEY_CURRENT_USER, ours);
             MakeNamedTarget(LocalTarget(3), kPrinter);
             WriteRegistryDword(HKEY_CURRENT_USER, LocalTarget(3) + "\\Notify", "001", 1);
         }},
        {"the target's Name is changed to another printer", nullptr,
         [](const std::string& ours) {
             RegInOtherProcess("add " + HKCU(ours) + " /v Name /t REG_SZ /d \"" + kOtherPrinter + "\" /f");
         }},
        {"another process gives the target ahead of ours our name", nullptr,
         [](const std::string&) {
             RegInOtherProcess("add " + HKCU(LocalTarget(0)) + " /v Name /t REG_SZ /d \"" + kPrinter + "\" /f");
         }},
        {"another process creates a target ahead of ours",
         [](const std::string&) { DeleteRegistryTree(HKEY_CURRENT_USER, LocalTarget(0)); },
         [](const std::string&) {
             RegInOtherProcess("add " + HKCU(LocalTarget(0)) + " /v Name /t REG_SZ /d \"" + kPrinter + "\" /f");
         }},
        {"another process turns the item's switch on", nullptr,
         [](const std::string& ours) {
             RegInOtherProcess("add " + HKCU(ours + "\\Notify") + " /v 001 /t REG_DWORD /d 1 /f");
         }},
        {"the switches are turned off",
         [](const std::string& ours) {
             WriteRegistryDword(HKEY_CURRENT_USER, ours + "\\Notify", "001", 1);
             WriteRegistryDword(HKEY_CURRENT_USER, ours, "SoundNotifyEnable", 1);
         },
         [](const std::string& ours) {
             WriteRegistryDword(HKEY_CURRENT_USER, ours + "\\Notify", "001", 0);
             WriteRegistryDword(HKEY_CURRENT_USER, ours, "SoundNotifyEnable", 0);
         }},
        {"the sound switch is turned on",
         [](const std::string& ours) { WriteRegistryDword(HKEY_CURRENT_USER, ours + "\\Notify", "001", 1); },
         [](const std::string& ours) { WriteRegistryDword(HKEY_CURRENT_USER, ours, "SoundNotifyEnable", 1); }},
        {"the Notify subkey is deleted",
         [](const std::string& ours) { WriteRegistryDword(HKEY_CURRENT_USER, ours + "\\Notify", "001", 1); },
         [](const std::string& ours) { DeleteRegistryTree(HKEY_CURRENT_USER, ours + "\\Notify"); }},
        {"another process creates the Notify subkey",
         [](const std::string& ours) { DeleteRegistryTree(HKEY_CURRENT_USER, ours + "\\Notify"); },
         [](const std::string& ours) {
             RegInOtherProcess("add " + HKCU(ours + "\\Notify") + " /v 001 /t REG_DWORD /d 1 /f");
         }},
    };
    for (const CacheCase& c : cases) {
        RunCase(c);
        if (HasFatalFailure()) return;
    }
}
