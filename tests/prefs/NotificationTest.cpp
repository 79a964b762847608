// The notification decision and the list of items the user can switch.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "prefs/Notification.h"
#include "prefs/TargetStatus.h"
#include "prefs/MonitoringTarget.h"

namespace {

const char kTargets[] = "software\\VESKA\\PRW3\\PRWData";
const char kPrinter[] = "Notify Test Printer";

class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Removes the current user's whole target tree, so targets left by an earlier run cannot
        // influence the result. CreateTarget then fills m_keyPath, which SetDword builds on, so it
        // has to succeed first.
        DeleteKeyTree(kTargets);
        ASSERT_EQ(0, CreateTarget(kPrinter, 0 /* local */, m_keyPath));
    }
    void TearDown() override { DeleteKeyTree(kTargets); }

    // A null subkey writes to the target key itself, otherwise to a child that is created on
    // demand. A failed ASSERT leaves only this helper, and the calling test runs on.
    void SetDword(const char* subkey, const char* name, DWORD value) {
        std::string path = m_keyPath;
        if (subkey) path += std::string("\\") + subkey;
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr));
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), sizeof(value));
        RegCloseKey(key);
    }

    char m_keyPath[MAX_PATH] = {0};
};

}  // namespace

TEST_F(NotifyTest, WithoutNotifySubkeyOnlyTheSoundSwitchIsRead) {
    SetDword(nullptr, "SoundNotifyEnable", 1);
    // Starting at -1 proves that both outputs are written even though the call returns 1.
    int sound = -1, notify = -1;
    EXPECT_EQ(1, QueryNotification(kPrinter, "", 12, &sound, &notify));
    EXPECT_EQ(1, sound);
    EXPECT_EQ(0, notify);
}

TEST_F(NotifyTest, SoundNeedsBothSwitches) {
    struct {
        DWORD soundSwitch;
        DWORD itemSwitch;
        int notify;
        int sound;
    } cases[] = {{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 0}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        SetDword(nullptr, "SoundNotifyEnable", c.soundSwitch);
        // Item 9 is looked up under its number padded to three digits, "009".
        SetDword("Notify", "009", c.itemSwitch);
        int sound = -1, notify = -1;
        EXPECT_EQ(0, QueryNotification(kPrinter, nullptr, 9, &sound, &notify));
        EXPECT_EQ(c.notify, notify) << "sound " << c.soundSwitch << ", item " << c.itemSwitch;
        EXPECT_EQ(c.sound, sound) << "sound " << c.soundSwitch << ", item " << c.itemSwitch;
    }
}

TEST_F(NotifyTest, PrinterWithoutTargetIsNeverNotified) {
    int sound = -1, notify = -1;
    EXPECT_EQ(1, QueryNotification("No Such Printer", "", 12, &sound, &notify));
    EXPECT_EQ(0, sound);
    EXPECT_EQ(0, notify);
    EXPECT_EQ(1, StoreStatus("No Such Printer", "", "x", 1, 4));
    // An unknown printer reads as 1, which keeps it apart from a known target without a stored
    // status, which reads as 2.
    EXPECT_EQ(1u, ReadComStatus("No Such Printer", ""));
}

TEST_F(NotifyTest, ComStatusReadsTwoWhenMissing) {
    EXPECT_EQ(2u, ReadComStatus(kPrinter, ""));
    WriteComStatus(kPrinter, "", 4);
    EXPECT_EQ(4u, ReadComStatus(kPrinter, ""));
}

TEST(NotifyItems, EnumeratesTheFourSwitchableItems) {
    HMODULE resources = LoadLibraryExA("PWRES.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, resources);
    const int expected[] = {12, 11, 9, 501};
    // The index is a cursor owned by the caller: each successful call moves it to the next item.
    // Running past the end or passing a negative value such as -3 returns 1 and resets it to 0, so
    // the same variable can start a new pass.
    int index = 0;
    for (int item : expected) {
        char caption[MAX_PATH] = {0};
        int number = -1;
        ASSERT_EQ(0, GetNotifyItem(resources, &index, caption, &number));
        EXPECT_EQ(item, number);
        EXPECT_NE('\0', caption[0]) << "item " << item << " has a caption";
    }
    char caption[MAX_PATH];
    int number = -1;
    EXPECT_EQ(1, GetNotifyItem(resources, &index, caption, &number)) << "the end of the list";
    EXPECT_EQ(0, index);
    index = -3;
    EXPECT_EQ(1, GetNotifyItem(resources, &index, caption, &number));
    EXPECT_EQ(0, index);
    FreeLibrary(resources);
}
