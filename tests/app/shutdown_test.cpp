// The two ends: the orderly ShutDown, and the error handler for runtime errors caught by the
// loop and for fatal signals (death tests: log lines, exit status, no settings file).
#include <cstdio>

#include "app/messages.h"
#include "app/settings.h"
#include "app/shutdown.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "tests/app/shell_fixture.h"

namespace {

using shelltest::LoggedText;
using shelltest::ReadLines;

// Death tests re-run the test in a fresh process, so the folder must not depend on the time.
class ShutDownTest : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        dir = ::testing::TempDir() + "orv-shutdown-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        std::filesystem::create_directories(dir);
        pf::SetProgramDirectoryOverride(dir);
        app::InitGlobals();
        app::OpenAllWindows();
        pf::SetControlState(forms::logMessagesCheck, 1);
    }
    std::vector<std::string> LoggedTexts() const {
        std::vector<std::string> texts;
        for (const std::string& line : ReadLines(dir + "/ORV-Meldungen.txt")) texts.push_back(LoggedText(line));
        return texts;
    }
    bool SettingsFileExists() const { return std::filesystem::exists(app::ProgramSettingsPath()); }
};

// In the child, a box that no test scripted is reported here, on stderr, where the death test reads it.
void ReportToStderr(const pf::Text& message) { std::fprintf(stderr, "%s\n", message.c_str()); }

volatile int divisionZero = 0;
volatile int divisionSink = 0;

int failedCheckLine = 0;
void FailingStep() {
    failedCheckLine = __LINE__ + 1;
    ORV_CHECK(1 + 1 == 3);
}

TEST_F(ShutDownTest, OrderlyEndWritesSettingsLogsTheFarewellAndClosesThePort) {
    app::ShutDown();
    EXPECT_TRUE(SettingsFileExists());
    std::vector<std::string> texts = LoggedTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "ORV beenden ... Tschuess...");
    EXPECT_EQ(orvlink::controllerSerialPort, 0);
    EXPECT_EQ(orvlink::isPortOpen, 0);
}

TEST_F(ShutDownTest, BoxAndLogTexts) {
    EXPECT_EQ(app::OopsBoxText("Floating-point exception", 12),
              "Der folgende Fehler trat auf: \r\rFloating-point exception\rin Zeile 12\r\r"
              "ORVstudio wird jetzt unplanmäßig beendet.");
    EXPECT_EQ(app::ErrorLogText("Segmentation violation", 7), "*** ERROR: Segmentation violation (Zeile 7 )");
}

TEST_F(ShutDownTest, RuntimeErrorInTheLoopEndsThroughTheErrorHandler) {
    app::ShowMessage("vor dem Fehler");
    EXPECT_EXIT(
        {
            pf::TestSetFailureCallback(ReportToStderr);
            app::RunGuarded(FailingStep);
        },
        ::testing::ExitedWithCode(1), "unscripted message box \"Oops...\": Der folgende Fehler trat auf: ");
    failedCheckLine = 0;
    try { FailingStep(); } catch (const app::InternalError& e) { EXPECT_EQ(e.line, failedCheckLine); }
    std::vector<std::string> texts = LoggedTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "vor dem Fehler");
    EXPECT_EQ(texts[1], "*** ERROR: Abort signal (Zeile " + std::to_string(failedCheckLine) + " )");
    EXPECT_EQ(texts[2], "ORV beenden ... Tschuess...");
    EXPECT_FALSE(SettingsFileExists());
}

TEST_F(ShutDownTest, FatalSignalLogsTwoLinesAndEndsWithoutSettingsFile) {
    EXPECT_EXIT(
        {
            pf::SetFaultBoxEnabled(false);
            app::InstallErrorHandler();
            app::ShowMessage("vor dem Fehler");          // tells the fault path that logging is on
            divisionSink = 7 / divisionZero;     // (1 / x needs no division instruction)
        },
        ::testing::ExitedWithCode(1), "\\*\\*\\* ERROR: Floating-point exception \\(Zeile [0-9]+ \\)");
    std::vector<std::string> texts = LoggedTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "vor dem Fehler");
    EXPECT_EQ(texts[1].rfind("*** ERROR: Floating-point exception (Zeile ", 0), 0u) << texts[1];
    EXPECT_EQ(texts[2], "ORV beenden ... Tschuess...");
    EXPECT_FALSE(SettingsFileExists());
}

}  // namespace
