// CSoundPlayer: the status window's notification sounds. The printer's setup
// file names one sound file per sound number in its language section
// ("WVV" + the number in three digits); the files lie in the printer
// software's installation directory.
#pragma once
#include <windows.h>

#include "foundation/RefString.h"

class CSoundPlayer {
public:
    // PlaySoundA's shape; tests put a recorder in its place.
    typedef BOOL(WINAPI* PFN_PlaySound)(LPCSTR sound, HMODULE module, DWORD flags);
    // SND_FILENAME | SND_NOWAIT | SND_NODEFAULT | SND_ASYNC: a file, never the
    // system's default sound, never waiting for the device.
    static const DWORD kPlayFlags = 0x22003;

    // Finds the setup file and the sound directory of the profile; IsEnabled
    // tells whether any sound can be played.
    explicit CSoundPlayer(const char* profileName);
    virtual ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;

    int IsEnabled() const { return m_bEnabled; }
    const CRefString& GetSoundDirectory() const { return m_strSoundDirectory; }
    // PlaySoundA's result for the sound number's file, or 0 when there is no
    // file to play.
    int PlayStatusSound(int soundNo);
    void StopSound();

    // Replaces the call that plays sounds, process-wide; null restores the
    // system's PlaySoundA. Returns the replacement in use before, or null.
    static PFN_PlaySound SetPlayFunction(PFN_PlaySound play);

private:
    char m_szSetupFile[MAX_PATH];
    char m_szSection[MAX_PATH];
    int m_bEnabled;
    CRefString m_strSoundDirectory;  // ends in a backslash
};
