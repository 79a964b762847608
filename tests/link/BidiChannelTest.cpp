/*
 * Checks how a channel picks an entry from the library's list and how it opens and closes it,
 * against a fake library whose answers and call counts live in g_fake. A channel selects first, in
 * its constructor or through Select, then opens, and can select again only after it is closed. The
 * tests compare return values with the channel's own state and with the calls that reached the
 * fake.
 */
#include "link/BidiChannel.h"
#include "tests/link/LinkFixture.h"

// The entry must contain the bits of the mask. For 0x10000005 the first entry holds 0x0001, and
// 0x0001 & 4 is 0, so nothing is selected although the second entry would match. For 0x00000004,
// 0x8004 & 4 is 4, and the stored attributes keep the high bit.
TEST_F(LinkTest, SelectTakesOnlyTheFirstEntryOfAnId) {
    SetChannels({
        {0x10000005, 0x0001},  // first entry of the ID lacks bit 2
        {0x10000005, 0x0007},  // a later one has it: never looked at
        {0x00000004, 0x8004},
        {0x10010003, 0x0000},
    });
    struct Case {
        const char* label;
        DWORD id;
        DWORD mask;
        int expected;
        DWORD selectedId;
        WORD attributes;
    };
    static const Case cases[] = {
        // clang-format off
        // label                                id          mask  expected  selectedId  attributes
        { "first entry lacks the bit",          0x10000005, 4,    0,        0,          0 },
        { "first entry has the bits asked",     0x10000005, 1,    1,        0x10000005, 0x0001 },
        { "network bit kept",                   0x00000004, 4,    1,        0x00000004, 0x8004 },
        { "mask 0: present at all",             0x10010003, 0,    1,        0x10010003, 0x0000 },
        { "ID not listed",                      0x02000001, 0,    0,        0,          0 },
        { "ID 0 is not an empty selection",     0,          0,    0,        0,          0 },
        // clang-format on
    };
    CBidiChannel channel(1, "Office", 0, 0);
    EXPECT_EQ(0, channel.IsSelected());
    // One channel runs through all rows, so a row that finds nothing also shows that the selection
    // of the row before it is cleared: row 5 has to give ID 0 after row 4 selected 0x10010003.
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, channel.Select(c.id, c.mask)) << c.label;
        EXPECT_EQ(c.expected, channel.IsSelected()) << c.label;
        EXPECT_EQ(c.selectedId, channel.GetSelectedID()) << c.label;
        EXPECT_EQ(c.attributes, channel.GetSelectedAttributes()) << c.label;
    }
    // The two calls are one size query and one listing; the six selections add none.
    EXPECT_EQ(2, g_fake.listCalls) << "the channel keeps its list";
}

// Types 0 and 1 are accepted. With 2 or -1 the channel keeps no name, and Select answers -1, which
// differs from the 0 given for an ID that is not found.
TEST_F(LinkTest, ConstructorSelectsOnlyAcceptedTypes) {
    struct Case {
        int type;
        int named;
        int selected;
    };
    static const Case cases[] = {
        // clang-format off
        // type  named  selected
        { 1,     1,     1 },
        { 0,     1,     1 },
        { 2,     0,     0 },
        { -1,    0,     0 },
        // clang-format on
    };
    for (const Case& c : cases) {
        CBidiChannel channel(c.type, "Office", 0x00000004, 4);
        EXPECT_EQ(c.named, channel.GetName() != nullptr) << "type " << c.type;
        EXPECT_EQ(c.selected, channel.IsSelected()) << "type " << c.type;
        if (!c.named) {
            EXPECT_EQ(-1, channel.Select(0x00000004, 4)) << "type " << c.type;
        }
    }
}

TEST_F(LinkTest, SelectFailsWhenNoListCanBeHad) {
    // With no entries there is no list to search, so the answer is the error -1 and not 0.
    g_fake.channelResult = 0;
    CBidiChannel channel(1, "Office", 0x00000004, 4);
    EXPECT_EQ(0, channel.IsSelected());
    EXPECT_EQ(-1, channel.Select(0x00000004, 4));
    EXPECT_EQ(0u, channel.GetSelectedID());
}

// While the channel is open, Select returns -1 and leaves the ID and attributes as they were, so
// they keep describing the entry that the handle 7 was opened for.
TEST_F(LinkTest, SelectWhileOpenChangesNothing) {
    CBidiChannel channel(1, "Office", 0x10000005, 4);
    ASSERT_EQ(1, channel.IsSelected());
    EXPECT_EQ(0, channel.IsOpen());
    EXPECT_EQ(0, channel.GetHandle());
    EXPECT_EQ(7, channel.Open());
    EXPECT_EQ(1, g_fake.lastOpenType);
    EXPECT_EQ(0x10000005u, g_fake.lastOpenId);
    EXPECT_EQ(1, channel.IsOpen());
    EXPECT_EQ(-1, channel.Select(0x00000004, 4));
    EXPECT_EQ(0x10000005u, channel.GetSelectedID());
    EXPECT_EQ(0x0007, channel.GetSelectedAttributes());
    channel.Close();
    EXPECT_EQ(1, g_fake.closeCalls);
    EXPECT_EQ(7, g_fake.lastCloseHandle);
    EXPECT_EQ(0, channel.IsOpen());
    channel.Close();
    EXPECT_EQ(1, g_fake.closeCalls) << "a closed channel is not closed again";
    EXPECT_EQ(1, channel.Select(0x00000004, 4)) << "selectable again once closed";
}

TEST_F(LinkTest, OpenWithoutSelectionDoesNotCallTheLibrary) {
    CBidiChannel channel(1, "Office", 0x02000001, 0);
    EXPECT_EQ(0, channel.IsSelected());
    // Without a selection Open returns 0, and the fake's counter shows that it stopped before the
    // library.
    EXPECT_EQ(0, channel.Open());
    EXPECT_EQ(0, g_fake.openCalls);
    EXPECT_EQ(0, channel.IsOpen());
}

// The negative result goes back to the caller but is not kept as a handle, so the handle reads 0
// and Close has nothing to pass to the library.
TEST_F(LinkTest, FailedOpenLeavesTheChannelClosed) {
    g_fake.openResult = -2;
    CBidiChannel channel(1, "Office", 0x00000004, 4);
    EXPECT_EQ(-2, channel.Open());
    EXPECT_EQ(0, channel.IsOpen());
    EXPECT_EQ(0, channel.GetHandle());
    channel.Close();
    EXPECT_EQ(0, g_fake.closeCalls);
}

TEST_F(LinkTest, DeviceIdGoesByTypeAndName) {
    CBidiChannel channel(0, "\\\\srv\\q", 0, 0);
    int size = 0;
    EXPECT_EQ(-4, channel.GetDeviceID(nullptr, &size));
    ASSERT_GT(size, 0);
    // Filled with 'x', so the string comparison below succeeds only if the call itself writes the
    // ending NUL.
    std::vector<char> buffer(size + 1, 'x');
    EXPECT_EQ(0, channel.GetDeviceID(buffer.data(), &size));
    EXPECT_STREQ("MFG:Fake;MDL:Link;", buffer.data());
}
