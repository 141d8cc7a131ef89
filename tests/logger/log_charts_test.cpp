// Strip charts: pixels at computed positions, the visible window and the scroll bar after
// zoom and scroll, the cursor and value texts, and the column drawing of long logs giving
// the same picture as one line per record step.
#include <cmath>
#include <random>

#include <QImage>

#include "link/setup_block.h"
#include "tests/logger/logger_fixture.h"

namespace {

using loggertest::Rec;

// Draws the logger's strip charts from small hand-made or random logs and checks the resulting
// pixels, texts and scroll bar values. The tests store records in the log table, set the shared
// count, cursor and zoom, and then either call the drawing directly or send control events that
// lead to it. Row heights come from a separate layout step, which has to run after the row check
// boxes change and before the drawing. The last test draws each log twice, by record steps and by
// columns, and compares the two canvases.
const pf::Colour kWhite = pf::Rgb(255, 255, 255);
const pf::Colour kBlue = pf::Rgb(0, 0, 255);
const pf::Colour kOrange = pf::Rgb(255, 153, 0);
const pf::Colour kRed = pf::Rgb(255, 0, 0);

class LogChartsTest : public loggertest::LoggerFixture {
protected:
    pf::Colour At(int x, int y) { return shelltest::Pixel(forms::logChartCanvas, x, y); }
    std::string Text(int control) { return pf::ControlText(control); }
    // Record n gets the time n * 100 ms and zeros in channels 1 to 14, so record 5 lies at 500 ms.
    // Zoom and cursor are left as they were.
    void Fill(int32_t count) {
        for (int32_t n = 1; n <= count; ++n) Store(n, {float(n * 100), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        logger::logRecordCount = count;
    }
};

// Collapsed rows: bands of 30 (1..7, 13, 14) and 15 (8..12) pixels with 5 between, so the
// baselines lie at 30, 65, ..., and Y14 = 410; the canvas is 755 x 415.
TEST_F(LogChartsTest, ThreeRecordsAtComputedPositions) {
    orvlink::injectorSwitchTimeUs[1] = 1000;
    orvlink::quickStartRpm = 10;
    Store(1, {0, 0, 0, -20, 0, 0, 0, 0, 0, 0, 0, 0, 0, -50, 0});
    Store(2, {500, 8000, 50, 235, 0, 0.75f, 0, 0, 1, 0, 0, 0, 0, 40, 720});
    Store(3, {1000, 16000, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1200});
    logger::logRecordCount = 3;
    // Three records span two steps of 754 / 2 = 377 pixels, so the cursor line covers column 377.
    // The curve values of record 2 are therefore read one column to the left, at 376.
    logger::logCursor = 2;
    logger::DrawLoggerCharts();
    ASSERT_EQ(pf::ControlWidth(forms::logChartCanvas), 755);
    ASSERT_EQ(pf::ControlHeight(forms::logChartCanvas), 415);

    struct Point { int x, y; pf::Colour colour; const char* what; };
    // The injection band reaches 1.2 times the largest time M. With M = 1200 its 30 pixels stand
    // for 1440 µs, so 720 µs lies 15 pixels above baseline 410, at y = 395. The temperature band
    // runs from -20 to 235 °C, which puts these two values exactly on its edges.
    const Point points[] = {
        {0, 30, kBlue, "rpm 0 on baseline 1"},           {754, 0, kBlue, "rpm 16000 at the top"},
        {376, 15, kBlue, "rpm 8000 at x 377"},           {377, 15, kRed, "cursor line over record 2"},
        {0, 65, kBlue, "throttle 0"},                     {754, 35, kBlue, "throttle 100 at band top"},
        {0, 100, kBlue, "-20 °C on baseline 3"},          {376, 70, kBlue, "235 °C at the band top"},
        {500, 31, app::canvasBackgroundColour, "separator"}, {500, 33, app::canvasBackgroundColour, "separator"},
        {500, 34, kWhite, "gap after the separator"},
        {0, 375, kBlue, "-50 °KW on baseline 13"},        {600, 360, kWhite, "nothing above the ignition curve"},
        {376, 395, kBlue, "720 µs of M = 1200 at half the band"},
        {600, 380, kOrange, "injection limit capped at the band top"},
        {754, 410 - 25, kBlue, "1200 µs = 1 / 1.2 of the band"},
    };
    for (const Point& p : points) EXPECT_EQ(At(p.x, p.y), p.colour) << p.what;
    EXPECT_EQ(At(377, 414), kRed);
    // Rows: rpm 8000 and the limit texts of the cursor record.
    const char* values[15] = {"", "8000", "50", "235", "0", "0.750", "0.000", "0.000", "Ein", "Aus", "Aus",
                              "Aus", "Aus", "40", "720 (6500)"};
    // Starts at 1 because channel 0 is the time, shown in controls of its own. The limit in row 14
    // is one revolution less the switch time: 60,000,000 / 8000 - 1000 = 6500 µs.
    for (int c = 1; c <= 14; ++c) EXPECT_EQ(Text(logger::logChannels[c][logger::CHANNEL_VALUE_TEXT]), values[c]) << c;
    EXPECT_EQ(Text(forms::cursorRecordText), "2");
    EXPECT_EQ(Text(forms::cursorTimeMsText), "500");
    EXPECT_EQ(Text(forms::cursorClockText), "(00:00:00.500)");
    EXPECT_EQ(Text(forms::visibleRecordsText), "3");
}

TEST_F(LogChartsTest, VisibleWindowAndCursorLineFollowZoomAndCursor) {
    struct Case { int32_t count; float zoom; int32_t cursor; const char* visible; int cursorX; };
    // xs = 754 / span; the cursor lies at xs x (cursor - first), rounded.
    const Case cases[] = {
        {101, 2, 10, "51", 136},  {101, 2, 100, "51", 739}, {101, 2, 60, "51", 377},
        {7, 4, 4, "3", 377},      {11, 4, 6, "3", 377},      {2, 1, 1, "2", 0},
        {10, 32, 5, "1", -1},     // span 0: no curve, no cursor line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " records, zoom " + std::to_string(c.zoom) + ", cursor " +
                     std::to_string(c.cursor));
        logger::LayoutLoggerChannels();
        Fill(c.count);
        logger::logZoom = c.zoom;
        logger::logCursor = c.cursor;
        logger::DrawLoggerCharts();
        EXPECT_EQ(Text(forms::visibleRecordsText), c.visible);
        EXPECT_EQ(Text(forms::cursorRecordText), std::to_string(c.cursor));
        // Row 200 lies inside band 6, whose all-zero curve runs along y = 205, so only the cursor
        // line can be red here. Scanning the full width also finds a line left over from an
        // earlier case.
        int redColumns = 0, redAt = -1;
        for (int x = 0; x < 755; ++x)
            if (At(x, 200) == kRed) { ++redColumns; redAt = x; }
        // A cursorX of -1 stands for no line, which is also what redAt keeps when nothing red is
        // found.
        EXPECT_EQ(redColumns, c.cursorX < 0 ? 0 : 1);
        EXPECT_EQ(redAt, c.cursorX);
    }
}

// A curve needs two points, so with less the drawing must leave both the canvas and the texts
// alone. The text "old" is a marker that would be lost if the count were written.
TEST_F(LogChartsTest, FewerThanTwoRecordsChangeNothing) {
    for (int32_t count : {0, 1}) {
        logger::LayoutLoggerChannels();
        pf::SetControlText(forms::visibleRecordsText, "old");
        const QImage before = pf::TestCanvasImage(forms::logChartCanvas);
        logger::logRecordCount = count;
        logger::DrawLoggerCharts();
        EXPECT_EQ(Text(forms::visibleRecordsText), "old");
        EXPECT_TRUE(pf::TestCanvasImage(forms::logChartCanvas) == before);
    }
}

TEST_F(LogChartsTest, ValueAndCursorTexts) {
    // Times round to the even neighbour on a tie, 2.5 to "2" and 3.5 to "4". The clock wraps after
    // a day: 90,000,000 ms are 25 hours and show as 01:00:00. A NaN on an on/off channel reads as
    // "Ein".
    struct Case { int16_t switchUs; float rpm, inj, lambda, output, ms; const char* inj14, *lambdaText, *onOff, *ms0,
                  *clock; };
    // The bracketed limit is 60,000,000 / rpm less the switch time. 6000 rpm gives 10000 - 1000 =
    // 9000; 2000 rpm would give 29000 and shows "max." instead, as does standstill; 16000 rpm with
    // a switch time of 4000 gives 3750 - 4000, which is held at 0.
    const Case cases[] = {
        {1000, 6000, 2350, 0.4567f, 0, 83456, "2350 (9000)", "0.457", "Aus", "83456", "(00:01:23.456)"},
        {1000, 2000, 2.5f, 0, 1, 5, "2 (max.)", "0.000", "Ein", "5", "(00:00:00.005)"},
        {1000, 0, 0, 0, 0, 90000000, "0 (max.)", "0.000", "Aus", "90000000", "(01:00:00.000)"},
        {4000, 16000, 3.5f, 1.5f, 1, 0, "4 (0)", "1.500", "Ein", "0", "(00:00:00.000)"},
        {0, NAN, INFINITY, NAN, NAN, -INFINITY, "+Infinity (NaN)", "NaN", "Ein", "-Infinity", "(00:00:00.000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inj14);
        orvlink::injectorSwitchTimeUs[1] = c.switchUs;
        // Two records are the minimum for drawing; refilling them also removes the NaN and
        // infinite values of a previous case before record 2 is overwritten.
        Fill(2);
        Store(2, {c.ms, c.rpm, 0, 0, 0, c.lambda, 0, 0, c.output, 0, 0, 0, 0, 0, c.inj});
        logger::logCursor = 2;
        logger::DrawLoggerCharts();
        EXPECT_EQ(Text(logger::logChannels[14][logger::CHANNEL_VALUE_TEXT]), c.inj14);
        EXPECT_EQ(Text(logger::logChannels[5][logger::CHANNEL_VALUE_TEXT]), c.lambdaText);
        EXPECT_EQ(Text(logger::logChannels[8][logger::CHANNEL_VALUE_TEXT]), c.onOff);
        EXPECT_EQ(Text(forms::cursorTimeMsText), c.ms0);
        EXPECT_EQ(Text(forms::cursorClockText), c.clock);
    }
    // Record 0 before any cursor was set: all zeros, the cursor line left of the canvas.
    logger::logCursor = 0;
    logger::DrawLoggerCharts();
    // Record 2 still holds the infinities of the last case, so plain zeros show that the texts
    // come from record 0.
    EXPECT_EQ(Text(logger::logChannels[14][logger::CHANNEL_VALUE_TEXT]), "0 (max.)");
    EXPECT_EQ(Text(logger::logChannels[6][logger::CHANNEL_VALUE_TEXT]), "0.000");
    EXPECT_EQ(Text(forms::cursorClockText), "(00:00:00.000)");
}

TEST_F(LogChartsTest, ZoomWheelClickAndScrollBarMoveCursorAndRange) {
    Fill(100);
    logger::logCursor = 95;
    logger::DrawLoggerCharts();
    EXPECT_EQ(Text(forms::logZoomSpin), "100.0%");
    // At zoom 1 the whole log is visible, so the range shrinks to a single position and there is
    // nothing to scroll.
    EXPECT_EQ(pf::ControlMaximum(forms::logCursorScrollBar), 1);
    EXPECT_EQ(pf::ControlPage(forms::logCursorScrollBar), 1);

    // With Shift one notch moves ten records. A step beyond the end is dropped as a whole instead
    // of being cut to record 100.
    Event(forms::logChartCanvas, pf::SUB_WHEEL, 0, +1, pf::MOD_SHIFT);   // 105 > 100: not made
    EXPECT_EQ(logger::logCursor, 95);
    Event(forms::logChartCanvas, pf::SUB_WHEEL, 0, +1);
    EXPECT_EQ(logger::logCursor, 96);
    Event(forms::logChartCanvas, pf::SUB_WHEEL, 0, -1, pf::MOD_SHIFT);
    EXPECT_EQ(logger::logCursor, 86);

    // Stepping down lowers the percentage, which means doubling the zoom factor.
    Event(forms::logZoomSpin, pf::SUB_STEP_DOWN);                        // zoom 2
    EXPECT_EQ(logger::logZoom, 2.0f);
    EXPECT_EQ(Text(forms::logZoomSpin), "50.00%");
    EXPECT_EQ(pf::ControlMinimum(forms::logCursorScrollBar), 1);
    // A scroll bar's last reachable position is maximum - page + 1, so 199 - 100 + 1 lets the
    // thumb reach record 100 and no further.
    EXPECT_EQ(pf::ControlMaximum(forms::logCursorScrollBar), 199);
    EXPECT_EQ(pf::ControlPage(forms::logCursorScrollBar), 100);
    EXPECT_EQ(pf::ControlState(forms::logCursorScrollBar), 86);

    pf::SetControlState(forms::logCursorScrollBar, 30);                  // the user drags the thumb
    // Setting the control's state does not move the log cursor by itself; the change event makes
    // the logger take over the new position.
    Event(forms::logCursorScrollBar, pf::SUB_CHANGE);
    EXPECT_EQ(logger::logCursor, 30);
    EXPECT_EQ(Text(forms::cursorRecordText), "30");

    // Nine doublings lead from 2 to 1024, so the last three notches must have no effect. The spin
    // control is then tried against the same upper limit.
    for (int i = 0; i < 12; ++i) Event(forms::logChartCanvas, pf::SUB_WHEEL, 0, +1, pf::MOD_CONTROL);
    EXPECT_EQ(logger::logZoom, 1024.0f);
    EXPECT_EQ(Text(forms::logZoomSpin), "0.10%");
    Event(forms::logZoomSpin, pf::SUB_STEP_DOWN);
    EXPECT_EQ(logger::logZoom, 1024.0f);
    // Ten halvings lead back to 1 and the eleventh must stay there.
    for (int i = 0; i < 11; ++i) Event(forms::logZoomSpin, pf::SUB_STEP_UP);
    EXPECT_EQ(logger::logZoom, 1.0f);
    // After a zoom step the text carries two decimals, unlike the "100.0%" found before the first
    // one.
    EXPECT_EQ(Text(forms::logZoomSpin), "100.00%");

    // Clicks at zoom 1 with 101 records: the edges give the first and the last record.
    Fill(101);
    struct Click { int x; int32_t cursor; };
    // With 101 records the middle click gives 377 / 754 * 100 = 50 steps from record 1, hence 51.
    // Positions outside the canvas are held at the first or last record.
    for (const Click& c : {Click{755, 101}, Click{0, 1}, Click{377, 51}, Click{5000, 101}, Click{-40, 1}}) {
        Event(forms::logChartCanvas, pf::SUB_LEFT_CLICK, c.x);
        EXPECT_EQ(logger::logCursor, c.cursor) << "click at " << c.x;
    }
}

// A long log with jumps, spikes beyond the bands, NaN and infinities drawn by columns and by
// record steps: the pictures are the same pixel for pixel, at several zooms and row heights.
TEST_F(LogChartsTest, ColumnsDrawTheSamePictureAsOneLinePerStep) {
    // The fixed seed repeats the same log on each run, so a differing pixel can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int32_t count = 4000;
    // Room for the last case, which counts 7000 records although only 4000 are written.
    ASSERT_TRUE(logger::ResizeLogTable(8000));
    float walk[15] = {};
    for (int32_t n = 1; n <= count; ++n) {
        // One rough full scale per channel, indexed by channel number. Entry 0 is only a
        // placeholder, as both loops over the channels start at 1.
        const float scale[15] = {0, 16000, 100, 255, 255, 1.5f, 1.5f, 1.5f, 1, 1, 1, 1, 1, 90, 3000};
        for (int c = 1; c <= 14; ++c) {
            // Each step moves the value by at most a tenth of its scale, which gives connected
            // curves rather than noise.
            walk[c] += (unit(random) - 0.5f) * scale[c] * 0.2f;
            // Channels 8 to 12 are on/off signals, so the walk is replaced by a random 0 or 1.
            if (c >= 8 && c <= 12) walk[c] = unit(random) < 0.5f ? 0.0f : 1.0f;
            // About one sample in a hundred jumps to between -0.9 and 2.1 times the scale, often
            // outside its band. The walk continues from there, so spikes on the analogue channels
            // also shift the curve that follows.
            if (unit(random) < 0.01f) walk[c] = (unit(random) - 0.3f) * scale[c] * 3.0f;   // spike
        }
        for (int c = 1; c <= 14; ++c) logger::SetLogSample(c, n, walk[c]);
        logger::SetLogSample(0, n, float(n) * 100.0f);
    }
    const float odd[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f, 0.0f};
    // The records run from 50 to 50 + 59 * 61 = 3649, inside the written log. As 13 and 6 share no
    // factor, the 60 steps give 60 different pairs of channel and odd value. Channel 14 is left
    // out here and gets its own values below.
    for (int k = 0; k < 60; ++k)
        logger::SetLogSample(1 + k % 13, 50 + k * 61, odd[k % 6]);
    for (int32_t n : {300, 301, 1900, 2500})              // M ignores the infinite times
        logger::SetLogSample(14, n, n == 1900 ? NAN : (n == 2500 ? -INFINITY : INFINITY));
    logger::SetLogSample(1, 777, 0.0f);                   // rpm 0: the quick-start speed
    orvlink::quickStartRpm = 10;
    orvlink::injectorSwitchTimeUs[1] = 1200;
    logger::logRecordCount = count;
    logger::logCursor = 1234;

    // The last case counts 3000 records more than were written (a table resized by the
    // system window): zeros to the right.
    struct Case { float zoom; bool expandAll; int32_t count; };
    for (const Case& c : {Case{1, false, count}, Case{2, true, count}, Case{4, false, count}, Case{8, true, count},
                          Case{1, true, count + 3000}}) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", " + std::to_string(c.count) + " records");
        logger::logRecordCount = c.count;
        for (int i = 1; i <= 14; ++i) pf::SetControlState(logger::logChannels[i][logger::CHANNEL_CHECK], c.expandAll);
        // Row heights follow from the check boxes just set, so the layout has to come between them
        // and the two drawings.
        logger::LayoutLoggerChannels();
        logger::logZoom = c.zoom;
        // This switch is the only thing that differs between the two drawings; the one line per
        // record step serves as the reference.
        logger::logChartDecimation = false;
        logger::DrawLoggerCharts();
        const QImage reference = pf::TestCanvasImage(forms::logChartCanvas);
        logger::logChartDecimation = true;
        logger::DrawLoggerCharts();
        const QImage columns = pf::TestCanvasImage(forms::logChartCanvas);
        // The loops below use the reference's size for both images, so a mismatch has to end the
        // test first.
        ASSERT_EQ(columns.size(), reference.size());
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < reference.height(); ++y)
            for (int x = 0; x < reference.width(); ++x)
                if (reference.pixel(x, y) != columns.pixel(x, y) && differing++ == 0) { firstX = x; firstY = y; }
        // The increment in the loop counts each differing pixel, while its old value of 0 lets
        // only the first one set the reported position.
        EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
    }
}

}  // namespace
