// RIFF/WAVE header parsing (PCM only) for the length of a sound in milliseconds.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace pf {

struct WavInfo {
    bool valid = false;          // a PCM WAVE with a "fmt " and a "data" chunk inside the file
    int channels = 0;            // 1 mono, 2 stereo, ...
    int sampleRate = 0;          // frames per second
    int bitsPerSample = 0;       // 8, 16, ...
    int byteRate = 0;            // bytes per second, from the header
    int64_t dataBytes = 0;       // size of the data chunk, cut to what the file holds
    int lengthMs = 0;            // dataBytes * 1000 / byteRate, rounded down
};

WavInfo WavRead(const Text& path);           // valid = false when missing, unreadable, not RIFF/WAVE or not PCM
int     WavLengthMs(const Text& path);       // 0 when not a valid PCM WAV

}  // namespace pf
