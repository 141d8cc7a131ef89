// Fatal signals: description, source line, message-log lines, the helper box and the exit code.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pf_fault.h"

using namespace pf;

namespace {

// Each test gets its own directory. The faults happen in child processes started by EXPECT_EXIT,
// so the log file in that directory is how the parent sees what the handler wrote.
class FaultTest : public ::testing::Test {
protected:
    Text dir, log;
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pf_fault_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = Text(pattern) + "/";
        log = dir + "ORV-Meldungen.txt";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    // A log that does not exist gives an empty list, not an error.
    std::vector<std::string> LogLines() {
        std::ifstream in(log);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Called inside the EXPECT_EXIT statement, so the handler is installed in the child only and
    // the test runner keeps its own signal handling.
    void Arm(bool logging) {
        InstallFaultHandler(nullptr);
        SetFaultBoxEnabled(false);
        SetFaultLog(log, logging);
    }
};

// Puts a backslash before brackets, stars and dots, so "(Zeile 7 )" becomes "\(Zeile 7 \)". Other
// special characters are not escaped; a description containing one would need it added here.
std::string Escaped(const std::string& s) { return std::regex_replace(s, std::regex(R"([()*.])"), R"(\$&)"); }
// The blank before the closing bracket belongs to the message.
std::string ErrorLine(const char* description, int line) {
    return "*** ERROR: " + std::string(description) + " (Zeile " + std::to_string(line) + " )";
}
std::string ExpectedStderr(const char* description, int line) { return Escaped("ORVstudio: " + ErrorLine(description, line)); }

// volatile keeps the compiler from working out the division in advance, so it really runs and
// raises the signal.
volatile int zero = 0;
__attribute__((noinline)) void Throw() { throw std::runtime_error("lost"); }
volatile int sink = 0;

TEST_F(FaultTest, IntegerDivisionByZeroReportsItsLineAndLogsTwoLines) {
    // The faulting statement must stay on the very next line, and on one line, or the expected
    // number no longer fits.
    const int line = __LINE__ + 1;
    auto divide = [this] { Arm(true); sink = 7 / zero; };
    EXPECT_EXIT(divide(), ::testing::ExitedWithCode(1), ExpectedStderr("Floating-point exception", line));
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 2u);
    // The time stamp is checked by its shape only. regex_match covers the whole line, so extra
    // text before or after it would fail.
    const std::string stamp = R"(\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d : )";
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(stamp + Escaped(ErrorLine("Floating-point exception", line)))))
        << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], std::regex(stamp + "ORV beenden \\.\\.\\. Tschuess\\.\\.\\.")))
        << lines[1];
}

TEST_F(FaultTest, AbortReportsTheProgramLineThatCalledIt) {
    const int line = __LINE__ + 1;
    // The signal is raised inside the C library, but the line expected is that of this call.
    auto fail = [this] { Arm(true); std::abort(); };
    EXPECT_EXIT(fail(), ::testing::ExitedWithCode(1), ExpectedStderr("Abort signal", line));
    ASSERT_EQ(LogLines().size(), 2u);
    EXPECT_NE(LogLines()[0].find("*** ERROR: Abort signal (Zeile "), std::string::npos);
}

TEST_F(FaultTest, InvalidMemoryAccessWithoutLogging) {
    const int line = __LINE__ + 1;
    // The volatile access keeps the compiler from dropping the write to the null address.
    auto poke = [this] { Arm(false); *static_cast<volatile int*>(nullptr) = 1; };
    EXPECT_EXIT(poke(), ::testing::ExitedWithCode(1), ExpectedStderr("Segmentation violation", line));
    EXPECT_FALSE(std::ifstream(log).good());   // logging off: no file at all
}

TEST_F(FaultTest, UncaughtExceptionEndsAsAbort) {
    // noexcept makes the escaping exception end in std::terminate, which calls abort. Without it
    // the test framework would catch the exception and no signal would be raised.
    auto thrower = [this]() noexcept {
        Arm(true);
        Throw();
    };
    // The exact line is left open, but the pattern refuses 0, so some line must have been found.
    EXPECT_EXIT(thrower(), ::testing::ExitedWithCode(1), "Abort signal \\(Zeile [1-9][0-9]* \\)");
}

void ProgramHandler() {
    const char text[] = "program handler ran\n";
    // write is used because this runs during signal handling, where printf and the streams are not
    // allowed. The minus 1 leaves out the closing zero byte.
    ssize_t ignored = write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
}

#if defined(__x86_64__)
TEST_F(FaultTest, CodeWithoutLineInformationFallsBackToTheBreadcrumb) {
    auto run = [this] {
        InstallFaultHandler(ProgramHandler);
        SetFaultBoxEnabled(false);
        SetFaultLog(log, true);
        // ud2 in an anonymous page: no module, no line table, no unwind information.
        void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Exit code 3 differs from the expected 1, so a failed mapping shows up as a failed test
        // and not as a pass.
        if (page == MAP_FAILED) std::_Exit(3);
        static const unsigned char ud2[] = {0x0F, 0x0B};
        std::memcpy(page, ud2, sizeof ud2);
        // Set just before the jump: as the page has no line to find, 4242 is the number the
        // message must show.
        RecordBreadcrumb(4242);
        reinterpret_cast<void (*)()>(page)();
    };
    // The expected text also fixes the order: first the error message, then the output of the
    // program handler.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(1), ExpectedStderr("Illegal instruction", 4242) + "\nprogram handler ran");
}
#endif

TEST_F(FaultTest, BoxHelperGetsTitleAndText) {
    // A stand-in helper records its arguments.
    const Text helper = dir + "orv-oops";
    // The temporary stream closes at the end of this statement, so the script is completely
    // written before it is started.
    std::ofstream(helper) << "#!/bin/sh\nprintf '%s|%s' \"$1\" \"$2\" > '" << dir << "box.txt'\n";
    chmod(helper.c_str(), 0755);
    auto fail = [this, helper] {
        InstallFaultHandler(nullptr);
        SetFaultHelperPath(helper);
        SetFaultBoxEnabled(true);
        SetFaultProgramName("ORVstudio");
        raise(SIGBUS);
    };
    // The box file is read as soon as the child has ended, so the helper must have finished
    // writing by then.
    EXPECT_EXIT(fail(), ::testing::ExitedWithCode(1), "BUS Error");
    std::ifstream in(dir + "box.txt");
    std::stringstream box;
    box << in.rdbuf();
    std::string text = box.str();
    // Eight characters: the seven of the title "Oops..." and the separator printed by the script.
    ASSERT_EQ(text.substr(0, 8), "Oops...|") << text;
    const std::string expectedStart = "Der folgende Fehler trat auf: \r\rBUS Error\rin Zeile ";
    // The comparison stops before the line number, which this test leaves open.
    EXPECT_EQ(text.substr(8, expectedStart.size()), expectedStart);
    EXPECT_NE(text.find("\r\rORVstudio wird jetzt unplanmäßig beendet."), std::string::npos) << text;
}

TEST(FaultTexts, SharedTextsAndDescriptions) {
    EXPECT_EQ(FaultErrorMessage("Segmentation violation", 412), "*** ERROR: Segmentation violation (Zeile 412 )");
    EXPECT_EQ(FaultBoxText("ORVstudio", "Abort signal", 7),
              "Der folgende Fehler trat auf: \r\rAbort signal\rin Zeile 7\r\rORVstudio wird jetzt unplanmäßig beendet.");
    struct Case { int signal; const char* text; } cases[] = {
        {SIGILL, "Illegal instruction"}, {SIGTRAP, "Trace trap"}, {SIGABRT, "Abort signal"},
        {SIGFPE, "Floating-point exception"}, {SIGBUS, "BUS Error"}, {SIGSEGV, "Segmentation violation"},
        {SIGSYS, "Bad system call"}, {SIGUSR1, "Unknown error code"}};
    // SIGUSR1 stands for signals without a text of their own.
    for (const Case& c : cases) EXPECT_EQ(FaultDescriptionOf(c.signal), c.text);
    EXPECT_EQ(FaultDescription(), "");
    EXPECT_EQ(FaultLine(), 0);
}

// Must not be inlined, or the address would belong to the caller of the test instead of the test
// itself.
__attribute__((noinline)) uintptr_t ReturnAddress() { return uintptr_t(__builtin_return_address(0)); }

TEST(FaultTexts, SourceLinesResolveFromTheDebugInformation) {
    uintptr_t here = ReturnAddress(); const int line = __LINE__;
    // A return address points behind the call and may already belong to the next line. One byte
    // less lies within the call, hence the -1.
    EXPECT_EQ(SourceLineOf(here - 1), line);
    EXPECT_EQ(SourceLineOf(0), 0);
    // The macro and __LINE__ must share one line for the numbers to agree.
    PF_BREADCRUMB(); const int crumb = __LINE__;
    EXPECT_EQ(LastBreadcrumb(), crumb);
}

}  // namespace
