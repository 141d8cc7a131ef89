// orv-sim: the simulated controller on a pty for trying the program by hand.
// Prints "PTY <slave path>" first, then takes control commands on stdin (one a line,
// answered "OK" or "ERR <why>") and writes the event log, one line per event. Exits on
// EOF of stdin, SIGTERM, SIGINT or SIGHUP, removing its symlink.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "tests/sim/orv_sim.h"

namespace {

// Serialises the two threads that print: the main thread answers commands while the simulator's
// worker writes events, by default both to stdout.
std::mutex outMutex;

void Usage(FILE* f) {
    fprintf(f,
            "usage: orv-sim [--link PATH] [--pace] [--latency MS] [--restart-ms MS]\n"
            "               [--boot-window-ms MS] [--log FILE]\n"
            "  --link PATH          symlink to the pty (e.g. /dev/tty.orvsim), removed on exit\n"
            "  --pace               send answers at the speed of 57600 baud 8N2\n"
            "  --latency MS         delay from request to answer (default 1)\n"
            "  --restart-ms MS      length of a controller restart (default 300)\n"
            "  --boot-window-ms MS  boot loader listens this long after a restart (default 0)\n"
            "  --log FILE           write the event log to FILE instead of stdout\n"
            "First line on stdout: PTY <path>. Then one control command per line on stdin,\n"
            "each answered OK or ERR <why>:\n\n%s",
            OrvSim::CommandHelp().c_str());
}

// Moves i on to the value so that the caller's loop skips it. A value that fails the check leaves
// i moved too, which does no harm because main then falls through to the bad-argument exit.
// Trailing text and negative numbers are refused: "5ms" stops strtod at 'm'.
bool NumberArg(int argc, char** argv, int& i, double& out) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    out = strtod(argv[++i], &end);
    return end && *end == 0 && out >= 0;
}

void Say(const std::string& line) {
    std::lock_guard<std::mutex> lk(outMutex);
    fprintf(stdout, "%s\n", line.c_str());
    fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    OrvSim::Options opt;
    // Events leave through onEvent, so storing them and the received bytes as well would just grow
    // memory during a long session.
    opt.keepHistory = false;
    std::string logPath;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        double v = 0;
        if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else if (a == "--link" && i + 1 < argc) {
            opt.linkPath = argv[++i];
        } else if (a == "--pace") {
            opt.pace = true;
        } else if (a == "--latency" && NumberArg(argc, argv, i, v)) {
            opt.latencyMs = v;
        } else if (a == "--restart-ms" && NumberArg(argc, argv, i, v)) {
            opt.restartMs = int(v);
        } else if (a == "--boot-window-ms" && NumberArg(argc, argv, i, v)) {
            opt.bootWindowMs = int(v);
        } else if (a == "--log" && i + 1 < argc) {
            logPath = argv[++i];
        } else {
            fprintf(stderr, "orv-sim: bad argument %s\n", a.c_str());
            Usage(stderr);
            return 2;
        }
    }

    FILE* log = stdout;
    if (!logPath.empty()) {
        log = fopen(logPath.c_str(), "w");
        if (!log) {
            fprintf(stderr, "orv-sim: cannot open %s: %s\n", logPath.c_str(), strerror(errno));
            return 1;
        }
    }
    // Runs on the worker with the simulator's lock held and then takes outMutex. Code holding
    // outMutex must therefore not call anything that takes the simulator's lock, or the two
    // threads can deadlock.
    opt.onEvent = [log](double t, const std::string& text) {
        std::lock_guard<std::mutex> lk(outMutex);
        fprintf(log, "%.3f %s\n", t, text.c_str());
        fflush(log);
    };

    // Signals go to a signalfd; blocked before the worker starts so it inherits the mask.
    sigset_t sigs;
    sigemptyset(&sigs);
    sigaddset(&sigs, SIGTERM);
    sigaddset(&sigs, SIGINT);
    sigaddset(&sigs, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &sigs, nullptr);
    // With SIGPIPE ignored, a vanished reader of stdout makes writes fail instead of killing the
    // process, so Stop() still gets to remove the symlink.
    signal(SIGPIPE, SIG_IGN);
    int sigFd = signalfd(-1, &sigs, SFD_CLOEXEC);

    OrvSim sim;
    std::string path = sim.Start(opt);
    if (path.empty()) {
        fprintf(stderr, "orv-sim: %s\n", sim.LastError().c_str());
        return 1;
    }
    Say("PTY " + path);
    if (!sim.LastError().empty()) fprintf(stderr, "orv-sim: %s\n", sim.LastError().c_str());

    std::string pending;
    bool done = false;
    while (!done) {
        pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {sigFd, POLLIN, 0}};
        if (poll(fds, sigFd >= 0 ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // A signal ends the loop at once; a command still waiting for its newline is dropped.
        if (sigFd >= 0 && (fds[1].revents & POLLIN)) break;
        // A closed pipe can report POLLHUP without POLLIN; read then returns 0 and takes the EOF
        // path.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            done = true;
            // At EOF a last command without a newline is given one, so the loop below still runs
            // it before done ends the outer loop.
            if (pending.empty()) break;
            pending += '\n';
        } else {
            pending.append(buf, size_t(n));
        }
        size_t nl;
        while ((nl = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line == "help") {
                std::lock_guard<std::mutex> lk(outMutex);
                fputs(OrvSim::CommandHelp().c_str(), stdout);
            }
            // Command() has returned before Say() locks outMutex, which keeps to the lock order
            // that onEvent needs.
            Say(sim.Command(line));
        }
    }
    // The worker must have ended before the log is closed, since its callback writes there.
    sim.Stop();
    if (log != stdout) fclose(log);
    return 0;
}
