#include "window/SoundPlayer.h"

#include <mmsystem.h>

#include <cstdio>

#include "foundation/RegistryKey.h"
#include "foundation/RegistryPaths.h"
#include "foundation/SetupFile.h"
#include "prefs/MonitoringTarget.h"

namespace {

CSoundPlayer::PFN_PlaySound g_pfnPlaySound = PlaySoundA;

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

CSoundPlayer::~CSoundPlayer() = default;

int CSoundPlayer::PlayStatusSound(int soundNo) {
    if (!m_bEnabled) return 0;
    char key[32];
    snprintf(key, sizeof(key), "%s%03d", "WVV", soundNo);
    char file[MAX_PATH] = "";
    GetPrivateProfileStringA(m_szSection, key, "", file, sizeof(file), m_szSetupFile);
    if (!file[0]) return 0;
    const CRefString path = m_strSoundDirectory + file;
    return g_pfnPlaySound(path, nullptr, kPlayFlags);
}

void CSoundPlayer::StopSound() { g_pfnPlaySound(nullptr, nullptr, SND_PURGE); }

CSoundPlayer::PFN_PlaySound CSoundPlayer::SetPlayFunction(PFN_PlaySound play) {
    PFN_PlaySound old = g_pfnPlaySound;
    g_pfnPlaySound = play ? play : PlaySoundA;
    return old;
}
