// The status window's notification sounds: the sound files that the setup file
// names, and when the window plays them. PlaySoundA returns at once under Wine
// whatever it is given, so the tests put a recorder in its place.
#include <gtest/gtest.h>

#include <mmsystem.h>

#include <string>
#include <vector>

#include "foundation/Handle.h"
#include "foundation/Trace.h"
#include "sim/SimWorld.h"
#include "tests/support/TempFolder.h"
#include "tests/window/DetailWindowTest.h"
#include "window/SoundPlayer.h"

namespace {

// Status replies as the host leaves them in the registry (bytes, not scenario text).
const char kStoredPaperOut[] = "@BDC ST\r\nST:00;ER:06;\f";  // status 5, notify class 3, item 12
const char kStoredReady[] = "@BDC ST\r\nST:04;\f";           // status 1, notify class 1, item 1

std::string StatusLine(const char* reply) { return std::string("Status = ") + reply + "\n"; }

struct PLAYED {
    std::string strSound;  // "<none>" for a null name
    DWORD dwFlags;
};

CCriticalSection g_playLock;  // the window's thread records, the test reads
std::vector<PLAYED> g_played;
BOOL g_playResult = TRUE;

BOOL WINAPI RecordPlaySound(LPCSTR sound, HMODULE, DWORD flags) {
    CLock lock(g_playLock);
    g_played.push_back({sound ? sound : "<none>", flags});
    return g_playResult;
}

// Puts the recorder in PlaySoundA's place for its lifetime.
class CPlayRecorder {
public:
    explicit CPlayRecorder(BOOL result = TRUE) {
        CLock lock(g_playLock);
        g_played.clear();
        g_playResult = result;
        CSoundPlayer::SetPlayFunction(RecordPlaySound);
    }
    ~CPlayRecorder() { CSoundPlayer::SetPlayFunction(nullptr); }
    std::vector<PLAYED> Calls() const {
        CLock lock(g_playLock);
        return g_played;
    }
    // The files played, in order (the purge calls left out).
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const PLAYED& p : Calls())
            if (p.dwFlags & SND_FILENAME) files.push_back(p.strSound);
        return files;
    }
};

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The sound keys of the test printer's language section.
std::string SoundLines() {
    return "Sounds = 0\n"
           "LanguageValue = WVV003=paperout.wav\n"
           "LanguageValue = WVV001=ready.wav\n"
           "LanguageValue = WVV007=seven.wav\n"
           "LanguageValue = WVV7=short.wav\n"
           "LanguageValue = WVV0007=long.wav\n"
           "LanguageValue = WVV123=onetwothree.wav\n";
}

// Install path without its trailing backslash, as a scenario line takes it.
std::string InstallLine(const CTempDir& dir) {
    std::string path = dir.Path();
    path.pop_back();
    return "InstallPath = " + path + "\n";
}

class SoundTest : public DetailWindowTest {
protected:
    void TearDown() override {
        SetTraceSwitch(0);
        DetailWindowTest::TearDown();
    }

    // The printer prints (the marker is held) and the host left a status in the
    // registry for the window to take.
    void StoreStatus(const char* reply) {
        WriteTargetBinary("Status", reply);
        WriteTargetDword(nullptr, "Channel", 4);
        WriteTargetDword(nullptr, "ComStatus", 1);
    }
    // Waits until the window took the stored status, and for the rest of its tick.
    ::testing::AssertionResult WaitTaken() {
        DWORD comStatus = 0;
        if (!WaitUntil([&] { return ReadTargetDword("ComStatus", &comStatus) && comStatus == 2; }, 4000))
            return ::testing::AssertionFailure() << "ComStatus stays " << comStatus;
        Sleep(400);
        return ::testing::AssertionSuccess();
    }
    // Sounds on for both statuses used here; one tick a second while idle.
    void SwitchOn(DWORD soundNotifyEnable) {
        WriteTargetDword(nullptr, "SoundNotifyEnable", soundNotifyEnable);
        WriteTargetDword("Notify", "012", 1);
        WriteTargetDword("Notify", "001", 1);
        WriteTargetDword(nullptr, "Timer", 1);
    }
    void StartTrace() {
        m_trace = m_dir.Path("trace.log");
        SetTraceFilePath(m_trace.c_str());
        SetTraceSwitch(1);
    }

    CTempDir m_dir;
    std::string m_trace;
};

}  // namespace

TEST_F(SoundTest, SoundNumberNamesAThreeDigitKeyAndItsFileInTheInstallationDirectory) {
    SetUpPrinter(StatusLine(kReadyReply) + SoundLines() + InstallLine(m_dir));
    CPlayRecorder recorder;
    CSoundPlayer player(kProfile);
    ASSERT_TRUE(player.IsEnabled());
    EXPECT_EQ(m_dir.Path(), player.GetSoundDirectory().c_str());

    const struct {
        int soundNo;
        const char* file;  // null: no key, nothing played
    } cases[] = {
        {7, "seven.wav"}, {123, "onetwothree.wav"}, {3, "paperout.wav"}, {5, nullptr}, {1234, nullptr},
    };
    for (const auto& c : cases) {
        const size_t before = recorder.Calls().size();
        const int result = player.PlayStatusSound(c.soundNo);
        const std::vector<PLAYED> calls = recorder.Calls();
        if (!c.file) {
            EXPECT_EQ(0, result) << c.soundNo;
            EXPECT_EQ(before, calls.size()) << c.soundNo << ": nothing may be played";
            continue;
        }
        EXPECT_EQ(1, result) << c.soundNo;
        ASSERT_EQ(before + 1, calls.size()) << c.soundNo;
        EXPECT_EQ(m_dir.Path(c.file), calls.back().strSound) << c.soundNo;
        EXPECT_EQ(static_cast<DWORD>(SND_FILENAME | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC), calls.back().dwFlags);
    }

    player.StopSound();
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ("<none>", recorder.Calls().back().strSound);
    EXPECT_EQ(static_cast<DWORD>(SND_PURGE), recorder.Calls().back().dwFlags);
}

// The process plays one sound at a time; windows on several threads each
// stop only the sound they started last, never another window's.
TEST_F(SoundTest, AWindowStopsOnlyTheSoundItStartedLast) {
    SetUpPrinter(StatusLine(kReadyReply) + SoundLines() + InstallLine(m_dir));
    CPlayRecorder recorder;
    CSoundPlayer first(kProfile), second(kProfile);
    ASSERT_TRUE(first.IsEnabled() && second.IsEnabled());
    auto Purges = [&] {
        size_t n = 0;
        for (const PLAYED& call : recorder.Calls()) n += call.dwFlags == static_cast<DWORD>(SND_PURGE);
        return n;
    };
    const struct {
        CSoundPlayer* player;
        bool play;  // else stop
        size_t purges;
        const char* label;
    } steps[] = {
        {&first, true, 0, "the first window plays"},
        {&second, true, 0, "the second window plays in its place"},
        {&first, false, 0, "the first window's end leaves the second's sound"},
        {&second, false, 1, "the second window stops its own"},
        {&second, false, 1, "and only once"},
        {&first, true, 1, "the first window plays again"},
        {&second, false, 1, "the second window leaves it"},
        {&first, false, 2, "the first window stops it"},
    };
    for (const auto& step : steps) {
        if (step.play)
            EXPECT_EQ(1, step.player->PlayStatusSound(7)) << step.label;
        else
            step.player->StopSound();
        EXPECT_EQ(step.purges, Purges()) << step.label;
    }
}

TEST_F(SoundTest, PlayStatusSoundGivesPlaySoundsResult) {
    SetUpPrinter(StatusLine(kReadyReply) + SoundLines());
    CPlayRecorder recorder(FALSE);
    CSoundPlayer player(kProfile);
    ASSERT_TRUE(player.IsEnabled());
    EXPECT_EQ(0, player.PlayStatusSound(7));
    EXPECT_EQ(1u, recorder.Files().size()) << "the file was tried";
}

TEST_F(SoundTest, WithoutARecorderTheSystemsPlaySoundPlays) {
    // Wine without a sound device answers an asynchronous PlaySoundA with TRUE.
    SetUpPrinter(StatusLine(kReadyReply) + SoundLines());
    CSoundPlayer player(kProfile);
    ASSERT_TRUE(player.IsEnabled());
    player.StopSound();  // nothing played yet: no winmm needed
    EXPECT_EQ(1, player.PlayStatusSound(7));
    EXPECT_NE(nullptr, GetModuleHandleA("winmm.dll")) << "loaded for the first sound";
    EXPECT_EQ(0, player.PlayStatusSound(5)) << "no key";
    player.StopSound();
}

TEST_F(SoundTest, SoundIsOffWithoutSetupFileLanguageSectionOrInstallationDirectory) {
    CPlayRecorder recorder;
    {
        SetUpPrinter(StatusLine(kReadyReply) + SoundLines());
        CSoundPlayer player("No Such Profile");
        EXPECT_FALSE(player.IsEnabled()) << "no setup file registered for the profile";
        EXPECT_EQ(0, player.PlayStatusSound(7));
    }
    const struct {
        std::string lines;
        bool enabled;
        const char* label;
    } cases[] = {
        {"", true, "all there"},
        {"ResDll = MISSING.DLL\n", false, "no language section (its resource library is missing)"},
        {"InstallPath = C:\\No\\Such\\Folder\n", false, "the installation directory does not exist"},
    };
    for (const auto& c : cases) {
        Prepare(StatusLine(kReadyReply) + SoundLines() + c.lines);
        {
            CSoundPlayer player(kProfile);
            EXPECT_EQ(c.enabled, player.IsEnabled() != 0) << c.label;
            EXPECT_EQ(c.enabled ? 1 : 0, player.PlayStatusSound(7)) << c.label;
        }
        // The window keeps no player when sound is off.
        HWND window = Run(REQUEST_DETAIL).WaitForVisibleWindow(5000);
        ASSERT_NE(nullptr, window) << c.label;
        EXPECT_EQ(c.enabled, m_detail->HasSoundPlayer()) << c.label;
        Close(window);
        EXPECT_FALSE(m_detail->HasSoundPlayer()) << c.label << ": the window's end deletes the player";
    }
    EXPECT_EQ(1u, recorder.Files().size()) << "only the enabled player plays";
}

TEST_F(SoundTest, WhilePrintingEachChangeOfStatusSoundsOnce) {
    Prepare(StatusLine(kReadyReply) + SoundLines() + InstallLine(m_dir));
    SwitchOn(1);
    StoreStatus(kStoredPaperOut);
    CKernelHandle marker(SimCreateMarker(kPrinter));
    ASSERT_TRUE(marker) << SimLastError();
    StartTrace();
    CPlayRecorder recorder;

    HWND window = Run(REQUEST_DETAIL).WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    const std::string paperOut = m_dir.Path("paperout.wav"), ready = m_dir.Path("ready.wav");
    EXPECT_TRUE(WaitUntil([&] { return !recorder.Files().empty(); }, 4000)) << "the first status sounds";
    // Two more ticks with nothing new, then the same status stored again.
    Sleep(2200);
    StoreStatus(kStoredPaperOut);
    EXPECT_TRUE(WaitTaken());
    EXPECT_EQ(std::vector<std::string>{paperOut}, recorder.Files()) << "the same status stays silent";

    StoreStatus(kStoredReady);
    EXPECT_TRUE(WaitTaken());
    EXPECT_EQ((std::vector<std::string>{paperOut, ready}), recorder.Files()) << "a new status sounds";

    // No job: the window reads the printer (Ready as well) and forgets the last sound.
    marker.Reset();
    EXPECT_TRUE(WaitUntil([&] { return m_detail->GetLastSoundNo() == -1; }, 4000)) << m_detail->GetLastSoundNo();
    EXPECT_EQ(2u, recorder.Files().size()) << "nothing sounds while no job prints";

    // The next job: the same status as before sounds again.
    marker.Reset(SimCreateMarker(kPrinter));
    ASSERT_TRUE(marker);
    StoreStatus(kStoredReady);
    EXPECT_TRUE(WaitTaken());
    EXPECT_EQ((std::vector<std::string>{paperOut, ready, ready}), recorder.Files());
    EXPECT_EQ(1, m_detail->GetLastSoundNo());

    Close(window);
    ASSERT_FALSE(recorder.Calls().empty());
    EXPECT_EQ("<none>", recorder.Calls().back().strSound) << "the window's end stops the sound";
    EXPECT_EQ(static_cast<DWORD>(SND_PURGE), recorder.Calls().back().dwFlags);
    SetTraceSwitch(0);
    // The line's own "\r\n" reaches the log as "\r\r\n" (the log is a text-mode
    // file): the "\r" marks where the number ends.
    const std::string trace = ReadWholeFile(m_trace);
    EXPECT_EQ(1u, CountOf(trace, "PlaySound : No.3\r")) << trace;
    EXPECT_EQ(2u, CountOf(trace, "PlaySound : No.1\r"));
    const size_t line = trace.find("PlaySound : No.3");
    ASSERT_NE(std::string::npos, line);
    EXPECT_NE(std::string::npos, trace.rfind("SetSoundStatus()", line)) << "traced in its own scope";
}

TEST_F(SoundTest, WithSoundsOffTheLastSoundStillFollowsTheStatus) {
    Prepare(StatusLine(kReadyReply) + SoundLines() + InstallLine(m_dir));
    SwitchOn(0);
    StoreStatus(kStoredPaperOut);
    CKernelHandle marker(SimCreateMarker(kPrinter));
    ASSERT_TRUE(marker) << SimLastError();
    StartTrace();
    CPlayRecorder recorder;

    HWND window = Run(REQUEST_DETAIL).WaitForVisibleWindow(5000);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(WaitUntil([&] { return m_detail->GetLastSoundNo() == 3; }, 4000)) << m_detail->GetLastSoundNo();
    EXPECT_TRUE(recorder.Files().empty());

    // Sounds on: the status already shown is not played late.
    WriteTargetDword(nullptr, "SoundNotifyEnable", 1);
    StoreStatus(kStoredPaperOut);
    EXPECT_TRUE(WaitTaken());
    EXPECT_TRUE(recorder.Files().empty());

    StoreStatus(kStoredReady);
    EXPECT_TRUE(WaitTaken());
    EXPECT_EQ(std::vector<std::string>{m_dir.Path("ready.wav")}, recorder.Files());
    Close(window);
    SetTraceSwitch(0);
    const std::string trace = ReadWholeFile(m_trace);
    EXPECT_EQ(0u, CountOf(trace, "PlaySound : No.3"));
    EXPECT_EQ(1u, CountOf(trace, "PlaySound : No.1"));
}
