// DeleteRegistryTree: a key with subkeys several levels deep goes as a whole,
// a missing key counts as deleted, and an empty path never reaches the root.
#include "foundation/RegistryTree.h"
#include <gtest/gtest.h>

#include "tests/support/Registry.h"

TEST(RegistryTreeTest, AKeyGoesWithEverythingBelowIt) {
    CTestKey key;
    const std::string tree = key.Path() + "\\tree";
    const char* const paths[] = {"\\a", "\\a\\b", "\\a\\b\\c", "\\a\\d", "\\e"};
    for (const char* path : paths) ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, tree + path, "v", path));
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, key.Path() + "\\beside", "v", "stays"));

    EXPECT_EQ(ERROR_SUCCESS, DeleteRegistryTree(HKEY_CURRENT_USER, tree.c_str()));
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, tree));
    EXPECT_EQ("stays", ReadRegistryString(HKEY_CURRENT_USER, key.Path() + "\\beside", "v")) << "a sibling is kept";
}

TEST(RegistryTreeTest, AMissingKeyIsDeletedAlreadyAndAnEmptyPathIsRefused) {
    CTestKey key;
    EXPECT_EQ(ERROR_SUCCESS, DeleteRegistryTree(HKEY_CURRENT_USER, (key.Path() + "\\missing").c_str()));
    ASSERT_TRUE(WriteRegistryString(HKEY_CURRENT_USER, key.Path() + "\\x", "v", "1"));
    CRegKeyHandle own;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, key.Path().c_str(), 0, KEY_ALL_ACCESS, own.Put()));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, DeleteRegistryTree(own.Get(), ""));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, DeleteRegistryTree(own.Get(), nullptr));
    EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER, key.Path() + "\\x")) << "nothing below the root was touched";
}
