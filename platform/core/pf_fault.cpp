// Fatal-signal handler. Everything on the signal path is async-signal-safe: fixed buffers,
// own number formatting, open/write/close, _Fork/execve/waitpid, _exit. Source lines are
// resolved with libdw in a forked child (which may take locks and allocate; if it hangs it is
// killed after a bound and the last breadcrumb is used).
//
// Index: [SECTION] state and set-up · [SECTION] source lines · [SECTION] formatting
//        [SECTION] the handler · [SECTION] texts
#include "platform/pf_fault.h"

#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "platform/core/pf_core_internal.h"
#include "platform/pf_files.h"
#include "platform/pf_time.h"

extern char** environ;

namespace pf {

// [SECTION] state and set-up

namespace {

constexpr int PATH_CAPACITY = 4096;
constexpr int MAX_FRAMES = 48;
constexpr int RESOLVE_TIMEOUT_MS = 3000;                 // libdw child
constexpr int64_t BOX_TIMEOUT_MS = 10LL * 60 * 1000;     // the user reads and confirms the box

char logPath[PATH_CAPACITY];                 // message log; "" = none
std::atomic<bool> logEnabled{false};
char programName[256] = "ORVstudio";
std::atomic<bool> boxEnabled{true};
char helperPath[PATH_CAPACITY];              // orv-oops
FaultHandler programHandler = nullptr;
std::atomic<int> breadcrumb{0};

std::atomic<int> handlerStage{0};            // 0 idle, 1 finding the line, 2 reporting, 3 resolver child
volatile sig_atomic_t faultSignal = 0;
volatile sig_atomic_t faultLine = 0;

alignas(16) unsigned char alternateStack[256 * 1024];

const int fatalSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGFPE, SIGBUS, SIGSEGV, SIGSYS};

void CopyText(char* to, size_t capacity, const Text& from) {
    size_t n = from.size() < capacity - 1 ? from.size() : capacity - 1;
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

const char* DescriptionOf(int signal) {
    switch (signal) {
        case SIGILL:  return "Illegal instruction";
        case SIGTRAP: return "Trace trap";
        case SIGABRT: return "Abort signal";
        case SIGFPE:  return "Floating-point exception";
        case SIGBUS:  return "BUS Error";
        case SIGSEGV: return "Segmentation violation";
        case SIGSYS:  return "Bad system call";
        default:      return "Unknown error code";
    }
}

void Handler(int signal, siginfo_t* info, void* context);

}  // namespace

void SetFaultLog(const Text& path, bool enabled) {
    NowLocal();   // refreshes the zone offset used for the stamps
    logEnabled = false;
    CopyText(logPath, sizeof logPath, path);
    logEnabled = enabled && !path.empty();
}

void SetFaultProgramName(const Text& name) { CopyText(programName, sizeof programName, name); }
void SetFaultBoxEnabled(bool enabled) { boxEnabled = enabled; }
void SetFaultHelperPath(const Text& path) { CopyText(helperPath, sizeof helperPath, path); }

void RecordBreadcrumb(int line) { breadcrumb.store(line, std::memory_order_relaxed); }
int LastBreadcrumb() { return breadcrumb.load(std::memory_order_relaxed); }

void InstallFaultHandler(FaultHandler handler) {
    programHandler = handler;
    if (helperPath[0] == '\0') SetFaultHelperPath(ExecutableDirectory() + "orv-oops");
    NowLocal();
    // backtrace() loads the unwinder on its first call; do that now, not in the handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = Handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int s : fatalSignals) sigaction(s, &action, nullptr);
}

Text FaultDescription() { return faultSignal ? Text(DescriptionOf(faultSignal)) : Text(); }
int FaultLine() { return faultLine; }
Text FaultDescriptionOf(int signal) { return DescriptionOf(signal); }

// [SECTION] source lines

namespace {

// Line of the first address that lies in the main executable and has line information;
// else of the first address with line information anywhere; 0 when none has.
int ResolveLines(const uintptr_t* addresses, int count) {
    static const Dwfl_Callbacks callbacks = {dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr};
    Dwfl* dwfl = dwfl_begin(&callbacks);
    if (!dwfl) return 0;
    dwfl_report_begin(dwfl);
    int reported = dwfl_linux_proc_report(dwfl, getpid());
    dwfl_report_end(dwfl, nullptr, nullptr);
    int found = 0;
    if (reported == 0) {
        Dwfl_Module* self = dwfl_addrmodule(dwfl, Dwarf_Addr(reinterpret_cast<uintptr_t>(&ResolveLines)));
        for (int pass = 0; pass < 2 && found == 0; ++pass) {
            for (int i = 0; i < count && found == 0; ++i) {
                Dwfl_Module* module = dwfl_addrmodule(dwfl, Dwarf_Addr(addresses[i]));
                if (!module || (pass == 0 && module != self)) continue;
                Dwfl_Line* line = dwfl_module_getsrc(module, Dwarf_Addr(addresses[i]));
                int number = 0;
                if (line && dwfl_lineinfo(line, nullptr, &number, nullptr, nullptr, nullptr) && number > 0) found = number;
            }
        }
    }
    dwfl_end(dwfl);
    return found;
}

// Runs ResolveLines in a child (a copy of this process with the same mappings) and reads
// its answer through a pipe, at most RESOLVE_TIMEOUT_MS.
int ResolveLinesInChild(const uintptr_t* addresses, int count) {
    int channel[2];
    if (pipe(channel) != 0) return 0;
    pid_t child = _Fork();
    if (child == 0) {
        handlerStage = 3;   // a fault in the resolver ends only the resolver
        close(channel[0]);
        int line = ResolveLines(addresses, count);
        ssize_t ignored = write(channel[1], &line, sizeof line);
        (void)ignored;
        _exit(0);
    }
    close(channel[1]);
    int line = 0;
    if (child > 0) {
        pollfd pfd {channel[0], POLLIN, 0};
        if (poll(&pfd, 1, RESOLVE_TIMEOUT_MS) == 1 && read(channel[0], &line, sizeof line) != sizeof line) line = 0;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(channel[0]);
    return line;
}

uintptr_t ProgramCounterOf(void* context) {
    const ucontext_t* uc = static_cast<const ucontext_t*>(context);
    if (!uc) return 0;
#if defined(__x86_64__)
    return uintptr_t(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return uintptr_t(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return uintptr_t(uc->uc_mcontext.pc);
#elif defined(__arm__)
    return uintptr_t(uc->uc_mcontext.arm_pc);
#else
    return 0;
#endif
}

}  // namespace

int SourceLineOf(uintptr_t address) { return ResolveLines(&address, 1); }

// [SECTION] formatting (fixed buffers only)

namespace {

struct Buffer {
    char text[2048];
    size_t length = 0;
    void Add(const char* s) { while (*s && length < sizeof text - 1) text[length++] = *s++; text[length] = '\0'; }
    void AddNumber(int64_t v, int width = 1) {
        char digits[24];
        int n = 0;
        bool negative = v < 0;
        uint64_t u = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        do { digits[n++] = char('0' + u % 10); u /= 10; } while (u);
        while (n < width) digits[n++] = '0';
        if (negative) Add("-");
        char one[2] = {0, 0};
        while (n > 0) { one[0] = digits[--n]; Add(one); }
    }
};

void WriteAll(int fd, const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

// "*** ERROR: <description> (Zeile <line> )"
void ErrorMessageInto(Buffer& b, const char* description, int line) {
    b.Add("*** ERROR: ");
    b.Add(description);
    b.Add(" (Zeile ");
    b.AddNumber(line);
    b.Add(" )");
}

void AppendLogLine(const char* message) {
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    int64_t year;
    int month, day, hour, minute, second;
    internal::CivilOf(int64_t(now.tv_sec) + internal::localOffsetSeconds.load(), &year, &month, &day, &hour, &minute,
                      &second);
    Buffer b;
    b.AddNumber(year);
    b.Add(".");  b.AddNumber(month, 2);
    b.Add(".");  b.AddNumber(day, 2);
    b.Add(" ");  b.AddNumber(hour, 2);
    b.Add(":");  b.AddNumber(minute, 2);
    b.Add(":");  b.AddNumber(second, 2);
    b.Add(" : ");
    b.Add(message);
    b.Add("\n");
    int fd = open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    WriteAll(fd, b.text, b.length);
    close(fd);
}

void ShowBox(const char* description, int line) {
    if (!boxEnabled || helperPath[0] == '\0') return;
    Buffer text;
    text.Add("Der folgende Fehler trat auf: \r\r");
    text.Add(description);
    text.Add("\rin Zeile ");
    text.AddNumber(line);
    text.Add("\r\r");
    text.Add(programName);
    text.Add(" wird jetzt unplanm\xC3\xA4\xC3\x9Fig beendet.");
    char title[] = "Oops...";
    char* argv[] = {helperPath, title, text.text, nullptr};
    pid_t child = _Fork();
    if (child == 0) {
        execve(helperPath, argv, environ);
        _exit(127);
    }
    if (child < 0) return;
    const timespec step {0, 50 * 1000 * 1000};
    for (int64_t waited = 0; waited < BOX_TIMEOUT_MS; waited += 50) {
        if (waitpid(child, nullptr, WNOHANG) != 0) return;
        nanosleep(&step, nullptr);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Stderr line, log lines and box; then the program's handler; then the end.
[[noreturn]] void Report(int line) {
    const char* description = DescriptionOf(faultSignal);
    Buffer message;
    ErrorMessageInto(message, description, line);
    Buffer console;
    console.Add(programName);
    console.Add(": ");
    console.Add(message.text);
    console.Add("\n");
    WriteAll(STDERR_FILENO, console.text, console.length);
    if (logEnabled) {
        AppendLogLine(message.text);
        AppendLogLine(FAULT_FAREWELL);
    }
    ShowBox(description, line);
    if (programHandler) programHandler();
    _exit(1);
}

void Handler(int signal, siginfo_t*, void* context) {
    int stage = handlerStage.load();
    if (stage == 1) {
        // A fault while the line was being found: report with the breadcrumb.
        handlerStage = 2;
        faultLine = breadcrumb.load();
        Report(faultLine);
    }
    if (stage != 0) _exit(1);
    handlerStage = 1;
    faultSignal = signal;

    // Candidates: the interrupted instruction itself, then the return addresses of its callers
    // (minus one, inside the call instruction) — an abort stops in the C library, and the line
    // wanted is the program's call that led there.
    uintptr_t candidates[MAX_FRAMES];
    int count = 0;
    const uintptr_t pc = ProgramCounterOf(context);
    if (pc) candidates[count++] = pc;
    void* frames[MAX_FRAMES];
    int depth = backtrace(frames, MAX_FRAMES);
    int interrupted = -1;
    for (int i = 0; i < depth; ++i)
        if (uintptr_t(frames[i]) == pc) { interrupted = i; break; }
    if (interrupted >= 0)
        for (int i = interrupted + 1; i < depth && count < MAX_FRAMES; ++i) candidates[count++] = uintptr_t(frames[i]) - 1;

    int line = count > 0 ? ResolveLinesInChild(candidates, count) : 0;
    if (line == 0) line = breadcrumb.load();
    faultLine = line;
    handlerStage = 2;
    Report(line);
}

}  // namespace

// [SECTION] texts

Text FaultErrorMessage(const Text& description, int line) {
    return "*** ERROR: " + description + " (Zeile " + std::to_string(line) + " )";
}

Text FaultBoxText(const Text& program, const Text& description, int line) {
    return "Der folgende Fehler trat auf: \r\r" + description + "\rin Zeile " + std::to_string(line) + "\r\r" + program +
           " wird jetzt unplanm\xC3\xA4\xC3\x9Fig beendet.";
}

}  // namespace pf
