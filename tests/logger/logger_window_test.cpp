// Logger window: row layout and window size, the comment, the buttons' gates, maximise and
// close, and the end of a recording at a full table.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/system_window.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "tests/logger/logger_fixture.h"

namespace {

// Drives the logger window by posting control and window events through the event loop, then
// compares control texts, sizes and the logger's shared state. A recording is advanced by calling
// TakeLogSample directly, one call per tick, so the tests need no timer. The order matters
// throughout: dialog answers are set before the click that opens the dialog, and geometry changes
// are followed by Handle so that their events are processed before the checks. The last test loads
// a generated log file and looks for curve pixels on the chart canvas.
class LoggerWindowTest : public loggertest::LoggerFixture {
protected:
    // Both helpers read the channel table on each call, so they still give the current controls
    // after a test has rebuilt the channel list.
    int Check(int i) { return logger::logChannels[i][logger::CHANNEL_CHECK]; }
    int Label(int i) { return logger::logChannels[i][logger::CHANNEL_VALUE_LABEL]; }
};

TEST_F(LoggerWindowTest, CollapsedRowsGive595PixelsAndTickedRowsGrow) {
    EXPECT_EQ(pf::WindowWidth(forms::loggerWindow), 920);
    EXPECT_EQ(pf::WindowHeight(forms::loggerWindow), 595);
    EXPECT_EQ(pf::InnerHeight(forms::loggerScrollArea), 595);
    // The canvas is 165 pixels narrower and 180 pixels lower than the window's content: 920 - 165
    // = 755 and 595 - 180 = 415.
    EXPECT_EQ(pf::ControlWidth(forms::logChartCanvas), 755);
    EXPECT_EQ(pf::ControlHeight(forms::logChartCanvas), 415);
    EXPECT_EQ(pf::ControlText(Check(14)), "Einspritzung (µs)");
    EXPECT_EQ(pf::ControlHeight(Label(8)), 0);             // a 15-pixel row shows its check box only
    EXPECT_EQ(pf::ControlText(forms::logZoomSpin), "100.0%");

    struct Case { int channel; int rowHeight; int content; };
    // The cases build on each other because row 1 stays ticked. Row 1 grows from 30 to 100, so the
    // content goes from 595 to 665; row 8 then grows from 15 to 30, which gives 680. Swapping the
    // cases would change both expected totals.
    const Case cases[] = {{1, 100, 665}, {8, 30, 680}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        // Click only posts an event record and does not press the widget, so the box must get its
        // new state first for the handler to find it ticked.
        pf::SetControlState(Check(c.channel), 1);
        Click(Check(c.channel));
        EXPECT_EQ(logger::logChannels[c.channel][logger::CHANNEL_CURRENT_HEIGHT], c.rowHeight);
        EXPECT_EQ(logger::loggerContentHeight, c.content);
        EXPECT_EQ(pf::InnerHeight(forms::loggerScrollArea), c.content);
        EXPECT_EQ(pf::ControlHeight(forms::logChartCanvas), c.content - 180);
        EXPECT_EQ(pf::ControlHeight(Label(c.channel)), 20);
    }
    // Row 1 starts at 170 and now takes 100 pixels plus a gap of 5.
    EXPECT_EQ(pf::ControlY(Check(2)), 170 + 105);           // row 2 below the expanded row 1
}

TEST_F(LoggerWindowTest, FolderCommentAndMaximise) {
    // The path has 100 characters. The label shows its first 38 and last 38 around " ... ", while
    // logFolder itself keeps the full path.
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
    // The canvas takes up the extra width, keeping the margin of 165: 1200 - 165 = 1035. The
    // height of 400 does not matter here.
    EXPECT_EQ(pf::ControlWidth(forms::logChartCanvas), 1035);
    // Maximising acts as a reset: the window returns to the normal state at its laid-out size,
    // centred across the desktop. Half of 920 is the 460 added to the x position below, with 20
    // pixels of tolerance.
    pf::SetWindowState(forms::loggerWindow, pf::WS_MAXIMISED);
    Handle();
    EXPECT_EQ(pf::WindowState(forms::loggerWindow), pf::WS_NORMAL);
    EXPECT_EQ(pf::WindowWidth(forms::loggerWindow), 920);
    EXPECT_EQ(pf::WindowHeight(forms::loggerWindow), 595);
    EXPECT_NEAR(pf::WindowX(forms::loggerWindow) + 460, pf::DesktopWidth() / 2, 20);
}

TEST_F(LoggerWindowTest, LoadAndFolderDialogsCancelledOrFailing) {
    struct Case { const char* answer; const char* status; };
    // An empty answer stands for a cancelled dialog. Each outcome has its own status text, and
    // neither may change the log folder.
    const Case cases[] = {{"", "Log-datei laden abgebrochen"}, {"/no/such/file.olg", "Log-Datei konnte nicht geladen werden"}};
    for (const Case& c : cases) {
        pf::TestAnswerFile("Log-Datei laden", c.answer);
        pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        Click(forms::loadLogButton);
        EXPECT_EQ(pf::ControlText(forms::statusText), c.status);
        EXPECT_EQ(logger::logFolder, folder);
    }
    pf::TestAnswerFile("Log-Datei-Pfad wählen", "");
    Click(forms::logFolderButton);
    EXPECT_EQ(logger::logFolder, folder);
    pf::TestAnswerFile("Log-Datei-Pfad wählen", "/tmp/");
    Click(forms::logFolderButton);
    EXPECT_EQ(logger::logFolder, "/tmp/");
    EXPECT_EQ(pf::ControlText(forms::logFolderText), "/tmp/");
}

TEST_F(LoggerWindowTest, SettingsFileKeepsTheLaidOutRectangle) {
    // Only the position is changed; KEEP leaves the laid-out size of 920 by 595 to be saved with
    // it.
    pf::SetWindowGeometry(forms::loggerWindow, 40, 50, pf::KEEP, pf::KEEP);
    Handle();
    app::SaveProgramSettings();
    // A different rectangle makes sure that the values checked below come from the settings file
    // and the new layout, not from a window that never moved.
    pf::SetWindowGeometry(forms::loggerWindow, 0, 0, 1000, 700);
    Handle();
    app::LoadProgramSettings();
    logger::BuildLoggerChannelList();
    logger::LayoutLoggerChannels();
    EXPECT_EQ(pf::WindowX(forms::loggerWindow), 40);
    EXPECT_EQ(pf::WindowY(forms::loggerWindow), 50);
    EXPECT_EQ(pf::WindowWidth(forms::loggerWindow), 920);
    EXPECT_EQ(pf::WindowHeight(forms::loggerWindow), 595);
}

TEST_F(LoggerWindowTest, ButtonsActOnlyInTheirRecordingState) {
    pf::SetControlState(forms::logMessagesCheck, 0);
    Click(forms::stopLogButton);                            // nothing to stop
    EXPECT_EQ(pf::ControlText(forms::statusText), "");
    Click(forms::startLogButton);
    ASSERT_EQ(logger::isLogging, 1);
    const std::string name = logger::logFileName;
    pf::TestClearModalLog();
    // Each of these would open a dialog or replace the file name if it acted during a recording,
    // so both are checked after the clicks.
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
    // Eleven header lines, the column titles included, plus the one record just taken.
    EXPECT_EQ(shelltest::ReadLines(folder + name).size(), 12u);
    Click(forms::stopLogButton);
    EXPECT_EQ(logger::isLogging, 0);
}

TEST_F(LoggerWindowTest, FullTableEndsTheRecordingAndAFirmwareUpdatePausesIt) {
    // The setting and the table are changed together, so that the capacity limit and the allocated
    // size agree.
    app::maxLogRecords = 100;
    ASSERT_TRUE(logger::ResizeLogTable(100));
    Click(forms::startLogButton);
    ASSERT_EQ(logger::isLogging, 1);
    // A tick during the update must not use up a record; otherwise the hundred calls below would
    // overrun the table one call early.
    orvlink::isFirmwareUpdating = 1;
    logger::TakeLogSample();
    EXPECT_EQ(logger::logSampleCount, 0);
    orvlink::isFirmwareUpdating = 0;
    // The hundredth sample fills the table but leaves the recording running. Only the next tick
    // finds no room, closes the file and puts the cursor back to record 1.
    for (int i = 0; i < 100; ++i) logger::TakeLogSample();
    EXPECT_EQ(logger::isLogging, 1);
    logger::TakeLogSample();
    EXPECT_EQ(logger::isLogging, 0);
    EXPECT_FALSE(logger::IsLogFileOpen());
    EXPECT_EQ(logger::logCursor, 1);
    EXPECT_EQ(logger::logRecordCount, 100);
    EXPECT_EQ(pf::ControlState(forms::logProgressBar), 100);
    EXPECT_EQ(pf::ControlText(forms::statusText), "Logger-Datei geschlossen");
    // 11 header lines and 100 records: the tick that ended the recording wrote no line.
    EXPECT_EQ(shelltest::ReadLines(folder + logger::logFileName).size(), 111u);
    EXPECT_EQ(pf::ControlText(forms::visibleRecordsText), "100");   // redrawn at the end
}

TEST_F(LoggerWindowTest, SmallerCapacityFromTheSystemWindowEndsARecordingAtTheNextTick) {
    Click(forms::startLogButton);
    for (int i = 0; i < 150; ++i) logger::TakeLogSample();
    pf::SetControlText(forms::maxLogRecordsField, "120");
    app::ValidateProgramOptions();
    // The 150 records are cut to the new capacity at once. The table is then full, so the
    // following tick ends the recording just as in the test above.
    EXPECT_EQ(logger::logRecordCount, 120);
    EXPECT_EQ(pf::ControlText(forms::logRecordsText), "1 / 120");
    logger::TakeLogSample();
    EXPECT_EQ(logger::isLogging, 0);
    EXPECT_EQ(logger::LogTableSize(), 120);
}

}  // namespace

namespace {

// A loaded engine run with three rows expanded: each expanded band carries its curve. With
// ORV_LOGGER_SHOT=<path> the window is also saved as a picture for people to look at.
TEST_F(LoggerWindowTest, LoadedLogWithThreeExpandedRows) {
    std::string bytes = "ORV-Log-Datei,lauf.olg\nDatum,17.12.2026\nUhrzeit,09:05:07\n\nORV HW,1.2\nORV SW,2.5\n\n"
                        "Kommentar,Lauf 3, nass\n\n\n" + std::string(logger::LOG_COLUMN_TITLES) + "\n";
    // Record n lies at n * 100 ms. At n = 300 the phase is 0.5, which gives a speed of 4126 and a
    // throttle of 80; the throttle stays at 100 from n = 386 on.
    for (int n = 1; n <= 600; ++n) {
        const double phase = n / 600.0;
        const int rpm = int(1500 + 9000 * phase * phase + 400 * std::sin(n / 9.0));
        const int throttle = int(std::min(100.0, 10 + 140 * phase));
        const int inj = 1200 + rpm / 5 + int(300 * std::sin(n / 23.0));
        char line[160];
        // The fields follow the order of channels 0 to 14, with constants for those that need no
        // curve; the trailing commas leave four more columns empty.
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,25,%.2f,%.2f,0.00,%d,0,1,0,0,%d,%d,,,,\n", n * 100, rpm, throttle,
                      40 + n / 12, 0.45 + 0.4 * std::sin(n / 15.0), 0.5 + 0.3 * std::cos(n / 20.0), (n / 150) % 2,
                      18 + rpm / 1000, inj);
        bytes += line;
    }
    loggertest::WriteAll(folder + "lauf.olg", bytes);
    orvlink::injectorSwitchTimeUs[1] = 1000;
    pf::ShowWindow(forms::loggerWindow);
    app::isLoggerWindowOpen = 1;
    Load(folder + "lauf.olg");
    ASSERT_EQ(logger::logRecordCount, 600);
    for (int channel : {1, 2, 5}) {
        pf::SetControlState(Check(channel), 1);
        Click(Check(channel));
    }
    // The cursor is written directly rather than through a control event, so the charts are
    // redrawn explicitly.
    logger::logCursor = 420;
    logger::DrawLoggerCharts();
    Handle();
    EXPECT_EQ(logger::loggerContentHeight, 595 + 3 * 70);
    // Blue in each expanded band (bands 1, 2 and 5 are 100 high now).
    const int tops[] = {0, 105, 280};
    // Tops are canvas coordinates, with 5 pixels between bands. Band 2 starts at 100 + 5 = 105 and
    // band 3 at 210; bands 3 and 4 are still 30 high, so band 5 starts at 210 + 35 + 35 = 280.
    for (int top : tops) {
        int blue = 0;
        for (int y = top; y < top + 100; ++y)
            for (int x = 0; x < 755; x += 3) {
                // The comparison adds 0 or 1. Every third column is read, 252 per row, which keeps
                // the count quick and still catches a curve across the band.
                blue += shelltest::Pixel(forms::logChartCanvas, x, y) == pf::Rgb(0, 0, 255);
            }
        EXPECT_GT(blue, 100) << "band from " << top;
    }
    if (const char* shot = std::getenv("ORV_LOGGER_SHOT")) {
        EXPECT_TRUE(pf::TestSaveWindowPng(forms::loggerWindow, shot));
    }
}

}  // namespace
