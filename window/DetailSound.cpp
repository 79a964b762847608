// CDetail: the status sounds. While a job prints, a change of status plays the
// sound of its notify class once; outside printing nothing plays and the
// memory of the last sound is cleared.
#include <new>

#include "foundation/Trace.h"
#include "window/Detail.h"

void CDetail::MakeSoundPlayer() {
    m_pSoundPlayer.reset(new (std::nothrow) CSoundPlayer(m_strProfileName));
    // A player that has no sound directory would never play: sound is off.
    if (m_pSoundPlayer && !m_pSoundPlayer->IsEnabled()) m_pSoundPlayer.reset();
}

void CDetail::ReleaseSoundPlayer() {
    if (!m_pSoundPlayer) return;
    m_pSoundPlayer->StopSound();
    m_pSoundPlayer.reset();
}

int CDetail::SetSoundStatus(const CStatusObject* status) {
    CTraceScope scope("SetSoundStatus()");
    if (!m_bPrinting || !m_pSoundPlayer) {
        m_nLastSoundNo = -1;
        return 0;
    }
    int soundOn = 0;
    int soundNo = 0;
    IsNotifyStatus(status, &soundOn, &soundNo);
    if (soundNo == m_nLastSoundNo) return 0;
    int started = 0;
    if (soundOn) {
        scope.Write("PlaySound : No.%d\r\n", soundNo);
        started = m_pSoundPlayer->PlayStatusSound(soundNo) ? 1 : 0;
    }
    // Also with sounds off: switching them on later does not replay the
    // status already shown.
    m_nLastSoundNo = soundNo;
    return started;
}
