// WAV header parsing on generated files.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/pf_wav.h"

using namespace pf;

namespace {

// The lowest byte comes first, as RIFF files require: 8000, or 0x1F40, becomes 40 1F 00 00.
std::string Le32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
std::string Le16(uint16_t v) { return {char(v), char(v >> 8)}; }

// The default for the declared size stands for the real size of the body; another value makes the
// header disagree with the content.
std::string Chunk(const std::string& id, const std::string& body, uint32_t declared = 0xFFFFFFFF) {
    std::string c = id + Le32(declared == 0xFFFFFFFF ? uint32_t(body.size()) : declared) + body;
    // Chunks start at even offsets. The filler byte is not counted in the size: "INFOabc" declares
    // 7 bytes but occupies 8, and a reader that forgets this misses the next chunk.
    if (body.size() % 2) c += '\0';
    return c;
}

std::string Format(int tag, int channels, int rate, int bits) {
    // Bytes for one sample of all channels. 8-bit stereo gives 2, and at 11025 Hz a byte rate of
    // 22050.
    int block = channels * bits / 8;
    return Le16(uint16_t(tag)) + Le16(uint16_t(channels)) + Le32(uint32_t(rate)) + Le32(uint32_t(rate * block)) +
           Le16(uint16_t(block)) + Le16(uint16_t(bits));
}

// The RIFF size counts the "WAVE" mark too, hence the 4.
std::string Riff(const std::string& chunks) { return "RIFF" + Le32(uint32_t(4 + chunks.size())) + "WAVE" + chunks; }

TEST(Wav, LengthOrRejectionTable) {
    const std::string pcm16 = Chunk("fmt ", Format(1, 1, 8000, 16));
    // The length is the data size divided by the byte rate: 33075 / 22050 is 1.5 s. When the file
    // ends early, the bytes present count and not the declared 100000: 8000 / 16000 is 0.5 s. A
    // byte rate of zero must be rejected before that division.
    struct Case { const char* name; std::string bytes; bool valid; int lengthMs; } cases[] = {
        {"16-bit mono 1 s", Riff(pcm16 + Chunk("data", std::string(16000, '\0'))), true, 1000},
        {"8-bit stereo 1.5 s", Riff(Chunk("fmt ", Format(1, 2, 11025, 8)) + Chunk("data", std::string(33075, '\x80'))),
         true, 1500},
        {"16-bit stereo 44.1 kHz 3.5 s",
         Riff(Chunk("fmt ", Format(1, 2, 44100, 16)) + Chunk("data", std::string(617400, '\0'))), true, 3500},
        {"extra chunks, odd size padded",
         Riff(Chunk("LIST", "INFOabc") + pcm16 + Chunk("fact", "1234") + Chunk("data", std::string(8000, '\0'))), true, 500},
        {"fmt chunk larger than 16 bytes", Riff(Chunk("fmt ", Format(1, 1, 8000, 16) + Le16(0)) +
                                                Chunk("data", std::string(1600, '\0'))), true, 100},
        {"data cut short by the file end", Riff(pcm16) + "data" + Le32(100000) + std::string(8000, '\0'), true, 500},
        {"empty data", Riff(pcm16 + Chunk("data", "")), true, 0},
        {"float samples", Riff(Chunk("fmt ", Format(3, 1, 8000, 32)) + Chunk("data", std::string(32000, '\0'))), false, 0},
        {"no data chunk", Riff(pcm16), false, 0},
        {"no fmt chunk", Riff(Chunk("data", std::string(100, '\0'))), false, 0},
        {"fmt chunk cut", Riff("fmt " + Le32(16) + std::string(6, '\0')), false, 0},
        {"zero byte rate", Riff(Chunk("fmt ", Format(1, 1, 0, 16)) + Chunk("data", std::string(10, '\0'))), false, 0},
        {"not RIFF", "RIFX" + Riff(pcm16).substr(4), false, 0},
        {"not WAVE", "RIFF" + Le32(4) + "AVI ", false, 0},
        {"too short", "RIFF", false, 0},
    };
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char pattern[] = "/tmp/pf_wav_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Text path = Text(pattern) + "/orv.wav";
    for (const Case& c : cases) {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        WavInfo info = WavRead(path);
        // Empty data is valid with length 0, so the length alone cannot tell it from a rejected
        // file.
        EXPECT_EQ(info.valid, c.valid) << c.name;
        EXPECT_EQ(info.lengthMs, c.lengthMs) << c.name;
        EXPECT_EQ(WavLengthMs(path), c.lengthMs) << c.name;
    }
    // The loop left the file with its last, rejected case, so a stereo case is written again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << cases[1].bytes;
    WavInfo stereo = WavRead(path);
    EXPECT_EQ(stereo.channels, 2);
    EXPECT_EQ(stereo.sampleRate, 11025);
    EXPECT_EQ(stereo.bitsPerSample, 8);
    EXPECT_EQ(stereo.byteRate, 22050);
    EXPECT_EQ(WavLengthMs(Text(pattern) + "/missing.wav"), 0);
    std::system(("rm -rf '" + Text(pattern) + "'").c_str());
}

}  // namespace
