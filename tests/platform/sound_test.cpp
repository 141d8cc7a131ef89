// Sound: no device means no sound; the fake device records play/stop; the length comes from
// the WAV header.
#include <cstdio>
#include <fstream>

#include <QDir>

#include "tests/support/platform_fixture.h"

using namespace pf;

namespace {
void Le(std::ofstream& f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(char((v >> (8 * i)) & 0xFF));
}
// 8-bit mono PCM at 8000 Hz: ms milliseconds of silence.
std::string WriteWav(int ms) {
    const std::string path = QDir::tempPath().toStdString() + "/pf_sound_" + std::to_string(getpid()) + ".wav";
    std::ofstream f(path, std::ios::binary);
    const uint32_t data = 8u * uint32_t(ms);
    f << "RIFF";
    Le(f, 36 + data, 4);
    f << "WAVEfmt ";
    Le(f, 16, 4); Le(f, 1, 2); Le(f, 1, 2); Le(f, 8000, 4); Le(f, 8000, 4); Le(f, 1, 2); Le(f, 8, 2);
    f << "data";
    Le(f, data, 4);
    for (uint32_t i = 0; i < data; ++i) f.put(char(0x80));
    return path;
}
}  // namespace

TEST(Sound, NoDeviceInTestsUnlessFaked) {
    EXPECT_FALSE(SoundAvailable());
    TestSetSoundDevice(true);
    EXPECT_TRUE(SoundAvailable());
    TestSetSoundDevice(false);
    EXPECT_FALSE(SoundAvailable());
}

TEST(Sound, FakeDeviceRecordsPlaybackWithTheHeaderLength) {
    TestSetSoundDevice(true);
    const std::string wav = WriteWav(1500);
    int s = SoundLoad(wav);
    ASSERT_NE(s, 0);
    EXPECT_EQ(SoundLengthMs(s), 1500);
    SoundSetVolume(s, 100);
    SoundPlay(s);
    SoundStop(s);
    SoundFree(s);
    EXPECT_EQ(SoundLengthMs(s), 0);   // freed
    SoundPlay(s);                     // no effect any more
    EXPECT_EQ(TestSoundLog(), (std::vector<Text>{"load " + wav, "volume 100", "play " + wav, "stop", "free"}));
    EXPECT_EQ(SoundLoad(wav + ".missing"), 0);
    std::remove(wav.c_str());
}
