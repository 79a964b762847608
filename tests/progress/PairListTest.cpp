// CPairList: appending, removing runs and walking.
#include <gtest/gtest.h>

#include <vector>

#include "progress/PairList.h"

namespace {

// Checks the list by walking it from index 0 until GetAt refuses, which gives the keys in order
// without relying on GetCount. Fill supplies keys 1 to n, and each test compares the walk with the
// keys it expects after appending, removing or clearing. Removal and clearing are both followed by
// another append, to show that the list still links up at its end.
std::vector<uint32_t> Keys(const CPairList& list) {
    std::vector<uint32_t> keys;
    uint32_t key = 0;
    for (int i = 0; list.GetAt(i, &key, nullptr); ++i) keys.push_back(key);
    return keys;
}

void Fill(CPairList* list, int n) {
    for (int i = 0; i < n; ++i) list->Append(static_cast<uint32_t>(i + 1), static_cast<uint32_t>(100 + i));
}

}  // namespace

TEST(PairListTest, AppendGivesTheCountBeforeAndKeepsTheOrder) {
    CPairList list;
    // The count before the append is also the new entry's index, which is what GetAt and FindKey
    // work with.
    EXPECT_EQ(0, list.Append(7, 70));
    EXPECT_EQ(1, list.Append(8, 80));
    EXPECT_EQ(2, list.GetCount());
    uint32_t key = 0, value = 0;
    ASSERT_TRUE(list.GetAt(1, &key, &value));
    EXPECT_EQ(8u, key);
    EXPECT_EQ(80u, value);
    EXPECT_FALSE(list.GetAt(2, &key, &value));
    EXPECT_FALSE(list.GetAt(-1, &key, &value));
    EXPECT_EQ(1, list.FindKey(8));
    EXPECT_EQ(-1, list.FindKey(9));
}

TEST(PairListTest, RemoveRuns) {
    // index, count, keys left
    const struct {
        int nIndex;
        int nCount;
        std::vector<uint32_t> left;
    } cases[] = {
        {0, 1, {2, 3, 4, 5}},    {4, 1, {1, 2, 3, 4}},     {1, 3, {1, 5}}, {3, 10, {1, 2, 3}},
        {5, 1, {1, 2, 3, 4, 5}}, {-1, 1, {1, 2, 3, 4, 5}}, {0, 5, {}},     {2, 0, {1, 2, 3, 4, 5}},
    };
    // A run past the end is cut short: 10 from index 3 removes only keys 4 and 5. An index of -1
    // or 5, or a count of 0, leaves all five entries.
    for (const auto& c : cases) {
        CPairList list;
        Fill(&list, 5);
        list.Remove(c.nIndex, c.nCount);
        EXPECT_EQ(c.left, Keys(list)) << "remove " << c.nCount << " at " << c.nIndex;
        EXPECT_EQ(static_cast<int>(c.left.size()), list.GetCount());
        // The tail is still right: appending goes after the last entry left.
        list.Append(9, 0);
        std::vector<uint32_t> expected = c.left;
        expected.push_back(9);
        EXPECT_EQ(expected, Keys(list)) << "append after removing " << c.nCount << " at " << c.nIndex;
    }
}

TEST(PairListTest, ClearEmptiesAndTheListCanBeUsedAgain) {
    CPairList list;
    Fill(&list, 3);
    list.Clear();
    EXPECT_EQ(0, list.GetCount());
    EXPECT_TRUE(Keys(list).empty());
    EXPECT_EQ(0, list.Append(4, 0));
    EXPECT_EQ(std::vector<uint32_t>{4}, Keys(list));
}
