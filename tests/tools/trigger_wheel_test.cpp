// Trigger-wheel view: the dial geometry as pure functions (angles, segments, wedges and arcs for
// known setups, T = 0 and T <= g), then the drawing: nothing while the expert window is closed,
// the bare dial, a few pixels at computed positions, and finite coordinates for a degenerate wheel.
#include <cmath>
#include <string>
#include <vector>

#include "forms/expertdialog.h"
#include "link/diag_poll.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "tests/app/shell_fixture.h"
#include "tools/trigger_wheel.h"

namespace {

using tools::WheelInputs;
using tools::WheelSpan;

constexpr double R = 200;   // the 400-pixel-wide canvas

WheelInputs Inputs() {
    WheelInputs in{};
    in.sensorBeforeTdc = 10;
    in.teeth = 8;
    in.gapCount = 2;
    in.tachoPulses = 1;
    in.quickStartRpm = 10;
    return in;
}

void ExpectSpan(const WheelSpan& s, double from, double to, double radius, const std::string& what) {
    EXPECT_NEAR(s.fromDeg, from, 1e-9) << what;
    EXPECT_NEAR(s.toDeg, to, 1e-9) << what;
    EXPECT_NEAR(s.radius, radius, 1e-9) << what;
}

TEST(WheelGeometry, SpeedsAnglesAndRadius) {
    struct Speed { int32_t rpm, q; double n; };
    const Speed speeds[] = {{0, 10, 200}, {199, 10, 200}, {200, 10, 200}, {6000, 10, 6000}, {0, 0, 0}};
    for (const Speed& s : speeds)
        EXPECT_EQ(tools::DrawingSpeed(s.rpm, s.q), s.n) << s.rpm << " rpm, q " << s.q;
    EXPECT_NEAR(tools::DegreesPerTick(6000), 0.288, 1e-12);
    EXPECT_EQ(tools::CanvasAngle(0, 10), 260);     // the reference point, 10° counter-clockwise of the top
    EXPECT_EQ(tools::CanvasAngle(10, 10), 270);    // top dead centre at the top
    EXPECT_EQ(tools::DialRadius(400), 200);
    EXPECT_EQ(tools::DialRadius(401), 200);        // 200.5: halves to even
    EXPECT_EQ(tools::DialRadius(403), 202);
}

TEST(WheelGeometry, TeethAndGapOfKnownWheels) {
    WheelSpan s[tools::WHEEL_MAX_SEGMENTS];
    // T = 8, g = 2: twelve segments of 22.5°, teeth on 171, the gap 247.5..360 on 166.
    ASSERT_EQ(tools::TeethSegments(8, 2, R, s, tools::WHEEL_MAX_SEGMENTS), 12);
    for (int i = 0; i < 11; ++i)
        ExpectSpan(s[i], 22.5 * i, 22.5 * (i + 1), i % 2 == 0 ? 171 : 166, "segment " + std::to_string(i));
    ExpectSpan(s[11], 247.5, 360, 166, "gap");

    // T = 3, g = 2: one tooth of 60° and a gap of 300°.
    ASSERT_EQ(tools::TeethSegments(3, 2, R, s, tools::WHEEL_MAX_SEGMENTS), 2);
    ExpectSpan(s[0], 0, 60, 171, "tooth");
    ExpectSpan(s[1], 60, 360, 166, "gap");

    // 60-2: 116 segments, the last ends the turn.
    ASSERT_EQ(tools::TeethSegments(60, 2, R, s, tools::WHEEL_MAX_SEGMENTS), 116);
    EXPECT_NEAR(s[115].toDeg, 360, 1e-9);

    // No teeth without a pitch or when the gap takes every tooth.
    struct Empty { int32_t teeth, gaps; };
    for (const Empty& e : {Empty{0, 2}, Empty{0, 0}, Empty{2, 2}, Empty{1, 2}})
        EXPECT_EQ(tools::TeethSegments(e.teeth, e.gaps, R, s, tools::WHEEL_MAX_SEGMENTS), 0)
            << "T " << e.teeth << " g " << e.gaps;
}

TEST(WheelGeometry, TachometerPulses) {
    WheelSpan s[tools::WHEEL_MAX_SEGMENTS];
    ASSERT_EQ(tools::TachoSegments(1, R, s, tools::WHEEL_MAX_SEGMENTS), 2);
    ExpectSpan(s[0], 0, 180, 155, "high");
    ExpectSpan(s[1], 180, 360, 150, "low");
    ASSERT_EQ(tools::TachoSegments(8, R, s, tools::WHEEL_MAX_SEGMENTS), 16);
    ExpectSpan(s[15], 337.5, 360, 150, "last low");
    EXPECT_EQ(tools::TachoSegments(0, R, s, tools::WHEEL_MAX_SEGMENTS), 0);
}

TEST(WheelGeometry, MeasuredGapWedge) {
    // 7500 rpm: 1000 ticks a turn, 0.36° a tick; T = 10, g = 1, tooth 100 ticks.
    WheelInputs in = Inputs();
    in.teeth = 10;
    in.gapCount = 1;
    in.rpm = 7500;
    in.toothTime = 100;
    struct Case { int32_t gap; double from, to; };
    const Case cases[] = {
        {200, 324, 360},   // steady speed: where the first missing tooth would begin, to the reference point
        {50, 324, 306},    // gap shorter than a tooth: the end lies below the start
    };
    WheelSpan s{};
    for (const Case& c : cases) {
        in.gapTime = c.gap;
        ASSERT_TRUE(tools::GapWedge(in, R, &s));
        ExpectSpan(s, c.from, c.to, 176, "gap time " + std::to_string(c.gap));
    }
    in.rpm = 0;
    EXPECT_FALSE(tools::GapWedge(in, R, &s));
}

TEST(WheelGeometry, CylinderWedgesAndAccelerationArc) {
    WheelInputs in = Inputs();
    in.rpm = 5999;
    in.injStart[1] = 100;
    in.injTimeUs[1] = 5000;
    in.injStart[3] = 40;
    in.chargeStart[2] = 200;
    in.chargeSpan[2] = 30;
    ExpectSpan(tools::InjectionWedge(in, 1, R), 100, 280, 135, "injection 1 at n + 1 = 6000");
    ExpectSpan(tools::InjectionWedge(in, 3, R), 40, 40, 125, "injection time 0");
    ExpectSpan(tools::ChargeWedge(in, 2, R), 200, 230, 110, "charge 2");
    in.rpm = 0;   // n = 20 q = 200: the injection span uses 201 rpm
    EXPECT_NEAR(tools::InjectionWedge(in, 1, R).toDeg, 100 + 5000 * 360.0 / (60e6 / 201), 1e-9);

    struct Accel { int32_t raw; bool negative; double from, to; };
    const Accel arcs[] = {
        {0, false, -0.288, 0},        // one tick ending at the reference point
        {9, false, -2.88, 0},
        {65535, true, 0, 0.576},      // -1: two ticks starting there
        {32768, true, 0, 32769 * 0.288},   // -32768: |s| + 1 ticks
    };
    in.rpm = 6000;
    WheelSpan s{};
    for (const Accel& a : arcs) {
        in.accelDiff = a.raw;
        bool negative = !a.negative;
        ASSERT_TRUE(tools::AccelArc(in, R, &s, &negative));
        EXPECT_EQ(negative, a.negative) << a.raw;
        ExpectSpan(s, a.from, a.to, 180, "A " + std::to_string(a.raw));
    }
    in.rpm = 0;
    bool negative = false;
    EXPECT_FALSE(tools::AccelArc(in, R, &s, &negative));
}

TEST(WheelGeometry, DynamicFactorLines) {
    WheelInputs in = Inputs();
    in.teeth = 36;
    in.dynFactor[1] = 10;
    in.dynFactor[2] = 20;
    double p = 0;
    ASSERT_TRUE(tools::DynFactorWheelAngle(in, 1, &p));
    EXPECT_EQ(p, 340);                       // ten tenths of a 10° pitch plus 10° before the reference
    EXPECT_EQ(tools::CanvasAngle(p, 10), 600);   // = 620 - S - 36 f / T
    ASSERT_TRUE(tools::DynFactorWheelAngle(in, 2, &p));
    EXPECT_EQ(p, 330);
    in.teeth = 0;
    EXPECT_FALSE(tools::DynFactorWheelAngle(in, 1, &p));

    struct Case { int32_t rpm, l1, l2; bool solid1, solid2; };
    const Case cases[] = {
        {1500, 15, 20, false, false},   // exactly 100 L1: both dashed
        {1499, 15, 20, true, false},
        {1501, 15, 20, false, true},
        {1501, 15, 15, false, false},   // L2 not above L1
        {0, 3, 20, true, false},        // n = 20 q = 200
        {0, 2, 20, false, false},       // n = 100 L1 again
        {0, 1, 20, false, true},
    };
    for (const Case& c : cases) {
        in.rpm = c.rpm;
        in.dynFactorRpm[1] = c.l1;
        in.dynFactorRpm[2] = c.l2;
        EXPECT_EQ(tools::DynFactorSolid(in, 1), c.solid1) << c.rpm << " rpm, L1 " << c.l1;
        EXPECT_EQ(tools::DynFactorSolid(in, 2), c.solid2) << c.rpm << " rpm, L1 " << c.l1 << ", L2 " << c.l2;
    }
}

// [SECTION] Drawing on the expert window's canvas

class WheelDrawingTest : public shelltest::ShellFixture {
protected:
    int target = 0;
    void SetUp() override {
        ShellFixture::SetUp();
        target = pf::CanvasTarget(forms::triggerWheelCanvas);
        app::isExpertWindowOpen = 1;
        orvlink::sensorBeforeTdc = 10;
        orvlink::triggerWheelTeeth = 8;
        orvlink::triggerGapCount = 2;
        orvlink::tachoPulsesPerRev = 1;
        orvlink::quickStartRpm = 10;
        orvlink::rpmClamped = 0;
        pf::TestStartJournal();
    }
    std::vector<std::string> Draw() {
        pf::TestStartJournal();
        tools::DrawTriggerWheel();
        return pf::TestJournal(target);
    }
    static int Count(const std::vector<std::string>& lines, const std::string& prefix) {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // Canvas point of wheel angle p on radius r (origin at the canvas centre, 200, 197.5).
    static void Point(double p, double r, double* x, double* y) {
        const double a = tools::CanvasAngle(p, orvlink::sensorBeforeTdc) * M_PI / 180.0;
        *x = 200 + r * std::cos(a);
        *y = 197.5 + r * std::sin(a);
    }
    // How far the strongest pixel around (x, y) has moved from the background towards `colour`
    // (1: the colour itself), for an antialiased one-pixel line through that point.
    static double Coverage(double x, double y, pf::Colour colour) {
        const QImage image = pf::TestCanvasImage(forms::triggerWheelCanvas);
        const pf::Colour bg = app::canvasBackgroundColour;
        double best = 0;
        for (int px = int(std::floor(x)) - 1; px <= int(std::floor(x)) + 1; ++px)
            for (int py = int(std::floor(y)) - 1; py <= int(std::floor(y)) + 1; ++py) {
                const pf::Colour c = pf::Colour(image.pixel(px, py));
                double dot = 0, len = 0;
                const int ch[3][2] = {{pf::RedOf(c) - pf::RedOf(bg), pf::RedOf(colour) - pf::RedOf(bg)},
                                      {pf::GreenOf(c) - pf::GreenOf(bg), pf::GreenOf(colour) - pf::GreenOf(bg)},
                                      {pf::BlueOf(c) - pf::BlueOf(bg), pf::BlueOf(colour) - pf::BlueOf(bg)}};
                for (const auto& v : ch) {
                    dot += double(v[0]) * v[1];
                    len += double(v[1]) * v[1];
                }
                if (len > 0) best = std::max(best, dot / len);
            }
        return best;
    }
};

TEST_F(WheelDrawingTest, NothingWhileTheWindowIsClosed) {
    app::isExpertWindowOpen = 0;
    pf::SetControlState(forms::wheelGapCheck, 1);
    orvlink::rpmClamped = 6000;
    orvlink::triggerGapTime = 500;
    pf::SetControlText(forms::gapTimeText, "7");
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(pf::ControlText(forms::gapTimeText), "7");
}

TEST_F(WheelDrawingTest, BareDialWithNoBoxTicked) {
    const std::vector<std::string> lines = Draw();
    const std::vector<std::string> expected = {
        "BeginVectorDrawing 0",
        "VecAntialias 0",
        "VecColour " + std::string("ff") + [] {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%06x", app::canvasBackgroundColour & 0xFFFFFFu);
            return std::string(hex);
        }(),
        "VecFillAll", "VecTranslate 200 197.5", "VecColour ff000000",
    };
    ASSERT_GE(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]);
    EXPECT_EQ(Count(lines, "VecCircle 0 0 184"), 1);
    EXPECT_EQ(Count(lines, "VecText 0 -197.5 0° ->"), 1);
    EXPECT_EQ(Count(lines, "VecArc"), 0);
    EXPECT_EQ(Count(lines, "VecLineTo"), 0);
    // The dial circle crosses the top at y = 197.5 - 184 = 13.5: pixel row 13 is black.
    EXPECT_GT(Coverage(200, 13.5, pf::Rgb(0, 0, 0)), 0.8);
    EXPECT_LT(Coverage(200, 60, pf::Rgb(0, 0, 0)), 0.05);
}

TEST_F(WheelDrawingTest, TeethAndTachometerPixelsAtComputedPositions) {
    pf::SetControlState(forms::wheelTeethCheck, 1);
    pf::SetControlState(forms::wheelTachoPulsesCheck, 1);
    const std::vector<std::string> lines = Draw();
    EXPECT_EQ(Count(lines, "VecArc 0 0 171 "), 6);
    EXPECT_EQ(Count(lines, "VecArc 0 0 166 "), 6);
    EXPECT_EQ(Count(lines, "VecArc 0 0 166 507.5 620 0"), 1);    // the gap, p 247.5..360, after a tooth
    const pf::Colour green = pf::Rgb(46, 139, 87), blue = pf::Rgb(0, 191, 255);
    struct Probe { double p, r; pf::Colour colour; bool drawn; };
    const Probe probes[] = {
        {11.25, 171, green, true},    // middle of the first tooth
        {33.75, 166, green, true},    // middle of the first space
        {33.75, 171, green, false},   // no tooth there
        {300, 166, green, true},      // inside the gap
        {300, 171, green, false},
        {90, 155, blue, true},        // tachometer high half-turn
        {270, 150, blue, true},       // and the low one
        {270, 155, blue, false},
    };
    for (const Probe& pr : probes) {
        double x = 0, y = 0;
        Point(pr.p, pr.r, &x, &y);
        const double c = Coverage(x, y, pr.colour);
        if (pr.drawn)
            EXPECT_GT(c, 0.4) << "p " << pr.p << " r " << pr.r;
        else
            EXPECT_LT(c, 0.1) << "p " << pr.p << " r " << pr.r;
    }
}

TEST_F(WheelDrawingTest, OverlaysFollowTheirBoxesAndTheLiveValues) {
    orvlink::rpmClamped = 7500;          // 0.36° a tick
    orvlink::triggerWheelTeeth = 10;
    orvlink::triggerGapCount = 1;
    orvlink::triggerToothTime = 100;
    orvlink::triggerGapTime = 200;
    orvlink::dynamicFactor1 = 10;
    orvlink::dynamicFactor1Rpm = 80;     // 7500 < 8000: line 1 solid
    orvlink::dynamicFactor2 = 5;
    orvlink::dynamicFactor2Rpm = 100;    // 8000 < 7500 fails: line 2 dashed
    orvlink::expertInjectionStartAngles[1] = 100;
    orvlink::expertInjectionTimes[1] = 0;
    orvlink::expertCylinderAngles[1][2] = 200;
    orvlink::expertCylinderAngles[2][2] = 30;
    orvlink::accelCorrectionTimerDiff = 65535;
    for (int check : {forms::wheelGapCheck, forms::wheelDynFactor1Check, forms::wheelDynFactor2Check,
                      forms::wheelSensorCheck, forms::wheelInjection1Check, forms::wheelCharge2Check,
                      forms::wheelAccelCheck})
        pf::SetControlState(check, 1);
    const std::vector<std::string> lines = Draw();
    auto has = [&lines](const std::string& l) { return Count(lines, l) == 1; };
    EXPECT_TRUE(has("VecArc 0 0 176 584 620 32"));   // gap wedge p 324..360
    EXPECT_EQ(Count(lines, "VecStroke 1 0"), 3);      // dial, gap, line 1
    EXPECT_TRUE(has("VecStrokeDashed 1 3 3 0 0"));    // line 2
    EXPECT_TRUE(has("VecStroke 3 0"));                // sensor mark
    EXPECT_TRUE(has("VecArc 0 0 135 360 360 32"));    // injection time 0: a radial line only
    EXPECT_TRUE(has("VecArc 0 0 110 460 490 32"));    // charge 2 from p 200 to 230
    EXPECT_TRUE(has("VecColour ffc00000"));           // negative correction in red
    EXPECT_TRUE(has("VecArc 0 0 180 260 260.72 0"));  // two ticks from the reference point
    EXPECT_EQ(Count(lines, "VecStroke 2 0"), 7);      // every cylinder stroked, plus the arc
    EXPECT_EQ(pf::ControlText(forms::gapTimeText), "200");
    EXPECT_EQ(pf::ControlText(forms::toothTimeText), "100");

    // The ignition dot of cylinder 2 sits at p = 230 on radius 110.
    double x = 0, y = 0;
    Point(230, 110, &x, &y);
    EXPECT_GT(Coverage(x + 2, y, pf::Rgb(255, 100, 0)), 0.4);

    // At 0 rpm the gap and the arc go, and the texts keep their values.
    orvlink::rpmClamped = 0;
    orvlink::triggerGapTime = 999;
    const std::vector<std::string> still = Draw();
    EXPECT_EQ(Count(still, "VecArc 0 0 176"), 0);
    EXPECT_EQ(Count(still, "VecArc 0 0 180"), 0);
    EXPECT_EQ(pf::ControlText(forms::gapTimeText), "200");
}

TEST_F(WheelDrawingTest, WheelWithoutTeethDrawsOnlyFiniteShapes) {
    for (int check : {forms::wheelTeethCheck, forms::wheelDynFactor1Check, forms::wheelDynFactor2Check,
                      forms::wheelGapCheck, forms::wheelTachoPulsesCheck, forms::wheelSensorCheck,
                      forms::wheelInjection1Check, forms::wheelCharge1Check, forms::wheelAccelCheck})
        pf::SetControlState(check, 1);
    orvlink::rpmClamped = 3000;
    orvlink::triggerToothTime = 40;
    orvlink::triggerGapTime = 120;
    struct Case { int32_t teeth, gaps; };
    for (const Case& c : {Case{0, 2}, Case{0, 0}, Case{2, 2}, Case{1, 2}}) {
        SCOPED_TRACE("T " + std::to_string(c.teeth) + " g " + std::to_string(c.gaps));
        orvlink::triggerWheelTeeth = c.teeth;
        orvlink::triggerGapCount = uint8_t(c.gaps);
        const std::vector<std::string> lines = Draw();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), "EndVectorDrawing");
        EXPECT_EQ(Count(lines, "VecArc 0 0 171"), 0);   // no teeth
        EXPECT_EQ(Count(lines, "VecArc 0 0 166"), 0);
        if (c.teeth <= 0) {
            EXPECT_EQ(Count(lines, "VecColour ffff00ff"), 0);   // no dynamic-factor lines
        }
        for (const std::string& l : lines) {
            if (l.rfind("VecText", 0) == 0) continue;
            EXPECT_EQ(l.find("nan"), std::string::npos) << l;
            EXPECT_EQ(l.find("inf"), std::string::npos) << l;
        }
    }
}

}  // namespace
