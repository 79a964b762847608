#include "window/SoundPlayer.h"

#include <mmsystem.h>

#include <cstdio>

#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/SetupFile.h"
#include "prefs/MonitoringTarget.h"

namespace {

// A replacement of the system's PlaySoundA, or null.
CSoundPlayer::PFN_PlaySound volatile g_pfnReplacement = nullptr;
// PlaySoundA, once winmm.dll is loaded.
CSoundPlayer::PFN_PlaySound volatile g_pfnSystem = nullptr;
// The player whose sound was started last, or null: the process plays one
// sound at a time, and only that player may stop it. Windows on other threads
// play and stop theirs meanwhile.
void* volatile g_pLastPlayer = nullptr;

// winmm.dll is loaded when the first sound plays, not with this library, and
// is never freed: under Wine every load and free of winmm leaves about a dozen
// handles behind, so a host that loads this library again and again would grow
// with each load. The one reference kept here also keeps an asynchronous sound
// playing after its window has gone. Windows of two threads may come here at
// once: the first to publish the entry keeps its reference, the other gives
// its own back (winmm stays loaded by the first).
CSoundPlayer::PFN_PlaySound SystemPlaySound() {
    if (g_pfnSystem) return g_pfnSystem;
    HMODULE winmm = LoadLibraryA("winmm.dll");
    if (!winmm) return nullptr;
    void* entry = reinterpret_cast<void*>(GetProcAddress(winmm, "PlaySoundA"));
    if (!entry) return nullptr;
    void* published = InterlockedCompareExchangePointer(
        reinterpret_cast<void* volatile*>(const_cast<CSoundPlayer::PFN_PlaySound*>(&g_pfnSystem)), entry, nullptr);
    if (published) FreeLibrary(winmm);
    return g_pfnSystem;
}

}  // namespace

CSoundPlayer::CSoundPlayer(const char* profileName) : m_bEnabled(0) {
    m_szSetupFile[0] = '\0';
    m_szSection[0] = '\0';
    if (!profileName) return;
    CRegistryKey profiles(HKEY_LOCAL_MACHINE, kProfileKey);
    if (!profiles.ReadStringTo(profileName, m_szSetupFile, sizeof(m_szSetupFile)) || !m_szSetupFile[0]) {
        m_szSetupFile[0] = '\0';
        return;
    }
    int capacity = sizeof(m_szSection);
    if (GetLanguageSection(m_szSection, &capacity, m_szSetupFile) < 0) {
        m_szSection[0] = '\0';
        return;
    }
    char driverName[MAX_PATH] = "";
    GetDriverName(profileName, driverName);
    char directory[MAX_PATH] = "";
    if (!GetInstallDirectory(directory, driverName, profileName)) directory[0] = '\0';
    m_strSoundDirectory = directory;
    m_bEnabled = m_strSoundDirectory.IsEmpty() ? 0 : 1;
}

int CSoundPlayer::PlayStatusSound(int soundNo) {
    if (!m_bEnabled) return 0;
    char key[32];
    snprintf(key, sizeof(key), "%s%03d", "WVV", soundNo);
    char file[MAX_PATH] = "";
    GetPrivateProfileStringA(m_szSection, key, "", file, sizeof(file), m_szSetupFile);
    if (!file[0]) return 0;
    PFN_PlaySound play = g_pfnReplacement ? g_pfnReplacement : SystemPlaySound();
    if (!play) return 0;
    const CRefString path = m_strSoundDirectory + file;
    InterlockedExchangePointer(&g_pLastPlayer, this);
    return play(path, nullptr, kPlayFlags);
}

CSoundPlayer::~CSoundPlayer() {
    // A player that goes without stopping leaves its sound to play out, and no
    // later player can be mistaken for it.
    InterlockedCompareExchangePointer(&g_pLastPlayer, nullptr, this);
}

void CSoundPlayer::StopSound() {
    // Only the sound this player started last: a newer one belongs to another
    // window, which stops it itself.
    if (InterlockedCompareExchangePointer(&g_pLastPlayer, nullptr, this) != this) return;
    // Before the first sound winmm is not loaded and nothing can be playing.
    PFN_PlaySound play = g_pfnReplacement ? g_pfnReplacement : g_pfnSystem;
    if (play) play(nullptr, nullptr, SND_PURGE);
}

CSoundPlayer::PFN_PlaySound CSoundPlayer::SetPlayFunction(PFN_PlaySound play) {
    PFN_PlaySound old = g_pfnReplacement;
    g_pfnReplacement = play;
    return old;
}
