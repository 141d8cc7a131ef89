// Serial primitives on a pseudo-terminal, and the port list over a fake /dev tree.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/pf_files.h"
#include "platform/pf_serial.h"
#include "platform/pf_time.h"

using namespace pf;

namespace {

// A pty whose slave stays open (raw) for the fixture's life, so the program's opens and
// closes never hang up the master.
class SerialPty : public ::testing::Test {
protected:
    int master = -1, holder = -1;
    Text path;
    void SetUp() override {
        char name[256] = {};
        ASSERT_EQ(openpty(&master, &holder, name, nullptr, nullptr), 0);
        termios t{};
        tcgetattr(holder, &t);
        cfmakeraw(&t);
        tcsetattr(holder, TCSANOW, &t);
        path = name;
    }
    void TearDown() override {
        close(master);
        close(holder);
    }
    // Waits up to 1 s for the count to reach `count`; returns the first non-zero count seen.
    static int FirstCountSeen(int port, int count) {
        int64_t end = TickMs() + 1000;
        int seen = 0;
        while (TickMs() < end) {
            int n = SerialInputCount(port);
            if (n != 0 && seen == 0) seen = n;
            if (n >= count) break;
        }
        return seen;
    }
    // TIOCEXCL state of the tty as seen through the held slave.
    int ExclusiveState() const {
        int excl = -1;
        return ::ioctl(holder, TIOCGEXCL, &excl) == 0 ? excl : -1;
    }
    void MasterWrite(int count, char fill) {
        std::string bytes(size_t(count), fill);
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
};

TEST_F(SerialPty, OpenSetsRaw57600EightDataTwoStopNoHandshake) {
    int port = SerialOpen(path, SerialSettings{});
    ASSERT_NE(port, 0);
    EXPECT_TRUE(SerialIsOpen(port));
    EXPECT_EQ(SerialPathOf(port), path);
    termios t{};
    ASSERT_EQ(tcgetattr(holder, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B57600));
    EXPECT_EQ(cfgetispeed(&t), speed_t(B57600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_FALSE(t.c_cflag & PARENB);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_TRUE((t.c_cflag & (CLOCAL | CREAD)) == (CLOCAL | CREAD));
    EXPECT_FALSE(t.c_lflag & (ICANON | ECHO | ISIG));
    EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL));
    EXPECT_FALSE(t.c_oflag & OPOST);
    EXPECT_EQ(t.c_cc[VMIN], 0);
    EXPECT_EQ(t.c_cc[VTIME], 0);
    EXPECT_EQ(ExclusiveState(), 1);   // opened exclusively
    SerialClose(port);
    EXPECT_FALSE(SerialIsOpen(port));
    EXPECT_EQ(ExclusiveState(), 0);   // released for the next open
}

TEST_F(SerialPty, UnsupportedSettingsFailAndLeaveThePortFree) {
    SerialSettings odd;
    odd.baud = 12345;
    EXPECT_EQ(SerialOpen(path, odd), 0);
    EXPECT_EQ(ExclusiveState(), 0);
    SerialSettings bits;
    bits.dataBits = 9;
    EXPECT_EQ(SerialOpen(path, bits), 0);
    EXPECT_EQ(ExclusiveState(), 0);
}

TEST_F(SerialPty, InputCountIsLiveAndExact) {
    int port = SerialOpen(path, SerialSettings{});
    ASSERT_NE(port, 0);
    EXPECT_EQ(SerialInputCount(port), 0);
    // An answer arriving in one piece jumps over every smaller count.
    MasterWrite(25, 'I');
    EXPECT_EQ(FirstCountSeen(port, 25), 25);
    unsigned char b = 0;
    EXPECT_EQ(SerialRead(port, &b, 1), 1);
    EXPECT_EQ(b, 'I');
    EXPECT_EQ(SerialInputCount(port), 24);
    unsigned char rest[64];
    EXPECT_EQ(SerialRead(port, rest, 64), 24);
    // The whole setup answer must be able to wait unread.
    MasterWrite(430, 'S');
    FirstCountSeen(port, 430);
    EXPECT_EQ(SerialInputCount(port), 430);
    SerialClose(port);
}

TEST_F(SerialPty, ReadOnEmptyReturnsAtOnce) {
    int port = SerialOpen(path, SerialSettings{});
    ASSERT_NE(port, 0);
    unsigned char b[8];
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SerialRead(port, b, 8), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
    EXPECT_EQ(SerialRead(0, b, 8), 0);
    EXPECT_EQ(SerialInputCount(99), 0);
    SerialClose(port);
}

TEST_F(SerialPty, WrittenLetterIsOnTheWireBeforeThePause) {
    int port = SerialOpen(path, SerialSettings{});
    ASSERT_NE(port, 0);
    EXPECT_EQ(SerialWrite(port, "K", 1), 1);
    EXPECT_TRUE(SerialDrain(port, 100));
    EXPECT_EQ(SerialOutputCount(port), 0);
    pollfd pfd{master, POLLIN, 0};
    ASSERT_EQ(poll(&pfd, 1, 0), 1);   // readable now, not after some later pause
    char c = 0;
    EXPECT_EQ(read(master, &c, 1), 1);
    EXPECT_EQ(c, 'K');
    // A larger block goes out in full as well.
    std::string block(429, '\x5A');
    EXPECT_EQ(SerialWrite(port, block.data(), int(block.size())), 429);
    EXPECT_TRUE(SerialDrain(port, 100));
    std::string got;
    char buffer[512];
    while (got.size() < block.size() && poll(&pfd, 1, 200) == 1) {
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, size_t(n));
    }
    EXPECT_EQ(got, block);
    SerialClose(port);
    EXPECT_FALSE(SerialDrain(port, 10));
}

// The answer wait sleeps here: until the whole count waits (however it arrives), or the time.
TEST_F(SerialPty, WaitForInputSleepsUntilTheCountOrTheTime) {
    int port = SerialOpen(path, SerialSettings{});
    ASSERT_NE(port, 0);

    // Nothing arrives: one call sleeps the whole time.
    int64_t t0 = TickUs();
    SerialWaitForInput(port, 5, 20000);
    EXPECT_GE(TickUs() - t0, 19000);
    EXPECT_LT(TickUs() - t0, 80000);

    // Half an answer, then the rest 30 ms later: a handful of calls, not a spin.
    std::thread peer([this] {
        MasterWrite(10, 'a');
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        MasterWrite(10, 'b');
    });
    t0 = TickUs();
    int calls = 0;
    while (SerialInputCount(port) < 20 && TickUs() - t0 < 1000000) {
        SerialWaitForInput(port, 20, 1000000);
        ++calls;
    }
    peer.join();
    EXPECT_EQ(SerialInputCount(port), 20);
    EXPECT_GE(TickUs() - t0, 29000);
    EXPECT_LE(calls, 5);

    // Counts beyond one termios byte (the 430-byte setup answer) end too; reads stay
    // non-blocking after a wait.
    unsigned char sink[512];
    EXPECT_EQ(SerialRead(port, sink, sizeof sink), 20);
    MasterWrite(430, 'S');
    t0 = TickUs();
    while (SerialInputCount(port) < 430 && TickUs() - t0 < 1000000) SerialWaitForInput(port, 430, 1000000);
    EXPECT_EQ(SerialInputCount(port), 430);
    int got = 0;
    for (int n; got < 430 && (n = SerialRead(port, sink, sizeof sink)) > 0;) got += n;
    EXPECT_EQ(got, 430);
    termios t{};
    ASSERT_EQ(tcgetattr(holder, &t), 0);
    EXPECT_EQ(t.c_cc[VMIN], 0);   // the settings of the open, outside the wait
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SerialRead(port, sink, 8), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
    SerialClose(port);
}

TEST_F(SerialPty, TerminalProbeChangesNoSettings) {
    termios before{};
    tcgetattr(holder, &before);
    cfsetspeed(&before, B9600);
    before.c_lflag |= ICANON;
    tcsetattr(holder, TCSANOW, &before);
    tcgetattr(holder, &before);
    EXPECT_TRUE(SerialIsTerminal(path));
    termios after{};
    tcgetattr(holder, &after);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
}

class SerialFiles : public ::testing::Test {
protected:
    Text dir;
    void SetUp() override {
        char pattern[] = "/tmp/pf_serial_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = Text(pattern) + "/";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    void Touch(const Text& name) { std::ofstream(dir + name) << "x"; }
};

TEST_F(SerialFiles, OnlyTerminalsOpenAndNothingIsCreated) {
    Touch("ttyUSB0");
    EXPECT_EQ(SerialOpen(dir + "ttyUSB0", SerialSettings{}), 0);
    EXPECT_EQ(FileSizeOf(dir + "ttyUSB0"), 1);
    EXPECT_EQ(SerialOpen(dir + "ttyACM7", SerialSettings{}), 0);
    EXPECT_FALSE(FileExists(dir + "ttyACM7"));
    EXPECT_EQ(SerialOpen(dir, SerialSettings{}), 0);
    EXPECT_EQ(SerialOpen("", SerialSettings{}), 0);
    EXPECT_FALSE(SerialIsTerminal(dir + "ttyUSB0"));
    EXPECT_FALSE(SerialIsTerminal(dir + "missing"));
    EXPECT_FALSE(FileExists(dir + "missing"));
}

TEST_F(SerialFiles, CandidateOrderOverAFakeDevTree) {
    for (const char* name : {"ttyS1", "ttyS0", "ttyUSB1", "ttyUSB0", "ttyACM0", "tty.orvsim", "ttyAMA0", "rfcomm0",
                             "tty", "tty0", "tty12", "console", "ptmx", "null", "ttyprintk"})
        Touch(name);
    MakeFolder(dir + "pts");
    Touch("pts/0");
    MakeFolder(dir + "ttyUSB9");   // a folder is never a port
    MakeFolder(dir + "serial/by-id");
    ASSERT_EQ(symlink("../../ttyUSB0", (dir + "serial/by-id/usb-FTDI_FT232R-if00-port0").c_str()), 0);
    ASSERT_EQ(symlink("../../gone", (dir + "serial/by-id/usb-dangling").c_str()), 0);
    std::vector<Text> expected;
    for (const char* name : {"ttyUSB0", "ttyUSB1", "ttyACM0", "tty.orvsim", "ttyAMA0", "rfcomm0", "ttyS0", "ttyS1",
                             "serial/by-id/usb-FTDI_FT232R-if00-port0"})
        expected.push_back(dir + name);
    EXPECT_EQ(SerialCandidatePathsIn(dir), expected);
    EXPECT_EQ(SerialCandidatePathsIn(dir.substr(0, dir.size() - 1)), expected);   // root without "/"
}

TEST(SerialList, RealScanNeverOffersConsolesAndOverrideReplacesIt) {
    for (const Text& p : SerialCandidatePaths()) {
        EXPECT_NE(p, "/dev/tty");
        EXPECT_NE(p, "/dev/console");
        EXPECT_NE(p, "/dev/ptmx");
        EXPECT_NE(p.rfind("/dev/pts/", 0), 0u) << p;
        EXPECT_FALSE(p.size() > 8 && p.rfind("/dev/tty", 0) == 0 && p[8] >= '0' && p[8] <= '9') << p;
    }
    SetSerialCandidatesOverride({"/dev/pts/7"});
    EXPECT_EQ(SerialCandidatePaths(), std::vector<Text>{"/dev/pts/7"});
    SetSerialCandidatesOverride({});
    EXPECT_TRUE(SerialCandidatePaths().empty());   // an empty override means "no ports", not "scan"
    ClearSerialCandidatesOverride();
    EXPECT_EQ(SerialCandidatePaths(), SerialCandidatePathsIn("/dev"));
}

}  // namespace
