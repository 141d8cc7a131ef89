// The simulated controller, driven over its pty with plain POSIX: golden answers of the
// defaults, setting commands and their effects, payload timeout, restart, the learn step,
// answer faults, the boot loader and the termios report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "tests/sim/orv_sim.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Monotonic like the simulator's clock, so a change of the system time cannot disturb the measured
// intervals.
double NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Takes two digits at a time and skips blanks between pairs: "4f 52" gives 0x4F, 0x52. A single
// digit left at the end is ignored, and text that is not hex makes std::stoi throw.
Bytes FromHex(const std::string& hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size();) {
        if (hex[i] == ' ') {
            ++i;
            continue;
        }
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
        i += 2;
    }
    return out;
}

// The program's end of the line: raw 57600 8N2 unless told otherwise.
struct Port {
    int fd = -1;
    explicit Port(const std::string& path, speed_t speed = B57600, bool twoStop = true) {
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal; O_NONBLOCK leaves
        // all waiting to the poll() in Read.
        fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return;
        termios t{};
        tcgetattr(fd, &t);
        // Besides turning off echo and line editing, cfmakeraw sets eight data bits without
        // parity, which the termios test expects to see reported.
        cfmakeraw(&t);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag &= ~CRTSCTS;
        if (twoStop) t.c_cflag |= CSTOPB;
        else t.c_cflag &= ~CSTOPB;
        tcsetattr(fd, TCSANOW, &t);
    }
    ~Port() {
        if (fd >= 0) close(fd);
    }
    // The whole buffer must be accepted by one write. ASSERT_EQ returns from this helper alone, so
    // a calling test records the failure and runs on.
    void Write(const Bytes& b) const { ASSERT_EQ(write(fd, b.data(), b.size()), ssize_t(b.size())); }
    void Write(const std::string& s) const { Write(Bytes(s.begin(), s.end())); }
    // Reads until n bytes came or timeoutMs passed.
    Bytes Read(size_t n, int timeoutMs) const {
        Bytes out;
        double end = NowMs() + timeoutMs;
        while (out.size() < n) {
            // Truncation to whole milliseconds ends the wait up to 1 ms early, so lower time
            // limits in the tests need a little slack.
            int left = int(end - NowMs());
            if (left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) break;
            uint8_t buf[1024];
            // Takes no more than is still wanted. Surplus bytes stay in the tty for the next Read,
            // so a test that must notice extra bytes has to ask for more than it expects.
            ssize_t k = read(fd, buf, std::min(sizeof buf, n - out.size()));
            if (k > 0) out.insert(out.end(), buf, buf + k);
        }
        return out;
    }
    // Everything that arrives within ms.
    Bytes ReadFor(int ms) const { return Read(100000, ms); }
    // With n equal to the answer's length this returns as soon as the answer is complete; with a
    // larger n it waits out timeoutMs and so also shows that nothing follows.
    Bytes Ask(const std::string& request, size_t n, int timeoutMs = 500) const {
        Write(request);
        return Read(n, timeoutMs);
    }
};

// gtest builds a new fixture for each test, so settings, faults, the log and the restart count
// start afresh every time.
class SimTest : public ::testing::Test {
protected:
    OrvSim sim;
    std::string path;
    void StartSim(OrvSim::Options o = OrvSim::Options()) {
        path = sim.Start(o);
        ASSERT_FALSE(path.empty()) << sim.LastError();
    }
    void SetUp() override {
        OrvSim::Options o;
        // Short times keep the tests quick, yet a restart must outlast the silence checks: 80 ms
        // against a 40 ms wait after "N", and 20 + 80 ms against a 60 ms wait after "X".
        o.restartMs = 80;
        o.eraseMs = 20;
        o.enterBlMs = 20;
        o.flashMs = 40;
        StartSim(o);
    }
    // A refused command is reported with its text, but the calling test continues after it.
    void Cmd(const std::string& line) { ASSERT_EQ(sim.Command(line), "OK") << line; }
    // A setting command: letter, pause, payload.
    void Send(const Port& p, char letter, const Bytes& payload, int pauseMs = 20) {
        p.Write(std::string(1, letter));
        if (!payload.empty()) {
            usleep(useconds_t(pauseMs) * 1000);
            p.Write(payload);
        }
    }
};

// Builds a boot-loader frame of 3 header bytes, 128 data bytes and a sum. Shorter data is filled
// up with 0xFF and longer data is cut. The deltas damage one field each: Frame(1, d, 0, 1) carries
// 3 instead of 2 in its third byte.
Bytes Frame(unsigned n, const Bytes& data, int sumDelta = 0, int complementDelta = 0) {
    Bytes f(132, 0xFF);
    f[0] = 0x01;
    f[1] = uint8_t(n);
    f[2] = uint8_t(n + 1 + complementDelta);
    std::copy(data.begin(), data.begin() + std::min<size_t>(128, data.size()), f.begin() + 3);
    unsigned sum = 0;
    // The sum runs over the 131 bytes before it, modulo 256, after the complement was set. A frame
    // with a wrong complement thus has a correct sum and can be refused for the complement alone.
    for (size_t i = 0; i < 131; ++i) sum += f[i];
    f[131] = uint8_t(sum + sumDelta);
    return f;
}

// Different small seeds give different blocks: Block(1) begins with 37 and Block(9) with 333 - 256
// = 77. That shows which block ended up in the image.
Bytes Block(int seed) {
    Bytes b(128);
    for (int i = 0; i < 128; ++i) b[size_t(i)] = uint8_t(seed * 37 + i * 5);
    return b;
}

// Brings the simulator into its boot loader's receive state over the wire.
void EnterBootLoader(OrvSim& sim, const Port& p) {
    p.Write("U");
    // Bytes sent before this mode is reached would be dropped, so the wake byte has to wait for
    // the event.
    ASSERT_TRUE(sim.WaitForLog("EV mode bl-wait", 1000));
    EXPECT_EQ(p.Ask("\x7b", 1), Bytes{0x7B});
    // Sent as Bytes because a string literal holding a zero byte would convert to an empty
    // std::string. The NAK that follows asks for block 1.
    p.Write(Bytes{0x00});
    EXPECT_EQ(p.Read(1, 500), Bytes{0x15});
}

// [SECTION] Golden answers of the defaults

TEST_F(SimTest, DefaultAnswersAreByteExact) {
    // A running clock would change bytes 35 to 38 of the "d" answer on each request; frozen, they
    // read 01 23 45 67.
    Cmd("freeze-time 0x01234567");
    Port p(path);
    struct Case {
        const char* request;
        const char* answer;
    } cases[] = {
        {"I", "69 4f 52 56 33 2d 5a 79 6c 2d 50 72 6f 31 2e 32 32 2e 35 31 2e 30 00 11"},
        {"D", "64 09 f6 00 00 13 6e 38 19 4b 05 78 64 67 05 a2 01 00 00 01 00 03 2c 01 c2 00 00"
              " ff 01 22 24 03 e8 07 d0 01 23 45 67 00 00"},
        {"A", "61 08 00 04 cd 01 9a"},
        {"P", "70 00 5a 00 d2 01 4a 05 a2 05 aa 05 b4 01 2c 00 3c 00 b4 00 24 00 24 00 24 00 28"
              " 03 04 ff f6 00 0c 12 34"},
    };
    for (const Case& c : cases) {
        Bytes want = FromHex(c.answer);
        // Asking for one byte more than expected makes the comparison fail if the answer is too
        // long as well as if it is too short.
        EXPECT_EQ(p.Ask(c.request, want.size() + 1, 200), want) << c.request;
    }

    OrvSim::Setup setup = OrvSim::DefaultSetup();
    // The hash pins all 429 default bytes; the comparison of the last 29 after it shows readable
    // values when something there changes.
    EXPECT_EQ(OrvSim::Sha256Hex(setup.data(), setup.size()),
              "08e60fe570286fbfc0c85ac8f4473830a94fdb69376a7b577315412bbf4c93b2");
    EXPECT_EQ(Bytes(setup.begin() + 400, setup.end()),
              FromHex("00 5a 14 78 0a 5a ee 02 05 64 01 02 00 01 01 50 5a 01 64 00 0a 78 00 82 00 8c 00 69 01"));

    Bytes l = p.Ask("L", 431);
    ASSERT_EQ(l.size(), 430u);
    EXPECT_EQ(l[0], 'l');
    EXPECT_EQ(Bytes(l.begin() + 1, l.end()), Bytes(setup.begin(), setup.end()));
    Bytes g = p.Ask("G", 308);
    ASSERT_EQ(g.size(), 307u);
    EXPECT_EQ(g[0], 'g');
    // The map is 9 rows of 17 two-byte cells, 306 bytes, at setup offsets 70 to 375.
    EXPECT_EQ(Bytes(g.begin() + 1, g.end()), Bytes(setup.begin() + 70, setup.begin() + 376));
}

TEST_F(SimTest, DeviceTimeRunsInTenMicrosecondUnits) {
    Port p(path);
    // Live offset 34 becomes answer byte 35 because the letter comes first; the four bytes are
    // big-endian.
    auto deviceTime = [&] {
        Bytes d = p.Ask("D", 41);
        EXPECT_EQ(d.size(), 41u);
        return d.size() == 41 ? uint32_t(d[35]) << 24 | d[36] << 16 | d[37] << 8 | d[38] : 0u;
    };
    uint32_t t1 = deviceTime();
    usleep(100000);
    uint32_t t2 = deviceTime();
    // A sleep of 100 ms is 10000 units. The upper limit is wide because a loaded machine may sleep
    // far longer.
    EXPECT_GE(t2 - t1, 9000u);   // >= 90 ms
    EXPECT_LE(t2 - t1, 30000u);  // well below 300 ms
    Cmd("freeze-time 7");
    EXPECT_EQ(deviceTime(), 7u);
}

TEST_F(SimTest, RampRunsTheEngineSpeedWithTheDeviceClockAndHoldsItsEnd) {
    Port p(path);
    // Returns the engine speed and hands back the deviceTime of the same answer, so that both
    // values belong to one moment.
    auto answer = [&](uint32_t& time) {
        Bytes d = p.Ask("D", 41);
        EXPECT_EQ(d.size(), 41u);
        if (d.size() != 41) return 0;
        time = uint32_t(d[35]) << 24 | d[36] << 16 | d[37] << 8 | d[38];
        return d[1] << 8 | d[2];
    };
    // Climbs 2000 rpm per second: a clock difference of 20000 units (200 ms) must give 400 rpm.
    // Using the answers' own times makes the check independent of how long the sleep really took.
    Cmd("ramp rpm 1000 5000 2000");
    uint32_t t1 = 0, t2 = 0;
    const int n1 = answer(t1);
    usleep(200000);
    const int n2 = answer(t2);
    EXPECT_GE(n1, 1000);
    // 2000 rpm/s against the controller's own clock (10 us units), within a rounding rpm.
    EXPECT_NEAR(n2 - n1, 2000.0 * (t2 - t1) / 100000.0, 2.0);
    Cmd("ramp rpm 4000 1000 100000");                 // falls, then stays at its end
    // The fall of 3000 rpm at 100000 rpm/s takes 30 ms, so after 60 ms the ramp must rest at its
    // end.
    usleep(60000);
    EXPECT_EQ(answer(t1), 1000);
    Cmd("ramp off");
    EXPECT_EQ(answer(t1), 2550);                      // the configured speed again
    // An incomplete ramp is refused, and so is an end speed of 70000, which does not fit the
    // two-byte rpm field.
    EXPECT_NE(sim.Command("ramp rpm 1000"), "OK");
    EXPECT_NE(sim.Command("ramp rpm 1000 70000 5"), "OK");
}

TEST_F(SimTest, IdentityFieldsArePaddedWithBlanksAndRawOverrideIsExact) {
    Port p(path);
    // "10.25" is cut to "10." and "1A" gets one blank; the boot-loader field is not named and
    // keeps its default "1.0". The restart count 65535 fills both of its bytes with 0xFF.
    Cmd("set identity type=ABC hw=1A sw=10.25 restarts=65535");
    Bytes i = p.Ask("I", 24);
    EXPECT_EQ(std::string(i.begin() + 1, i.begin() + 22), "ABC" + std::string(9, ' ') + "1A 10.1.0");
    EXPECT_EQ(i[22], 0xFF);
    EXPECT_EQ(i[23], 0xFF);

    // The groups are 3 + 9 + 9 = 21 bytes; zero bytes are passed on as given and not turned into
    // blanks.
    Cmd("identity-raw 414243 000000000000000000 312e30312e30322e30");
    i = p.Ask("I", 24);
    EXPECT_EQ(Bytes(i.begin() + 1, i.begin() + 22), FromHex("414243000000000000000000312e30312e30322e30"));
    EXPECT_NE(sim.Command("identity-raw 4142"), "OK");
}

// [SECTION] Transport

TEST_F(SimTest, TermiosReportedOnFirstByteAfterEachOpen) {
    {
        Port p(path);
        p.Write("I");
        EXPECT_TRUE(sim.WaitForLog(
            "TERMIOS speed=57600 cs8=1 cstopb=1 parenb=0 crtscts=0 icanon=0 echo=0 ixon=0", 500));
        p.Read(24, 200);
    }
    // The close must have been noticed before the next open, otherwise the simulator could take
    // both ports for one. Counting the log afterwards limits the second search to new events.
    ASSERT_TRUE(sim.WaitForLog("EV close (0)", 500));
    size_t from = sim.LogCount();
    Port again(path, B9600, false);
    again.Write("I");
    EXPECT_TRUE(sim.WaitForLog("TERMIOS speed=9600 cs8=1 cstopb=0", 500, from));
}

TEST_F(SimTest, ExclusiveLockIsReleasedWhenThePeerCloses) {
    {
        Port p(path);
        // The simulator keeps its own slave fd open, so the kernel does not drop the exclusive
        // flag when this port closes; it has to be cleared explicitly.
        ASSERT_EQ(ioctl(p.fd, TIOCEXCL), 0);
    }
    ASSERT_TRUE(sim.WaitForLog("EV close (0)", 500));
    Port p(path);
    ASSERT_GE(p.fd, 0);
    // Starts at -1 so that a value that was not filled in cannot pass for a cleared flag. The
    // query is needed besides the open because a privileged process can open an exclusive tty
    // anyway.
    int excl = -1;
    ASSERT_EQ(ioctl(p.fd, TIOCGEXCL, &excl), 0);
    EXPECT_EQ(excl, 0);
    EXPECT_EQ(p.Ask("I", 24).size(), 24u);
}

TEST(SimLinkTest, SymlinkCreatedAndRemoved) {
    // A writable array, since mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/orvsimXXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    std::string link = std::string(dir) + "/tty.orvsim";
    {
        OrvSim sim;
        OrvSim::Options o;
        o.linkPath = link;
        std::string path = sim.Start(o);
        ASSERT_FALSE(path.empty());
        // readlink adds no terminator; the zeroed buffer and the size less one provide it.
        char target[256] = {};
        ASSERT_GT(readlink(link.c_str(), target, sizeof target - 1), 0);
        EXPECT_EQ(path, target);
        Port p(link);
        EXPECT_EQ(p.Ask("I", 24).size(), 24u);
    }
    struct stat st{};
    // lstat looks at the link itself, so a dangling link left behind would still be found. The
    // simulator was destroyed at the end of the block above.
    EXPECT_NE(lstat(link.c_str(), &st), 0);
    rmdir(dir);
}

TEST_F(SimTest, PacingMimicsTheWire) {
    Cmd("set pace on");
    Port p(path);
    // Taken before the request, so the answer latency counts as well; the limit of 75 ms leaves
    // room below the computed 82 ms.
    double t0 = NowMs();
    Bytes l = p.Ask("L", 430, 1000);
    double took = NowMs() - t0;
    EXPECT_EQ(l.size(), 430u);
    EXPECT_GE(took, 75.0);  // 430 x 0.191 ms = 82 ms
}

// [SECTION] Setting commands

TEST_F(SimTest, SetupWriteIsTimedAndStoredThenEepromAndRestart) {
    Port p(path);
    OrvSim::Setup mine = OrvSim::DefaultSetup();
    // Neighbouring bytes differ by 7 modulo 256, so a payload stored one position off would not
    // compare equal.
    for (size_t i = 0; i < mine.size(); ++i) mine[i] = uint8_t(i * 7 + 3);
    // From here on the received bytes are exactly the letter and its 429 payload bytes, which the
    // indexes below rely on.
    sim.ClearReceived();
    Send(p, 'S', Bytes(mine.begin(), mine.end()), 30);
    ASSERT_TRUE(sim.WaitForLog("CMD S sha256=" + OrvSim::Sha256Hex(mine.data(), mine.size()), 1000));
    EXPECT_EQ(sim.WorkingSetup(), mine);
    EXPECT_EQ(sim.EepromSetup(), OrvSim::DefaultSetup());

    std::vector<OrvSim::RxByte> rx = sim.ReceivedBytes();
    ASSERT_EQ(rx.size(), 430u);
    EXPECT_EQ(rx[0].value, 'S');
    // The pty hands bytes over through a kernel work queue: on a loaded machine the
    // letter may be seen some ms late, so the pause is checked with slack.
    EXPECT_GE(rx[1].tMs - rx[0].tMs, 15.0);
    EXPECT_GE(rx[1].monoNs - rx[0].monoNs, 15000000);
    // The payload left in one write, so its first and last byte must be seen close together,
    // unlike the letter and the payload.
    EXPECT_LT(rx[429].tMs - rx[1].tMs, 15.0);

    Bytes l = p.Ask("L", 430);
    EXPECT_EQ(Bytes(l.begin() + 1, l.end()), Bytes(mine.begin(), mine.end()));

    // Without "E" a restart falls back to the EEPROM.
    Send(p, 'N', {});
    // The default restart count is 17, the 00 11 at the end of the golden "i" answer.
    ASSERT_TRUE(sim.WaitForLog("EV restart count=18", 1000));
    EXPECT_EQ(sim.WorkingSetup(), OrvSim::DefaultSetup());
    Send(p, 'S', Bytes(mine.begin(), mine.end()), 10);
    Send(p, 'E', {});
    ASSERT_TRUE(sim.WaitForLog("CMD E", 1000));
    EXPECT_EQ(sim.EepromSetup(), mine);
    // After "E" the EEPROM holds the new setup, so this restart brings it back instead of the
    // defaults.
    Send(p, 'N', {});
    ASSERT_TRUE(sim.WaitForLog("EV restart count=19", 1000));
    EXPECT_EQ(sim.WorkingSetup(), mine);
}

TEST_F(SimTest, PointCommandsChangeTheirByteOrWarn) {
    Port p(path);
    // Indexes on the wire count from 1. For K the offset is 70 + 34 * (row - 1) + 2 * (col - 1):
    // column 17, row 9 gives 70 + 272 + 32 = 374. K sends its value low byte first (DC 05 is
    // 1500), V high byte first (F4 46 is 62534).
    struct Case {
        char letter;
        Bytes payload;
        int offset;        // changed working byte, -1: none
        Bytes value;       // bytes expected there
        const char* log;   // expected event
    } cases[] = {
        {'K', {17, 9, 0xDC, 0x05}, 374, {0xDC, 0x05}, "CMD K col=17 row=9 value=1500"},
        {'K', {1, 2, 0x34, 0x12}, 104, {0x34, 0x12}, "CMD K col=1 row=2 value=4660"},
        {'K', {18, 1, 1, 1}, -1, {}, "WARN K out of range col=18 row=1"},
        {'K', {1, 0, 1, 1}, -1, {}, "WARN K out of range col=1 row=0"},
        {'T', {1, 200}, 36, {200}, "CMD T index=1 value=200"},
        {'Z', {17, 77}, 69, {77}, "CMD Z index=17 value=77"},
        {'M', {3, 9}, 378, {9}, "CMD M index=3 value=9"},
        {'T', {0, 5}, -1, {}, "WARN T out of range index=0"},
        {'M', {18, 5}, -1, {}, "WARN M out of range index=18"},
        {'W', {6, 45}, 16, {45}, "CMD W index=6 value=45"},
        {'W', {8, 1}, 400, {1}, "CMD W index=8 value=1"},
        {'W', {9, 1}, -1, {}, "WARN W index 9"},
        {'V', {7, 0xF4, 0x46}, -1, {}, "CMD V code=7 value=62534"},
        {'X', {2}, -1, {}, "WARN X code 0x02"},
    };
    for (const Case& c : cases) {
        // Changes add up from case to case, so each is compared with the setup just before it.
        // Comparing all 429 bytes also catches a write to a wrong place.
        OrvSim::Setup before = sim.WorkingSetup();
        size_t from = sim.LogCount();
        Send(p, c.letter, c.payload);
        EXPECT_TRUE(sim.WaitForLog(c.log, 1000, from)) << c.log;
        OrvSim::Setup want = before;
        if (c.offset >= 0) std::copy(c.value.begin(), c.value.end(), want.begin() + c.offset);
        EXPECT_EQ(sim.WorkingSetup(), want) << c.log;
    }
    EXPECT_TRUE(sim.WaitForLog("RX K 11 09 dc 05 gap=", 0));
    EXPECT_EQ(sim.EepromSetup(), OrvSim::DefaultSetup());
    // The refused X code 2 came last and must not have started a restart.
    EXPECT_EQ(sim.ModeName(), "app");
}

TEST_F(SimTest, TestIgnitionModeFollowsWAndRestartResetsIt) {
    Port p(path);
    // W index 7 shows up in the live record: testIgnitionMode has live offset 26 and so is byte 27
    // of the "d" answer.
    Send(p, 'W', {7, 60});
    ASSERT_TRUE(sim.WaitForLog("CMD W index=7", 1000));
    EXPECT_EQ(p.Ask("D", 41)[27], 60);
    Cmd("freeze-time 5");
    Cmd("run-time");
    Send(p, 'N', {});
    // Silent while restarting; every byte is dropped.
    EXPECT_TRUE(p.Ask("I", 24, 40).empty());
    // No waiting is needed: the "I" (0x49) was sent 40 ms before and must already be in the log.
    EXPECT_TRUE(sim.WaitForLog("RX dropped (restarting) 0x49", 0));
    ASSERT_TRUE(sim.WaitForLog("EV mode app", 1000));
    Bytes d = p.Ask("D", 41);
    ASSERT_EQ(d.size(), 41u);
    EXPECT_EQ(d[27], 255);
    uint32_t t = uint32_t(d[35]) << 24 | d[36] << 16 | d[37] << 8 | d[38];
    EXPECT_LT(t, 5000u);  // counts from 0 again: well under 50 ms
    Bytes i = p.Ask("I", 24);
    EXPECT_EQ(i[23], 18);
}

TEST_F(SimTest, EraseFillsEepromGoesSilentAndRestarts) {
    Port p(path);
    Send(p, 'X', {3});
    ASSERT_TRUE(sim.WaitForLog("CMD X", 1000));
    EXPECT_EQ(sim.ModeName(), "restarting");
    OrvSim::Setup erased;
    erased.fill(0xFF);
    EXPECT_EQ(sim.EepromSetup(), erased);
    // The wait of 60 ms ends well inside the 20 ms erase plus the 80 ms restart.
    EXPECT_TRUE(p.Ask("I", 24, 60).empty());
    ASSERT_TRUE(sim.WaitForLog("EV restart count=18", 1000));
    // The restart loads the working setup from the EEPROM, which now holds the fill byte 0xFF
    // everywhere.
    EXPECT_EQ(sim.WorkingSetup(), erased);
}

TEST_F(SimTest, PartialPayloadTimesOutAndUnknownBytesAreIgnored) {
    Cmd("set payload-timeout 150");
    Port p(path);
    // The timeout of 150 ms counts from the letter. The payload follows after 20 ms, so the next
    // check ends near 120 ms, before the warning is due.
    Send(p, 'K', {1, 2});
    EXPECT_FALSE(sim.WaitForLog("WARN partial payload", 100));
    EXPECT_TRUE(sim.WaitForLog("WARN partial payload K got 2 of 4", 500));
    EXPECT_EQ(sim.WorkingSetup(), OrvSim::DefaultSetup());

    // 0x7B and 0x00 mean something to the boot loader; the application must treat them like any
    // other unknown byte.
    p.Write(Bytes{'x', 0x7B, 0x00});
    EXPECT_TRUE(p.ReadFor(50).empty());
    EXPECT_TRUE(sim.WaitForLog("RX unknown 0x78", 0));
    EXPECT_TRUE(sim.WaitForLog("RX unknown 0x7b", 0));
    EXPECT_EQ(p.Ask("I", 24).size(), 24u);  // back to idle
}

// [SECTION] Learn step

TEST_F(SimTest, LearnStepAddsIncrementToTheCellUnderRpmAndThrottle) {
    Cmd("set learn-step on");
    Port p(path);
    // Column and row count from 0 here, the leading 1 skips the letter, and cells are low byte
    // first. Column 3, row 2 starts at byte 1 + 68 + 6 = 75.
    auto cell = [](const Bytes& g, int c, int r) { return g[1 + 34 * r + 2 * c] | g[2 + 34 * r + 2 * c] << 8; };
    // Learning off: the map comes unchanged.
    EXPECT_EQ(cell(p.Ask("G", 307), 3, 2), 1320);
    // Setup byte 400 switches learning on; the simulator's learn-step setting by itself left the
    // map unchanged above.
    Cmd("set setup 400=1");
    // Columns follow the speed in steps of 1000 rpm, rows the throttle in steps of 12.5: 2550 rpm
    // and 19 round to column 3, row 2. Bytes 418 and 419 hold the signed increment, low byte
    // first, 100 by default.
    struct Case {
        const char* live;
        const char* setup;  // extra setup bytes
        int col, row, want;
    } cases[] = {
        {"rpm=2550 throttle=19", "", 3, 2, 1420},          // 1320 + 100
        {"rpm=20000 throttle=100", "", 16, 8, 2780},       // clamped to 16000 rpm, row 8
        {"rpm=499 throttle=6", "", 0, 0, 1100},            // rounds down below the halves
        {"rpm=500 throttle=7", "", 1, 1, 1210},            // rounds up from the halves
        {"rpm=0 throttle=0", "418=0x18 419=0xfc", 0, 0, 100},  // -1000: 1100 - 1000
        {"rpm=0 throttle=0", "", 0, 0, 0},                     // clamped at 0
        {"rpm=5000 throttle=50", "216=0xf0 217=0xff 418=0x10 419=0x27", 5, 4, 65535},
    };
    // The order of the cases matters because cells and increments persist. Cell 0/0 goes to 1100,
    // then with -1000 to 100, then stops at 0. The last case puts 65520 at offset 216 (70 + 136 +
    // 10) and adds 10000, which stops at 65535.
    for (const Case& c : cases) {
        Cmd(std::string("set live ") + c.live);
        if (*c.setup) Cmd(std::string("set setup ") + c.setup);
        Bytes g = p.Ask("G", 307);
        ASSERT_EQ(g.size(), 307u);
        EXPECT_EQ(cell(g, c.col, c.row), c.want) << c.live << " " << c.setup;
    }
}

// [SECTION] Answer faults

TEST_F(SimTest, AnswerFaultsShapeTheNextAnswers) {
    Port p(path);
    Cmd("fault i extra=1");
    // Asking for 100 bytes collects whatever arrives within 100 ms, so the extra byte is seen and
    // its absence on the next request too.
    Bytes i = p.Ask("I", 100, 100);
    ASSERT_EQ(i.size(), 25u);
    EXPECT_EQ(i[24], 0xAA);
    EXPECT_EQ(p.Ask("I", 100, 100).size(), 24u);  // one request only

    // Replaces the leading letter of two answers; the third request must be back to normal.
    Cmd("fault I echo=78 2");
    EXPECT_EQ(p.Ask("I", 24)[0], 'x');
    EXPECT_EQ(p.Ask("I", 24)[0], 'x');
    EXPECT_EQ(p.Ask("I", 24)[0], 'i');

    Cmd("fault L short=400");
    EXPECT_EQ(p.Ask("L", 1000, 200).size(), 400u);

    Cmd("fault D silent persist");
    EXPECT_TRUE(p.Ask("D", 41, 60).empty());
    EXPECT_TRUE(p.Ask("D", 41, 60).empty());
    // A persistent fault lasts until it is cleared by name.
    Cmd("fault D none");
    EXPECT_EQ(p.Ask("D", 41).size(), 41u);

    Cmd("fault D delay=150");
    double t0 = NowMs();
    EXPECT_EQ(p.Ask("D", 41, 500).size(), 41u);
    EXPECT_GE(NowMs() - t0, 140.0);

    Cmd("fault A split=3@80");
    p.Write("A");
    // The first three bytes come at once and the other four 80 ms later, so a 50 ms read has to
    // end with three.
    EXPECT_EQ(p.Read(7, 50).size(), 3u);
    EXPECT_EQ(p.Read(4, 200).size(), 4u);

    Cmd("inject 01 02 03");
    EXPECT_EQ(p.Read(3, 200), (Bytes{1, 2, 3}));

    EXPECT_NE(sim.Command("fault Q silent"), "OK");
    EXPECT_NE(sim.Command("fault D wobble"), "OK");
}

// [SECTION] Boot loader

TEST_F(SimTest, BootLoaderTakesAWholeImageAndRestarts) {
    Cmd("set sw-after-update 2.6");
    char file[] = "/tmp/orvsimimgXXXXXX";
    int fd = mkstemp(file);
    ASSERT_GE(fd, 0);
    Bytes img;
    for (int b = 0; b < 2; ++b) {
        Bytes blk = Block(b);
        img.insert(img.end(), blk.begin(), blk.end());
    }
    img.resize(300);  // block 3 padded with 0xFF
    ASSERT_EQ(write(fd, img.data(), img.size()), ssize_t(img.size()));
    close(fd);

    Port p(path);
    EnterBootLoader(sim, p);
    Bytes padded = img;
    // The file has 300 bytes, the last 44 of them zeros from the first resize. Bytes 300 to 383
    // are the filler 0xFF that completes the third block.
    padded.resize(384, 0xFF);
    for (unsigned n = 1; n <= 3; ++n) {
        Bytes data(padded.begin() + (n - 1) * 128, padded.begin() + n * 128);
        p.Write(Frame(n, data));
        EXPECT_EQ(p.Read(1, 500), Bytes{0x06}) << n;
    }
    EXPECT_TRUE(sim.WaitForLog("BL frame 3 ok", 0));
    // Given before the EOT, so the comparison waits for the EOT.
    Cmd(std::string("bl expect ") + file);
    p.Write(Bytes{0x04});
    EXPECT_EQ(p.Read(1, 500), Bytes{0x06});
    EXPECT_TRUE(sim.WaitForLog("BL EOT blocks=3 bytes=384 sha256=" + OrvSim::Sha256Hex(padded.data(), 384), 500));
    EXPECT_TRUE(sim.WaitForLog("BL image match", 500));
    EXPECT_EQ(sim.Image(), padded);
    ASSERT_TRUE(sim.WaitForLog("EV restart count=18", 1000));
    Bytes i = p.Ask("I", 24);
    ASSERT_EQ(i.size(), 24u);
    // The software version starts at byte 16, after the letter, 12 type characters and 3 hardware
    // characters.
    EXPECT_EQ(std::string(i.begin() + 16, i.begin() + 19), "2.6");

    // A wrong file is reported with the first differing offset.
    padded[200] ^= 1;
    fd = open(file, O_WRONLY | O_TRUNC);
    ASSERT_EQ(write(fd, padded.data(), 300), 300);
    close(fd);
    Cmd(std::string("bl expect ") + file);
    EXPECT_TRUE(sim.WaitForLog("BL image mismatch at 200", 500));
    unlink(file);
}

TEST_F(SimTest, BootLoaderRejectsBadFramesAndTakesDuplicatesOnce) {
    // A frame that breaks off is answered after this gap, which must stay below the 500 ms that
    // Read waits.
    Cmd("set bl-timeout-ms 100");
    Port p(path);
    EnterBootLoader(sim, p);
    // One session runs through all rows, so their order matters. The refused frames leave block 1
    // expected; after it was stored, block 1 again counts as a repeat, and block 3 is refused
    // because 2 is due.
    struct Case {
        Bytes frame;
        uint8_t answer;
        const char* log;
    } cases[] = {
        {Frame(1, Block(1), 1), 0x15, "BL frame bad-checksum"},
        {Frame(1, Block(1), 0, 1), 0x15, "BL frame bad-complement"},
        {Frame(2, Block(2)), 0x15, "BL frame out-of-order got 2 want 1"},
        {Frame(1, Block(1)), 0x06, "BL frame 1 ok"},
        {Frame(1, Block(9)), 0x06, "BL frame dup"},
        {Frame(3, Block(3)), 0x15, "BL frame out-of-order got 3 want 2"},
        {Bytes{0x01, 0x02, 0x03}, 0x15, "BL frame timeout got 3"},
        {Frame(2, Block(2)), 0x06, "BL frame 2 ok"},
    };
    for (const Case& c : cases) {
        size_t from = sim.LogCount();
        p.Write(c.frame);
        EXPECT_EQ(p.Read(1, 500), Bytes{c.answer}) << c.log;
        EXPECT_TRUE(sim.WaitForLog(c.log, 200, from)) << c.log;
    }
    // Block(9) was acknowledged as a repeat of block 1 but must not have replaced its data.
    Bytes want = Block(1);
    Bytes b2 = Block(2);
    want.insert(want.end(), b2.begin(), b2.end());
    EXPECT_EQ(sim.Image(), want);

    p.Write(Bytes{0x18});
    EXPECT_TRUE(sim.WaitForLog("BL CAN", 500));
    EXPECT_EQ(sim.ModeName(), "bl-wait");
}

TEST_F(SimTest, BootLoaderFaults) {
    Port p(path);
    // Set before the mode is forced, so the first wake byte already meets the fault.
    Cmd("bl no-wake on");
    Cmd("mode bl");
    EXPECT_TRUE(p.Ask("\x7b", 1, 60).empty());
    Cmd("bl none");
    EXPECT_EQ(p.Ask("\x7b", 1), Bytes{0x7B});

    Cmd("bl ack-after-zero on");
    p.Write(Bytes{0x00});
    EXPECT_EQ(p.Read(1, 500), Bytes{0x06});
    Cmd("bl none");

    Cmd("bl nak-first 2");
    // The two refused frames are valid, and the expected block stays 1, so the same frame is
    // accepted on the third try.
    for (int k = 0; k < 2; ++k) {
        p.Write(Frame(1, Block(1)));
        EXPECT_EQ(p.Read(1, 500), Bytes{0x15});
    }
    p.Write(Frame(1, Block(1)));
    EXPECT_EQ(p.Read(1, 500), Bytes{0x06});

    Cmd("bl corrupt-ack");
    p.Write(Frame(2, Block(2)));
    // The answer is spoiled but the block is stored and block 3 is due next, as a sender that lost
    // an ACK would find it.
    EXPECT_EQ(p.Read(1, 500), Bytes{0x55});

    Cmd("bl double-response");
    p.Write(Frame(3, Block(3)));
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(p.Read(2, 500), (Bytes{0x06, 0x06}));
    EXPECT_TRUE(p.ReadFor(40).empty());
    EXPECT_EQ(sim.Image().size(), 3u * 128);
}

TEST(SimBootWindowTest, BootLoaderListensAfterRestartThenApplication) {
    OrvSim sim;
    OrvSim::Options o;
    o.restartMs = 30;
    // The restart takes 30 ms and the window 150 ms more, so both mode events fall within their
    // 500 ms waits.
    o.bootWindowMs = 150;
    std::string path = sim.Start(o);
    ASSERT_FALSE(path.empty());
    Port p(path);
    ASSERT_EQ(sim.Command("mode restart"), "OK");
    ASSERT_TRUE(sim.WaitForLog("EV mode bl-wait", 500));
    // A wake byte is answered inside the window, yet without a transfer the application still
    // starts when it ends.
    EXPECT_EQ(p.Ask("\x7b", 1), Bytes{0x7B});
    ASSERT_TRUE(sim.WaitForLog("EV mode app", 500));
    EXPECT_EQ(p.Ask("I", 24).size(), 24u);
}

}  // namespace
