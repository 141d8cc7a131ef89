// Big display: pixels and drawing journal at 640 x 480 and 960 x 720 (needle, peak hold,
// lamps, lambda bands, hidden lambda columns, slide-bar limits), the 4:3 size rule and the
// right click.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "app/big_display.h"
#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "forms/grossbild.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

// Checks the big display by two means: the pixels left on its canvas and the journal of vector
// drawing calls. The parameterised fixture opens the window at each of two sizes, draws the static
// picture, and lets each test change the link values and call UpdateBigDisplay before looking at
// the result. Positions are given in 640 x 480 units and scaled only when a pixel is read, while
// journal coordinates are compared unscaled. The second fixture sets the current event by hand and
// calls the window's event handler, so sizing, right click and close are tested without the event
// loop.
constexpr pf::Colour kRed = pf::Rgb(255, 0, 0), kBlue = pf::Rgb(0, 0, 255), kGreen = pf::Rgb(0, 255, 0);
constexpr pf::Colour kGrey = pf::Rgb(100, 100, 100), kBlack = pf::Rgb(0, 0, 0);

struct Size { int w, h; };
// Both sizes are exactly 4:3 and give scales of 1.0 and 1.5, so each drawing test runs once
// unscaled and once with fractional positions.
const Size kSizes[2] = {{640, 480}, {960, 720}};

class BigDisplayTest : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        app::InitGlobals();
        app::OpenAllWindows();
        app::tachoMaxRpm = 8000;
        // Entry 0 is only a filler, because the loop below copies indices 1 to 4. The thresholds
        // fall from 800 to 200 mV, and the lambda band cases further down depend on these values.
        const float t[5] = {0, 800, 600, 400, 200};
        for (int i = 1; i <= 4; ++i) app::lambdaBandThresholds[i] = t[i];
        for (int c : {forms::showLambda1Check, forms::showLambda2Check, forms::showLambda3Check})
            pf::SetControlState(c, 1);
        // Speed and peak must be zero before the static draw, because that draw ends with a live
        // update which would otherwise pick up a speed left by an earlier test.
        orvlink::rpm = orvlink::rpmClamped = 0;
        app::peakRpm = 0;
        app::isBigDisplayOpen = 1;
        pf::SetWindowGeometry(forms::bigDisplayWindow, pf::KEEP, pf::KEEP, GetParam().w, GetParam().h);
        app::DrawBigDisplayStatic();
    }

    double Scale() const { return GetParam().h / 480.0; }

    pf::Colour PixelAt(double x, double y) {
        const QImage img = pf::TestCanvasImage(forms::bigDisplayCanvas);
        // Rounds to the nearest device pixel: at 960 x 720 the point (385, 245) becomes (577.5,
        // 367.5) and is read at (578, 368).
        const int px = static_cast<int>(std::lround(x * Scale())), py = static_cast<int>(std::lround(y * Scale()));
        // Alpha is forced to 255, so the result can be compared directly with the opaque colour
        // constants, and black differs from 0.
        return static_cast<pf::Colour>(img.pixel(px, py)) | 0xFF000000u;
    }

    // Point at radius r on the dial for dial angle a (degrees).
    static double DialX(double r, double a) { return 170 + r * std::cos((135 + a) * std::numbers::pi / 180); }
    static double DialY(double r, double a) { return 170 + r * std::sin((135 + a) * std::numbers::pi / 180); }

    std::vector<std::string> Journal() { return pf::TestJournal(pf::CanvasTarget(forms::bigDisplayCanvas)); }

    // Colour set before the VecText call whose text is `text` and whose y is `y`; 0 when absent.
    pf::Colour TextColour(const std::string& text, double y) {
        // The journal lists calls in drawing order, so the last VecColour seen is the one in force
        // when a text is drawn.
        pf::Colour colour = 0;
        // The leading space makes the whole last word match: searching for "-" must not find a
        // text "--", nor "+" a "++".
        const std::string tail = " " + text;
        for (const std::string& line : Journal()) {
            if (line.rfind("VecColour ", 0) == 0) colour = static_cast<pf::Colour>(std::stoul(line.substr(10), nullptr, 16));
            if (line.rfind("VecText ", 0) != 0 || line.size() < tail.size() ||
                line.compare(line.size() - tail.size(), tail.size(), tail) != 0)
                continue;
            std::string rest = line.substr(8);
            // After the call name come x and then y, so the number behind the first space is y. It
            // tells apart equal texts drawn on different rows.
            const double ty = std::stod(rest.substr(rest.find(' ') + 1));
            if (std::fabs(ty - y) < 0.01) return colour;
        }
        // 0 can mean "not drawn" because an opaque colour, even black, has a non-zero alpha byte.
        return 0;
    }

    bool JournalHas(const std::string& piece) {
        for (const std::string& line : Journal())
            if (line.find(piece) != std::string::npos) return true;
        return false;
    }
};

TEST_P(BigDisplayTest, NeedleAndPeakHoldFollowTheSpeed) {
    // Full scale is 1.1 times tachoMaxRpm, here 8800 rpm over 270 degrees, so 2200 rpm gives 67.5.
    // The speed falls from 4400 to 2200 to show that the peak mark stays behind, and 12000 shows
    // both hands stopping at 270.
    struct Case { int32_t rpm; double angle; } cases[] = {{0, 0}, {4400, 135}, {2200, 67.5}, {8800, 270}, {12000, 270}};
    int32_t peak = 0;
    double lastAngle = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rpm);
        orvlink::rpm = orvlink::rpmClamped = c.rpm;
        app::UpdateBigDisplay();
        peak = std::max(peak, c.rpm);
        EXPECT_EQ(PixelAt(DialX(100, c.angle), DialY(100, c.angle)), kRed) << "needle";
        EXPECT_EQ(app::peakRpm, peak);
        // The peak value itself is not limited, only its angle: 12000 rpm would give about 368
        // degrees and is held at 270.
        const double pa = std::min(270.0, 270.0 / 8800.0 * peak);
        // Radius 125 lies beyond the needle tip at 115, so the needle cannot cover the peak mark
        // even when both have the same angle.
        EXPECT_EQ(PixelAt(DialX(125, pa), DialY(125, pa)), kBlue) << "peak mark";
        // Skips the first case, which has no old needle, and the step from 8800 to 12000, where
        // the needle stays at 270 and its old place is rightly still red.
        if (lastAngle >= 0 && std::fabs(lastAngle - c.angle) > 20) {
            EXPECT_EQ(PixelAt(DialX(100, lastAngle), DialY(100, lastAngle)), app::canvasBackgroundColour)
                << "old needle erased";
        }
        lastAngle = c.angle;
    }
    // The last case was 12000 rpm, so the stored tip must be the one for the limited angle.
    EXPECT_NEAR(app::needleTipX, DialX(115, 270), 1e-3);
    EXPECT_NEAR(app::needleTipY, DialY(115, 270), 1e-3);
}

TEST_P(BigDisplayTest, StaticDialAndNumberColours) {
    EXPECT_EQ(PixelAt(DialX(135, 122.5), DialY(135, 122.5)), pf::Rgb(0, 150, 150)) << "scale arc";
    // 8000 rpm lies at about 245.5 degrees and the scale ends at 270, so 257 falls inside the red
    // zone.
    EXPECT_EQ(PixelAt(DialX(135, 257), DialY(135, 257)), kRed) << "red zone";
    // The limit itself still counts as normal: red starts at one rpm above tachoMaxRpm.
    struct Case { int32_t rpm; pf::Colour colour; } cases[] = {{8000, kBlack}, {8001, kRed}};
    for (const Case& c : cases) {
        // Starting from 0 the peak takes the new speed, so both numbers have the same text and
        // only y tells them apart: 10 for the current speed, 60 for the peak.
        app::peakRpm = 0;
        orvlink::rpm = orvlink::rpmClamped = c.rpm;
        pf::TestStartJournal();
        app::UpdateBigDisplay();
        EXPECT_EQ(TextColour(std::to_string(c.rpm), 10), c.colour) << c.rpm;
        EXPECT_EQ(TextColour(std::to_string(c.rpm), 60), c.colour) << "peak " << c.rpm;
    }
}

TEST_P(BigDisplayTest, LampColours) {
    struct Lamp { double x, y; } lamps[7] = {{180, 325}, {290, 325}, {290, 385}, {290, 445},
                                              {605, 325}, {605, 385}, {605, 445}};
    // Off comes first and on second, so the lamps must be seen to change between two live updates
    // without a new static draw.
    for (int on = 0; on <= 1; ++on) {
        orvlink::isAngleLimiterActive = orvlink::isIgnitionCutActive = static_cast<uint8_t>(on);
        orvlink::output1State = orvlink::output2State = on;
        orvlink::input1State = orvlink::input2State = orvlink::input3State = on;
        app::UpdateBigDisplay();
        for (const Lamp& l : lamps) {
            EXPECT_EQ(PixelAt(l.x, l.y), on ? kGreen : kGrey) << l.x << "," << l.y;
            // A point 18 units right of the centre lies on the black ring, which has the same
            // colour in both states.
            EXPECT_EQ(PixelAt(l.x + 18, l.y), kBlack) << "ring";
        }
    }
    // A limiter flag of 2 is not "active".
    orvlink::isAngleLimiterActive = 2;
    // The other inputs still hold 1 from the loop, so only the lamp at (180, 325) is expected to
    // change.
    app::UpdateBigDisplay();
    EXPECT_EQ(PixelAt(180, 325), kGrey);
}

TEST_P(BigDisplayTest, LambdaBandSymbolsAndColours) {
    // With thresholds 200, 400, 600 and 800 a value equal to a limit belongs to the band below:
    // 200 is still "--" and 201 is "-". Between 401 and 600 no symbol is drawn, and above 1500 the
    // reading is marked as doubtful in red.
    struct Case { float mv; const char* symbol; pf::Colour colour; } cases[] = {
        {150, "--", kBlack}, {200, "--", kBlack}, {201, "-", kBlack}, {500, "", kBlack}, {601, "+", kBlack},
        {801, "++", kBlack}, {1500, "++", kBlack}, {1501, "-?-", kRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mv);
        orvlink::lambdaMillivolts[2] = c.mv;
        pf::TestStartJournal();
        app::UpdateBigDisplay();
        // Looks for all five symbols, so a second symbol on the row fails too. For 500 mV none may
        // appear.
        for (const char* other : {"--", "-", "+", "++", "-?-"}) {
            const pf::Colour col = TextColour(other, 230);
            if (std::string(other) == c.symbol) {
                EXPECT_EQ(col, c.colour);
            } else {
                EXPECT_EQ(col, 0u) << "unexpected " << other;
            }
        }
    }
}

TEST_P(BigDisplayTest, UntickedLambdaColumnIsGone) {
    pf::SetControlState(forms::showSlideBarsCheck, 1);
    pf::SetControlState(forms::showLambda2Check, 0);
    orvlink::lambdaMillivolts[1] = 456;
    // The hidden probe gets the same reading as the others, so its missing text can only come from
    // the unticked box. 456 mV is shown as 0.46, and the rows lie 30 units apart at y 200, 230 and
    // 260.
    orvlink::lambdaMillivolts[2] = 456;
    orvlink::lambdaMillivolts[3] = 456;
    pf::TestStartJournal();
    app::DrawBigDisplayStatic();   // ends with the live update
    EXPECT_TRUE(JournalHas(" Lambda1"));
    EXPECT_FALSE(JournalHas(" Lambda2"));
    EXPECT_TRUE(JournalHas(" Lambda3"));
    EXPECT_NE(TextColour("0.46", 200), 0u);
    EXPECT_EQ(TextColour("0.46", 230), 0u);
    EXPECT_NE(TextColour("0.46", 260), 0u);
    EXPECT_TRUE(JournalHas("VecLinearGradient 340 215 430 215"));
    EXPECT_FALSE(JournalHas("VecLinearGradient 340 245 430 245"));
    EXPECT_TRUE(JournalHas("VecLinearGradient 340 275 430 275"));
    // Pixels: probe 2's track row shows background only.
    EXPECT_EQ(PixelAt(385, 245), app::canvasBackgroundColour);
    // The same point on probe 1's row must show its track, which proves that x = 385 really hits a
    // track.
    EXPECT_NE(PixelAt(385, 215), app::canvasBackgroundColour);
}

TEST_P(BigDisplayTest, SlideBarMarksStayInsideTheClearedColumn) {
    pf::SetControlState(forms::showSlideBarsCheck, 1);
    pf::SetControlState(forms::showLearnLimitsCheck, 1);
    // These extreme inputs push the marks as far as they can go.
    orvlink::throttlePercent = 255;
    orvlink::engineTempC = 235;          // byte 255
    orvlink::learnThrottleHigh = 250;
    orvlink::learnLambdaMask = 7;
    orvlink::learnLambdaTargetMv = 32000;
    pf::TestStartJournal();
    app::UpdateBigDisplay();
    // Every x drawn by the live update lies within the column box x = 340..538 (or the dial).
    for (const std::string& line : Journal()) {
        if (line.rfind("VecMoveTo ", 0) != 0 && line.rfind("VecLineTo ", 0) != 0) continue;
        // Both call names are nine letters and a space, so x starts at character 10 for either.
        const double x = std::stod(line.substr(10));
        EXPECT_LE(x, 538.0) << line;
    }
    // The throttle caption beside the column is untouched.
    EXPECT_TRUE(JournalHas("VecMoveTo 505 105"));
}

// The name function gives readable suffixes such as 640x480 in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Sizes, BigDisplayTest, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return std::to_string(info.param.w) + "x" + std::to_string(info.param.h); });

// [SECTION] Size rule and events
class BigDisplayWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::InitGlobals();
        app::OpenAllWindows();
        app::tachoMaxRpm = 8000;
        app::isBigDisplayOpen = 1;
        pf::ShowWindow(forms::bigDisplayWindow);
    }
    // Fills in the globals that the loop would set and calls the handler directly, so no queued
    // platform event takes part.
    void SizeEvent() {
        app::currentEvent = pf::EV_SIZE;
        app::currentEventType = pf::SUB_NONE;
        app::HandleBigDisplayWindowEvents();
    }
};

TEST_F(BigDisplayWindowTest, SizeEventsKeepFourToThreeWithoutLooping) {
    // Width and height are compared as whole quarters and thirds, and the larger side is cut. 1000
    // x 1000 gives 250 against 333, so the height becomes 750; 800 x 500 gives 200 against 166, so
    // the width becomes 166 * 4 = 664.
    struct Case { int w, h, expectW, expectH; } cases[] = {{1000, 1000, 1000, 750}, {800, 500, 664, 500},
                                                            {640, 600, 640, 480}, {960, 720, 960, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        pf::SetWindowGeometry(forms::bigDisplayWindow, pf::KEEP, pf::KEEP, c.w, c.h);
        SizeEvent();
        EXPECT_EQ(pf::WindowWidth(forms::bigDisplayWindow), c.expectW);
        EXPECT_EQ(pf::WindowHeight(forms::bigDisplayWindow), c.expectH);
        EXPECT_FLOAT_EQ(app::bigDisplayScale, c.expectH / 480.0f);
        EXPECT_EQ(pf::ControlWidth(forms::bigDisplayCanvas), c.expectW);
        // For 960 x 720 nothing is resized, so no second size event is expected.
        if (c.w != c.expectW || c.h != c.expectH) {
            // The size event of the program's own resize draws nothing again.
            pf::TestStartJournal();
            SizeEvent();
            EXPECT_TRUE(pf::TestJournal(pf::CanvasTarget(forms::bigDisplayCanvas)).empty());
        }
    }
}

// A limiter or ignition-cut mark only strictly between 0 and 1.1 x T (exactly: 1.1 x 6000 is
// 6600, which must not leave a mark at the end of the red zone).
TEST_F(BigDisplayWindowTest, LimiterMarksOnlyBelowTheEndOfTheRedZone) {
    // The limiter and cut values count in hundreds of rpm: for 8000 the zone ends at 8800, so 87
    // gets a mark and 88 does not. In doubles 1.1 * 6000 comes out slightly above 6600, so a plain
    // comparison would wrongly accept 66.
    struct Case { int32_t t, limiter, cut; bool limiterMark, cutMark; } cases[] = {
        {8000, 87, 88, true, false}, {6000, 65, 66, true, false}, {12000, 132, 131, false, true},
        {8000, 0, 120, false, false}, {16000, 175, 176, true, false},
    };
    const pf::Colour limiterColour = pf::Rgb(180, 0, 255), cutColour = pf::Rgb(255, 0, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.t) + " " + std::to_string(c.limiter) + " " + std::to_string(c.cut));
        app::tachoMaxRpm = c.t;
        orvlink::limiterRpm = c.limiter;
        orvlink::ignitionCutRpm = c.cut;
        pf::TestStartJournal();
        app::DrawBigDisplayStatic();
        bool limiterMark = false, cutMark = false;
        pf::Colour colour = 0;
        for (const std::string& line : pf::TestJournal(pf::CanvasTarget(forms::bigDisplayCanvas))) {
            if (line.rfind("VecColour ", 0) == 0) colour = static_cast<pf::Colour>(std::stoul(line.substr(10), nullptr, 16));
            if (line.rfind("VecCircle ", 0) != 0) continue;
            // Marks are recognised by the colour in force when a circle is drawn, since the
            // journal line for the circle does not name it.
            limiterMark = limiterMark || colour == limiterColour;
            cutMark = cutMark || colour == cutColour;
        }
        EXPECT_EQ(limiterMark, c.limiterMark);
        EXPECT_EQ(cutMark, c.cutMark);
    }
}

TEST_F(BigDisplayWindowTest, MaximisedWindowIsNotResized) {
    pf::SetWindowState(forms::bigDisplayWindow, pf::WS_MAXIMISED);
    const int w = pf::WindowWidth(forms::bigDisplayWindow), h = pf::WindowHeight(forms::bigDisplayWindow);
    app::currentEvent = pf::EV_MAXIMISE;
    app::HandleBigDisplayWindowEvents();
    EXPECT_EQ(pf::WindowWidth(forms::bigDisplayWindow), w);
    EXPECT_EQ(pf::WindowHeight(forms::bigDisplayWindow), h);
    int fw = w, fh = h;
    // The window keeps its size and the picture takes the largest 4:3 area inside it. In 1920 x
    // 1080 that would be 1440 x 1080, a scale of 2.25.
    if (fh / 3 < fw / 4) fw = fh / 3 * 4; else fh = fw / 4 * 3;
    EXPECT_FLOAT_EQ(app::bigDisplayScale, fh / 480.0f);
}

TEST_F(BigDisplayWindowTest, RightClickResetsPeakAndCloseHides) {
    orvlink::rpm = orvlink::rpmClamped = 6000;
    app::UpdateBigDisplay();
    orvlink::rpm = orvlink::rpmClamped = 3000;
    app::UpdateBigDisplay();
    EXPECT_EQ(app::peakRpm, 6000);
    app::currentEvent = pf::EV_CONTROL;
    app::currentEventType = pf::SUB_RIGHT_CLICK;
    app::HandleBigDisplayWindowEvents();
    EXPECT_EQ(app::peakRpm, 0);
    // The reset only sets the peak to 0; the next live update takes it up again from the current
    // speed of 3000.
    app::UpdateBigDisplay();
    EXPECT_EQ(app::peakRpm, 3000);

    app::currentEvent = pf::EV_CLOSE;
    app::currentEventType = pf::SUB_NONE;
    app::HandleBigDisplayWindowEvents();
    EXPECT_EQ(app::isBigDisplayOpen, 0);
    EXPECT_FALSE(pf::IsWindowShown(forms::bigDisplayWindow));
    orvlink::rpm = 7000;   // closed: the peak no longer follows
    app::UpdateBigDisplay();
    EXPECT_EQ(app::peakRpm, 3000);
}

}  // namespace
