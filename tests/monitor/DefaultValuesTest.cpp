// WriteDefaultValues writes into the target key it is given, and nowhere else.
#include <windows.h>

#include <gtest/gtest.h>

#include "monitor/RegistryStore.h"

namespace {

bool HasUserRootValue(const char* name) {
    return RegQueryValueExA(HKEY_CURRENT_USER, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace

TEST(DefaultValues, WithoutATargetKeyNothingIsWritten) {
    // A profile whose target could not be found or made has an empty key path,
    // which would open HKEY_CURRENT_USER itself.
    RegDeleteValueA(HKEY_CURRENT_USER, "SoundNotifyEnable");
    EXPECT_EQ(1, WriteDefaultValues(nullptr, "PX-T", ""));
    EXPECT_EQ(1, WriteDefaultValues(nullptr, "PX-T", nullptr));
    EXPECT_FALSE(HasUserRootValue("SoundNotifyEnable")) << "a default landed in the root of the user's registry";
    RegDeleteValueA(HKEY_CURRENT_USER, "SoundNotifyEnable");
}
