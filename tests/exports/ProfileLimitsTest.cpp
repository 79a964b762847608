// Printer strings of every length: long printer names go as far as the buffers
// they meet take them; setup file paths and resource library names of MAX_PATH
// characters or more are refused as a profile failure, and the host goes on.
#include "tests/exports/ExportsFixture.h"

#include "prefs/MonitoringTarget.h"

#include <string>

namespace {

const char kReady[] = "Status = @BDC ST\\r\\nST:04;\\f\n";

// A path of exactly `length` characters: below the test directory in folders of
// ten characters, as a caller might pass a deep path, or a bare file name, which
// the system's INI reader puts after the Windows directory.
std::string PathOfLength(size_t length, bool bare) {
    std::string path = bare ? "" : "C:\\Printwatch\\Test\\";
    while (!bare && path.size() + 11 < length) path += "folder-01\\";
    path.append(length - path.size() - 4, 'x');
    return path + ".ini";
}

// A printer name of `length` characters that no other case shares a prefix with.
std::string NameOfLength(size_t length) {
    std::string name = "PW Long " + std::to_string(length) + " ";
    name.append(length - name.size(), 'n');
    return name;
}

// Names of every local target, in enumeration order.
std::vector<std::string> LocalTargetNames() {
    std::vector<std::string> names;
    HKEY root = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTargetRootLocal, 0, KEY_READ, &root) != ERROR_SUCCESS) return names;
    char subkey[MAX_PATH];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof(subkey);
        if (RegEnumKeyExA(root, i, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        std::vector<char> value(8192, '\0');
        DWORD size = static_cast<DWORD>(value.size() - 1);
        HKEY target = nullptr;
        if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &target) == ERROR_SUCCESS) {
            if (RegQueryValueExA(target, "Name", nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size) ==
                ERROR_SUCCESS)
                names.push_back(value.data());
            RegCloseKey(target);
        }
    }
    RegCloseKey(root);
    return names;
}

}  // namespace

// Long printer names through every export, for a plain local name, a printer
// connection (\\server\share as the local name) and a long network name beside
// a short local one. A local name of up to 1024 characters sets the profile up,
// so the session, the status read and the polling interval work with it; from
// MAX_PATH characters on it has no monitoring target, and none is made for it
// on any call; the preferences dialog, whose buffers are MAX_PATH bytes,
// refuses it, and so it does a network name of that length; the status window
// refuses names longer than the window table's second table takes (520).
TEST_F(ExportsTest, LongPrinterNamesGoAsFarAsTheirBuffersTakeThem) {
    enum Kind {
        LOCAL,
        CONNECTION,
        NETWORK
    };
    const char* const kKindNames[] = {"local name", "printer connection", "network name"};
    const size_t kLengths[] = {259, 260, 261, 300, 600, 1024, 1025, 5000};
    ApplyScenario(PrinterScenario(kReady));
    LoadMonitor();
    PFN_PrStartView PrStartView = nullptr;
    PFN_PrStartPreference PrStartPreference = nullptr;
    ASSERT_TRUE(ResolveExport(m_hLibrary, "PrStartView", &PrStartView));
    ASSERT_TRUE(ResolveExport(m_hLibrary, "PrStartPreference", &PrStartPreference));

    for (Kind kind : {LOCAL, CONNECTION, NETWORK}) {
        for (size_t length : kLengths) {
            const std::string server = "\\\\printsrv\\";
            const std::string name =
                kind == CONNECTION ? server + NameOfLength(length - server.size()) : NameOfLength(length);
            ASSERT_EQ(length, name.size());
            const std::string local = kind == NETWORK ? kPrinter : name;
            const std::string network = kind == LOCAL ? kPrinter : name;
            const std::string label = std::to_string(length) + " characters, " + kKindNames[kind];
            const bool profile = local.size() <= 1024;
            const bool target = local.size() < MAX_PATH;
            const bool window = local.size() <= 520;

            EXPECT_EQ(profile ? 0 : 1, PrReleaseRegistry(local.c_str(), kDriver, network.c_str(), kProfile)) << label;
            // Without a setup file only the switches are written, hence 4; no
            // target, nothing to write them into.
            EXPECT_EQ(target && profile ? 4 : 1,
                      PrSetRegDefaultValue(local.c_str(), kDriver, network.c_str(), kProfile, nullptr))
                << label;
            EXPECT_EQ(profile ? 0 : 1, PrMonitoringStart(0, local.c_str(), kDriver, network.c_str(), kProfile, nullptr,
                                                         "PWRES.DLL", nullptr))
                << label;
            DWORD mainId = 0, subId = 0;
            EXPECT_EQ(profile ? 0 : 1, PrGetChannel(&mainId, &subId)) << label << ": the profile's state";
            int size = 0;
            EXPECT_EQ(1, PrGetDeviceID(nullptr, &size)) << label << ": a size query";
            STATUS_RESULT r = GetStatus();
            EXPECT_EQ(1, r.result) << label;
            EXPECT_EQ(profile, r.statusNo != -7) << label << ": a record made (" << r.statusNo << ")";
            int bytes = 0;
            void* data = nullptr;
            EXPECT_EQ(profile ? 0 : 1, PrSendPrinterData(0, &bytes, &data)) << label << ": a session";
            EXPECT_EQ(profile ? 0 : 1, PrGetPrinterData(0, &bytes, &data)) << label;
            EXPECT_EQ(0, PrReleasePrinterData(&data)) << label;
            int networkFlag = -1;
            const int interval = PrGetTimerValue(mainId ? mainId : 4, &networkFlag);
            if (profile)
                EXPECT_GT(interval, 0) << label;
            else
                EXPECT_EQ(-1, interval) << label;
            EXPECT_EQ(0, PrMonitoringEnd()) << label;
            // Refusals come before any window; a name the window takes is
            // tried through the status window's tests.
            if (!profile || !window) {
                EXPECT_EQ(1, PrStartView(2, local.c_str(), kDriver, network.c_str(), kProfile, nullptr, "PWRES.DLL",
                                         nullptr, 0))
                    << label;
            }
            if (local.size() >= MAX_PATH || network.size() >= MAX_PATH) {
                EXPECT_EQ(1, PrStartPreference(local.c_str(), kDriver, network.c_str(), kProfile, nullptr, "PWRES.DLL"))
                    << label;
            }

            // A second round of calls makes no target either.
            PrReleaseRegistry(local.c_str(), kDriver, network.c_str(), kProfile);
            size_t withName = 0;
            for (const std::string& stored : LocalTargetNames()) withName += stored.compare(0, 30, local, 0, 30) == 0;
            EXPECT_EQ(target ? 1u : 0u, withName) << label << ": targets of this name";
            if (target) {
                char path[MAX_PATH] = "";
                EXPECT_EQ(0, FindTarget(local.c_str(), 0, path)) << label << ": the whole name is found again";
            }
        }
    }
    // The printer of the scenario still works after all that.
    ASSERT_EQ(0, Start());
    DWORD mainId = 0, subId = 0;
    EXPECT_EQ(0, PrGetChannel(&mainId, &subId));
    EXPECT_EQ(1, GetStatus().statusNo);
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, SetupFileAndResourceLibraryMustFitMaxPath) {
    const struct {
        size_t length;
        bool bare;
        bool fits;
    } cases[] = {
        {259, false, true},  {259, true, true},  {260, false, false},  {260, true, false},
        {600, false, false}, {600, true, false}, {5000, false, false}, {5000, true, false},
    };
    ApplyScenario(PrinterScenario(kReady));
    LoadMonitor();
    for (const auto& c : cases) {
        const std::string path = PathOfLength(c.length, c.bare);
        const std::string label = std::to_string(c.length) + " characters" + (c.bare ? ", a bare name" : "");
        ASSERT_EQ(c.length, path.size());
        // The file does not exist: the defaults are the switches only, and no
        // notification defaults can be copied.
        EXPECT_EQ(c.fits ? 4 : 1, PrSetRegDefaultValue(kPrinter, kDriver, kPrinter, kProfile, path.c_str()))
            << label << ": setup file";
        EXPECT_EQ(c.fits ? 0 : 1,
                  PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, path.c_str(), "PWRES.DLL", nullptr))
            << label << ": setup file";
        EXPECT_EQ(c.fits ? 0 : 1,
                  PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, path.c_str(), nullptr))
            << label << ": resource library";
        STATUS_RESULT r = GetStatus();
        EXPECT_EQ(1, r.result) << label;
        EXPECT_EQ(c.fits ? 0 : -7, r.statusNo)
            << label << ": without channels the end record, with a bad profile nothing";
        EXPECT_EQ(0, PrMonitoringEnd()) << label;
        EXPECT_EQ(0, PrMonitoringEnd()) << label;
    }
    EXPECT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile)) << "a sound profile after all that";
}
