// Logger window: row layout and window size, the comment, the buttons' gates, maximise and
// close, and the end of a recording at a full table.
#include "app/system_window.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "tests/logger/logger_fixture.h"

namespace {

class LoggerWindowTest : public loggertest::LoggerFixture {
protected:
    int Check(int i) { return logger::logChannels[i][logger::CHANNEL_CHECK]; }
    int Label(int i) { return logger::logChannels[i][logger::CHANNEL_VALUE_LABEL]; }
};

TEST_F(LoggerWindowTest, CollapsedRowsGive595PixelsAndTickedRowsGrow) {
    EXPECT_EQ(pf::WindowWidth(forms::loggerWindow), 920);
    EXPECT_EQ(pf::WindowHeight(forms::loggerWindow), 595);
    EXPECT_EQ(pf::InnerHeight(forms::loggerScrollArea), 595);
    EXPECT_EQ(pf::ControlWidth(forms::logChartCanvas), 755);
    EXPECT_EQ(pf::ControlHeight(forms::logChartCanvas), 415);
    EXPECT_EQ(pf::ControlText(Check(14)), "Einspritzung (µs)");
    EXPECT_EQ(pf::ControlHeight(Label(8)), 0);             // a 15-pixel row shows its check box only
    EXPECT_EQ(pf::ControlText(forms::logZoomSpin), "100.0%");

    struct Case { int channel; int rowHeight; int content; };
    const Case cases[] = {{1, 100, 665}, {8, 30, 680}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        pf::SetControlState(Check(c.channel), 1);
        Click(Check(c.channel));
        EXPECT_EQ(logger::logChannels[c.channel][logger::CHANNEL_CURRENT_HEIGHT], c.rowHeight);
        EXPECT_EQ(logger::loggerContentHeight, c.content);
        EXPECT_EQ(pf::InnerHeight(forms::loggerScrollArea), c.content);
        EXPECT_EQ(pf::ControlHeight(forms::logChartCanvas), c.content - 180);
        EXPECT_EQ(pf::ControlHeight(Label(c.channel)), 20);
    }
    EXPECT_EQ(pf::ControlY(Check(2)), 170 + 105);           // row 2 below the expanded row 1
}

TEST_F(LoggerWindowTest, FolderCommentAndMaximise) {
    logger::logFolder = "/" + std::string(98, 'f') + "/";
    logger::LayoutLoggerChannels();
    EXPECT_EQ(pf::ControlText(forms::logFolderText), "/" + std::string(37, 'f') + " ... " + std::string(37, 'f') + "/");

    const std::string comment(150, 'k');
    pf::SetControlText(forms::logCommentField, comment);
    Event(forms::startLogButton, pf::SUB_LOST_FOCUS);      // any control losing the focus
    EXPECT_EQ(logger::logComment, comment.substr(0, 100));
    EXPECT_EQ(pf::ControlText(forms::logCommentField), comment.substr(0, 100));

    pf::ShowWindow(forms::loggerWindow);
    app::isLoggerWindowOpen = 1;
    pf::SetWindowGeometry(forms::loggerWindow, 3, 4, 1200, 400);
    Handle();
    EXPECT_EQ(logger::loggerWindowWidth, 1200);
    EXPECT_EQ(pf::ControlWidth(forms::logChartCanvas), 1035);
    pf::SetWindowState(forms::loggerWindow, pf::WS_MAXIMISED);
    Handle();
    EXPECT_EQ(pf::WindowState(forms::loggerWindow), pf::WS_NORMAL);
    EXPECT_EQ(pf::WindowWidth(forms::loggerWindow), 920);
    EXPECT_EQ(pf::WindowHeight(forms::loggerWindow), 595);
    EXPECT_NEAR(pf::WindowX(forms::loggerWindow) + 460, pf::DesktopWidth() / 2, 20);
}

TEST_F(LoggerWindowTest, ButtonsActOnlyInTheirRecordingState) {
    pf::SetControlState(forms::logMessagesCheck, 0);
    Click(forms::stopLogButton);                            // nothing to stop
    EXPECT_EQ(pf::ControlText(forms::statusText), "");
    Click(forms::startLogButton);
    ASSERT_EQ(logger::isLogging, 1);
    const std::string name = logger::logFileName;
    pf::TestClearModalLog();
    for (int button : {forms::startLogButton, forms::loadLogButton, forms::logFolderButton, forms::saveLogButton})
        Click(button);
    EXPECT_TRUE(pf::TestModalLog().empty());                // no dialog opened
    EXPECT_EQ(logger::logFileName, name);

    // Closed while recording: hidden, the recording goes on.
    pf::ShowWindow(forms::loggerWindow);
    app::isLoggerWindowOpen = 1;
    pf::TestPostEvent(pf::EV_CLOSE, forms::loggerWindow, 0, pf::SUB_NONE, 0);
    Handle();
    EXPECT_FALSE(pf::IsWindowShown(forms::loggerWindow));
    logger::TakeLogSample();
    EXPECT_EQ(logger::logRecordCount, 1);
    EXPECT_EQ(shelltest::ReadLines(folder + name).size(), 12u);
    Click(forms::stopLogButton);
    EXPECT_EQ(logger::isLogging, 0);
}

TEST_F(LoggerWindowTest, FullTableEndsTheRecordingAndAFirmwareUpdatePausesIt) {
    app::maxLogRecords = 100;
    ASSERT_TRUE(logger::ResizeLogTable(100));
    Click(forms::startLogButton);
    ASSERT_EQ(logger::isLogging, 1);
    orvlink::isFirmwareUpdating = 1;
    logger::TakeLogSample();
    EXPECT_EQ(logger::logSampleCount, 0);
    orvlink::isFirmwareUpdating = 0;
    for (int i = 0; i < 100; ++i) logger::TakeLogSample();
    EXPECT_EQ(logger::isLogging, 1);
    logger::TakeLogSample();
    EXPECT_EQ(logger::isLogging, 0);
    EXPECT_FALSE(logger::IsLogFileOpen());
    EXPECT_EQ(logger::logCursor, 1);
    EXPECT_EQ(logger::logRecordCount, 100);
    EXPECT_EQ(pf::ControlState(forms::logProgressBar), 100);
    EXPECT_EQ(pf::ControlText(forms::statusText), "Logger-Datei geschlossen");
    EXPECT_EQ(shelltest::ReadLines(folder + logger::logFileName).size(), 111u);
    EXPECT_EQ(pf::ControlText(forms::visibleRecordsText), "100");   // redrawn at the end
}

TEST_F(LoggerWindowTest, SmallerCapacityFromTheSystemWindowEndsARecordingAtTheNextTick) {
    Click(forms::startLogButton);
    for (int i = 0; i < 150; ++i) logger::TakeLogSample();
    pf::SetControlText(forms::maxLogRecordsField, "120");
    app::ValidateProgramOptions();
    EXPECT_EQ(logger::logRecordCount, 120);
    EXPECT_EQ(pf::ControlText(forms::logRecordsText), "1 / 120");
    logger::TakeLogSample();
    EXPECT_EQ(logger::isLogging, 0);
    EXPECT_EQ(logger::LogTableSize(), 120);
}

}  // namespace
