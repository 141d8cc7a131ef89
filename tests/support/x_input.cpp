/*
 * Runs an Xvfb child for the test process and turns each click or key request into a separate
 * xdotool child that sends the input. StartServer has to come before the platform starts, because
 * it sets the DISPLAY that Qt and the xdotool children read. Sends don't report failure
 * themselves: they leave their pid, or a failure flag, in file-level state, and WaitSent collects
 * both and resets them for the next batch. That state has no locking, so calls belong on one
 * thread.
 */
#include "tests/support/x_input.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>

#include "platform/pf.h"
#include "platform/pf_test.h"

extern char** environ;

namespace realx {

namespace {

// 0 means no server is running; StartServer and StopServer both decide by it.
pid_t serverPid = 0;
// Keeps the latest failure text; success doesn't clear it, so it means something only after a call
// returned false.
std::string lastError;
// Children started but not yet reaped; WaitSent empties the list.
std::vector<pid_t> senders;
// Remembers a send that failed before any process existed, which no exit status could show.
bool sendFailed = false;

// Limit for each poll, so it starts anew whenever part of the display number arrives.
constexpr int kServerStartMs = 10000;
constexpr int kKeyDelayMs = 5;               // between the keys of one send

std::string Errno(const std::string& what) { return what + ": " + std::strerror(errno); }

// The argv pointers borrow the strings in args, which outlive the spawn call. The child gets the
// current environ, including the DISPLAY set by StartServer.
void Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        lastError = "cannot start " + args[0];
        sendFailed = true;
        return;
    }
    senders.push_back(pid);
}

// Milliseconds as the decimal seconds xdotool's sleep takes: 250 gives "0.250".
std::string Seconds(int ms) {
    char s[32];
    std::snprintf(s, sizeof s, "%.3f", ms / 1000.0);
    return s;
}

// xdotool's own pause before the input.
std::vector<std::string> Xdotool(int afterMs) {
    std::vector<std::string> args = {"xdotool"};
    if (afterMs > 0) args.insert(args.end(), {"sleep", Seconds(afterMs)});
    return args;
}

}  // namespace

// [SECTION] The X server

bool StartServer(int width, int height) {
    // A running server is kept as it is, even if another size is asked for.
    if (serverPid != 0) return true;
    int ready[2];
    if (pipe(ready) != 0) {
        lastError = Errno("pipe");
        return false;
    }
    // The pipe has no close-on-exec flag, so Xvfb inherits the write end under this same number.
    const std::string fd = std::to_string(ready[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const pid_t pid = fork();
    if (pid < 0) {
        lastError = Errno("fork");
        return false;
    }
    if (pid == 0) {
        close(ready[0]);
        prctl(PR_SET_PDEATHSIG, SIGTERM);   // a test killed on its timeout takes its server along
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only if exec failed. _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // With the parent's copy closed, a dying Xvfb ends the pipe and read returns 0 instead of
    // leaving poll to time out.
    close(ready[1]);
    serverPid = pid;
    // Xvfb writes the display number it took once it accepts connections.
    std::string number;
    pollfd p = {ready[0], POLLIN, 0};
    // The number may come in pieces; only the newline marks it complete.
    while (number.find('\n') == std::string::npos) {
        if (poll(&p, 1, kServerStartMs) <= 0) break;
        char buf[16];
        const ssize_t n = read(ready[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, size_t(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        lastError = "Xvfb did not start (installed?)";
        // Also reaps a child that has already exited, and zeroes serverPid so that a later start
        // can try again.
        StopServer();
        return false;
    }
    number.erase(number.find('\n'));
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void StopServer() {
    if (serverPid == 0) return;
    kill(serverPid, SIGTERM);
    int status = 0;
    waitpid(serverPid, &status, 0);
    serverPid = 0;
}

std::string LastError() { return lastError; }

// [SECTION] Input

void ClickControl(int control, int afterMs, int x, int y) {
    QWidget* w = pf::TestWidgetOfControl(control);
    if (!w) {
        lastError = "no control " + std::to_string(control);
        sendFailed = true;
        return;
    }
    // One negative coordinate is enough to select the centre.
    const QPoint at = w->mapTo(w->window(), (x < 0 || y < 0) ? w->rect().center() : QPoint(x, y));
    std::vector<std::string> args = Xdotool(afterMs);
    args.insert(args.end(), {"mousemove", "--sync", "--window", std::to_string(w->window()->winId()),
                             std::to_string(at.x()), std::to_string(at.y()), "click", "1"});
    Spawn(args);
}

void PressKey(const std::string& keysyms, int afterMs) {
    std::vector<std::string> args = Xdotool(afterMs);
    args.insert(args.end(), {"key", "--delay", std::to_string(kKeyDelayMs)});
    for (size_t at = 0; at < keysyms.size();) {
        // Without a further blank, find gives npos and min cuts it to the size, which ends the
        // loop. Repeated blanks give end == at and add no key.
        const size_t end = std::min(keysyms.find(' ', at), keysyms.size());
        if (end > at) args.push_back(keysyms.substr(at, end - at));
        at = end + 1;
    }
    Spawn(args);
}

// "A1." becomes "shift+a 1 period". One unsupported character cancels the whole text, as nothing
// is spawned before the loop ends.
void TypeText(const std::string& text, int afterMs) {
    std::string keysyms;
    for (const char c : text) {
        std::string key;
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key = std::string(1, c);
        else if (c >= 'A' && c <= 'Z') key = "shift+" + std::string(1, char(c - 'A' + 'a'));
        else if (c == ' ') key = "space";
        else if (c == '.') key = "period";
        else if (c == ',') key = "comma";
        else if (c == '-') key = "minus";
        if (key.empty()) {
            lastError = std::string("TypeText: no key for '") + c + "'";
            sendFailed = true;
            return;
        }
        keysyms += (keysyms.empty() ? "" : " ") + key;
    }
    PressKey(keysyms, afterMs);
}

void HoldKey(const std::string& keysym, int holdMs, int afterMs) {
    std::vector<std::string> args = Xdotool(afterMs);
    args.insert(args.end(), {"keydown", keysym, "sleep", Seconds(holdMs), "keyup", keysym});
    Spawn(args);
}

// All senders share one deadline, so timeoutMs must cover the longest afterMs plus hold time. Qt
// events are not processed here; the input stays queued for the caller's loop.
bool WaitSent(int timeoutMs) {
    const int64_t end = pf::TickMs() + timeoutMs;
    bool ok = !sendFailed;
    for (pid_t pid : senders) {
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && pf::TickMs() < end) usleep(5000);
        if (done == 0) {
            // Killed and then reaped, so that no late input or zombie reaches the next batch.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            lastError = "xdotool did not end in time";
            ok = false;
        } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            lastError = "xdotool failed";
            ok = false;
        }
    }
    senders.clear();
    sendFailed = false;
    return ok;
}

bool ActivateForInput(int window, int timeoutMs) {
    QWidget* top = pf::TestWidgetOfWindow(window);
    if (!top) {
        lastError = "no window " + std::to_string(window);
        return false;
    }
    pf::ShowWindow(window);
    pf::ActivateWindow(window);
    const int64_t end = pf::TickMs() + timeoutMs;
    while (QApplication::activeWindow() != top) {
        if (pf::TickMs() >= end) {
            lastError = "window " + std::to_string(window) + " did not become active";
            return false;
        }
        // Qt learns of the activation by processing events, so a plain sleep would not do here.
        pf::WaitEvent(10);
    }
    // Drops every waiting record, including those queued before the call; send input only
    // afterwards.
    while (pf::WaitEvent(0) != pf::EV_NONE) {}
    return true;
}

}  // namespace realx
