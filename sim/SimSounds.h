// The sound files of the simulated printer installation: short chimes of sine
// tones, made here as PCM WAV files (nothing is taken from elsewhere), and the
// "WVV" keys of the setup file's language section that name one of them for
// each notify class of the status records. The world set-up writes both
// (sim/SimWorld.h). Pure data and byte building: built natively too.
#pragma once
#include <cstddef>
#include <string>

// The format of every file: mono, 16-bit PCM.
const unsigned SIM_SOUND_RATE = 22050;
const unsigned SIM_SOUND_BITS = 16;

// A "WVV" key: the notify class (the sound number) and the file it names.
struct SIM_SOUND_KEY {
    int nClass;
    const char* pszFile;
};

size_t SimSoundFileCount();
const char* SimSoundFileName(size_t index);
// The whole WAV file: RIFF header, "fmt " and "data" chunks.
std::string SimSoundWave(size_t index);

size_t SimSoundKeyCount();
const SIM_SOUND_KEY& SimSoundKey(size_t index);
// "WVV" and the class in three digits: 5 gives "WVV005".
std::string SimSoundKeyName(int notifyClass);
