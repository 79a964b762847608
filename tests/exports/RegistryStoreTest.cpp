// PrSetRegDefaultValue, PrReleaseRegistry and PrGetTimerValue against the
// installation keys and the monitoring target of the simulated printer.
#include "tests/exports/ExportsFixture.h"

#include <cstdio>
#include <string>

namespace {

const char kDriverKey[] = "software\\VESKA\\PRW3\\Driver\\VESKA PX-T";

void SetDriverValue(const char* name, const char* value) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_LOCAL_MACHINE, kDriverKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    if (value)
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(strlen(value) + 1));
    else
        RegDeleteValueA(key, name);
    RegCloseKey(key);
}

}  // namespace

TEST_F(ExportsTest, TimerValueFromRegistryText) {
    struct {
        const char* text;
        int interval;
    } cases[] = {
        {"15,30", 15},
        {"7", 7},
        {" 12", 12},
        {"+8", 8},
        {"20s", 20},
        {"2147483647", 2147483647},
        {"0", -1},
        {"soon", -1},
        {",15", -1},
        // Out of range: no interval at all rather than a wrapped or negative one.
        {"-5", -1},
        {"-0", -1},
        {"2147483648", -1},
        {"99999999999999", -1},
        {"4294967306", -1},
    };
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n"));
    LoadMonitor();
    ASSERT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile));
    for (const auto& c : cases) {
        SetDriverValue("LocalMonitoringTimer", c.text);
        int network = 9;
        EXPECT_EQ(c.interval, PrGetTimerValue(0x00000004, &network)) << "\"" << c.text << "\"";
        EXPECT_EQ(0, network) << c.text;
    }
}

TEST_F(ExportsTest, NetworkChannelTriplesTheResourceDefault) {
    // The status channel carries the network bit; no timer value is installed.
    ApplyScenario(
        PrinterScenario("Channel = 0x10000005, 0x8007\n"
                        "Status = @BDC ST\\r\\nST:04;\\f\n"));
    LoadMonitor();
    SetDriverValue("NetworkMonitoringTimer", nullptr);
    ASSERT_EQ(0, PrMonitoringStart(0, kPrinter, kDriver, kPrinter, kProfile, nullptr, "PWRES.DLL", nullptr));
    int network = 9;
    EXPECT_EQ(30, PrGetTimerValue(0x10000005, &network));
    EXPECT_EQ(1, network);
    EXPECT_EQ(0, PrMonitoringEnd());
}

TEST_F(ExportsTest, TimerValueForAChannelThePrinterLacks) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n"));
    LoadMonitor();
    ASSERT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile));
    int network = 9;
    // 0x10010003 is offered, but without the status attribute bit.
    EXPECT_EQ(-1, PrGetTimerValue(0x10010003, &network));
    EXPECT_EQ(9, network) << "the flag is not touched";
    EXPECT_EQ(1, PrReleaseRegistry(kPrinter, "", kPrinter, kProfile)) << "empty driver name";
    EXPECT_EQ(-1, PrGetTimerValue(0x00000004, &network)) << "the profile is not valid now";
}

TEST_F(ExportsTest, DefaultsComeFromTheGivenSetupFile) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n"));
    LoadMonitor();
    // A setup file of the test's own with some of the printer-specific values.
    const char setup[] = "C:\\Printwatch\\Test\\defaults.ini";
    WritePrivateProfileStringA(kProfile, "SoundNotifyEnable", "1", setup);
    WritePrivateProfileStringA(kProfile, "InkNearEndB", "12", setup);
    WritePrivateProfileStringA(kProfile, "ITEMNUM", "2", setup);
    WritePrivateProfileStringA(kProfile, "ITEM012", "1", setup);
    WritePrivateProfileStringA(kProfile, "ITEM501", "0", setup);
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, setup);

    EXPECT_EQ(0, PrSetRegDefaultValue(kPrinter, kDriver, kPrinter, kProfile, setup));
    DWORD value = 99;
    ASSERT_TRUE(ReadTargetDword("SoundNotifyEnable", &value));
    EXPECT_EQ(1u, value);
    ASSERT_TRUE(ReadTargetDword("TrayIconEnable", &value));
    EXPECT_EQ(0u, value) << "a switch missing from the file is written as 0";
    ASSERT_TRUE(ReadTargetDword("InkNearEndB", &value));
    EXPECT_EQ(12u, value);
    EXPECT_FALSE(ReadTargetDword("SlipMax", &value)) << "a value the file lacks is not written";

    // Without a setup file only the three switches are written, and the
    // notification defaults are not.
    EXPECT_EQ(4, PrSetRegDefaultValue(kPrinter, kDriver, kPrinter, kProfile, nullptr));
    ASSERT_TRUE(ReadTargetDword("SoundNotifyEnable", &value));
    EXPECT_EQ(0u, value);
}

TEST_F(ExportsTest, FirstUseCreatesTheTargetThroughThePrinterLibrary) {
    ApplyScenario(PrinterScenario("Status = @BDC ST\\r\\nST:04;\\f\n"));
    LoadMonitor();
    ASSERT_TRUE(TargetKey().empty());
    ASSERT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile));
    std::string key = TargetKey();
    EXPECT_EQ("software\\VESKA\\PRW3\\PRWData\\VKLTarget\\P0000000000000000", key);
    DWORD value = 99;
    ASSERT_TRUE(ReadTargetDword("Setting", &value));
    EXPECT_EQ(0u, value);
    ASSERT_TRUE(ReadTargetDword("Timer", &value));
    EXPECT_EQ(10u, value);
    // VKPRN.DLL called back into PrSetRegDefaultValue without a setup file: the
    // three switches are there, written as 0.
    ASSERT_TRUE(ReadTargetDword("TrayIconSelected", &value)) << "the printer library filled the target";
    EXPECT_EQ(0u, value);
    // A second set-up finds the same target and creates no other.
    ASSERT_EQ(0, PrReleaseRegistry(kPrinter, kDriver, kPrinter, kProfile));
    EXPECT_EQ(key, TargetKey());
}
