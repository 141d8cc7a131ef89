// RIFF/WAVE header walk: "RIFF" <size> "WAVE", then chunks <id> <size LE> <data, padded to even>.
#include "platform/pf_wav.h"

#include <fstream>

namespace pf {

// Builds the value byte by byte, so neither the byte order of the machine nor the alignment of p
// matters. Widening p[3] before the shift by 24 keeps it out of the sign bit of an int.
static uint32_t Le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
static uint16_t Le16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }

// valid is set at the very end, once both chunks are found. An earlier return can leave format
// fields already filled, so callers must test valid first.
WavInfo WavRead(const Text& path) {
    WavInfo info;
    std::ifstream in(path, std::ios::binary);
    if (!in) return info;
    in.seekg(0, std::ios::end);
    const int64_t fileSize = int64_t(in.tellg());
    in.seekg(0);
    unsigned char head[12];
    if (fileSize < 12 || !in.read(reinterpret_cast<char*>(head), 12)) return info;
    if (Text(reinterpret_cast<char*>(head), 4) != "RIFF" || Text(reinterpret_cast<char*>(head) + 8, 4) != "WAVE")
        return info;
    bool haveFormat = false, haveData = false;
    int64_t pos = 12;
    // Stops as soon as both chunks are known, in whichever order they come; chunks with other
    // names are stepped over.
    while (pos + 8 <= fileSize && !(haveFormat && haveData)) {
        unsigned char chunk[8];
        in.seekg(pos);
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) break;
        Text id(reinterpret_cast<char*>(chunk), 4);
        int64_t size = Le32(chunk + 4);
        int64_t body = pos + 8;
        int64_t available = fileSize - body;        // chunk sizes are bounded by the file
        if (id == "fmt ") {
            // The fields read here take 16 bytes. A longer format chunk is accepted, and its extra
            // bytes are skipped through pos.
            if (size < 16 || available < 16) return info;
            unsigned char f[16];
            if (!in.read(reinterpret_cast<char*>(f), 16)) return info;
            if (Le16(f) != 1) return info;          // PCM only
            info.channels = Le16(f + 2);
            info.sampleRate = int(Le32(f + 4));
            info.byteRate = int(Le32(f + 8));
            info.bitsPerSample = Le16(f + 14);
            if (info.channels == 0 || info.sampleRate <= 0 || info.byteRate <= 0 || info.bitsPerSample == 0)
                return info;
            haveFormat = true;
        } else if (id == "data") {
            // A header that promises 1000 bytes where the file has 400 left counts as 400, so the
            // length reflects sound that is there.
            info.dataBytes = size < available ? size : available;
            haveData = true;
        }
        // Chunks of odd size are followed by a pad byte that their size leaves out: 5 moves on by
        // 6. Without it the next header would be read one byte early.
        pos = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) return info;
    // Milliseconds, rounded down: 176400 bytes at 88200 bytes per second give 2000.
    info.lengthMs = int(info.dataBytes * 1000 / info.byteRate);
    info.valid = true;
    return info;
}

// Returns 0 for a file WavRead does not accept, the same as for one with an empty data chunk.
int WavLengthMs(const Text& path) {
    WavInfo info = WavRead(path);
    return info.valid ? info.lengthMs : 0;
}

}  // namespace pf
