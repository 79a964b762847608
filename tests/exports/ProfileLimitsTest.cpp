// Printer strings that cannot be stored or handed to the system whole: a local
// name longer than a target's "Name" can be read back, setup file paths and
// resource library names of MAX_PATH characters or more. Each is refused as a
// profile failure, and the host goes on.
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

TEST_F(ExportsTest, LocalNameMustFitTheTargetsName) {
    const struct {
        size_t length;
        bool fits;
    } cases[] = {
        {259, true}, {260, false}, {261, false}, {600, false}, {5000, false},
    };
    ApplyScenario(PrinterScenario(kReady));
    LoadMonitor();
    for (const auto& c : cases) {
        const std::string name = NameOfLength(c.length);
        const std::string label = std::to_string(c.length) + " characters";
        EXPECT_EQ(c.fits ? 0 : 1, PrReleaseRegistry(name.c_str(), kDriver, kPrinter, kProfile)) << label;
        // Without a setup file only the switches are written, hence 4.
        EXPECT_EQ(c.fits ? 4 : 1, PrSetRegDefaultValue(name.c_str(), kDriver, kPrinter, kProfile, nullptr)) << label;
        EXPECT_EQ(c.fits ? 0 : 1,
                  PrMonitoringStart(0, name.c_str(), kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr))
            << label;
        DWORD mainId = 0, subId = 0;
        EXPECT_EQ(c.fits ? 0 : 1, PrGetChannel(&mainId, &subId)) << label << ": the profile's state";
        EXPECT_EQ(0, PrMonitoringEnd()) << label;

        size_t withName = 0;
        for (const std::string& stored : LocalTargetNames()) withName += stored.compare(0, 20, name, 0, 20) == 0;
        EXPECT_EQ(c.fits ? 1u : 0u, withName) << label << ": targets of this name";
        if (c.fits) {
            char path[MAX_PATH] = "";
            EXPECT_EQ(0, FindTarget(name.c_str(), 0, path)) << label << ": the whole name is found again";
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
