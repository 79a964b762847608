// The tips band: the tip list from the resource library, "TipIndex" in the
// monitoring target, the rotation on the tip text's timer, the special tip of
// low ink, the tip row on and off, and the help topic of the tip shown.
#include <climits>
#include <cstdlib>
#include <vector>

#include "foundation/AppContext.h"
#include "resources/DetailIds.h"
#include "resources/StatusTextIds.h"
#include "tests/support/ThrowingHandlers.h"
#include "tests/support/Wait.h"
#include "tests/window/views/ViewFixture.h"
#include "window/views/TipsView.h"

namespace {

const char kTipIndex[] = "TipIndex";
// The same seven levels go into each reply that Update builds, so between updates only the ink
// indication and the job can change what the view does.
const unsigned char kFullInk[7] = {80, 80, 80, 80, 80, 80, 80};

// Holds string IDs, not text; a test loads the strings through String when it compares them.
struct TIP {
    UINT nText;
    UINT nTopic;
};

// Starts from a plain Job and overrides the two time fields. With timeValid 0 the seconds are
// still filled in, so a test can tell whether the view respects the flag.
PROGRESS_INFO TimedJob(DWORD jobId, DWORD timeValid, DWORD seconds) {
    PROGRESS_INFO info = Job(jobId, "doc");
    info.bTimeValid = timeValid;
    info.dwTime = seconds;
    return info;
}

}  // namespace

class TipsViewTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        if (HasFatalFailure()) return;
        // The window runs with the resource library as the resource instance;
        // the toggle button takes its icon and caption from there.
        m_savedInstance = GetResourceInstance();
        SetResourceInstance(Module());
        BuildExpectedTips();
    }
    void TearDown() override {
        // Undone in reverse order: the resource instance goes back before the base fixture is
        // taken down.
        SetResourceInstance(m_savedInstance);
        ViewTest::TearDown();
    }

    // The monitoring target key exists in the window's use; the fixture's starts missing.
    void CreateTargetKey() const {
        // RegCreateKeyExA also succeeds on a key that is already there. The handle is closed at
        // once, as only the key's existence matters. An ASSERT returns from this helper alone, so
        // the calling test goes on after a failure here.
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, TargetKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                                 nullptr, &key, nullptr));
        RegCloseKey(key);
    }
    void StoreTipIndex(DWORD index) const {
        ASSERT_TRUE(WriteRegistryDword(HKEY_CURRENT_USER, TargetKey(), kTipIndex, index));
    }
    long long StoredTipIndex() const { return ReadRegistryDword(HKEY_CURRENT_USER, TargetKey(), kTipIndex); }

    void InitView(CTipsView& view) const {
        // The key has to be set before Init, because Init already shows the first tip, and for
        // that reads the stored index and writes the new one.
        view.SetTargetKey(TargetKey().c_str());
        ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
    }

    // The list the library's strings make: the count less the special tip,
    // then every tip whose text and topic are both there.
    void BuildExpectedTips() {
        // Works out from the raw strings what the view should have built, so the tests can compare
        // the two. An empty count string gives 0 from strtol and so an empty list.
        m_tips.clear();
        long n = std::strtol(String(IDS_TIP_COUNT).c_str(), nullptr, 10);
        m_hasSpecial = !String(IDS_TIP_SPECIAL).empty() && !String(IDS_TIP_SPECIAL_TOPIC).empty();
        if (n > 0 && m_hasSpecial) --n;
        // Gaps are skipped, so a position in m_tips is not always the offset from IDS_TIP_FIRST:
        // if offset 2 has no topic, offset 3 becomes tip 2.
        for (long k = 0; k < n; ++k)
            if (!String(IDS_TIP_FIRST + k).empty() && !String(IDS_TIP_TOPIC_FIRST + k).empty())
                m_tips.push_back({static_cast<UINT>(IDS_TIP_FIRST + k), static_cast<UINT>(IDS_TIP_TOPIC_FIRST + k)});
    }
    int TipCount() const { return static_cast<int>(m_tips.size()); }
    // The index is not checked and must lie in 0 to TipCount() - 1. The special tip is not in this
    // list; its text comes from IDS_TIP_SPECIAL.
    std::string TipText(int index) const { return String(m_tips[index].nText); }

    // Steps the rotation as the timer would.
    void Tick(int times = 1) const {
        // SendMessageA calls the control's window procedure directly, so every tick is handled
        // before Tick returns, with no message loop and no running timer. It works on a view that
        // was never shown.
        for (int i = 0; i < times; ++i) SendMessageA(Item(IDC_TIP_TEXT), WM_TIMER, CTipsView::TIMER_TIP, 0);
    }
    // Record, reply and job are locals that end with this call, so the view can use them only
    // while SetViewStatus runs.
    static void Update(CTipsView& view, uint16_t inkIndication, const PROGRESS_INFO& info) {
        const StatusReply reply = Reply(7, kFullInk, inkIndication);
        const auto record = Record(4, &reply);
        const CCurrentJob job = CurrentJob(info);
        view.SetViewStatus(record.get(), &job);
    }

    // The ordinary tips only. While the special tip is in the view's list, its index is therefore
    // TipCount().
    std::vector<TIP> m_tips;
    bool m_hasSpecial = false;
    HINSTANCE m_savedInstance = nullptr;
};

TEST_F(TipsViewTest, TheTipTextsProcedureCatchesAndTracesAHandlersException) {
    CTipsView view;
    InitView(view);
    CThrowingHandlers handlers;
    // Init has already put the view's procedure on the tip text, so messages to that control pass
    // through the barrier being tested.
    ExpectBarrierHolds(handlers, Item(IDC_TIP_TEXT), "CTipsView");
    view.Release();
}

TEST_F(TipsViewTest, TheLibraryCarriesTipsWithTopicsAndASpecialTip) {
    // Other tests use fixed indexes, such as a stored 3 followed by 4, which a shorter list could
    // not hold.
    ASSERT_GE(TipCount(), 8) << "tips of the resource library";
    EXPECT_TRUE(m_hasSpecial);
    CTipsView view;
    InitView(view);
    // The special tip is not counted here: it joins the list only after low ink or SetSpecialTip.
    EXPECT_EQ(TipCount(), view.GetTipCount());
    for (int i = 0; i < TipCount(); ++i) {
        EXPECT_FALSE(TipText(i).empty());
        // ParseTipTopic gives 0 for text it cannot read, so a nonzero result shows the topic
        // string is a usable number.
        EXPECT_NE(0u, CTipsView::ParseTipTopic(String(m_tips[i].nTopic).c_str())) << "topic of tip " << i;
    }
}

TEST_F(TipsViewTest, EveryTipFitsTheTipRow) {
    HWND text = Item(IDC_TIP_TEXT);
    RECT client;
    GetClientRect(text, &client);
    HDC dc = GetDC(text);
    // A DC from GetDC starts with the system font. The control's own font has to be selected, or
    // the heights measured would not be those on the screen.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(text, WM_GETFONT, 0, 0)));
    std::vector<UINT> ids;
    for (const TIP& tip : m_tips) ids.push_back(tip.nText);
    ids.push_back(IDS_TIP_SPECIAL);
    for (UINT id : ids) {
        const std::string tip = String(id);
        // Only the width is given. DT_CALCRECT with DT_WORDBREAK draws nothing, wraps at that
        // width and moves the bottom down to the height needed, which is then held against the
        // control's height.
        RECT rc = {0, 0, client.right, 0};
        DrawTextA(dc, tip.c_str(), -1, &rc, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        EXPECT_LE(rc.bottom, client.bottom) << "string " << id << ": " << tip;
    }
    // The control's font must be out of the DC before the DC is released.
    SelectObject(dc, old);
    ReleaseDC(text, dc);
}

// The first tip of a window follows the one stored; whatever is stored, the
// index shown is in the list and is written back.
TEST_F(TipsViewTest, FirstTipFollowsTheStoredIndex) {
    // With a single tip, last - 1 would be -1 and be stored as 0xFFFFFFFF, which is another case
    // of the table.
    ASSERT_GE(TipCount(), 2);
    const int last = TipCount() - 1;
    // Expected is the stored index plus one if that is in the list, else 0. Read as an int,
    // 0xFFFFFFFE is -2, and one more is -1, still outside. 0x7FFFFFFF is the largest int, so
    // adding one before checking the range would overflow.
    const struct {
        const char* label;
        int store;  // 0 nothing, 1 the DWORD, 2 a string value, 3 a short binary value
        DWORD value;
        int expected;
    } cases[] = {
        {"missing", 0, 0, 0},
        {"0", 1, 0, 1},
        {"in the list", 1, 3, 4},
        {"one before the last", 1, static_cast<DWORD>(last - 1), last},
        {"the last", 1, static_cast<DWORD>(last), 0},
        {"past the end", 1, 1000, 0},
        {"-1", 1, 0xFFFFFFFF, 0},
        {"-2", 1, 0xFFFFFFFE, 0},
        {"INT_MAX", 1, 0x7FFFFFFF, 0},
        {"INT_MIN", 1, 0x80000000, 0},
        {"a string", 2, 0, 0},
        {"two bytes", 3, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each round starts from an empty key, so a value of another type left by the round before
        // cannot decide the result.
        DeleteRegistryTree(HKEY_CURRENT_USER, TargetKey());
        CreateTargetKey();
        if (c.store == 1) StoreTipIndex(c.value);
        // The text "3" and the two-byte 3 below hold a number that would be valid as a DWORD.
        // Expecting 0 and not 4 shows that the value's type and size count.
        if (c.store == 2) WriteRegistryString(HKEY_CURRENT_USER, TargetKey(), kTipIndex, "3");
        if (c.store == 3) {
            const WORD two = 3;
            WriteRegistryRaw(HKEY_CURRENT_USER, TargetKey(), kTipIndex, REG_BINARY, &two, sizeof two);
        }
        // Destroyed at the end of each round, which frees the controls; Init of the next view
        // would fail on controls still taken.
        CTipsView view;
        InitView(view);
        EXPECT_EQ(c.expected, view.GetTipIndex());
        EXPECT_EQ(c.expected, StoredTipIndex());
        EXPECT_EQ(TipText(c.expected), Text(IDC_TIP_TEXT));
    }
}

TEST_F(TipsViewTest, WithoutATargetKeyNothingIsReadOrWritten) {
    {
        // The inner scope ends this view before the second one below binds the same controls.
        CTipsView view;
        ASSERT_EQ(1, view.Init(Dialog(), Module(), "", ""));
        EXPECT_EQ(0, view.GetTipIndex());
        EXPECT_EQ(TipText(0), Text(IDC_TIP_TEXT));
    }
    // A target whose key is gone: the view opens it, it does not make it.
    CTipsView view;
    InitView(view);
    EXPECT_EQ(0, view.GetTipIndex());
    EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, TargetKey()));
}

TEST_F(TipsViewTest, NextTipStepsThroughTheListAndWrapsAround) {
    CreateTargetKey();
    // In a list of ten, 7 is stored, so Init shows 8 and the three steps give 9, 0 and 1, crossing
    // the end of the list.
    StoreTipIndex(static_cast<DWORD>(TipCount() - 3));
    CTipsView view;
    InitView(view);
    ASSERT_EQ(TipCount() - 2, view.GetTipIndex());
    const int expected[] = {TipCount() - 1, 0, 1};
    for (int index : expected) {
        view.NextTip();
        EXPECT_EQ(index, view.GetTipIndex());
        EXPECT_EQ(index, StoredTipIndex());
        EXPECT_EQ(TipText(index), Text(IDC_TIP_TEXT));
    }
    // Only the first call reads the stored index.
    StoreTipIndex(7);
    view.NextTip();
    // The step went on from the view's own index 1; the 7 written behind its back had no effect.
    EXPECT_EQ(2, view.GetTipIndex());
}

TEST_F(TipsViewTest, AModuleWithoutTipsShowsNothing) {
    HINSTANCE self = GetModuleHandleA(nullptr);
    char probe[8];
    // LoadStringA returns 0 for a string that does not exist. The test rests on this, as the
    // program itself then serves as a module without tips.
    ASSERT_EQ(0, LoadStringA(self, IDS_TIP_COUNT, probe, sizeof probe)) << "the test program has no tips";
    CreateTargetKey();
    StoreTipIndex(5);
    // Text left in the control shows whether Init clears it when there is no tip to put there.
    SetDlgItemTextA(Dialog(), IDC_TIP_TEXT, "old text");
    CTipsView view;
    view.SetTargetKey(TargetKey().c_str());
    ASSERT_EQ(1, view.Init(Dialog(), self, "", ""));
    EXPECT_EQ(0, view.GetTipCount());
    EXPECT_EQ(0, view.GetTipIndex());
    EXPECT_EQ("", Text(IDC_TIP_TEXT));
    EXPECT_EQ(0u, view.GetTipTopic());
    view.SetSpecialTip(1);
    EXPECT_EQ(0, view.GetTipCount()) << "no special tip without its strings";
    // A full countdown over an empty list: the step has to cope with a count of zero and leave the
    // index at 0.
    Tick(CTipsView::kTipTicks);
    EXPECT_EQ(0, view.GetTipIndex());
}

TEST_F(TipsViewTest, TopicStringsReadAsHexadecimalOrDecimal) {
    // After a leading 0x or 0X the rest must be one or more hex digits and fit 32 bits, leading
    // zeros aside, or the result is 0. Anything else reads as strtol does in decimal: leading
    // spaces and a sign are accepted, reading stops at the first other character, and values too
    // large are clamped. So "0x1A" is 1 * 16 + 10 = 26, but " 0x1A" stops after its 0.
    const struct {
        const char* text;
        DWORD expected;
    } cases[] = {
        {"0x1A", 26},
        {"0X1a", 26},
        {"0x1G", 0},
        {"42", 42},
        {"0x", 0},
        {"0X", 0},
        {"", 0},
        {"0x0201", 0x201},
        {"0x00000000000000ff", 0xFF},
        {"0xFFFFFFFF", 0xFFFFFFFF},
        {"0x100000000", 0},
        {"0x123456789ABCDEF0123", 0},
        {"0x-1", 0},
        {"0x 1", 0},
        {"0x1A ", 0},
        {"x1A", 0},
        {" 0x1A", 0},
        {"  42", 42},
        {"+7", 7},
        {"-5", static_cast<DWORD>(-5)},
        {"12ab", 12},
        {"0", 0},
        {"99999999999999999999", static_cast<DWORD>(LONG_MAX)},
        {"-99999999999999999999", static_cast<DWORD>(LONG_MIN)},
    };
    // The quotes in the message make leading and trailing spaces visible, which is all that sets
    // some cases apart.
    for (const auto& c : cases) EXPECT_EQ(c.expected, CTipsView::ParseTipTopic(c.text)) << '"' << c.text << '"';
    EXPECT_EQ(0u, CTipsView::ParseTipTopic(nullptr));
}

TEST_F(TipsViewTest, TheTopicIsTheShownTipsOwn) {
    CTipsView view;
    InitView(view);
    for (int i = 0; i < TipCount(); ++i) {
        // No target key exists in this test, so the view starts at tip 0 and the loop walks the
        // list in step with it.
        ASSERT_EQ(i, view.GetTipIndex());
        EXPECT_EQ(CTipsView::ParseTipTopic(String(m_tips[i].nTopic).c_str()), view.GetTipTopic()) << "tip " << i;
        view.NextTip();
    }
}

TEST_F(TipsViewTest, InkIndicationAddsAndRemovesTheSpecialTip) {
    ASSERT_TRUE(m_hasSpecial);
    CTipsView view;
    InitView(view);
    // No job in any update, so none of them can count as a new job and move the rotation by
    // itself.
    const PROGRESS_INFO noJob = Job(0, nullptr);
    const struct {
        uint16_t ink;
        bool special;  // after the update
    } steps[] = {
        {0x0002, false}, {0x0001, true}, {0x0001, true},  {0x0010, true},  {0x0000, false},
        {0x0100, true},  {0x0110, true}, {0x0000, false}, {0x0000, false},
    };
    // The steps share one view, so each row also tests the change from the row before: a second
    // 0x0001 must not add the tip twice, and a second 0x0000 must not take an ordinary tip away.
    for (const auto& step : steps) {
        Update(view, step.ink, noJob);
        EXPECT_EQ(TipCount() + (step.special ? 1 : 0), view.GetTipCount()) << "ink indication " << step.ink;
    }

    // Shown last in the rotation, with its own text and topic.
    Update(view, 0x0001, noJob);
    while (view.GetTipIndex() != TipCount()) view.NextTip();
    EXPECT_EQ(String(IDS_TIP_SPECIAL), Text(IDC_TIP_TEXT));
    EXPECT_EQ(CTipsView::ParseTipTopic(String(IDS_TIP_SPECIAL_TOPIC).c_str()), view.GetTipTopic());
    // Removed while it is shown: the index stays in the list and the rotation goes on at the first tip.
    Update(view, 0x0000, noJob);
    // In a list of ten the special tip was index 10. Once it is gone the index drops to 9, the
    // last valid one, and the next step wraps to 0.
    EXPECT_EQ(TipCount() - 1, view.GetTipIndex());
    view.NextTip();
    EXPECT_EQ(0, view.GetTipIndex());
    EXPECT_EQ(TipText(0), Text(IDC_TIP_TEXT));
}

TEST_F(TipsViewTest, ARecordWithoutAReplyChangesNothing) {
    CTipsView view;
    InitView(view);
    // Set by hand so that a loss would show: if a record without a reply were taken as ink
    // indication 0, the special tip would be removed.
    view.SetSpecialTip(1);
    const auto record = Record(4, nullptr);
    // Two different job IDs, which with a reply would count as a new job and step the tip.
    const CCurrentJob first = CurrentJob(Job(5, "a"));
    const CCurrentJob second = CurrentJob(Job(6, "b"));
    view.SetViewStatus(record.get(), &first);
    view.SetViewStatus(record.get(), &second);
    view.SetViewStatus(nullptr, &second);
    EXPECT_EQ(TipCount() + 1, view.GetTipCount());
    EXPECT_EQ(0, view.GetTipIndex());
}

TEST_F(TipsViewTest, TheTipChangesEveryFifteenTicks) {
    CreateTargetKey();
    CTipsView view;
    InitView(view);
    ASSERT_EQ(0, view.GetTipIndex());
    Tick(CTipsView::kTipTicks - 1);
    EXPECT_EQ(0, view.GetTipIndex());
    // Sent when one tick is missing, so if the wrong timer ID were counted the tip would change at
    // once.
    SendMessageA(Item(IDC_TIP_TEXT), WM_TIMER, CTipsView::TIMER_TIP + 1, 0);
    EXPECT_EQ(0, view.GetTipIndex()) << "another timer does not count";
    Tick();
    EXPECT_EQ(1, view.GetTipIndex());
    EXPECT_EQ(TipText(1), Text(IDC_TIP_TEXT));
    EXPECT_EQ(1, StoredTipIndex());
    // It takes a whole countdown again, which shows that the count restarted at the change.
    Tick(CTipsView::kTipTicks);
    EXPECT_EQ(2, view.GetTipIndex());
}

TEST_F(TipsViewTest, TheLastThirtySecondsOfAJobKeepTheTip) {
    CTipsView view;
    InitView(view);
    const struct {
        const char* label;
        DWORD timeValid;
        DWORD seconds;
        bool changes;
    } cases[] = {
        {"20 s left", 1, 20, false},       {"29 s left", 1, 29, false}, {"30 s left", 1, 30, true},
        {"time rose again", 1, 120, true}, {"no time", 0, 20, true},
    };
    // One view and one job ID serve all cases, so only the time changes. The tip is held below 30
    // seconds, at 30 it rotates, and without a valid time the 20 seconds are ignored.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Update(view, 0, TimedJob(5, c.timeValid, c.seconds));
        // Taken after Update, so that only a change made by the ticks is measured.
        const int before = view.GetTipIndex();
        Tick(CTipsView::kTipTicks);
        EXPECT_EQ(c.changes, view.GetTipIndex() != before);
    }
}

TEST_F(TipsViewTest, ANewJobShowsTheNextTipAndRestartsTheCountdown) {
    CTipsView view;
    InitView(view);
    Update(view, 0, Job(5, "a"));
    EXPECT_EQ(0, view.GetTipIndex()) << "the first job seen is the one the window opened with";
    Update(view, 0, Job(5, "a"));
    EXPECT_EQ(0, view.GetTipIndex());
    // Part of the countdown is used up before the new job. If the job did not restart it, these
    // seven ticks and the kTipTicks - 1 below would pass the full count and show tip 2 too early.
    Tick(7);
    Update(view, 0, Job(6, "b"));
    EXPECT_EQ(1, view.GetTipIndex());
    EXPECT_EQ(TipText(1), Text(IDC_TIP_TEXT));
    Tick(CTipsView::kTipTicks - 1);
    EXPECT_EQ(1, view.GetTipIndex()) << "the countdown started again at the new job";
    Tick();
    EXPECT_EQ(2, view.GetTipIndex());

    // The job ending is no new job; the next one is.
    Update(view, 0, Job(0, nullptr));
    EXPECT_EQ(2, view.GetTipIndex());
    Update(view, 0, Job(6, "b"));
    EXPECT_EQ(3, view.GetTipIndex()) << "a job after none is new, even with the old ID";
    // The temporary record lives until the end of this statement, long enough for the call. A null
    // job is accepted as well.
    view.SetViewStatus(Record(4, nullptr).get(), nullptr);
    EXPECT_EQ(3, view.GetTipIndex());
}

TEST_F(TipsViewTest, TheTipRowComesAndGoesWithTheViewSize) {
    const int bandTop = WindowTop(IDC_MARK_TIPS);
    // The expected heights come from the dialog's own layout: the full band reaches down to the
    // progress mark, the short one ends where the tip text begins.
    const int fullHeight = WindowTop(IDC_MARK_PROGRESS) - bandTop;
    const int shortHeight = WindowTop(IDC_TIP_TEXT) - bandTop;
    ASSERT_GT(shortHeight, 0);
    ASSERT_LT(shortHeight, fullHeight);
    RECT window;
    GetWindowRect(Dialog(), &window);
    // The expected width is the dialog's window width less its frame on both sides.
    const int width = window.right - window.left - 2 * GetSystemMetrics(SM_CYDLGFRAME);

    CTipsView view;
    InitView(view);
    // SetShown and SetActive return the state before the call: 0 here on a new view, 1 further
    // down when they are turned off.
    EXPECT_EQ(0, view.SetShown(1));
    EXPECT_EQ(0, view.SetActive(1));
    const int row[] = {IDC_TIP_TEXT, IDC_TIP_MARK, IDC_TIP_HELP_BTN};
    const int always[] = {IDC_TIPS_FRAME, IDC_TIPS_BTN};
    // Off and then on again, so the row is seen to return and not only to go away.
    for (int flag : {1, 0, 1}) {
        SCOPED_TRACE(flag ? "tip text on" : "tip text off");
        view.ShowTipText(flag);
        EXPECT_EQ(flag, view.IsTipTextShown());
        int w = 0, h = 0;
        view.GetViewSize(&w, &h);
        EXPECT_EQ(width, w);
        EXPECT_EQ(flag ? fullHeight : shortHeight, h);
        for (int id : row) {
            EXPECT_EQ(flag != 0, Visible(id)) << id;
            EXPECT_EQ(flag != 0, Enabled(id)) << id;
        }
        for (int id : always) {
            EXPECT_TRUE(Visible(id)) << id;
            EXPECT_TRUE(Enabled(id)) << id;
        }
    }

    // Hidden and inactive, nothing of the view is seen, whatever the tip text says.
    EXPECT_EQ(1, view.SetShown(0));
    EXPECT_EQ(1, view.SetActive(0));
    view.ShowTipText(1);
    for (int id : {IDC_TIPS_FRAME, IDC_TIPS_BTN, IDC_TIP_TEXT, IDC_TIP_MARK, IDC_TIP_HELP_BTN}) {
        EXPECT_FALSE(Visible(id)) << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
    // Tip text off: shown and active again, the row stays away.
    view.ShowTipText(0);
    // The tip row needs both conditions: shown and tip text on to be visible, active and tip text
    // on to be enabled. Turning the view on again must not bring back a row switched off
    // meanwhile.
    view.SetShown(1);
    view.SetActive(1);
    EXPECT_TRUE(Visible(IDC_TIPS_BTN));
    EXPECT_TRUE(Enabled(IDC_TIPS_BTN));
    for (int id : row) {
        EXPECT_FALSE(Visible(id)) << id;
        EXPECT_FALSE(Enabled(id)) << id;
    }
}

TEST_F(TipsViewTest, TheTimerRunsOnlyWhileTheViewIsShown) {
    HWND text = Item(IDC_TIP_TEXT);
    CTipsView view;
    InitView(view);
    // KillTimer returns FALSE when the window has no timer with that ID, so it serves as a probe.
    // It also removes a timer it finds, so a check that expects TRUE ends the test.
    EXPECT_FALSE(KillTimer(text, CTipsView::TIMER_TIP)) << "no timer before the view is shown";
    view.SetShown(1);
    // Showing twice must leave a single timer that one hide can stop.
    view.SetShown(1);
    view.SetShown(0);
    EXPECT_FALSE(KillTimer(text, CTipsView::TIMER_TIP)) << "hiding kills it";
    view.SetShown(0);
    view.SetShown(1);
    // Killed here behind the view's back: the test's own check, made last.
    EXPECT_TRUE(KillTimer(text, CTipsView::TIMER_TIP)) << "showing starts it again";
}

TEST_F(TipsViewTest, TheRealTimerStepsTheRotation) {
    CTipsView view;
    InitView(view);
    view.SetShown(1);
    // Sent ticks use up all but the last. The real timer cannot add to them yet, as its messages
    // arrive only when the queue is pumped.
    Tick(CTipsView::kTipTicks - 1);
    ASSERT_EQ(0, view.GetTipIndex());
    // One tick of the timer itself is left.
    EXPECT_TRUE(PumpMessagesUntil([&] { return view.GetTipIndex() == 1; }, CTipsView::kTipTickMs * 2 + 500));
    // Hidden, the last tick never comes.
    view.SetShown(0);
    // The countdown is again one tick short, so a single real tick in the wait below, which is
    // longer than one period, would show tip 2.
    Tick(CTipsView::kTipTicks - 1);
    PumpFor(CTipsView::kTipTickMs + 500);
    EXPECT_EQ(1, view.GetTipIndex());
}

TEST_F(TipsViewTest, TheViewLeavesTheTipTextAsItWas) {
    HWND text = Item(IDC_TIP_TEXT);
    // Read before Init, as this is the procedure that both Release and the destructor must put
    // back.
    const LONG_PTR proc = GetWindowLongPtrA(text, GWLP_WNDPROC);
    {
        CTipsView view;
        InitView(view);
        view.SetShown(1);
        EXPECT_NE(proc, GetWindowLongPtrA(text, GWLP_WNDPROC));
        view.Release();
        EXPECT_EQ(proc, GetWindowLongPtrA(text, GWLP_WNDPROC));
        EXPECT_FALSE(KillTimer(text, CTipsView::TIMER_TIP));
        const int index = view.GetTipIndex();
        // After Release these messages reach the control's own procedure, so the view's index must
        // stand still.
        Tick(CTipsView::kTipTicks);
        EXPECT_EQ(index, view.GetTipIndex());
    }
    {
        // Going without Release.
        CTipsView view;
        InitView(view);
        view.SetShown(1);
    }
    EXPECT_EQ(proc, GetWindowLongPtrA(text, GWLP_WNDPROC));
    // The control's user data must be empty too, so that nothing in the control refers to a view
    // that is gone.
    EXPECT_EQ(0, GetWindowLongPtrA(text, GWLP_USERDATA));
    EXPECT_FALSE(KillTimer(text, CTipsView::TIMER_TIP));
    Tick(CTipsView::kTipTicks);  // reaches the static control's own procedure only
}

TEST_F(TipsViewTest, ASecondInitBindsTheControlsOnce) {
    HWND text = Item(IDC_TIP_TEXT);
    HWND toggle = Item(IDC_TIPS_BTN);
    const LONG_PTR textProc = GetWindowLongPtrA(text, GWLP_WNDPROC);
    CTipsView view;
    InitView(view);
    // Taken after the first Init, when the view's procedure is already in place; the second Init
    // must leave it there.
    const LONG_PTR toggleProc = GetWindowLongPtrA(toggle, GWLP_WNDPROC);
    InitView(view);
    EXPECT_EQ(toggleProc, GetWindowLongPtrA(toggle, GWLP_WNDPROC));
    InvalidateRect(toggle, nullptr, TRUE);
    UpdateWindow(toggle);  // a procedure chained to itself would not return
    Tick(CTipsView::kTipTicks);
    // If each tick were counted twice, a full countdown of ticks would make two steps and show tip
    // 2.
    EXPECT_EQ(1, view.GetTipIndex());
    view.Release();
    // One Release undoes both Inits; no second layer is left on the control.
    EXPECT_EQ(textProc, GetWindowLongPtrA(text, GWLP_WNDPROC));
}

TEST_F(TipsViewTest, ASecondViewDoesNotBindControlsThatAreTaken) {
    CTipsView first;
    InitView(first);
    first.SetShown(1);
    {
        CTipsView second;
        second.SetTargetKey(TargetKey().c_str());
        // Init reports 0 because the first view holds the controls.
        EXPECT_EQ(0, second.Init(Dialog(), Module(), "", ""));
        InvalidateRect(Item(IDC_TIPS_BTN), nullptr, TRUE);
        UpdateWindow(Item(IDC_TIPS_BTN));
    }
    Tick(CTipsView::kTipTicks);
    EXPECT_EQ(1, first.GetTipIndex()) << "the first view keeps its rotation";
    // The second view has been destroyed by now, and its end must not have stopped the first
    // view's timer.
    EXPECT_TRUE(KillTimer(Item(IDC_TIP_TEXT), CTipsView::TIMER_TIP));
}

TEST_F(TipsViewTest, DrawItemDrawsTheToggleButtonOnly) {
    CTipsView view;
    InitView(view);
    HWND toggle = Item(IDC_TIPS_BTN);
    RECT rc;
    GetClientRect(toggle, &rc);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and one compatible with
    // it would have no colours to compare.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A colour the button is not expected to use, so each pixel drawn differs from the background
    // and changed() can count it.
    const COLORREF blank = RGB(255, 0, 255);
    auto clear = [&] {
        HBRUSH brush = CreateSolidBrush(blank);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    };
    auto changed = [&] {
        int n = 0;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x) n += GetPixel(dc, x, y) != blank;
        return n;
    };
    // Filled by hand as the system would for WM_DRAWITEM, but with the memory DC, so the result
    // can be read pixel by pixel.
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = IDC_TIPS_BTN;
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = toggle;
    item.hDC = dc;
    item.rcItem = rc;

    clear();
    // The structure describes the toggle button, but the ID passed is another control's, so the ID
    // alone must stop the drawing.
    view.DrawItem(IDC_TIP_HELP_BTN, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(0, changed()) << "another control's WM_DRAWITEM";
    view.DrawItem(IDC_TIPS_BTN, 0);
    EXPECT_EQ(0, changed());

    view.DrawItem(IDC_TIPS_BTN, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(rc.right * rc.bottom, changed()) << "the button's face and frame cover it";
    // The icon: pixels of neither the face nor the frame colours, at the margin.
    int icon = 0;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Columns 3 to 22 are searched, the left part of the button. A pixel counts as icon when it
    // matches none of the four system colours of the face and frame.
    for (int y = 0; y < rc.bottom; ++y)
        for (int x = 3; x < 3 + 2 + 18 && x < rc.right; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            icon += c != face && c != GetSysColor(COLOR_BTNHIGHLIGHT) && c != GetSysColor(COLOR_BTNSHADOW) &&
                    c != GetSysColor(COLOR_3DDKSHADOW);
        }
    EXPECT_GT(icon, 20) << "icon 641 drawn left in the button";

    // The bitmap has to be out of the DC before DeleteObject, which fails on a bitmap still
    // selected.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}
