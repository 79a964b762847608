// Fresh state for each link test: the fake library's state, the test driver's
// key naming the library to load, and no hold left behind.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "link/BidiLibrary.h"
#include "tests/link/FakeBidiState.h"
#include "tests/support/Registry.h"

// The path is joined from adjacent string literals, so the name SetUp hands to SetDriverName and
// the key written here stay in step.
#define LINK_TEST_DRIVER "PwLinkTestDriver"
#define LINK_TEST_DRIVER_KEY "Software\\VESKA\\PRW3\\Driver\\" LINK_TEST_DRIVER

// Being inline, this is one object shared by all the test files that include the header.
inline FAKE_BIDI_STATE g_fake;

// GetModuleHandleA takes no reference on the module, so asking does not itself keep the library
// loaded.
inline bool IsModuleLoaded(const char* file) { return GetModuleHandleA(file) != nullptr; }

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The wipe comes first, since it would also clear the results and channels set below.
        memset(&g_fake, 0, sizeof(g_fake));
        g_fake.openResult = 7;
        g_fake.receiveFirst = -4;
        g_fake.receiveSecond = -999;
        char address[32];
        // The address travels as bare hex text without 0x. An unsigned long has 32 bits on
        // Windows, so this suits a 32-bit build.
        snprintf(address, sizeof(address), "%lx", reinterpret_cast<unsigned long>(&g_fake));
        SetEnvironmentVariableA(FAKEZB_STATE_VARIABLE, address);
        SetChannels({{0x00000004, 0x0004}, {0x10000005, 0x0007}, {0x10010003, 0x0000}});
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, LINK_TEST_DRIVER_KEY);
        SetLibraryValue("FAKEZB.DLL");
        CBidiLibrary::SetDriverName(LINK_TEST_DRIVER);
        // A failure here skips the test body, but TearDown still runs.
        ASSERT_EQ(0u, CBidiLibrary::Instance().GetUseCount()) << "a hold outlived the previous test";
    }
    void TearDown() override {
        EXPECT_EQ(0u, CBidiLibrary::Instance().GetUseCount()) << "a hold outlived the test";
        EXPECT_FALSE(IsModuleLoaded("FAKEZB.DLL")) << "library still loaded after the last hold";
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, LINK_TEST_DRIVER_KEY);
    }

    // value null: the driver key exists without "ZBAPI32".
    static void SetLibraryValue(const char* value) {
        if (value) {
            ASSERT_TRUE(WriteRegistryString(HKEY_LOCAL_MACHINE, LINK_TEST_DRIVER_KEY, "ZBAPI32", value));
            return;
        }
        // RegCreateKeyExA opens the key if it exists and creates it otherwise. The delete's result
        // is ignored, as the value may already be absent.
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, LINK_TEST_DRIVER_KEY, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        RegDeleteValueA(key, "ZBAPI32");
        RegCloseKey(key);
    }

    // (channel ID, attribute word) entries, as the library lists them.
    static void SetChannels(const std::vector<std::pair<DWORD, WORD>>& entries) {
        // Each entry takes 8 bytes, low byte first: {0x10000005, 0x0007} becomes 05 00 00 10 07 00
        // AA 55. SetUp's three entries give channelBytes 24 and channelResult 3. The list must fit
        // in g_fake.channels.
        memset(g_fake.channels, 0, sizeof(g_fake.channels));
        int offset = 0;
        for (const auto& entry : entries) {
            memcpy(g_fake.channels + offset, &entry.first, 4);
            memcpy(g_fake.channels + offset + 4, &entry.second, 2);
            g_fake.channels[offset + 6] = 0xAA;  // the unread half-word
            g_fake.channels[offset + 7] = 0x55;
            offset += 8;
        }
        g_fake.channelBytes = offset;
        g_fake.channelResult = static_cast<int>(entries.size());
    }
};
