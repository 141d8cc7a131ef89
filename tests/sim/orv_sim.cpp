// Simulated ORV controller: pty transport, worker loop, application protocol, restart,
// boot loader and the control commands.
//
// Index
//   [SECTION] Helpers (time, hex, sha256)
//   [SECTION] Defaults
//   [SECTION] State
//   [SECTION] Log and transmit queue
//   [SECTION] Answers
//   [SECTION] Setting commands and restart
//   [SECTION] Boot loader
//   [SECTION] Receive path and timers
//   [SECTION] Worker
//   [SECTION] Control commands
//   [SECTION] Public API
#include "tests/sim/orv_sim.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <pty.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

// [SECTION] Helpers (time, hex, sha256)
namespace {

// A byte takes 11 bit times: start bit, 8 data bits, 2 stop bits. That makes 11 * 1000 / 57600 =
// 0.191 ms, so with pacing on the 430 bytes of an "l" answer need about 82 ms.
constexpr double kByteMs = 11.0 * 1000.0 / 57600.0;  // one byte at 57600 8N2
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kNak = 0x15;
// Start byte, block number, number check, data from index 3 and the checksum at index 131.
// CheckFrame() relies on these positions.
constexpr size_t kFrameSize = 132;
constexpr size_t kTxLimit = 1 << 20;  // queued unsent bytes before new ones are dropped

// The monotonic clock does not jump when the wall clock is set. The seconds are widened to 64 bits
// before the multiplication so that it cannot overflow a narrower type.
int64_t MonoNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Text beyond 511 characters is cut off, so text of open length, such as hex dumps and checksums,
// is joined with + at the call sites instead of being passed through here. The format attribute
// above lets the compiler check the arguments.
std::string Fmt(const char* format, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

std::string Hex(const uint8_t* data, size_t size, const char* sep) {
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (i && *sep) out += sep;
        out += Fmt("%02x", data[i]);
    }
    return out;
}

// Hex digits in pairs, blanks anywhere between pairs; false on anything else.
bool ParseHex(const std::string& text, std::vector<uint8_t>& out) {
    out.clear();
    // The first digit of an unfinished pair, or -1 when none is waiting. "0a 1b" and "0a1b" both
    // give two bytes, while "0 a" fails at the blank and "0a1" at the end. Empty text succeeds
    // with no bytes, so callers test the count themselves.
    int high = -1;
    for (char ch : text) {
        if (ch == ' ' || ch == '\t') {
            if (high >= 0) return false;
            continue;
        }
        int v;
        if (ch >= '0' && ch <= '9') v = ch - '0';
        else if (ch >= 'a' && ch <= 'f') v = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') v = ch - 'A' + 10;
        else return false;
        if (high < 0) high = v;
        else {
            out.push_back(uint8_t(high * 16 + v));
            high = -1;
        }
    }
    return high < 0;
}

// Whole decimal or 0x-prefixed number.
bool ParseNumber(const std::string& text, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll reports overflow only through errno and never clears it, so an old value has to be
    // removed first. Base 0 takes the base from the prefix: "0x10" is 16, and a leading zero means
    // octal, so "010" is 8.
    errno = 0;
    out = strtoll(text.c_str(), &end, 0);
    return errno == 0 && end && *end == 0;
}

bool ParseMs(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = strtod(text.c_str(), &end);
    // Trailing characters, negative values, infinity and NaN are all refused; NaN already fails
    // the comparison with 0.
    return end && *end == 0 && out >= 0 && std::isfinite(out);
}

std::vector<std::string> Split(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

// The hash words in h carry over from block to block and Digest() does not reset them, so an
// object is good for one message. Sha256Hex() creates a new one for each call.
struct Sha256 {
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    void Block(const uint8_t* p) {
        static const uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
            0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
            0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
            0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
            0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
            0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
            0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
            0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
            0xc67178f2};
        uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 |
                   uint32_t(p[4 * i + 2]) << 8 | p[4 * i + 3];
        // The 16 big-endian words of the block are stretched to the 64 that the rounds use; each
        // new word depends on words up to 16 places back, so the order matters.
        for (int i = 16; i < 64; ++i) {
            uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            uint32_t t1 = hh + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) +
                          k[i] + w[i];
            uint32_t t2 = (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g; g = f; f = e; e = d + t1; d = c; c = b; b = a; a = t1 + t2;
        }
        h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
    // Pads with 0x80, zeros up to 56 modulo 64 and the bit length in 8 big-endian bytes. A 3-byte
    // message fills one block; a 56-byte one no longer has room for the length and takes two, 56 +
    // 1 + 63 + 8 = 128 bytes.
    std::string Digest(const uint8_t* data, size_t size) {
        std::vector<uint8_t> m(data, data + size);
        uint64_t bits = uint64_t(size) * 8;
        m.push_back(0x80);
        while (m.size() % 64 != 56) m.push_back(0);
        for (int i = 7; i >= 0; --i) m.push_back(uint8_t(bits >> (8 * i)));
        for (size_t i = 0; i < m.size(); i += 64) Block(&m[i]);
        std::string out;
        for (uint32_t v : h) out += Fmt("%08x", v);
        return out;
    }
};

// [SECTION] Defaults

struct LiveField {
    // Name as typed in "set live", byte offset in the live block without the echo letter, and
    // width in bytes. The values are big-endian.
    const char* name;
    int offset;
    int width;
};

const LiveField kLiveFields[] = {
    {"rpm", 0, 2},           {"spare", 2, 2},          {"throttle", 4, 1},
    {"engineTemp", 5, 1},    {"airTemp", 6, 1},        {"ignitionBase", 7, 1},
    {"ignitionAngle", 8, 1}, {"injectionBase", 9, 2},  {"airCorr", 11, 1},
    {"engineCorr", 12, 1},   {"injectionTime", 13, 2}, {"out1", 15, 1},
    {"out2", 16, 1},         {"in1", 17, 1},           {"in2", 18, 1},
    {"in3", 19, 1},          {"lambda1", 20, 2},       {"lambda2", 22, 2},
    {"lambda3", 24, 2},      {"testIgnitionMode", 26, 1}, {"signalOk", 27, 1},
    {"teethCounted", 28, 1}, {"revolutionTeeth", 29, 1}, {"toothTime", 30, 2},
    {"gapTime", 32, 2},      {"deviceTime", 34, 4},    {"limiter", 38, 1},
    {"cut", 39, 1},
};

// Highest byte first, as the live and expert blocks need: 2550 is 0x09F6 and is stored as 09 F6.
// Bits above the given width are dropped.
void PutBe(uint8_t* p, int width, uint32_t v) {
    for (int i = 0; i < width; ++i) p[i] = uint8_t(v >> (8 * (width - 1 - i)));
}

// Lowest byte first, the order inside the setup block. Negative values come out in two's
// complement: -5 is stored as FB FF.
void PutLe16(uint8_t* p, int v) {
    p[0] = uint8_t(v & 0xFF);
    p[1] = uint8_t((v >> 8) & 0xFF);
}

std::array<uint8_t, OrvSim::kIdentitySize> MakeIdentity(const std::string& type,
                                                        const std::string& hw,
                                                        const std::string& sw,
                                                        const std::string& bl) {
    std::array<uint8_t, OrvSim::kIdentitySize> id;
    id.fill(' ');
    auto put = [&](const std::string& text, size_t at, size_t width) {
        // The fields have fixed widths of 12, 3, 3 and 3 bytes. Longer text is cut so that it
        // cannot run into the next field, and shorter text keeps the blanks filled in before.
        for (size_t i = 0; i < width && i < text.size(); ++i) id[at + i] = uint8_t(text[i]);
    };
    put(type, 0, 12);
    put(hw, 12, 3);
    put(sw, 15, 3);
    put(bl, 18, 3);
    return id;
}

}  // namespace

// Fills the 429-byte setup block by offset. Other code depends on these positions: byte 16 is
// written by W 6, the curves start at 36, 53 and 376, the map occupies 70..375, byte 400 switches
// the learn step and 418 holds its increment.
OrvSim::Setup OrvSim::DefaultSetup() {
    Setup s{};
    const uint8_t head[] = {120, 120, 40, 150, 120, 40, 30, 160, 80, 60, 0, 50, 100, 190,
                            8,   0,   60, 36,  90};
    std::copy(std::begin(head), std::end(head), s.begin());
    PutLe16(&s[19], 3000);  // startInjectionUs
    s[21] = 5;
    s[22] = 10;
    s[23] = 95;
    s[24] = 10;
    s[25] = 30;
    s[26] = 50;
    s[27] = 0;
    s[28] = 5;
    s[29] = 10;
    PutLe16(&s[30], -5);  // injectorBalance
    PutLe16(&s[32], 0);
    PutLe16(&s[34], 7);
    for (int i = 0; i < 17; ++i) {
        s[36 + i] = uint8_t(10 + i);      // airTempCurve
        s[53 + i] = uint8_t(5 + 2 * i);   // ignitionCurve
        s[376 + i] = uint8_t(40 - i);     // engineTempCurve
    }
    // Nine rows of 17 two-byte cells, so a row is 34 bytes long. Each start value differs by
    // column and row: row 2, column 3 (from 0) lies at 70 + 68 + 6 = 144 and holds 1000 + 300 + 20
    // = 1320.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 17; ++c) PutLe16(&s[70 + 34 * r + 2 * c], 1000 + 100 * c + 10 * r);
    const uint8_t mid[] = {1, 2, 5, 3, 4, 15, 50, 0, 90, 20, 120, 10, 90};  // 393..405
    std::copy(std::begin(mid), std::end(mid), s.begin() + 393);
    PutLe16(&s[406], 750);  // learnLambdaTargetMv
    s[408] = 5;
    s[409] = 100;
    const uint8_t io[] = {1, 2, 0, 1, 1, 80, 90, 1};  // 410..417
    std::copy(std::begin(io), std::end(io), s.begin() + 410);
    PutLe16(&s[418], 100);  // learnIncrementUs
    s[420] = 10;
    PutLe16(&s[421], 120);  // injectorSwitchTimeUs
    PutLe16(&s[423], 130);
    PutLe16(&s[425], 140);
    s[427] = 105;
    s[428] = 1;
    return s;
}

std::array<uint8_t, OrvSim::kLiveSize> OrvSim::DefaultLive() {
    // The device time at offset 34 stays zero here because BuildAnswer() writes the current time
    // into each "d" answer. The raw temperatures lie 20 above the °C value and the raw ignition
    // angle 50 above the degrees.
    std::array<uint8_t, kLiveSize> l{};
    auto set = [&](int offset, int width, uint32_t v) { PutBe(&l[offset], width, v); };
    set(0, 2, 2550);   // rpm
    set(4, 1, 19);     // throttle %
    set(5, 1, 110);    // engine temperature 90 °C
    set(6, 1, 56);     // air temperature 36 °C
    set(7, 1, 25);     // ignition base
    set(8, 1, 75);     // ignition angle 25 °KW
    set(9, 2, 1400);   // injection base µs
    set(11, 1, 100);   // air correction %
    set(12, 1, 103);   // engine correction %
    set(13, 2, 1442);  // injection time µs
    set(15, 1, 1);     // out1
    set(18, 1, 1);     // in2
    set(20, 2, 812);   // lambda 1 mV
    set(22, 2, 450);   // lambda 2 mV
    set(26, 1, 255);   // test ignition mode: by the curve
    set(27, 1, 1);     // signal ok
    set(28, 1, 34);    // teeth counted
    set(29, 1, 36);    // revolution teeth
    set(30, 2, 1000);  // tooth time
    set(32, 2, 2000);  // gap time
    return l;
}

std::array<uint8_t, OrvSim::kExpertSize> OrvSim::DefaultExpert() {
    // Thirteen big-endian words fill bytes 0..25, which is why the single bytes that follow start
    // at 26.
    const uint16_t words[] = {90, 210, 330, 1442, 1450, 1460, 300, 60, 180, 36, 36, 36, 40};
    std::array<uint8_t, kExpertSize> e{};
    int at = 0;
    for (uint16_t w : words) {
        PutBe(&e[at], 2, w);
        at += 2;
    }
    e[26] = 3;  // dyn 1
    e[27] = 4;  // dyn 2
    PutBe(&e[28], 2, 0xFFF6);  // accel difference (-10)
    PutBe(&e[30], 2, 12);      // set revolutions
    PutBe(&e[32], 2, 0x1234);  // control value
    return e;
}

std::string OrvSim::Sha256Hex(const uint8_t* data, size_t size) {
    return Sha256().Digest(data, size);
}

// [SECTION] State

enum class Mode { App, Restarting, EnteringBl, BlWait, BlRecv, BlDone };

// These names appear in the "EV mode" log lines and as the result of ModeName(), so a changed text
// changes both.
static const char* ModeText(Mode m) {
    switch (m) {
    case Mode::App: return "app";
    case Mode::Restarting: return "restarting";
    case Mode::EnteringBl: return "entering-bl";
    case Mode::BlWait: return "bl-wait";
    case Mode::BlRecv: return "bl-recv";
    case Mode::BlDone: return "bl-done";
    }
    return "?";
}

namespace {

// What is to go wrong with the answers to one request letter. The value -1 means "not set", which
// leaves 0 usable: short=0 cuts the whole answer away and split=0@50 holds all of it back for 50
// ms.
struct Fault {
    bool active = false;
    bool persist = false;
    // Answers still to be spoiled; ignored while persist is set.
    int count = 0;
    bool silent = false;
    int echo = -1;        // replacement echo byte
    int extra = 0;        // surplus 0xAA bytes
    int shortLen = -1;    // send only this many bytes
    double delayMs = -1;  // in place of the latency
    int splitN = -1;      // first part length
    double splitMs = 0;   // pause before the rest
    // Decides whether the TX log line is marked as a fault. A silent fault is missing here because
    // ScheduleAnswer() handles it and no answer is built.
    bool Changes() const { return echo >= 0 || extra > 0 || shortLen >= 0 || splitN >= 0 || delayMs >= 0; }
};

// A reply that is not yet due. For a letter the bytes are built when it falls due, so they show
// the state at sending time. The fault is a copy, so later fault commands do not alter a reply
// already scheduled.
struct Pending {
    double due;
    char letter;                // request letter, or 0 for raw bytes
    Fault fault;
    std::vector<uint8_t> raw;
};

// Bytes ready for the pty, not to be written before due.
struct Chunk {
    double due;
    std::vector<uint8_t> bytes;
};

}  // namespace

struct OrvSim::State {
    // Guards the fields shared between the worker and the callers' threads. The worker holds it
    // except while it polls, and the methods of State expect it to be held already.
    mutable std::mutex mu;
    std::condition_variable cv;
    Options opt;
    // Value -1 means not open. The simulator keeps its own slave descriptor so that the terminal
    // lives on when the peer closes its end; without it the master would report a hang-up.
    int master = -1, slave = -1, wakeFd = -1, inoFd = -1;
    std::string path, linkMade, error;
    std::thread worker;
    bool stop = false;
    int64_t startNs = 0;

    std::vector<Event> events;
    std::vector<RxByte> rx;

    // Model.
    std::array<uint8_t, kIdentitySize> identity = MakeIdentity("ORV3-Zyl-Pro", "1.2", "2.5", "1.0");
    uint16_t restarts = 17;
    // Setting commands change the working copy, E copies it to the EEPROM, and a restart loads it
    // back from there. Changes not followed by E are therefore lost at a restart.
    Setup working = DefaultSetup(), eeprom = DefaultSetup();
    // liveCfg is what "set live" configured and survives a restart; liveNow is what is being sent.
    // W 7 changes only liveNow, so FinishRestart() undoes it.
    std::array<uint8_t, kLiveSize> liveCfg = DefaultLive(), liveNow = DefaultLive();
    uint16_t sensors[3] = {2048, 1229, 410};
    std::array<uint8_t, kExpertSize> expert = DefaultExpert();
    bool timeFrozen = false;
    uint32_t frozenTime = 0;
    double timeBaseMs = 0;   // deviceTime = timeOffset + (now - timeBaseMs) in 10 µs
    uint32_t timeOffset = 0;
    // Engine-speed ramp of the "d" answers: from rampFrom at rampStartMs by rampRate rpm/s,
    // held at rampTo once reached.
    bool rampOn = false;
    double rampFrom = 0, rampTo = 0, rampRate = 0, rampStartMs = 0;

    Mode mode = Mode::App;
    double modeUntil = -1;   // end of the timed mode; < 0: none

    // Application parser.
    char payLetter = 0;
    // Payload bytes the pending setting command still expects in total; meaningful only while
    // payLetter is not 0.
    size_t payNeed = 0;
    std::vector<uint8_t> pay;
    // Arrival times of the command letter, the first and the latest payload byte, and the longest
    // pause between two payload bytes. They yield the gap and maxgap values in the log.
    double tLetter = 0, tFirst = 0, tLast = 0, maxGap = 0;

    std::map<char, Fault> faults;  // by upper-case request letter

    // Boot loader.
    uint32_t expected = 1;
    bool inFrame = false;
    std::vector<uint8_t> frame;
    double frameLast = 0;
    std::vector<uint8_t> image;
    // The image comparison needs both the end of the transfer and the expected file. Either may
    // come first, so this flag and expectSet let the later one start it.
    bool eotSeen = false;
    bool expectSet = false;
    std::vector<uint8_t> expectImage;
    // Correct frames still to be refused before one is accepted.
    int nakFirst = 0;
    bool noWake = false, ackAfterZero = false;
    int corruptAck = 0;
    int doubleResp = 0;  // responses still sent twice; -1 persist

    // Output.
    std::vector<Pending> pending;  // ordered by due
    std::deque<Chunk> tx;
    // Sum of the unsent bytes in tx. Whatever adds to, shortens or clears tx must change this as
    // well, or the overflow limit in Queue() goes wrong.
    size_t txQueued = 0;
    double nextPaced = 0;
    // Set when the pty takes no more data. NextDeadline() then ignores tx and Run() waits for
    // POLLOUT instead, which avoids spinning on a deadline already past.
    bool txBlocked = false;
    int64_t lastTxNs = 0;    // CLOCK_MONOTONIC after the last successful write

    // Termios and opens of the slave.
    bool termiosArm = true;
    std::string lastTermios;
    int opens = 0;

    // Milliseconds since Start(), the time base of the log, the deadlines and the due times.
    double Now() const { return double(MonoNs() - startNs) / 1e6; }

    // [SECTION] Log and transmit queue
    void Log(double t, const std::string& text) {
        // With the history off nothing is stored, so WaitForLog() and WaitFor() find no events.
        if (opt.keepHistory) events.push_back({t, text});
        // The callback runs with mu held. It must not call the public methods that lock mu, such
        // as Command() or Events(), since the mutex is not recursive and the thread would block
        // itself.
        if (opt.onEvent) opt.onEvent(t, text);
        cv.notify_all();
    }

    void Queue(double due, std::vector<uint8_t> bytes) {
        if (bytes.empty()) return;
        // The block is dropped whole, so the peer never gets the beginning of an answer whose end
        // had no room.
        if (txQueued + bytes.size() > kTxLimit) {
            Log(Now(), Fmt("WARN tx overflow, %zu bytes dropped", bytes.size()));
            return;
        }
        txQueued += bytes.size();
        // The order is that of the calls, not of the due times. FlushTx() looks only at the front,
        // so the held-back part of a split answer also holds back whatever is queued after it.
        tx.push_back({due, std::move(bytes)});
    }

    void AddPending(Pending p) {
        // upper_bound inserts behind entries with the same due time, so replies due together leave
        // in the order they were scheduled.
        auto at = std::upper_bound(pending.begin(), pending.end(), p.due,
                                   [](double due, const Pending& q) { return due < q.due; });
        pending.insert(at, std::move(p));
    }

    // Writes what is due, front first, and returns when the front is not due yet or the pty is
    // full. With pacing it writes single bytes at line speed, otherwise whole chunks.
    void FlushTx(double now) {
        txBlocked = false;
        while (!tx.empty()) {
            Chunk& c = tx.front();
            if (opt.pace) {
                double t = std::max(c.due, nextPaced);
                if (now < t) return;
                ssize_t n = write(master, c.bytes.data(), 1);
                if (n != 1) {
                    txBlocked = (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
                    if (!txBlocked) DropTx(c, errno);
                    return;
                }
                lastTxNs = MonoNs();
                // Advancing from the planned time t keeps small delays from adding up: t = 10.000
                // and now = 10.050 give 10.191. After a long stall the lag is limited to one byte
                // time: t = 10 and now = 15 give 15.000, not a burst of 26 overdue bytes.
                nextPaced = std::max(t, now - kByteMs) + kByteMs;
                c.bytes.erase(c.bytes.begin());
                --txQueued;
                if (c.bytes.empty()) tx.pop_front();
                // Writing takes time, so the next byte is judged against a fresh clock value.
                now = Now();
            } else {
                if (now < c.due) return;
                ssize_t n = write(master, c.bytes.data(), c.bytes.size());
                if (n < 0) {
                    txBlocked = (errno == EAGAIN || errno == EWOULDBLOCK);
                    if (!txBlocked) DropTx(c, errno);
                    return;
                }
                lastTxNs = MonoNs();
                txQueued -= size_t(n);
                // The pty took only a part. The rest stays at the front, so the byte order is
                // kept, and goes out once POLLOUT reports room.
                if (size_t(n) < c.bytes.size()) {
                    c.bytes.erase(c.bytes.begin(), c.bytes.begin() + n);
                    txBlocked = true;
                    return;
                }
                tx.pop_front();
            }
        }
    }

    void DropTx(Chunk& c, int err) {
        Log(Now(), Fmt("WARN write failed: %s", strerror(err)));
        // c refers to the front element of tx, so its size has to be read before pop_front()
        // destroys it.
        txQueued -= c.bytes.size();
        tx.pop_front();
    }

    // [SECTION] Answers
    uint32_t DeviceTime(double now) const {
        if (timeFrozen) return frozenTime;
        // There are 100 ticks of 10 µs per millisecond, so 500 ms after the base the count is
        // 50000. The lower limit is needed because Run() takes its time before the lock, and a
        // command may move the base slightly past it. The 32-bit result wraps after about 11.9
        // hours.
        uint64_t ticks = uint64_t(std::max(0.0, now - timeBaseMs) * 100.0);
        return uint32_t(timeOffset + ticks);
    }

    // Each answer is the request letter in lower case followed by its data block. Faults are
    // applied afterwards in EmitPending().
    std::vector<uint8_t> BuildAnswer(char letter, double now) {
        std::vector<uint8_t> a;
        switch (letter) {
        case 'I':
            a.push_back('i');
            a.insert(a.end(), identity.begin(), identity.end());
            a.push_back(uint8_t(restarts >> 8));
            a.push_back(uint8_t(restarts & 0xFF));
            break;
        case 'D': {
            // Time and ramp speed go into a copy, so liveNow keeps the configured values.
            // LearnStep() reads liveNow and therefore does not follow a ramp.
            auto live = liveNow;
            PutBe(&live[34], 4, DeviceTime(now));
            if (rampOn) {
                // With a ramp from 1500 to 8500 at 2000 rpm/s the speed is 3500 after 1 s and
                // stays at 8500 from 3.5 s on. A falling ramp has a negative rate and its start
                // above its end, so the limits are sorted for the clamp.
                double rpm = rampFrom + rampRate * (now - rampStartMs) / 1000.0;
                rpm = std::clamp(rpm, std::min(rampFrom, rampTo), std::max(rampFrom, rampTo));
                PutBe(&live[0], 2, uint32_t(std::lround(rpm)));
            }
            a.push_back('d');
            a.insert(a.end(), live.begin(), live.end());
            break;
        }
        case 'A':
            a.push_back('a');
            for (uint16_t v : sensors) {
                a.push_back(uint8_t(v >> 8));
                a.push_back(uint8_t(v & 0xFF));
            }
            break;
        case 'P':
            a.push_back('p');
            a.insert(a.end(), expert.begin(), expert.end());
            break;
        case 'G':
            // The step comes before the copy, so this very answer already carries the learned
            // value. It needs both the simulator option and setup byte 400 set to 1.
            if (opt.learnStep && working[400] == 1) LearnStep(now);
            a.push_back('g');
            a.insert(a.end(), working.begin() + 70, working.begin() + 376);
            break;
        case 'L':
            a.push_back('l');
            a.insert(a.end(), working.begin(), working.end());
            break;
        }
        return a;
    }

    // One learn step: learnIncrementUs (s16 at 418) added to the cell under the live
    // engine speed and throttle, clamped to the u16 range.
    void LearnStep(double now) {
        // Picks the nearest map cell. At 2550 rpm the column is (2550 + 500) / 1000 = 3, and at 19
        // % throttle the row is int(25.25 / 12.5) = 2. That is offset 70 + 68 + 6 = 144, where the
        // default 1320 becomes 1420 with an increment of 100. The limits 16000 and 8 keep the
        // index inside the map.
        int rpm = liveNow[0] << 8 | liveNow[1];
        int thr = liveNow[4];
        int col = (std::min(rpm, 16000) + 500) / 1000;
        int row = std::min(8, int((thr + 6.25) / 12.5));
        size_t at = 70 + 34 * row + 2 * col;
        int16_t inc = int16_t(working[418] | working[419] << 8);
        long v = long(working[at] | working[at + 1] << 8) + inc;
        v = std::clamp(v, 0L, 65535L);
        PutLe16(&working[at], int(v));
        Log(now, Fmt("EV learn col=%d row=%d value=%ld", col, row, v));
    }

    void ScheduleAnswer(char letter, double t) {
        Fault f;
        auto it = faults.find(letter);
        if (it != faults.end() && it->second.active) {
            // The fault is used up when the request arrives, not when the answer leaves. The copy
            // in f stays valid after the last use resets the stored entry.
            f = it->second;
            if (!it->second.persist && --it->second.count <= 0) it->second = Fault();
        }
        if (f.silent) {
            Log(t, Fmt("TX %c silent (fault)", char(letter + 32)));
            return;
        }
        // A fault delay replaces the normal latency and is not added to it; 0 counts as set too.
        double due = t + (f.delayMs >= 0 ? f.delayMs : opt.latencyMs);
        AddPending({due, letter, f, {}});
    }

    void EmitPending(const Pending& p, double now) {
        if (!p.letter) {
            Queue(now, p.raw);
            return;
        }
        std::vector<uint8_t> a = BuildAnswer(p.letter, now);
        const Fault& f = p.fault;
        // The order is echo, cut, surplus, split. The echo comes first because a cut to 0 leaves
        // no a[0]. For the 7-byte "a" answer, short=3 extra=2 split=2@50 gives 5 bytes: two at
        // once and three 50 ms later.
        if (f.echo >= 0) a[0] = uint8_t(f.echo);
        if (f.shortLen >= 0 && size_t(f.shortLen) < a.size()) a.resize(size_t(f.shortLen));
        a.insert(a.end(), size_t(f.extra), 0xAA);
        Log(now, Fmt("TX %c %zu%s", char(p.letter + 32), a.size(), f.Changes() ? " fault" : ""));
        if (f.splitN >= 0 && size_t(f.splitN) < a.size()) {
            std::vector<uint8_t> rest(a.begin() + f.splitN, a.end());
            a.resize(size_t(f.splitN));
            Queue(now, std::move(a));
            Queue(now + f.splitMs, std::move(rest));
        } else {
            Queue(now, std::move(a));
        }
    }

    // [SECTION] Setting commands and restart
    void SetMode(Mode m, double until, double now) {
        mode = m;
        // Each mode change replaces the previous end time, so an old timer cannot end the new
        // mode; -1 lets it last until something else changes it.
        modeUntil = until;
        Log(now, std::string("EV mode ") + ModeText(m));
    }

    // Forgets a half-received command or boot loader frame, so that the next byte is read as the
    // start of something new.
    void ResetParsers() {
        payLetter = 0;
        pay.clear();
        inFrame = false;
        frame.clear();
    }

    // Goes silent at once: unsent answers are dropped.
    void EnterRestart(double now, double ms) {
        ResetParsers();
        pending.clear();
        tx.clear();
        txQueued = 0;
        SetMode(Mode::Restarting, now + ms, now);
    }

    // Starts the simulated program again: settings from the EEPROM, live values as configured,
    // device time from 0. It runs when the Restarting or the BlDone time ends.
    void FinishRestart(double now, bool afterUpdate) {
        restarts = uint16_t(restarts + 1);
        working = eeprom;
        liveNow = liveCfg;
        // The test ignition mode does not survive a restart, whatever "set live" configured; 255
        // means the angle follows the curve.
        liveNow[26] = 255;
        timeBaseMs = now;
        timeOffset = 0;
        // Only a completed update changes the reported software version. The text is padded or cut
        // to the 3 bytes at offset 15 of the identity.
        if (afterUpdate && !opt.swAfterUpdate.empty()) {
            std::string sw = opt.swAfterUpdate;
            sw.resize(3, ' ');
            std::copy(sw.begin(), sw.end(), identity.begin() + 15);
        }
        ResetParsers();
        Log(now, Fmt("EV restart count=%u", unsigned(restarts)));
        // After an ordinary restart the boot loader listens for bootWindowMs, and RunTimers() then
        // moves on to the application. After an update, or with a window of 0, the application
        // starts directly.
        if (!afterUpdate && opt.bootWindowMs > 0) SetMode(Mode::BlWait, now + opt.bootWindowMs, now);
        else SetMode(Mode::App, -1, now);
    }

    void ExecSetting(char letter, double now) {
        // p refers to pay, which EnterRestart() and ResetParsers() clear, so payload bytes must be
        // read before those calls. RxApp() calls this only with a complete payload, or with an
        // empty one for E, N and U, so the fixed indexes below exist.
        const std::vector<uint8_t>& p = pay;
        std::string line = Fmt("RX %c", letter);
        // The 429 setup bytes are logged as a checksum; the short payloads are written out in hex.
        if (letter == 'S') {
            line += " sha256=" + Sha256Hex(p.data(), p.size());
        } else if (!p.empty()) {
            line += " " + Hex(p.data(), p.size(), " ");
        }
        if (!p.empty()) line += Fmt(" gap=%.1f maxgap=%.1f", tFirst - tLetter, maxGap);
        Log(now, line);

        switch (letter) {
        case 'S':
            std::copy(p.begin(), p.end(), working.begin());
            Log(now, "CMD S sha256=" + Sha256Hex(p.data(), p.size()) +
                         Fmt(" gap=%.1f", tFirst - tLetter));
            break;
        case 'E':
            eeprom = working;
            Log(now, "CMD E");
            break;
        case 'K': {
            // Column and row count from 1, and the value comes low byte first like the map itself.
            // The payload 04 03 E8 03 writes 1000 to offset 70 + 34 * 2 + 2 * 3 = 144.
            int c = p[0], r = p[1];
            if (c >= 1 && c <= 17 && r >= 1 && r <= 9) {
                size_t at = 70 + 34 * (r - 1) + 2 * (c - 1);
                working[at] = p[2];
                working[at + 1] = p[3];
                Log(now, Fmt("CMD K col=%d row=%d value=%d", c, r, p[2] | p[3] << 8));
            } else {
                Log(now, Fmt("WARN K out of range col=%d row=%d", c, r));
            }
            break;
        }
        case 'T':
        case 'Z':
        case 'M': {
            int i = p[0];
            // The three commands differ only in the curve they write: T starts at 36, Z at 53 and
            // M at 376. The index counts from 1 to 17.
            size_t base = letter == 'T' ? 36 : letter == 'Z' ? 53 : 376;
            if (i >= 1 && i <= 17) {
                working[base + i - 1] = p[1];
                Log(now, Fmt("CMD %c index=%d value=%d", letter, i, p[1]));
            } else {
                Log(now, Fmt("WARN %c out of range index=%d", letter, i));
            }
            break;
        }
        case 'V':
            // Only logged, no state changes. The value comes high byte first here, unlike the one
            // of K.
            Log(now, Fmt("CMD V code=%d value=%d", p[0], p[1] * 256 + p[2]));
            break;
        case 'W': {
            int i = p[0], v = p[1];
            // Index 6 and 8 change the working setup, so E can make them permanent. Index 7
            // changes only the live block and ends with the next restart.
            if (i == 6) working[16] = uint8_t(v);
            else if (i == 7) liveNow[26] = uint8_t(v);
            else if (i == 8) working[400] = uint8_t(v);
            if (i >= 6 && i <= 8) Log(now, Fmt("CMD W index=%d value=%d", i, v));
            else Log(now, Fmt("WARN W index %d out of range", i));
            break;
        }
        case 'N':
            Log(now, "CMD N");
            EnterRestart(now, opt.restartMs);
            break;
        case 'X':
            // Only code 3 erases. The EEPROM is filled before the restart, so the restart loads
            // the fill byte into every working setting.
            if (p[0] == 3) {
                eeprom.fill(opt.eraseFill);
                Log(now, "CMD X");
                EnterRestart(now, double(opt.eraseMs) + opt.restartMs);
            } else {
                Log(now, Fmt("WARN X code 0x%02x", p[0]));
            }
            break;
        case 'U':
            Log(now, "CMD U");
            // Unlike N, this does not drop answers already scheduled or queued; they still go out
            // while the boot loader is being entered.
            ResetParsers();
            SetMode(Mode::EnteringBl, now + opt.enterBlMs, now);
            break;
        }
    }

    void RxApp(uint8_t b, double t) {
        // While a payload is pending, every byte belongs to it, even one equal to a command
        // letter. Only the full count or the timeout in RunTimers() ends this state.
        if (payLetter) {
            if (pay.empty()) tFirst = t;
            else maxGap = std::max(maxGap, t - tLast);
            tLast = t;
            pay.push_back(b);
            if (pay.size() == payNeed) {
                char letter = payLetter;
                payLetter = 0;
                ExecSetting(letter, t);
                pay.clear();
            }
            return;
        }
        size_t need = 0;
        switch (b) {
        case 'I': case 'D': case 'A': case 'P': case 'G': case 'L':
            Log(t, Fmt("RX %c", b));
            ScheduleAnswer(char(b), t);
            return;
        case 'E': case 'N': case 'U':
            // These commands carry no payload. Clearing pay keeps bytes of an earlier command out
            // of the log line and the handler.
            pay.clear();
            ExecSetting(char(b), t);
            return;
        case 'S': need = kSetupSize; break;
        case 'K': need = 4; break;
        case 'T': case 'Z': case 'M': case 'W': need = 2; break;
        case 'V': need = 3; break;
        case 'X': need = 1; break;
        default:
            Log(t, Fmt("RX unknown 0x%02x", b));
            return;
        }
        // From here on the bytes are collected until payNeed is reached. tLetter also starts the
        // payload timeout.
        payLetter = char(b);
        payNeed = need;
        pay.clear();
        tLetter = t;
        maxGap = 0;
    }

    // [SECTION] Boot loader
    void Respond(uint8_t b, double t) {
        // Only acknowledgements are falsified; a NAK or the wake echo keeps its value and does not
        // use up the count.
        if (b == kAck && corruptAck > 0) {
            --corruptAck;
            b = 0x55;
        }
        int times = 1;
        if (doubleResp != 0) {
            times = 2;
            // A count of -1 stands for "persist" and is never lowered, so every response is then
            // sent twice.
            if (doubleResp > 0) --doubleResp;
        }
        Log(t, Fmt("BL tx 0x%02x%s", b, times == 2 ? " x2" : ""));
        for (int i = 0; i < times; ++i) AddPending({t + opt.latencyMs, 0, Fault(), {b}});
    }

    void CheckFrame(double t) {
        const std::vector<uint8_t>& f = frame;
        unsigned sum = 0;
        // The checksum is the low byte of the sum over all 131 bytes before it, start byte
        // included.
        for (size_t i = 0; i < kFrameSize - 1; ++i) sum += f[i];
        uint8_t n = f[1];
        // The third byte must be the block number plus 1, modulo 256: 5 goes with 6, and 255 with
        // 0. A frame that fails here or at the checksum is refused without touching the image.
        if (f[2] != uint8_t(n + 1)) {
            Log(t, "BL frame bad-complement");
            Respond(kNak, t);
        } else if (f[131] != uint8_t(sum)) {
            Log(t, "BL frame bad-checksum");
            Respond(kNak, t);
        } else if (n == uint8_t(expected)) {
            // The refused frame is not stored and expected stays the same, so the sender has to
            // repeat the block to get on.
            if (nakFirst > 0) {
                --nakFirst;
                Log(t, "BL frame nak-first");
                Respond(kNak, t);
                return;
            }
            // The place follows from the full 32-bit count, since the number in the frame is only
            // its low byte: block 257 arrives as number 1 but belongs behind 256 blocks.
            size_t at = size_t(expected - 1) * kBlockSize;
            if (image.size() < at + kBlockSize) image.resize(at + kBlockSize, 0xFF);
            std::copy(f.begin() + 3, f.begin() + 3 + kBlockSize, image.begin() + at);
            ++expected;
            Log(t, Fmt("BL frame %u ok", expected - 1));
            Respond(kAck, t);
        } else if (expected > 1 && n == uint8_t(expected - 1)) {
            // A sender that missed the acknowledgement repeats the last block. It is acknowledged
            // again but not stored, so the image and the count stay right.
            Log(t, "BL frame dup");
            Respond(kAck, t);
        } else {
            Log(t, Fmt("BL frame out-of-order got %u want %u", unsigned(n), expected));
            Respond(kNak, t);
        }
    }

    // Image against the file padded with 0xFF to a whole block (and to the image's
    // length: the program's block count may add a block of filler).
    void CompareImage(double t) {
        std::vector<uint8_t> want = expectImage;
        // Rounds up to whole blocks: with 128-byte blocks a 300-byte file is compared as 384
        // bytes.
        size_t len = (want.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
        len = std::max(len, image.size());
        want.resize(len, 0xFF);
        for (size_t i = 0; i < len; ++i) {
            // An image that is too short counts as a mismatch at its first absent byte.
            if (i >= image.size() || image[i] != want[i]) {
                Log(t, Fmt("BL image mismatch at %zu", i));
                return;
            }
        }
        Log(t, "BL image match");
    }

    void RxBl(uint8_t b, double t) {
        // Before a transfer only two bytes matter: 0x7B is echoed, and 0x00 begins a new image.
        // Waking does not extend a running boot window, so the 0x00 must still arrive before it
        // closes.
        if (mode == Mode::BlWait) {
            if (b == 0x7B) {
                Log(t, noWake ? "BL wake (no answer)" : "BL wake");
                if (!noWake) Respond(0x7B, t);
            } else if (b == 0x00) {
                Log(t, "BL start");
                expected = 1;
                image.clear();
                eotSeen = false;
                SetMode(Mode::BlRecv, -1, t);
                Respond(ackAfterZero ? kAck : kNak, t);
            } else {
                Log(t, Fmt("BL ignored 0x%02x", b));
            }
            return;
        }
        if (inFrame) {
            // Inside a frame every byte is data, so values such as 0x04 or 0x18 do not act as
            // commands here.
            frame.push_back(b);
            frameLast = t;
            if (frame.size() == kFrameSize) {
                inFrame = false;
                CheckFrame(t);
                frame.clear();
            }
            return;
        }
        switch (b) {
        case 0x01:
            inFrame = true;
            frame.assign(1, b);
            frameLast = t;
            break;
        case 0x00:
            // A repeated start byte is answered again as long as no block has been accepted. Later
            // it is ignored, so that it cannot discard a running transfer.
            if (expected == 1) {
                Log(t, "BL start again");
                Respond(ackAfterZero ? kAck : kNak, t);
            } else {
                Log(t, "BL ignored 0x00");
            }
            break;
        case 0x04: {
            // expected is the next block wanted, so the number received is one less.
            unsigned blocks = expected - 1;
            Log(t, Fmt("BL EOT blocks=%u bytes=%zu sha256=", blocks, image.size()) +
                       Sha256Hex(image.data(), image.size()));
            eotSeen = true;
            if (expectSet) CompareImage(t);
            Respond(kAck, t);
            // The acknowledgement stays in pending and is still sent in this mode, while received
            // bytes are dropped. After flashMs the restart follows as one after an update.
            SetMode(Mode::BlDone, t + opt.flashMs, t);
            break;
        }
        case 0x18:
            Log(t, "BL CAN");
            // Back to waiting without a time limit. The partial image is kept until the next 0x00
            // clears it.
            SetMode(Mode::BlWait, -1, t);
            break;
        default:
            Log(t, Fmt("BL ignored 0x%02x", b));
            break;
        }
    }

    // [SECTION] Receive path and timers
    std::string TermiosLine() const {
        termios tio{};
        if (tcgetattr(slave, &tio) != 0) return std::string("TERMIOS error ") + strerror(errno);
        static const std::pair<speed_t, int> speeds[] = {
            {B0, 0},         {B50, 50},         {B75, 75},         {B110, 110},
            {B134, 134},     {B150, 150},       {B200, 200},       {B300, 300},
            {B600, 600},     {B1200, 1200},     {B1800, 1800},     {B2400, 2400},
            {B4800, 4800},   {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
            {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
            {B921600, 921600}};
        speed_t sp = cfgetospeed(&tio);
        // The speed constants are codes, not baud rates, so they are looked up in the table; for
        // one that is not listed, the raw code is shown.
        long speed = long(sp);
        for (auto& [code, baud] : speeds)
            if (code == sp) speed = baud;
        return Fmt("TERMIOS speed=%ld cs8=%d cstopb=%d parenb=%d crtscts=%d icanon=%d echo=%d ixon=%d",
                   speed, (tio.c_cflag & CSIZE) == CS8, (tio.c_cflag & CSTOPB) != 0,
                   (tio.c_cflag & PARENB) != 0, (tio.c_cflag & CRTSCTS) != 0,
                   (tio.c_lflag & ICANON) != 0, (tio.c_lflag & ECHO) != 0,
                   (tio.c_iflag & IXON) != 0);
    }

    void OnRead(const uint8_t* data, size_t n, double t) {
        std::string tl = TermiosLine();
        // The peer sets up the port after opening it, so the line settings are logged with the
        // first data after an open and again whenever they have changed.
        if (termiosArm || tl != lastTermios) {
            Log(t, tl);
            lastTermios = tl;
            termiosArm = false;
        }
        // The same moment on the absolute monotonic clock, which can be compared with
        // LastTxMonoNs(). All bytes from one read share one arrival time.
        int64_t ns = startNs + int64_t(t * 1e6);
        for (size_t i = 0; i < n; ++i) {
            uint8_t b = data[i];
            if (opt.keepHistory) rx.push_back({t, ns, b});
            // The mode is checked for each byte, because a byte can change it: whatever follows U
            // in the same read is already dropped.
            switch (mode) {
            case Mode::App: RxApp(b, t); break;
            case Mode::Restarting: Log(t, Fmt("RX dropped (restarting) 0x%02x", b)); break;
            case Mode::EnteringBl: Log(t, Fmt("RX dropped (entering-bl) 0x%02x", b)); break;
            case Mode::BlDone: Log(t, Fmt("RX dropped (bl-done) 0x%02x", b)); break;
            case Mode::BlWait:
            case Mode::BlRecv: RxBl(b, t); break;
            }
        }
        // Bytes do not always cause a log line, so WaitForReceived() needs this wake-up of its
        // own.
        cv.notify_all();
    }

    void RunTimers(double now) {
        // Measured from the command letter and not from the last byte, so the whole payload has to
        // arrive within this time.
        if (payLetter && now >= tLetter + opt.payloadTimeoutMs) {
            Log(now, Fmt("WARN partial payload %c got %zu of %zu", payLetter, pay.size(), payNeed));
            payLetter = 0;
            pay.clear();
        }
        // Here the time runs from the latest byte, so it limits each pause and not the whole
        // frame. The NAK asks the sender to repeat.
        if (inFrame && now >= frameLast + opt.blByteTimeoutMs) {
            Log(now, Fmt("BL frame timeout got %zu", frame.size()));
            inFrame = false;
            frame.clear();
            Respond(kNak, now);
        }
        if (modeUntil >= 0 && now >= modeUntil) {
            // Cleared before the switch, because the branches call SetMode(), which may set a new
            // end time that must not be overwritten.
            modeUntil = -1;
            switch (mode) {
            case Mode::Restarting: FinishRestart(now, false); break;
            case Mode::EnteringBl: SetMode(Mode::BlWait, -1, now); break;
            case Mode::BlWait: SetMode(Mode::App, -1, now); break;
            case Mode::BlDone: FinishRestart(now, true); break;
            default: break;
            }
        }
        while (!pending.empty() && pending.front().due <= now) {
            Pending p = std::move(pending.front());
            pending.erase(pending.begin());
            EmitPending(p, now);
        }
    }

    // The earliest time at which RunTimers() or FlushTx() has work, or -1 when there is none and
    // the poll may wait without limit. Every new timer has to be entered here too, or it is
    // noticed only when something else wakes the worker.
    double NextDeadline() const {
        double next = -1;
        auto take = [&](double t) {
            if (next < 0 || t < next) next = t;
        };
        if (payLetter) take(tLetter + opt.payloadTimeoutMs);
        if (inFrame) take(frameLast + opt.blByteTimeoutMs);
        if (modeUntil >= 0) take(modeUntil);
        if (!pending.empty()) take(pending.front().due);
        if (!tx.empty() && !txBlocked) take(opt.pace ? std::max(tx.front().due, nextPaced) : tx.front().due);
        return next;
    }

    void OnInotify(double t) {
        // The buffer is read through inotify_event pointers and therefore needs that type's
        // alignment.
        alignas(inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = read(inoFd, buf, sizeof buf);
            if (n <= 0) return;
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                if (e->mask & IN_OPEN) {
                    // The simulator's own slave descriptor was opened before the watch was set, so
                    // it is not counted.
                    ++opens;
                    termiosArm = true;
                    Log(t, Fmt("EV open (%d)", opens));
                }
                if (e->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)) {
                    opens = std::max(0, opens - 1);
                    Log(t, Fmt("EV close (%d)", opens));
                    // The tty stays alive through our own slave fd, so an exclusive lock
                    // taken by the peer would outlive its close: release it as a real
                    // device's last close does.
                    if (opens == 0) ioctl(slave, TIOCNXCL);
                }
                // Events vary in length: a fixed head followed by len bytes of name.
                p += sizeof(inotify_event) + e->len;
            }
        }
    }

    // [SECTION] Worker
    void Run() {
        // The lock is released only around the poll, so callers see the state between complete
        // steps and never in the middle of one.
        std::unique_lock<std::mutex> lk(mu);
        while (!stop) {
            double now = Now();
            RunTimers(now);
            FlushTx(now);
            double next = NextDeadline();
            // POLLOUT is asked for only while output is blocked. A pty with room is always
            // writable, so asking all the time would make every poll return at once.
            pollfd fds[3] = {{master, short(POLLIN | (txBlocked ? POLLOUT : 0)), 0},
                             {wakeFd, POLLIN, 0},
                             {inoFd, POLLIN, 0}};
            timespec ts{};
            timespec* timeout = nullptr;
            if (next >= 0) {
                // Split into whole seconds and the remainder: 2500.5 ms becomes 2 s and 500500000
                // ns. A deadline already past gives 0, so the poll only looks and returns.
                double wait = std::max(0.0, next - Now());
                ts.tv_sec = time_t(wait / 1000);
                ts.tv_nsec = long((wait - double(ts.tv_sec) * 1000) * 1e6);
                timeout = &ts;
            }
            lk.unlock();
            int r = ppoll(fds, inoFd >= 0 ? 3 : 2, timeout, nullptr);
            now = Now();  // arrival time of what the poll reports, taken before the lock
            lk.lock();
            // After a failed poll, for example one interrupted by a signal, the revents fields say
            // nothing, so the loop starts over.
            if (r < 0) continue;
            if (fds[1].revents & POLLIN) {
                // Reading resets the eventfd counter; otherwise it would stay readable and the
                // loop would never sleep again.
                uint64_t v;
                (void)!read(wakeFd, &v, sizeof v);
            }
            // Handled before the data, so that an open is logged, and the line settings are due
            // for logging again, before the first bytes of that open are processed.
            if (inoFd >= 0 && (fds[2].revents & POLLIN)) OnInotify(now);
            // Deadlines that passed during the poll take effect before the new bytes. A byte
            // arriving after the payload timeout is thus read as a new command and not as the rest
            // of the old one.
            RunTimers(now);
            if (fds[0].revents & POLLIN) {
                uint8_t buf[4096];
                ssize_t n = read(master, buf, sizeof buf);
                if (n > 0) OnRead(buf, size_t(n), now);
            } else if (fds[0].revents & (POLLHUP | POLLERR)) {
                // Cannot happen while we hold the slave; avoid a busy loop if it does.
                lk.unlock();
                usleep(1000);
                lk.lock();
            }
        }
    }

    // Ends the poll early. A command may have created work sooner than the timeout the worker is
    // sleeping on, and stop is only checked after it wakes.
    void Wake() const {
        uint64_t one = 1;
        if (wakeFd >= 0) (void)!write(wakeFd, &one, sizeof one);
    }

    // [SECTION] Control commands
    std::string SetField(const std::string& word, bool toEeprom) {
        auto eq = word.find('=');
        long long off, v;
        if (eq == std::string::npos || !ParseNumber(word.substr(0, eq), off) ||
            !ParseNumber(word.substr(eq + 1), v))
            return "ERR expected <offset>=<byte>: " + word;
        if (off < 0 || off >= static_cast<long long>(kSetupSize) || v < 0 || v > 255)
            return "ERR out of range: " + word;
        (toEeprom ? eeprom : working)[size_t(off)] = uint8_t(v);
        return "OK";
    }

    // Runs one control line with mu held by Command(). The result is "OK" or a text starting with
    // "ERR"; an empty line is accepted.
    std::string Execute(const std::string& line) {
        std::vector<std::string> w = Split(line);
        if (w.empty()) return "OK";
        double now = Now();
        const std::string& c = w[0];
        auto onOff = [&](const std::string& s, bool& out) {
            if (s == "on" || s == "1") out = true;
            else if (s == "off" || s == "0") out = false;
            else return false;
            return true;
        };
        if (c == "help") return "OK";
        if (c == "identity-raw") {
            std::vector<uint8_t> bytes;
            // Taken from the original line, because Split() has broken up the hex bytes; 12 is the
            // length of the command word.
            std::string rest = line.substr(line.find("identity-raw") + 12);
            if (!ParseHex(rest, bytes) || bytes.size() != kIdentitySize)
                return "ERR identity-raw needs 21 hex bytes";
            std::copy(bytes.begin(), bytes.end(), identity.begin());
            return "OK";
        }
        if (c == "freeze-time" && w.size() == 2) {
            long long v;
            if (!ParseNumber(w[1], v) || v < 0 || v > 0xFFFFFFFFLL) return "ERR bad time";
            timeFrozen = true;
            frozenTime = uint32_t(v);
            return "OK";
        }
        if (c == "ramp" && w.size() == 2 && w[1] == "off") {
            rampOn = false;
            return "OK";
        }
        if (c == "ramp" && w.size() == 5 && w[1] == "rpm") {
            long long from, to, rate;
            if (!ParseNumber(w[2], from) || !ParseNumber(w[3], to) || !ParseNumber(w[4], rate) || from < 0 ||
                from > 65535 || to < 0 || to > 65535)
                return "ERR ramp rpm <from> <to> <rpm per s>";
            rampOn = true;
            rampFrom = double(from);
            rampTo = double(to);
            // The sign follows from the direction, so "ramp rpm 8500 1500 2000" falls whichever
            // sign was typed. A rate of 0 holds the start speed.
            rampRate = to >= from ? double(std::llabs(rate)) : -double(std::llabs(rate));
            rampStartMs = now;
            return "OK";
        }
        if (c == "run-time") {
            if (timeFrozen) {
                timeFrozen = false;
                // Goes on counting from the frozen value, so the device time does not jump. If the
                // time is not frozen, nothing changes.
                timeOffset = frozenTime;
                timeBaseMs = now;
            }
            return "OK";
        }
        if (c == "inject") {
            std::vector<uint8_t> bytes;
            if (!ParseHex(line.substr(line.find("inject") + 6), bytes) || bytes.empty())
                return "ERR inject needs hex bytes";
            Log(now, Fmt("TX inject %zu", bytes.size()));
            // Goes straight to the transmit queue in any mode, without latency or faults.
            Queue(now, std::move(bytes));
            return "OK";
        }
        if (c == "termios") {
            lastTermios = TermiosLine();
            Log(now, lastTermios);
            // The settings are logged now and once more with the next received data, even if they
            // are unchanged.
            termiosArm = true;
            return "OK";
        }
        if (c == "mode" && w.size() == 2) {
            if (w[1] == "app") {
                // These jumps skip FinishRestart(): nothing is loaded from the EEPROM and the
                // restart count stays. Only "mode restart" goes the full way.
                ResetParsers();
                SetMode(Mode::App, -1, now);
            } else if (w[1] == "bl") {
                ResetParsers();
                SetMode(Mode::BlWait, -1, now);
            } else if (w[1] == "restart") {
                EnterRestart(now, opt.restartMs);
            } else {
                return "ERR mode app|bl|restart";
            }
            return "OK";
        }
        if (c == "load" && w.size() == 3 && w[1] == "setup") {
            std::ifstream in(w[2], std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            // The iterators read the stream buffer directly and leave the stream flags alone, so
            // this tells whether the file could be opened. A wrong length is caught by the next
            // check.
            if (!in.good() && !in.eof()) return "ERR cannot read " + w[2];
            if (bytes.size() != kSetupSize) return Fmt("ERR %zu bytes, need 429", bytes.size());
            std::copy(bytes.begin(), bytes.end(), working.begin());
            eeprom = working;
            return "OK";
        }
        if (c == "dump" && w.size() == 3) {
            std::vector<uint8_t> bytes;
            if (w[1] == "setup") bytes.assign(working.begin(), working.end());
            else if (w[1] == "eeprom") bytes.assign(eeprom.begin(), eeprom.end());
            else if (w[1] == "image") bytes = image;
            else return "ERR dump setup|eeprom|image <file>";
            std::ofstream out(w[2], std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            return out.good() ? "OK" : "ERR cannot write " + w[2];
        }
        if (c == "fault" && w.size() >= 3) return FaultCommand(w);
        if (c == "bl" && w.size() >= 2) return BlCommand(w, now);
        if (c == "set" && w.size() >= 3) return SetCommand(w, line, now, onOff);
        return "ERR unknown command: " + line;
    }

    // A template because the on/off parser is passed in as a lambda from Execute(). Called with mu
    // held.
    template <class OnOff>
    std::string SetCommand(const std::vector<std::string>& w, const std::string& line,
                           double now, OnOff onOff) {
        const std::string& what = w[1];
        double ms;
        long long v;
        if (what == "identity") {
            std::string type, hw, sw, bl;
            // Starts from the present texts, so fields not named in the command keep their value.
            // The new texts are applied only after all words have been parsed, while restarts
            // takes effect at once.
            auto cur = [&](size_t at, size_t width) {
                return std::string(identity.begin() + at, identity.begin() + at + width);
            };
            type = cur(0, 12), hw = cur(12, 3), sw = cur(15, 3), bl = cur(18, 3);
            for (size_t i = 2; i < w.size(); ++i) {
                auto eq = w[i].find('=');
                if (eq == std::string::npos) return "ERR expected key=value: " + w[i];
                std::string k = w[i].substr(0, eq), val = w[i].substr(eq + 1);
                if (k == "type") type = val;
                else if (k == "hw") hw = val;
                else if (k == "sw") sw = val;
                else if (k == "bl") bl = val;
                else if (k == "restarts" && ParseNumber(val, v) && v >= 0 && v <= 65535)
                    restarts = uint16_t(v);
                else return "ERR bad identity field: " + w[i];
            }
            identity = MakeIdentity(type, hw, sw, bl);
            return "OK";
        }
        if (what == "restarts" && w.size() == 3) {
            if (!ParseNumber(w[2], v) || v < 0 || v > 65535) return "ERR bad count";
            restarts = uint16_t(v);
            return "OK";
        }
        if (what == "live") {
            for (size_t i = 2; i < w.size(); ++i) {
                auto eq = w[i].find('=');
                std::string name = w[i].substr(0, eq);
                const LiveField* f = nullptr;
                for (const LiveField& lf : kLiveFields)
                    if (name == lf.name) f = &lf;
                if (!f || eq == std::string::npos || !ParseNumber(w[i].substr(eq + 1), v) ||
                    v < 0 || (f->width < 4 && v >= (1LL << (8 * f->width))) || v > 0xFFFFFFFFLL)
                    return "ERR bad live field: " + w[i];
                // The device time is not stored in the live arrays but computed. Setting it ends a
                // freeze and lets the clock run on from the given value.
                if (f->offset == 34) {
                    timeFrozen = false;
                    timeOffset = uint32_t(v);
                    timeBaseMs = now;
                    continue;
                }
                // Written to both copies, so the value shows in the next answer and returns after
                // a restart.
                PutBe(&liveCfg[size_t(f->offset)], f->width, uint32_t(v));
                PutBe(&liveNow[size_t(f->offset)], f->width, uint32_t(v));
            }
            return "OK";
        }
        if (what == "sensors" && w.size() == 5) {
            // Collected first, so that a bad third number leaves all three sensors as they were.
            uint16_t s[3];
            for (int i = 0; i < 3; ++i) {
                if (!ParseNumber(w[size_t(2 + i)], v) || v < 0 || v > 65535) return "ERR bad count";
                s[i] = uint16_t(v);
            }
            std::copy(s, s + 3, sensors);
            return "OK";
        }
        if (what == "expert") {
            std::vector<uint8_t> bytes;
            if (!ParseHex(line.substr(line.find("expert") + 6), bytes) || bytes.size() != kExpertSize)
                return "ERR set expert needs 34 hex bytes";
            std::copy(bytes.begin(), bytes.end(), expert.begin());
            return "OK";
        }
        if (what == "setup" || what == "eeprom") {
            for (size_t i = 2; i < w.size(); ++i) {
                // Applied word by word: when one is refused, those before it stay written.
                std::string r = SetField(w[i], what == "eeprom");
                if (r != "OK") return r;
            }
            return "OK";
        }
        if (w.size() != 3) return "ERR set " + what + " needs one value";
        const std::string& a = w[2];
        if (what == "pace") return onOff(a, opt.pace) ? "OK" : "ERR on|off";
        if (what == "learn-step") return onOff(a, opt.learnStep) ? "OK" : "ERR on|off";
        if (what == "sw-after-update") {
            opt.swAfterUpdate = a == "none" ? "" : a;
            return "OK";
        }
        if (what == "erase-fill") {
            if (!ParseNumber(a, v) || v < 0 || v > 255) return "ERR bad byte";
            opt.eraseFill = uint8_t(v);
            return "OK";
        }
        // The remaining settings are times in ms. Only the latency keeps fractions; the others are
        // cut to whole numbers, so 2.5 becomes 2.
        if (!ParseMs(a, ms)) return "ERR bad time: " + a;
        if (what == "latency") opt.latencyMs = ms;
        else if (what == "payload-timeout") opt.payloadTimeoutMs = int(ms);
        else if (what == "restart-ms") opt.restartMs = int(ms);
        else if (what == "erase-ms") opt.eraseMs = int(ms);
        else if (what == "enter-bl-ms") opt.enterBlMs = int(ms);
        else if (what == "flash-ms") opt.flashMs = int(ms);
        else if (what == "boot-window-ms") opt.bootWindowMs = int(ms);
        else if (what == "bl-timeout-ms") opt.blByteTimeoutMs = int(ms);
        else return "ERR unknown setting: " + what;
        return "OK";
    }

    // Builds a fault from the words after the letter, in any order. "fault D echo=55 short=3 2"
    // makes the next two "d" answers three bytes long, starting with 0x55. Without a number the
    // fault hits one answer.
    std::string FaultCommand(const std::vector<std::string>& w) {
        char letter = char(toupper(static_cast<unsigned char>(w[1][0])));
        if (w[1].size() != 1 || std::string("IDAPGL").find(letter) == std::string::npos)
            return "ERR fault letter I D A P G L";
        Fault f;
        f.active = true;
        f.count = 1;
        bool any = false;
        for (size_t i = 2; i < w.size(); ++i) {
            const std::string& m = w[i];
            long long v;
            double ms;
            auto val = [&](const char* key) -> std::string {
                size_t n = strlen(key);
                // "\x01" means that the word has a different key. An empty string could not say
                // that, as it is also the value of a bare "echo=", which must be reported as an
                // error.
                return m.compare(0, n, key) == 0 ? m.substr(n) : std::string("\x01");
            };
            if (m == "none") {
                faults.erase(letter);
                return "OK";
            } else if (m == "persist") {
                f.persist = true;
            } else if (ParseNumber(m, v)) {
                if (v < 1) return "ERR count must be >= 1";
                f.count = int(v);
            } else if (m == "silent") {
                f.silent = any = true;
            } else if (std::string s = val("echo="); s != "\x01") {
                std::vector<uint8_t> b;
                if (!ParseHex(s, b) || b.size() != 1) return "ERR echo=<hex byte>";
                f.echo = b[0];
                any = true;
            } else if (std::string s = val("extra="); s != "\x01") {
                if (!ParseNumber(s, v) || v < 0 || v > 100000) return "ERR extra=<n>";
                f.extra = int(v);
                any = true;
            } else if (std::string s = val("short="); s != "\x01") {
                if (!ParseNumber(s, v) || v < 0) return "ERR short=<n>";
                f.shortLen = int(v);
                any = true;
            } else if (std::string s = val("delay="); s != "\x01") {
                if (!ParseMs(s, ms)) return "ERR delay=<ms>";
                f.delayMs = ms;
                any = true;
            } else if (std::string s = val("split="); s != "\x01") {
                auto at = s.find('@');
                if (at == std::string::npos || !ParseNumber(s.substr(0, at), v) || v < 0 ||
                    !ParseMs(s.substr(at + 1), ms))
                    return "ERR split=<n>@<ms>";
                f.splitN = int(v);
                f.splitMs = ms;
                any = true;
            } else {
                return "ERR unknown fault mode: " + m;
            }
        }
        if (!any) return "ERR fault needs a mode";
        // Replaces the earlier fault of this letter completely, including its remaining count.
        faults[letter] = f;
        return "OK";
    }

    std::string BlCommand(const std::vector<std::string>& w, double now) {
        const std::string& c = w[1];
        long long v = 1;
        bool on = true;
        // Without a third word the switch is turned on.
        auto onArg = [&]() {
            if (w.size() < 3) return true;
            if (w[2] == "on") on = true;
            else if (w[2] == "off") on = false;
            else return false;
            return true;
        };
        if (c == "none") {
            // The expected image set by "bl expect" is not affected.
            nakFirst = corruptAck = doubleResp = 0;
            noWake = ackAfterZero = false;
            return "OK";
        }
        if (c == "nak-first" && w.size() == 3) {
            if (!ParseNumber(w[2], v) || v < 0) return "ERR nak-first <k>";
            nakFirst = int(v);
            return "OK";
        }
        if (c == "no-wake") {
            if (!onArg()) return "ERR on|off";
            noWake = on;
            return "OK";
        }
        if (c == "ack-after-zero") {
            if (!onArg()) return "ERR on|off";
            ackAfterZero = on;
            return "OK";
        }
        if (c == "corrupt-ack" || c == "double-response") {
            bool persist = w.size() == 3 && w[2] == "persist";
            // Without a number v keeps its start value, so one response is hit.
            if (!persist && w.size() == 3 && (!ParseNumber(w[2], v) || v < 0))
                return "ERR " + c + " [k]";
            if (c == "corrupt-ack") {
                if (persist) return "ERR corrupt-ack [k]";
                corruptAck = int(v);
            } else {
                doubleResp = persist ? -1 : int(v);
            }
            return "OK";
        }
        if (c == "expect" && w.size() == 3) {
            std::ifstream in(w[2], std::ios::binary);
            if (!in) return "ERR cannot read " + w[2];
            expectImage.assign(std::istreambuf_iterator<char>(in), {});
            expectSet = true;
            // The transfer may already have ended, in which case nothing else would start the
            // comparison.
            if (eotSeen) CompareImage(now);
            return "OK";
        }
        return "ERR unknown bl command";
    }
};

// [SECTION] Public API

OrvSim::OrvSim() : s_(std::make_unique<State>()) {}

// The worker has to be joined first, since destroying a running std::thread ends the program.
OrvSim::~OrvSim() { Stop(); }

// Returns the path of the slave side, or an empty string if no pty could be opened. A failed link
// only sets LastError(); the simulator still runs. Each start uses a fresh State, so log, settings
// and faults of an earlier run are gone.
std::string OrvSim::Start(const Options& options) {
    Stop();
    s_ = std::make_unique<State>();
    State& s = *s_;
    s.opt = options;
    s.startNs = MonoNs();
    char name[256] = {};
    termios raw{};
    // Until the peer sets its own mode, the terminal must not echo the simulator's bytes, wait for
    // line ends or translate characters.
    cfmakeraw(&raw);
    if (openpty(&s.master, &s.slave, name, &raw, nullptr) != 0) {
        s.error = std::string("openpty: ") + strerror(errno);
        return "";
    }
    fcntl(s.master, F_SETFD, FD_CLOEXEC);
    fcntl(s.slave, F_SETFD, FD_CLOEXEC);
    // FlushTx() writes with mu held, so a full pty must return an error rather than stall the
    // worker and all callers.
    fcntl(s.master, F_SETFL, fcntl(s.master, F_GETFL) | O_NONBLOCK);
    s.path = name;
    s.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    s.inoFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without a watch the simulator works on, but opens and closes are neither logged nor counted.
    if (s.inoFd >= 0 && inotify_add_watch(s.inoFd, name, IN_OPEN | IN_CLOSE) < 0) {
        close(s.inoFd);
        s.inoFd = -1;
    }
    if (!options.linkPath.empty()) {
        struct stat st{};
        // An old symlink may be replaced, but a real file or device at that path is left alone.
        if (lstat(options.linkPath.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
            s.error = options.linkPath + " exists and is not a symlink";
        } else {
            unlink(options.linkPath.c_str());
            if (symlink(name, options.linkPath.c_str()) == 0) s.linkMade = options.linkPath;
            else s.error = "symlink " + options.linkPath + ": " + strerror(errno);
        }
    }
    // The thread keeps a reference to the State. This holds because Stop() joins it before Start()
    // or the destructor lets go of the object.
    s.worker = std::thread([&s] { s.Run(); });
    // Receive times are only as good as the worker's wake-up: a real-time priority keeps
    // them within a few µs on a loaded machine. Without the permission it runs as is.
    sched_param prio{};
    prio.sched_priority = 1;
    pthread_setschedparam(s.worker.native_handle(), SCHED_FIFO, &prio);
    return s.path;
}

void OrvSim::Stop() {
    if (!s_) return;
    State& s = *s_;
    if (s.worker.joinable()) {
        {
            // Set under the lock, then woken: the worker checks stop only between polls and may be
            // sleeping without a timeout.
            std::lock_guard<std::mutex> lk(s.mu);
            s.stop = true;
        }
        s.Wake();
        s.worker.join();
    }
    if (!s.linkMade.empty()) {
        char target[256] = {};
        ssize_t n = readlink(s.linkMade.c_str(), target, sizeof target - 1);
        // Removed only if it still points to this pty, since another simulator may have taken over
        // the same link.
        if (n > 0 && s.path == std::string(target, size_t(n))) unlink(s.linkMade.c_str());
        s.linkMade.clear();
    }
    // Closed only after the join, so the worker cannot use a closed descriptor. Setting -1 makes a
    // second Stop() harmless. The State remains, so the log and the image can still be read.
    for (int* fd : {&s.master, &s.slave, &s.wakeFd, &s.inoFd}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

std::string OrvSim::SlavePath() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return s_->path;
}

std::string OrvSim::LastError() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return s_->error;
}

std::string OrvSim::Command(const std::string& line) {
    std::string r;
    {
        std::lock_guard<std::mutex> lk(s_->mu);
        r = s_->Execute(line);
    }
    // Woken after the lock is released, so the worker can take it at once and work out its new
    // deadline.
    s_->Wake();
    return r;
}

std::vector<OrvSim::Event> OrvSim::Events() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return s_->events;
}

std::vector<std::string> OrvSim::Log() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    std::vector<std::string> out;
    // A line reads like "12.345 EV open (1)", with the time in ms since the start.
    for (const Event& e : s_->events) out.push_back(Fmt("%.3f ", e.tMs) + e.text);
    return out;
}

// Taken before an action and passed to WaitForLog() as from, this restricts the search to what the
// action logs.
size_t OrvSim::LogCount() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return s_->events.size();
}

void OrvSim::ClearLog() {
    std::lock_guard<std::mutex> lk(s_->mu);
    // Counts taken earlier with LogCount() no longer fit after this.
    s_->events.clear();
}

bool OrvSim::WaitForLog(const std::string& substring, int timeoutMs, size_t from) {
    std::unique_lock<std::mutex> lk(s_->mu);
    // Remembers how far the search got, so each wake-up looks only at new events. Events already
    // logged from index from onwards count as well, so a line that came before the call is not
    // missed.
    size_t scanned = from;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    return s_->cv.wait_until(lk, deadline, [&] {
        for (; scanned < s_->events.size(); ++scanned)
            if (s_->events[scanned].text.find(substring) != std::string::npos) return true;
        return false;
    });
}

bool OrvSim::WaitFor(const std::function<bool(const std::vector<Event>&)>& pred, int timeoutMs) {
    std::unique_lock<std::mutex> lk(s_->mu);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The predicate runs with mu held and must not call methods of this class that lock it.
    return s_->cv.wait_until(lk, deadline, [&] { return pred(s_->events); });
}

std::vector<OrvSim::RxByte> OrvSim::ReceivedBytes() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return s_->rx;
}

void OrvSim::ClearReceived() {
    std::lock_guard<std::mutex> lk(s_->mu);
    s_->rx.clear();
}

bool OrvSim::WaitForReceived(size_t count, int timeoutMs) {
    std::unique_lock<std::mutex> lk(s_->mu);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // count is the total since the start or the last ClearReceived(), not the number of new bytes.
    // Bytes are stored only while the history is on.
    return s_->cv.wait_until(lk, deadline, [&] { return s_->rx.size() >= count; });
}

OrvSim::Setup OrvSim::WorkingSetup() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return s_->working;
}

OrvSim::Setup OrvSim::EepromSetup() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return s_->eeprom;
}

std::vector<uint8_t> OrvSim::Image() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    // The bytes accepted so far, kept after the transfer until the boot loader gets its next start
    // byte.
    return s_->image;
}

uint16_t OrvSim::RestartCount() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return s_->restarts;
}

std::string OrvSim::ModeName() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    return ModeText(s_->mode);
}

// Needs no lock: it reads only the start time, which Start() sets before the worker exists.
double OrvSim::NowMs() const { return s_->Now(); }

int64_t OrvSim::LastTxMonoNs() const {
    std::lock_guard<std::mutex> lk(s_->mu);
    // Zero until something has been written.
    return s_->lastTxNs;
}

std::string OrvSim::CommandHelp() {
    // Kept by hand beside Execute(), SetCommand(), FaultCommand() and BlCommand(), so a new
    // command has to be added here too. The "help" command itself only answers OK.
    return
        "set identity [type=T] [hw=H] [sw=S] [bl=B] [restarts=N]  (blank-padded to 12/3/3/3)\n"
        "identity-raw <21 bytes hex>\n"
        "set restarts <n>\n"
        "set live <name>=<v> ...   names: rpm spare throttle engineTemp airTemp ignitionBase\n"
        "    ignitionAngle injectionBase airCorr engineCorr injectionTime out1 out2 in1 in2 in3\n"
        "    lambda1 lambda2 lambda3 testIgnitionMode signalOk teethCounted revolutionTeeth\n"
        "    toothTime gapTime deviceTime limiter cut   (raw values)\n"
        "freeze-time <v> | run-time\n"
        "ramp rpm <from> <to> <rpm per s> | ramp off\n"
        "set sensors <engine> <air> <throttle>\n"
        "set expert <34 bytes hex>\n"
        "set setup <offset>=<byte> ... | set eeprom <offset>=<byte> ...\n"
        "load setup <file>          (429 bytes into working and EEPROM)\n"
        "dump setup|eeprom|image <file>\n"
        "set latency <ms> | set pace on|off | set payload-timeout <ms>\n"
        "set restart-ms <ms> | set erase-ms <ms> | set enter-bl-ms <ms> | set flash-ms <ms>\n"
        "set boot-window-ms <ms> | set bl-timeout-ms <ms> | set erase-fill <byte>\n"
        "set sw-after-update <text>|none | set learn-step on|off\n"
        "fault <I|D|A|P|G|L> <mode>... [count|persist]   modes: silent echo=<hex> extra=<n>\n"
        "    short=<n> delay=<ms> split=<n>@<ms> none\n"
        "inject <hex...>\n"
        "mode app|bl|restart\n"
        "bl nak-first <k> | bl no-wake on|off | bl ack-after-zero on|off\n"
        "bl corrupt-ack [k] | bl double-response [k|persist] | bl none | bl expect <file>\n"
        "termios\n"
        "help\n";
}
