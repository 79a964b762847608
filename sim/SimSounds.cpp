#include "sim/SimSounds.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// A note of a chime; a frequency of 0 is a rest.
struct NOTE {
    double dFrequency;  // Hz
    unsigned uMs;
};

struct SOUND_FILE {
    const char* pszName;
    const NOTE* pNotes;
    size_t nNotes;
};

// file         notes (Hz, ms)
const NOTE kReady[] = {{523.25, 140}, {0, 20}, {783.99, 260}};                          // rising fifth
const NOTE kInfo[] = {{659.25, 180}};                                                   // one short tone
const NOTE kWarning[] = {{440.0, 120}, {0, 60}, {440.0, 120}};                          // two beeps
const NOTE kError[] = {{783.99, 130}, {0, 15}, {659.25, 130}, {0, 15}, {523.25, 260}};  // falling
const NOTE kLost[] = {{261.63, 500}};                                                   // a low fading tone

template <size_t N>
constexpr size_t CountOf(const NOTE (&)[N]) {
    return N;
}

// name           notes
const SOUND_FILE kFiles[] = {
    // clang-format off
    {"pwready.wav", kReady,   CountOf(kReady)},
    {"pwinfo.wav",  kInfo,    CountOf(kInfo)},
    {"pwwarn.wav",  kWarning, CountOf(kWarning)},
    {"pwerror.wav", kError,   CountOf(kError)},
    {"pwlost.wav",  kLost,    CountOf(kLost)},
    // clang-format on
};

// Every notify class of the status records, with the chime it sounds.
// class  file
const SIM_SOUND_KEY kKeys[] = {
    // clang-format off
    {   1, "pwready.wav"},
    {   3, "pwerror.wav"},
    {   5, "pwerror.wav"},
    {   9, "pwwarn.wav"},
    {  10, "pwwarn.wav"},
    {  11, "pwlost.wav"},
    {  12, "pwerror.wav"},
    {  13, "pwwarn.wav"},
    { 999, "pwinfo.wav"},
    // clang-format on
};

void PutWord(std::string* out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Samples of one note: a 5 ms rise, then a fall to silence by its end, so that
// notes join without clicks.
void PutNote(std::string* out, const NOTE& note) {
    const double kPi = 3.14159265358979323846;
    const double kPeak = 0.45 * 32767.0;
    const size_t count = static_cast<size_t>(note.uMs) * SIM_SOUND_RATE / 1000;
    const size_t rise = SIM_SOUND_RATE / 200;
    for (size_t i = 0; i < count; ++i) {
        double level = 0.0;
        if (note.dFrequency > 0) {
            double envelope = i < rise ? static_cast<double>(i) / rise : 1.0;
            double left = 1.0 - static_cast<double>(i) / count;
            envelope *= left * left;
            level = kPeak * envelope * std::sin(2.0 * kPi * note.dFrequency * i / SIM_SOUND_RATE);
        }
        PutWord(out, static_cast<uint32_t>(static_cast<int16_t>(std::lround(level))) & 0xFFFF, 2);
    }
}

}  // namespace

size_t SimSoundFileCount() { return sizeof kFiles / sizeof kFiles[0]; }

const char* SimSoundFileName(size_t index) { return index < SimSoundFileCount() ? kFiles[index].pszName : ""; }

std::string SimSoundWave(size_t index) {
    if (index >= SimSoundFileCount()) return std::string();
    std::string samples;
    for (size_t i = 0; i < kFiles[index].nNotes; ++i) PutNote(&samples, kFiles[index].pNotes[i]);
    const uint32_t blockAlign = SIM_SOUND_BITS / 8;
    std::string wave = "RIFF";
    PutWord(&wave, static_cast<uint32_t>(36 + samples.size()), 4);
    wave += "WAVEfmt ";
    PutWord(&wave, 16, 4);                           // chunk size
    PutWord(&wave, 1, 2);                            // PCM
    PutWord(&wave, 1, 2);                            // mono
    PutWord(&wave, SIM_SOUND_RATE, 4);               // samples per second
    PutWord(&wave, SIM_SOUND_RATE * blockAlign, 4);  // bytes per second
    PutWord(&wave, blockAlign, 2);                   // bytes per sample
    PutWord(&wave, SIM_SOUND_BITS, 2);               // bits per sample
    wave += "data";
    PutWord(&wave, static_cast<uint32_t>(samples.size()), 4);
    return wave + samples;
}

size_t SimSoundKeyCount() { return sizeof kKeys / sizeof kKeys[0]; }

const SIM_SOUND_KEY& SimSoundKey(size_t index) { return kKeys[index < SimSoundKeyCount() ? index : 0]; }

std::string SimSoundKeyName(int notifyClass) {
    char name[16];
    std::snprintf(name, sizeof name, "WVV%03d", notifyClass);
    return name;
}
