// System window: validation of typed texts (scaling, silent clamping, write-back), the derived
// log time and file size in 64 bits, the threshold-order warning, the log-table step and the
// window reset buttons.
#include <cstdint>
#include <fstream>
#include <string>

#include <sys/resource.h>

#include <gtest/gtest.h>

#include "tests/support/memory_cap.h"

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "app/system_window.h"
#include "forms/Hauptdialog.h"
#include "forms/grossbild.h"
#include "forms/logger.h"
#include "forms/systemdialog.h"
#include "logger/log_table.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

// Checks the system window's event handler by typing into its fields, raising one event and
// comparing the stored option, the text written back and the values derived from them. SetUp puts
// options, log table and fields into one known state. Tests of typed texts and of closing bypass
// the queue: they fill app::currentEvent and its companions, then call the handler directly, so
// those globals must be set first. The reset button and the lambda box are tested through a posted
// event and one loop pass. Return also resizes the log table and rewinds the logger cursor, so
// several tests check logger state too.
class SystemWindowTest : public ::testing::Test {
protected:
    // Runs before each test and again for each row of the typed-text table, so it must work on
    // windows that are already open. In such a direct call a failed ASSERT only leaves SetUp; the
    // calling test goes on.
    void SetUp() override {
        app::InitGlobals();
        app::OpenAllWindows();
        app::comTimerMs = 100;
        app::loggerTimerMs = 500;
        app::maxLogRecords = 3600;
        // The table gets the same 3600 records as the option, so a Return without typing finds no
        // size difference and keeps the samples.
        ASSERT_TRUE(logger::ResizeLogTable(3600));
        app::tachoMaxRpm = 8000;
        // Thresholds are in mV and use indexes 1 to 4; the leading 0 only fills index 0. They fall
        // from 800 to 200, the order that gives no warning.
        const float t[5] = {0, 800, 600, 400, 200};
        for (int i = 1; i <= 4; ++i) app::lambdaBandThresholds[i] = t[i];
        // Comes last because the window has to show the options assigned above: Return validates
        // the texts of the fields, including those a test has not typed into.
        app::RefreshSystemWindowInfo();
    }

    // Return in the system window: menu item 1.
    void PressReturn() {
        // Calls the handler without the queue, so event, item, subtype and window must all be set
        // here; values left by an earlier event would otherwise be seen.
        app::currentEvent = pf::EV_MENU;
        app::currentMenuItem = 1;
        app::currentEventType = pf::SUB_NONE;
        app::currentEventWindow = forms::systemWindow;
        app::HandleSystemWindowEvents();
    }
};

// Each row types one text and checks both the text shown afterwards and the stored option. Texts
// that are no number count as 0 and then meet the lower limit: "abc" gives 5 for the COM timer,
// "nan" gives 0.00 for a threshold. "$64" is read as hexadecimal, 6 * 16 + 4 = 100, with leading
// blanks skipped.
TEST_F(SystemWindowTest, TypedTextsAreScaledClampedStoredAndWrittenBack) {
    struct Case {
        // A pointer, read only after SetUp has opened the windows again for the row, so the handle
        // in use is the current one.
        int* field;
        const char* typed;
        const char* shown;
        int64_t stored;   // the option as a whole number (thresholds in mV)
        // Untyped because the options are int32_t or float; isFloat must match the variable, or
        // the check reads its bytes as the wrong type.
        const void* option;
        bool isFloat;
    };
    // Stored and shown values can differ for thresholds: "0.123" is kept as 123 mV but shown with
    // two decimals as 0.12, and "0.0625" is 62.5 mV, rounded up to 63. "0,8" ends at the comma and
    // gives 0. The record count "99999999999" does not fit 32 bits and must still end at the upper
    // limit.
    const Case cases[] = {
        {&forms::comTimerField, "7", "5", 5, &app::comTimerMs, false},
        {&forms::comTimerField, "503", "500", 500, &app::comTimerMs, false},
        {&forms::comTimerField, "-20", "5", 5, &app::comTimerMs, false},
        {&forms::comTimerField, "abc", "5", 5, &app::comTimerMs, false},
        {&forms::comTimerField, "  $64", "100", 100, &app::comTimerMs, false},
        {&forms::loggerTimerField, "1234", "1200", 1200, &app::loggerTimerMs, false},
        {&forms::loggerTimerField, "99", "100", 100, &app::loggerTimerMs, false},
        {&forms::maxLogRecordsField, "50", "100", 100, &app::maxLogRecords, false},
        {&forms::maxLogRecordsField, "99999999999", "9999999", 9999999, &app::maxLogRecords, false},
        {&forms::tachoMaxRpmField, "8050", "8000", 8000, &app::tachoMaxRpm, false},
        {&forms::tachoMaxRpmField, "3000", "4000", 4000, &app::tachoMaxRpm, false},
        {&forms::injectionRateWarnField, "50", "75", 75, &app::injectionRateWarnPercent, false},
        {&forms::injectionRateWarnField, "120", "100", 100, &app::injectionRateWarnPercent, false},
        {&forms::powerRunResolutionField, "0", "1", 1, &app::powerRunResolution, false},
        {&forms::powerRunResolutionField, "11", "10", 10, &app::powerRunResolution, false},
        {&forms::powerRunMinRpmField, "525", "500", 500, &app::powerRunMinRpm, false},
        {&forms::powerRunMinRpmField, "10", "50", 50, &app::powerRunMinRpm, false},
        {&forms::lambdaVeryRichField, "0.8", "0.80", 800, &app::lambdaBandThresholds[1], true},
        {&forms::lambdaVeryRichField, "0.123", "0.12", 123, &app::lambdaBandThresholds[1], true},
        {&forms::lambdaVeryRichField, "1.6", "1.50", 1500, &app::lambdaBandThresholds[1], true},
        {&forms::lambdaVeryLeanField, "-1", "0.00", 0, &app::lambdaBandThresholds[4], true},
        {&forms::lambdaVeryLeanField, "0,8", "0.00", 0, &app::lambdaBandThresholds[4], true},
        {&forms::lambdaLeanField, "0.0625", "0.06", 63, &app::lambdaBandThresholds[3], true},
        {&forms::lambdaRichField, "nan", "0.00", 0, &app::lambdaBandThresholds[2], true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed));
        // A fresh state for each row: otherwise a value typed in one row would stay in its field
        // and be validated again in the next.
        SetUp();
        pf::SetControlText(*c.field, c.typed);
        PressReturn();
        EXPECT_EQ(pf::ControlText(*c.field), c.shown);
        if (c.isFloat) {
            // Exact comparison is fine here, as whole numbers up to 1500 have an exact float form.
            EXPECT_EQ(*static_cast<const float*>(c.option), static_cast<float>(c.stored));
        } else {
            EXPECT_EQ(*static_cast<const int32_t*>(c.option), c.stored);
        }
    }
}

// The limit counts characters, not bytes. The text alternates "ä", two bytes in UTF-8, with "x",
// so its first 100 characters take 50 * 2 + 50 = 150 bytes; a cut at 100 bytes would keep too few.
TEST_F(SystemWindowTest, PrintoutTextKeepsItsFirstHundredCharacters) {
    std::string typed;
    for (int i = 0; i < 120; ++i) typed += (i % 2 == 0) ? "ä" : "x";
    pf::SetControlText(forms::printoutTextField, typed);
    PressReturn();
    EXPECT_EQ(pf::TextLength(app::printoutText), 100);
    EXPECT_EQ(app::printoutText, pf::TextLeft(typed, 100));
    EXPECT_EQ(pf::ControlText(forms::printoutTextField), app::printoutText);
}

// Time is records times the validated period: "1234" becomes 1200 ms, and 3600 * 1.2 s = 4320 s =
// 01:12:00. The sizes match 65 bytes per record, divided by 1000 and cut: 100 * 65 = 6500 bytes
// shows as 6 kB. In the last row 231 whole days drop out of 19,999,998 s and leave 41,598 s, which
// is 11:33:18. That row also needs a table of 9,999,999 records to be allocated.
TEST_F(SystemWindowTest, DerivedLogTimeAndSize) {
    struct Case { const char* period; const char* records; const char* time; const char* size; } cases[] = {
        {"1234", "3600", "01:12:00", "234 kB"},
        {"2000", "100", "00:03:20", "6 kB"},
        // 9,999,999 x 2000 ms does not fit 32 bits: 19,999,998 s, hours modulo 24.
        {"2000", "99999999", "11:33:18", "649999 kB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.records);
        pf::SetControlText(forms::loggerTimerField, c.period);
        pf::SetControlText(forms::maxLogRecordsField, c.records);
        PressReturn();
        EXPECT_EQ(pf::ControlText(forms::maxLogTimeText), c.time);
        EXPECT_EQ(pf::ControlText(forms::logFileSizeText), c.size);
    }
    // The same result straight from the function, with records first and period second,
    // independent of fields and table.
    EXPECT_EQ(app::MaxLogTimeText(9999999, 2000), "11:33:18");
}

// Return asks for a table far above the memory limit; the old table, its contents and the old
// option must survive, and the user gets a box and a status text.
TEST_F(SystemWindowTest, LogTableThatCannotBeAllocatedKeepsThePreviousSize) {
    // Marker values that a reset would change: a successful Return sets the cursor to 1 and the
    // record count to the table size.
    logger::SetLogSample(3, 50, 7.0f);
    logger::logCursor = 40;
    logger::logRecordCount = 123;
    pf::SetControlText(forms::maxLogRecordsField, "9999999");   // 760 MB of samples

    {
        // 256 << 20 is 268,435,456 bytes, well below what the new table needs. The inner block
        // destroys the cap before the checks below run.
        testsupport::AddressSpaceCap cap(256 << 20);
        ASSERT_TRUE(cap.Active());
        pf::TestClearModalLog();
        pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        PressReturn();
    }

    // The scripted answer is used up only when a box with that title appears, so none left over
    // proves the box was shown.
    EXPECT_EQ(pf::TestPendingAnswers(), 0) << "the failure box did not appear";
    EXPECT_EQ(app::maxLogRecords, 3600);
    EXPECT_EQ(logger::LogTableSize(), 3600);
    EXPECT_EQ(logger::LogSample(3, 50), 7.0f);                     // contents kept
    EXPECT_EQ(pf::ControlText(forms::maxLogRecordsField), "3600");
    EXPECT_EQ(logger::logCursor, 40);                             // not reset on this path
    EXPECT_EQ(logger::logRecordCount, 123);
    EXPECT_EQ(pf::ControlText(forms::statusText), "Loggerdateigröße nicht vorhanden. Standardgröße verwendet");
}

// The warning appears when a threshold is greater than the one before it; equal neighbours, as in
// the first row, are accepted. The rows share one window, so the third also proves that the
// warning of the second is removed again.
TEST_F(SystemWindowTest, ThresholdOrderWarning) {
    struct Case { const char* t[4]; bool warn; } cases[] = {
        {{"0.80", "0.60", "0.60", "0.20"}, false},
        {{"0.60", "0.80", "0.40", "0.20"}, true},
        {{"0.80", "0.60", "0.40", "0.20"}, false},
        {{"0.80", "0.60", "0.40", "0.45"}, true},
    };
    // Same order as the texts in each row, from very rich to very lean; the expected result
    // depends on it.
    const int fields[4] = {forms::lambdaVeryRichField, forms::lambdaRichField, forms::lambdaLeanField,
                           forms::lambdaVeryLeanField};
    for (const auto& c : cases) {
        for (int i = 0; i < 4; ++i) pf::SetControlText(fields[i], c.t[i]);
        PressReturn();
        EXPECT_EQ(pf::ControlText(forms::lambdaOrderWarningText), c.warn ? "Lambdaanzeigewerte prüfen!" : "")
            << c.t[0] << " " << c.t[1] << " " << c.t[2] << " " << c.t[3];
    }
}

// A Return rewinds the logger even when nothing was typed: the cursor goes to 1 and the record
// count becomes the table size, here 3600 instead of 17.
TEST_F(SystemWindowTest, ReturnWithoutChangeResetsTheLoggerCursor) {
    logger::logCursor = 250;
    logger::logRecordCount = 17;
    logger::SetLogSample(1, 5, 42.0f);
    PressReturn();
    EXPECT_EQ(logger::logCursor, 1);
    EXPECT_EQ(logger::logRecordCount, 3600);
    EXPECT_EQ(pf::ControlMaximum(forms::logProgressBar), 3600);
    EXPECT_EQ(pf::ControlText(forms::logRecordsText), "1 / 3600");
    EXPECT_EQ(logger::LogTableSize(), 3600);
    EXPECT_EQ(logger::LogSample(1, 5), 42.0f);   // same size: the table is kept as it is

    pf::SetControlText(forms::maxLogRecordsField, "5000");
    PressReturn();
    EXPECT_EQ(logger::LogTableSize(), 5000);
    EXPECT_EQ(pf::ControlText(forms::logRecordsText), "1 / 5000");
}

// 250 is a permitted value that needs no rounding, so the option shows directly whether validation
// ran: it stays at SetUp's 100 after the click and changes on focus loss.
TEST_F(SystemWindowTest, FocusLostValidatesAndTheFieldsOnlyChangeThen) {
    pf::SetControlText(forms::comTimerField, "250");
    app::currentEvent = pf::EV_CONTROL;
    app::currentEventType = pf::SUB_LEFT_CLICK;   // a click is no validation
    app::HandleSystemWindowEvents();
    EXPECT_EQ(app::comTimerMs, 100);
    app::currentEventType = pf::SUB_LOST_FOCUS;
    app::HandleSystemWindowEvents();
    EXPECT_EQ(app::comTimerMs, 250);
}

TEST_F(SystemWindowTest, BigDisplayResetButtonWhileClosed) {
    app::isBigDisplayOpen = 0;
    pf::SetWindowGeometry(forms::bigDisplayWindow, pf::KEEP, pf::KEEP, 800, 600);
    // Drops whatever is queued, including anything the resize above may have caused, so that the
    // single pass below handles the click.
    pf::TestClearEvents();
    pf::TestPostEvent(pf::EV_CONTROL, forms::systemWindow, forms::resetBigDisplayButton, pf::SUB_LEFT_CLICK, 0);
    app::RunEventLoopPass();
    EXPECT_EQ(pf::WindowWidth(forms::bigDisplayWindow), 640);
    EXPECT_EQ(pf::WindowHeight(forms::bigDisplayWindow), 480);
    // Resetting the size must not open a window the user has closed.
    EXPECT_FALSE(pf::IsWindowShown(forms::bigDisplayWindow));
}

TEST_F(SystemWindowTest, LambdaBoxClickRedrawsTheBigDisplayAtOnce) {
    pf::SetControlState(forms::showLambda1Check, 1);
    pf::SetControlState(forms::showLambda2Check, 0);   // the click has already changed the state
    // Started just before the click, so that the journal covers the drawing done by this one pass,
    // with no timer event posted.
    pf::TestStartJournal();
    pf::TestClearEvents();
    pf::TestPostEvent(pf::EV_CONTROL, forms::systemWindow, forms::showLambda2Check, pf::SUB_LEFT_CLICK, 0);
    app::RunEventLoopPass();
    bool lambda1 = false, lambda2 = false;
    for (const std::string& line : pf::TestJournal(pf::CanvasTarget(forms::bigDisplayCanvas))) {
        lambda1 = lambda1 || line.find(" Lambda1") != std::string::npos;
        lambda2 = lambda2 || line.find(" Lambda2") != std::string::npos;
    }
    EXPECT_TRUE(lambda1);
    EXPECT_FALSE(lambda2);
}

// The open flag and the window's visibility are separate states; both are set here, and closing
// has to clear both.
TEST_F(SystemWindowTest, CloseHidesTheWindow) {
    app::isSystemWindowOpen = 1;
    pf::ShowWindow(forms::systemWindow);
    app::currentEvent = pf::EV_CLOSE;
    app::currentEventType = pf::SUB_NONE;
    app::HandleSystemWindowEvents();
    EXPECT_EQ(app::isSystemWindowOpen, 0);
    EXPECT_FALSE(pf::IsWindowShown(forms::systemWindow));
}

}  // namespace
