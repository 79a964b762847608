// The sound files of the simulated installation: each is a playable PCM WAV
// file of a short chime, and every notify class of the status records has a
// "WVV" key that names one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "sim/SimSounds.h"
#include "status/StatusTable.h"

namespace {

// Assembles a little-endian unsigned number of size bytes, from the highest byte down, so the
// bytes 10 00 at the given offset read as 0x0010, 16. The tests take header fields and samples
// alike through it. The cast to unsigned char keeps a byte such as 0xFF from being sign-extended
// over the rest, and at() throws on an offset past the end instead of reading foreign memory.
uint32_t Read(const std::string& bytes, size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes.at(at + i));
    return v;
}

TEST(SimSounds, EachFileIsAShortMonoPcmWave) {
    ASSERT_GE(SimSoundFileCount(), 3u);
    std::set<std::string> names, contents;
    for (size_t i = 0; i < SimSoundFileCount(); ++i) {
        const std::string name = SimSoundFileName(i);
        const std::string wave = SimSoundWave(i);
        SCOPED_TRACE(name);
        // An assertion, not an expectation: the checks below read fixed offsets up to 43 and
        // subtract 8 and 44 from the size, which would wrap for a shorter string.
        ASSERT_GE(wave.size(), 44u);
        EXPECT_EQ("RIFF", wave.substr(0, 4));
        EXPECT_EQ(wave.size() - 8, Read(wave, 4, 4)) << "RIFF size";
        EXPECT_EQ("WAVEfmt ", wave.substr(8, 8));
        EXPECT_EQ(16u, Read(wave, 16, 4));
        EXPECT_EQ(1u, Read(wave, 20, 2)) << "PCM";
        EXPECT_EQ(1u, Read(wave, 22, 2)) << "mono";
        EXPECT_EQ(SIM_SOUND_RATE, Read(wave, 24, 4));
        EXPECT_EQ(SIM_SOUND_RATE * 2, Read(wave, 28, 4)) << "bytes per second";
        EXPECT_EQ(2u, Read(wave, 32, 2)) << "block align";
        EXPECT_EQ(16u, Read(wave, 34, 2));
        EXPECT_EQ("data", wave.substr(36, 4));
        const uint32_t data = Read(wave, 40, 4);
        EXPECT_EQ(wave.size() - 44, data);
        EXPECT_EQ(0u, data % 2);
        // Two bytes per sample and one channel, so data / 2 is the number of samples.
        const double seconds = data / 2.0 / SIM_SOUND_RATE;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 1.0) << "a chime, not a tune";

        // A tone that is heard, not clipped, and ends in silence (no click).
        int peak = 0;
        for (size_t at = 44; at + 1 < wave.size(); at += 2) {
            // Read returns the 16 bits unsigned; the cast restores the sign, so 0xFFFF counts as
            // -1, not 65535. Held as int, even -32768 can be negated.
            int sample = static_cast<int16_t>(Read(wave, at, 2));
            peak = std::max(peak, sample < 0 ? -sample : sample);
        }
        EXPECT_GT(peak, 8000);
        EXPECT_LT(peak, 32000);
        const int last = static_cast<int16_t>(Read(wave, wave.size() - 2, 2));
        EXPECT_LT(last < 0 ? -last : last, 200);

        EXPECT_TRUE(names.insert(name).second) << "one name per file";
        EXPECT_TRUE(contents.insert(wave).second) << "each file sounds different";
        EXPECT_EQ(".wav", name.substr(name.size() - 4));
    }
    // An index one past the last file gives an empty string.
    EXPECT_EQ("", SimSoundWave(SimSoundFileCount()));
}

// The first loop fills keyed and the second looks classes up in it, so their order matters. The
// check runs one way: a key whose class occurs in no status record still passes.
TEST(SimSounds, EveryNotifyClassOfTheStatusRecordsHasAKey) {
    std::set<int> keyed;
    for (size_t i = 0; i < SimSoundKeyCount(); ++i) {
        const SIM_SOUND_KEY& key = SimSoundKey(i);
        EXPECT_TRUE(keyed.insert(key.nClass).second) << "class " << key.nClass << " twice";
        bool shipped = false;
        for (size_t f = 0; f < SimSoundFileCount(); ++f)
            if (std::strcmp(key.pszFile, SimSoundFileName(f)) == 0) shipped = true;
        EXPECT_TRUE(shipped) << key.pszFile << " of class " << key.nClass << " is not one of the files";
    }
    for (int i = 0; i < StatusRecordCount(); ++i) {
        const int notifyClass = StatusRecord(i).nNotifyClass;
        EXPECT_TRUE(keyed.count(notifyClass)) << "notify class " << notifyClass << " of status record " << i;
    }
    // The class number is padded with zeros to three digits.
    EXPECT_EQ("WVV005", SimSoundKeyName(5));
    EXPECT_EQ("WVV123", SimSoundKeyName(123));
    EXPECT_EQ("WVV999", SimSoundKeyName(999));
}

}  // namespace
