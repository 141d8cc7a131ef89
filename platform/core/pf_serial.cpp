// Serial ports through POSIX termios: raw, non-blocking, exclusive, terminal devices only.
#include "platform/pf_serial.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/core/pf_core_internal.h"
#include "platform/pf_files.h"

namespace pf {

// [SECTION] port list

static std::optional<std::vector<Text>> candidatesOverride;

void SetSerialCandidatesOverride(const std::vector<Text>& paths) { candidatesOverride = paths; }
void ClearSerialCandidatesOverride() { candidatesOverride.reset(); }

static bool StartsWith(const Text& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A ttyS device is listed only when the driver knows a UART behind it; most PCs have ttyS0..31
// without hardware, and those open successfully. Files that are not character devices (a fake
// tree in tests) are kept.
static bool IsRealUart(const Text& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (!S_ISCHR(st.st_mode)) return true;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == EBUSY;   // held exclusively (by our own link, say): it is there
    serial_struct info {};
    bool real = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
    ::close(fd);
    return real;
}

std::vector<Text> SerialCandidatePathsIn(const Text& devRoot) {
    Text root = devRoot;
    if (root.empty() || root.back() != '/') root += '/';
    static const char* const patterns[] = {"ttyUSB", "ttyACM", "tty.", "ttyAMA", "rfcomm", "ttyS"};
    std::vector<Text> names = FolderEntries(root);   // sorted by name
    std::vector<Text> out;
    for (const char* prefix : patterns) {
        for (const Text& name : names) {
            if (!StartsWith(name, prefix)) continue;
            Text path = root + name;
            if (IsFolder(path) || !FileExists(path)) continue;
            if (StartsWith(name, "ttyS") && !IsRealUart(path)) continue;
            out.push_back(path);
        }
    }
    Text byId = root + "serial/by-id/";
    for (const Text& name : FolderEntries(byId)) {
        Text path = byId + name;
        if (IsFolder(path) || !FileExists(path)) continue;   // dangling links too
        out.push_back(path);
    }
    return out;
}

std::vector<Text> SerialCandidatePaths() {
    if (candidatesOverride) return *candidatesOverride;
    return SerialCandidatePathsIn("/dev");
}

bool SerialIsTerminal(const Text& path) {
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

// [SECTION] port table

struct OpenPort {
    int fd = -1;         // -1 once closed
    Text path;           // as given to SerialOpen
};

static std::vector<OpenPort> ports;   // port number n is ports[n - 1]; numbers are never reused

static OpenPort* Find(int port) {
    if (port < 1 || port > int(ports.size())) return nullptr;
    OpenPort* p = &ports[size_t(port - 1)];
    return p->fd >= 0 ? p : nullptr;
}

static bool SpeedOf(int baud, speed_t* speed) {
    static const struct { int baud; speed_t speed; } rates[] = {
        {1200, B1200},     {2400, B2400},     {4800, B4800},     {9600, B9600},   {19200, B19200},
        {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800},
        {500000, B500000}, {921600, B921600}, {1000000, B1000000}};
    for (const auto& r : rates)
        if (r.baud == baud) { *speed = r.speed; return true; }
    return false;
}

static bool Configure(int fd, const SerialSettings& s) {
    termios t {};
    if (::tcgetattr(fd, &t) != 0) return false;
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | PARENB | PARODD | CRTSCTS);
    switch (s.dataBits) {
        case 5: t.c_cflag |= CS5; break;
        case 6: t.c_cflag |= CS6; break;
        case 7: t.c_cflag |= CS7; break;
        case 8: t.c_cflag |= CS8; break;
        default: return false;
    }
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    else if (s.stopBits != 1) return false;
    if (s.parity == PARITY_EVEN) t.c_cflag |= PARENB;
    else if (s.parity == PARITY_ODD) t.c_cflag |= PARENB | PARODD;
    else if (s.parity != PARITY_NONE) return false;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    if (s.handshake == HS_RTS_CTS) t.c_cflag |= CRTSCTS;
    else if (s.handshake == HS_XON_XOFF) t.c_iflag |= IXON | IXOFF;
    else if (s.handshake != HS_NONE) return false;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    speed_t speed;
    if (!SpeedOf(s.baud, &speed)) return false;
    if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

int SerialOpen(const Text& path, const SerialSettings& settings) {
    if (path.empty()) return 0;
    // Never O_CREAT: a wrong name must not leave a file behind.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return 0;
    termios probe {};
    if (!::isatty(fd) || ::tcgetattr(fd, &probe) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        return 0;
    }
    if (!Configure(fd, settings)) {
        // The lock belongs to the tty, not to this fd: another holder (a pty's other side)
        // would keep it after our close and refuse every later open.
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return 0;
    }
    ::tcflush(fd, TCIOFLUSH);   // bytes from before the open
    ports.push_back({fd, path});
    return int(ports.size());
}

void SerialClose(int port) {
    if (OpenPort* p = Find(port)) {
        ::ioctl(p->fd, TIOCNXCL);
        ::close(p->fd);
        p->fd = -1;
    }
}

bool SerialIsOpen(int port) { return Find(port) != nullptr; }

Text SerialPathOf(int port) {
    if (port < 1 || port > int(ports.size())) return {};
    return ports[size_t(port - 1)].path;
}

// [SECTION] data

static int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int SerialWrite(int port, const void* data, int count) {
    OpenPort* p = Find(port);
    if (!p || count <= 0) return 0;
    const char* bytes = static_cast<const char*>(data);
    int done = 0;
    const int64_t deadline = NowMs() + 200;
    while (done < count) {
        ssize_t n = ::write(p->fd, bytes + done, size_t(count - done));
        if (n > 0) { done += int(n); continue; }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        int64_t left = deadline - NowMs();
        if (left <= 0) break;
        pollfd pfd {p->fd, POLLOUT, 0};
        ::poll(&pfd, 1, int(left));
    }
    internal::TraceBytes(bytes, done);
    return done;
}

bool SerialDrain(int port, int timeoutMs) {
    OpenPort* p = Find(port);
    if (!p) return false;
    internal::Trace("drain");
    const int64_t deadline = NowMs() + std::max(0, timeoutMs);
    for (;;) {
        int waiting = 0;
        if (::ioctl(p->fd, TIOCOUTQ, &waiting) != 0 || waiting <= 0) return true;
        if (NowMs() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

int SerialRead(int port, void* data, int count) {
    OpenPort* p = Find(port);
    if (!p || count <= 0) return 0;
    for (;;) {
        ssize_t n = ::read(p->fd, data, size_t(count));
        if (n > 0) return int(n);
        if (n < 0 && errno == EINTR) continue;
        return 0;   // no byte (EAGAIN), or the device is gone (EIO): both read as "nothing yet"
    }
}

int SerialInputCount(int port) {
    OpenPort* p = Find(port);
    int n = 0;
    if (!p || ::ioctl(p->fd, FIONREAD, &n) != 0 || n < 0) return 0;
    return n;
}

void SerialPause(int microseconds) {
    if (microseconds <= 0) {
        ::sched_yield();
        return;
    }
    const int us = std::min(microseconds, 100000);
    timespec t{0, long(us) * 1000};
    ::nanosleep(&t, nullptr);   // an interrupted pause is just shorter
}

// In raw mode with VTIME 0 the tty reports the port readable only once VMIN bytes wait, so
// poll() sleeps through a partly received answer. VMIN is set for the poll only: outside it
// the port keeps the settings it was opened with.
void SerialWaitForInput(int port, int count, int maxMicros) {
    constexpr int kSliceUs = 100;   // when poll() cannot wait for the whole count
    if (maxMicros <= 0) return;
    OpenPort* p = Find(port);
    if (!p) {
        SerialPause(std::min(maxMicros, kSliceUs));
        return;
    }
    if (SerialInputCount(port) >= count) return;
    termios opened {};
    bool minimumSet = false;
    if (::tcgetattr(p->fd, &opened) == 0) {
        termios waiting = opened;
        waiting.c_cc[VMIN] = cc_t(std::clamp(count, 1, 255));   // VMIN is one byte
        waiting.c_cc[VTIME] = 0;
        minimumSet = ::tcsetattr(p->fd, TCSANOW, &waiting) == 0;
    }
    pollfd fd {p->fd, POLLIN, 0};
    timespec limit {maxMicros / 1000000, long(maxMicros % 1000000) * 1000};
    const int ready = ::ppoll(&fd, 1, &limit, nullptr);
    if (minimumSet) ::tcsetattr(p->fd, TCSANOW, &opened);
    if (ready > 0 && SerialInputCount(port) < count) {
        // Readable before the count is complete (more than 255 bytes wanted, a hang-up, or a
        // tty that ignores VMIN in poll): fall back to a short pause.
        SerialPause(std::min(maxMicros, kSliceUs));
    }
}

int SerialOutputCount(int port) {
    OpenPort* p = Find(port);
    int n = 0;
    if (!p || ::ioctl(p->fd, TIOCOUTQ, &n) != 0 || n < 0) return 0;
    return n;
}

}  // namespace pf
