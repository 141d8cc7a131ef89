// Power and torque graph on the 765 x 430 window canvas: scale ends and labels at start-up,
// the torque scale of two curves and of negative raw samples, bin points and dash offsets,
// non-finite and huge values, the cursor values, and the "Drehzahl" view.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "forms/leistungsvergleich.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "power/power.h"
#include "power/power_graph.h"
#include "tests/power/graph_journal.h"
#include "tests/power/power_fixture.h"

namespace {

using powertest::Drawing;
using Strings = std::vector<std::string>;

constexpr pf::Colour kBlack = pf::Rgba(0, 0, 0, 255), kRed = pf::Rgba(255, 0, 0, 255);

class PowerGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        powertest::StartPowerWindow();
        for (int c : {forms::showPowerCheck, forms::showTorqueCheck}) pf::SetControlState(c, 1);
    }

    // Bins k0..k1 of a curve at their speed with constant torque and power.
    static void SetBins(int curve, int k0, int k1, float torque, float power) {
        for (int k = k0; k <= k1; ++k) {
            power::powerCurves[curve][1][k] = 50.0f * k;
            power::powerCurves[curve][2][k] = torque;
            power::powerCurves[curve][3][k] = power;
        }
    }

    static Drawing Draw() {
        pf::TestStartJournal();
        power::DrawPowerGraph(power::POWER_GRAPH_CANVAS);
        return powertest::ReadDrawing(pf::CanvasTarget(forms::powerGraphCanvas));
    }

    // The one stroke of a curve's colour and kind.
    static powertest::Stroke CurveStroke(const Drawing& d, pf::Colour colour, const std::string& kind) {
        std::vector<powertest::Stroke> found = powertest::StrokesOf(d, colour, kind);
        EXPECT_EQ(found.size(), 1u) << kind;
        return found.empty() ? powertest::Stroke{} : found[0];
    }
};

TEST_F(PowerGraphTest, StartUpScalesAndLabels) {
    const Drawing d = Draw();
    EXPECT_EQ(power::powerMaxRpm, 1000);
    EXPECT_EQ(power::powerGraphLeft, 50);
    EXPECT_EQ(power::powerGraphWidth, 660);

    // Rpm labels: turned boxes hanging 50 below the zero line (y 380).
    Strings rpm;
    for (const powertest::TextBox& b : d.boxes)
        if (b.w == 40 && b.h == 16 && b.y == 430) rpm.push_back(b.text);
    EXPECT_EQ(rpm, (Strings{"45", "91", "136", "182", "227", "273", "318", "364", "409", "455", "500",
                            "545", "591", "636", "682", "727", "773", "818", "864", "909", "955"}));

    // Power labels right of x 0, torque labels from x 60: upper scale from y 380 up to 30,
    // then the lower scale's two ticks on the zero line.
    EXPECT_EQ(powertest::BoxTexts(d, 0, 40, pf::AL_RIGHT),
              (Strings{"0.0", "1.0", "2.1", "3.1", "4.1", "5.1", "6.2", "7.2", "8.2", "9.3", "10.3", "0.0", "0.0"}));
    EXPECT_EQ(powertest::BoxTexts(d, 60, 40, pf::AL_LEFT),
              (Strings{"1.0", "2.1", "3.1", "4.1", "5.1", "6.2", "7.2", "8.2", "9.3", "10.3", "0.0"}));
    const powertest::TextBox* top = powertest::FindBox(d, "10.3");
    ASSERT_NE(top, nullptr);
    EXPECT_NEAR(top->y, 30 - 7, 1e-9);
    ASSERT_NE(powertest::FindBox(d, "P[kW M[Nm]]"), nullptr);
    EXPECT_EQ(powertest::FindBox(d, "n [Umin]")->x, 50 + 660 + 5);

    // Zero line at the bottom of the plot area; no curve and no cursor.
    bool zeroLine = false;
    for (const powertest::Stroke& s : d.strokes)
        for (const auto& part : s.parts)
            zeroLine |= part.size() == 2 && part[0].x == 50 && part[0].y == 380 && part[1].x == 710 && part[1].y == 380;
    EXPECT_TRUE(zeroLine);
    for (pf::Colour c : {power::curveColour1, power::curveColour2, power::curveColour3, kRed})
        for (const powertest::Stroke& s : d.strokes)
            if (s.colour == c) {
                for (const auto& part : s.parts) EXPECT_LT(part.size(), 2u) << "a line in " << std::hex << c;
            }
}

TEST_F(PowerGraphTest, TwoCurvesShareTheScaleThroughTheTorqueFactor) {
    SetBins(1, 11, 100, 100, 50);
    SetBins(2, 11, 100, 120, 80);
    SetBins(3, 11, 100, 120, 80);                 // identical to curve 2, drawn with the next offset
    pf::SetControlState(forms::showCurve2Check, 1);
    pf::SetControlState(forms::showCurve3Check, 1);
    const Drawing d = Draw();
    EXPECT_EQ(power::powerMaxRpm, 5000);

    // f = 80 / 120: the top label of each side, 10 ticks of 35 above the zero line.
    const double t = 340.0 / 35.0;
    EXPECT_NE(powertest::FindBox(d, pf::FormatFixed(80 * 10 / t, 1)), nullptr);   // "82.4"
    const Strings torque = powertest::BoxTexts(d, 60, 40, pf::AL_LEFT);
    ASSERT_FALSE(torque.empty());
    EXPECT_EQ(torque[9], pf::FormatFixed(120 * 10 / t, 1));                         // "123.5"

    // Curve 2's torque peak lies at the height of 80 kW (the top); curve 1's 100 Nm at 66.7 kW.
    const powertest::Stroke c1 = CurveStroke(d, power::curveColour1, "VecStrokeDashed");
    const powertest::Stroke c2 = CurveStroke(d, power::curveColour2, "VecStrokeDashed");
    const powertest::Stroke c3 = CurveStroke(d, power::curveColour3, "VecStrokeDashed");
    ASSERT_EQ(c2.parts.size(), 1u);
    EXPECT_NEAR(c2.parts[0][1].y, 40, 1e-3);
    EXPECT_NEAR(c1.parts[0][1].y, 40 + 340 * (80 - 100 * 80.0 / 120) / 80, 1e-3);
    // Bin 10 (500 rpm, empty) starts each line at the left edge; bins 11..100 follow, 50 rpm apart.
    ASSERT_EQ(c2.parts[0].size(), 91u);
    EXPECT_NEAR(c2.parts[0][0].x, 50, 1e-9);
    EXPECT_NEAR(c2.parts[0][1].x, 50 + 660 * 550.0 / 5000, 1e-3);
    EXPECT_NEAR(c2.parts[0][90].x, 50 + 660 * 5000.0 / 5000, 1e-3);
    // Dash offsets 1, 2, 3; curve 3 stroked after curve 2, torque after power.
    EXPECT_EQ(c1.args[3], 1);
    EXPECT_EQ(c2.args[3], 2);
    EXPECT_EQ(c3.args[3], 3);
    int order = 0, powerOf2 = -1, torqueOf2 = -1, torqueOf3 = -1;
    for (const powertest::Stroke& s : d.strokes) {
        if (s.colour == power::curveColour2 && s.kind == "VecStroke") powerOf2 = order;
        if (s.colour == power::curveColour2 && s.kind == "VecStrokeDashed") torqueOf2 = order;
        if (s.colour == power::curveColour3 && s.kind == "VecStrokeDashed") torqueOf3 = order;
        ++order;
    }
    EXPECT_LT(powerOf2, torqueOf2);
    EXPECT_LT(torqueOf2, torqueOf3);

    // A curve that is not shown still widens the scales.
    pf::SetControlState(forms::showCurve2Check, 0);
    pf::SetControlState(forms::showCurve3Check, 0);
    const Drawing hidden = Draw();
    EXPECT_NE(powertest::FindBox(hidden, pf::FormatFixed(80 * 10 / t, 1)), nullptr);
    EXPECT_TRUE(powertest::StrokesOf(hidden, power::curveColour2, "VecStroke").empty());
}

TEST_F(PowerGraphTest, NegativeRawSampleSetsTheTorqueFactorFromTheMinimum) {
    // Samples: 40 kW / 80 Nm at 3000 rpm, -4 kW / -30 Nm at 2000 rpm.
    power::powerRunSamples[2][1] = 3000; power::powerRunSamples[4][1] = 80; power::powerRunSamples[5][1] = 40;
    power::powerRunSamples[2][2] = 2000; power::powerRunSamples[4][2] = -30; power::powerRunSamples[5][2] = -4;
    pf::SetControlState(forms::showRawValuesCheck, 1);
    const power::PowerGraphScales s = power::ComputePowerGraphScales(true, app::powerRunMinRpm);
    EXPECT_FLOAT_EQ(s.f, -4.0f / -30.0f);
    const Drawing d = Draw();

    // The -30 Nm sample lies at the bottom, beside -4 kW; the lowest labels read -4.5 kW, -34.0 Nm.
    const powertest::Stroke raw = CurveStroke(d, kBlack, "VecStrokeDashed");
    ASSERT_EQ(raw.parts.size(), 1u);
    ASSERT_EQ(raw.parts[0].size(), 701u);             // from the zero line through all 700 columns
    EXPECT_NEAR(raw.parts[0][2].y, 40 + 340, 1e-3);
    const double tLow = 340.0 * 4 / 44 / 35;
    EXPECT_NE(powertest::FindBox(d, pf::FormatFixed(-4 / tLow, 1)), nullptr);
    EXPECT_NE(powertest::FindBox(d, pf::FormatFixed(-4 / s.f / tLow, 1)), nullptr);
    // After the last sample the line returns to the left edge.
    EXPECT_NEAR(raw.parts[0][3].x, 50, 1e-9);

    // Without the raw values the zero line is the bottom again.
    pf::SetControlState(forms::showRawValuesCheck, 0);
    const power::PowerGraphScales plain = power::ComputePowerGraphScales(false, app::powerRunMinRpm);
    EXPECT_EQ(plain.pMin, 0);
    EXPECT_FLOAT_EQ(plain.f, 40.0f / 80.0f);
}

TEST_F(PowerGraphTest, TorqueFactorStaysPositiveWhenOnlyTheTorqueIsNegative) {
    // A loaded run may carry -20 Nm beside 0 kW: Pmin / Mmin would be 0 and the torque labels infinite.
    power::powerRunSamples[2][1] = 3000; power::powerRunSamples[4][1] = -20; power::powerRunSamples[5][1] = 0;
    const power::PowerGraphScales s = power::ComputePowerGraphScales(true, app::powerRunMinRpm);
    EXPECT_FLOAT_EQ(s.f, 1.0f);
    pf::SetControlState(forms::showRawValuesCheck, 1);
    const Drawing d = Draw();
    for (const powertest::TextBox& b : d.boxes) EXPECT_EQ(b.text.find("Infinity"), std::string::npos) << b.text;
}

TEST_F(PowerGraphTest, NonFiniteValuesStayOutOfScalesAndBreakTheLines) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    SetBins(1, 11, 60, 40, 20);
    power::powerCurves[1][3][30] = nan;            // power line breaks at bin 30
    power::powerCurves[1][2][31] = inf;            // torque line breaks at bin 31
    power::powerCurves[1][1][40] = inf;            // a bin at no speed: both lines break there,
    power::powerCurves[1][2][40] = 500;            // and its values count for no scale
    power::powerCurves[2][1][20] = 1000;
    power::powerCurves[2][3][20] = -inf;
    power::powerRunSamples[2][1] = 2000; power::powerRunSamples[4][1] = nan; power::powerRunSamples[5][1] = inf;
    pf::SetControlState(forms::showRawValuesCheck, 1);

    const power::PowerGraphScales s = power::ComputePowerGraphScales(true, app::powerRunMinRpm);
    EXPECT_EQ(s.maxRpm, 3000);
    EXPECT_FLOAT_EQ(s.pMax, 20);
    EXPECT_FLOAT_EQ(s.mMax, 40);
    EXPECT_FLOAT_EQ(s.pMin, 0);

    const Drawing d = Draw();
    const powertest::Stroke powerLine = CurveStroke(d, power::curveColour1, "VecStroke");
    const powertest::Stroke torqueLine = CurveStroke(d, power::curveColour1, "VecStrokeDashed");
    EXPECT_EQ(powerLine.parts.size(), 3u);         // ..29 | 31..39 | 41..
    EXPECT_EQ(torqueLine.parts.size(), 3u);        // ..30 | 32..39 | 41..
    for (const powertest::Stroke& stroke : d.strokes)
        for (const auto& part : stroke.parts)
            for (const powertest::Point& p : part) {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
                EXPECT_LE(std::fabs(p.x) + std::fabs(p.y), 2.0e6);
            }
}

TEST_F(PowerGraphTest, HugeFileSpeedsAreClampedBeforeRounding) {
    power::powerRunSamples[2][1] = 1.0e30f;        // a damaged file: far beyond any rpm
    power::powerRunSamples[5][1] = 5.0e30f;
    pf::SetControlState(forms::showRawValuesCheck, 1);
    const Drawing d = Draw();
    EXPECT_EQ(power::powerMaxRpm, std::numeric_limits<int32_t>::max());
    for (const powertest::Stroke& stroke : d.strokes)
        for (const auto& part : stroke.parts)
            for (const powertest::Point& p : part) EXPECT_LE(std::fabs(p.x) + std::fabs(p.y), 2.0e6);
}

TEST_F(PowerGraphTest, CursorValues) {
    for (int k = 1; k <= 320; ++k) {
        for (int c = 1; c <= 3; ++c) power::powerCurves[c][1][k] = 50.0f * k;
        power::powerCurves[1][3][k] = float(k);            // 1 kW per bin
        power::powerCurves[1][2][k] = 2.0f * k;
        power::powerCurves[2][3][k] = 100.0f - float(k) / 4;
        power::powerCurves[3][2][k] = k == 320 ? 7.0f : 0.0f;
    }
    power::powerRunSamples[2][1] = 20000;                  // axis beyond bin 320
    struct Case {
        int32_t cursor;
        const char* rpm;
        const char* p1; const char* m1; const char* p2; const char* m3;
    };
    const Case cases[] = {
        {2525, "2525", "50.5", "101.0", "87.4", "0.0"},     // mean of bins 50 and 51
        {450, "450", "0.0", "0.0", "0.0", "0.0"},           // at or below the minimum: zeros
        {17000, "17000", "320.0", "640.0", "20.0", "7.0"},  // past bin 320: bin 320
        {30000, "20000", "320.0", "640.0", "20.0", "7.0"},  // beyond the axis end: the end
    };
    for (const Case& c : cases) {
        power::powerGraphCursorRpm = c.cursor;
        const Drawing d = Draw();
        EXPECT_EQ(pf::ControlText(forms::cursorRpmText), c.rpm) << c.cursor;
        EXPECT_EQ(pf::ControlText(forms::curve1PowerText), c.p1) << c.cursor;
        EXPECT_EQ(pf::ControlText(forms::curve1TorqueText), c.m1) << c.cursor;
        EXPECT_EQ(pf::ControlText(forms::curve2PowerText), c.p2) << c.cursor;
        EXPECT_EQ(pf::ControlText(forms::curve3TorqueText), c.m3) << c.cursor;
        const powertest::Stroke line = CurveStroke(d, kRed, "VecStroke");
        ASSERT_EQ(line.parts.size(), 1u);
        EXPECT_NEAR(line.parts[0][0].x, 50 + 660.0 * power::powerGraphCursorRpm / 20000, 1e-3) << c.cursor;
        EXPECT_EQ(line.parts[0][0].y, 40 - 15);
        EXPECT_EQ(line.parts[0][1].y, 40 + 340);
    }

    // Cursor 0: no line, and the value texts keep what they showed.
    power::powerGraphCursorRpm = -5;
    const Drawing none = Draw();
    EXPECT_EQ(power::powerGraphCursorRpm, 0);
    EXPECT_EQ(pf::ControlText(forms::cursorRpmText), "0");
    EXPECT_EQ(pf::ControlText(forms::curve1PowerText), "320.0");
    EXPECT_TRUE(powertest::StrokesOf(none, kRed, "VecStroke").empty());
}

TEST_F(PowerGraphTest, NegativeValuesRoundingToZeroKeepTheirSign) {
    power::powerCurves[1][1][20] = 1000; power::powerCurves[1][1][21] = 1050;
    power::powerCurves[1][3][20] = -0.02f; power::powerCurves[1][3][21] = -0.02f;
    power::powerGraphCursorRpm = 1000;
    Draw();
    EXPECT_EQ(pf::ControlText(forms::curve1PowerText), "-0.0");
    EXPECT_EQ(pf::ControlText(forms::curve1TorqueText), "0.0");
}

TEST_F(PowerGraphTest, RpmViewDrawsNothingAndChangesNothing) {
    SetBins(1, 11, 100, 100, 50);
    power::powerMaxRpm = 4321;
    power::powerGraphCursorRpm = 99999;
    pf::SetControlText(forms::cursorRpmText, "x");
    pf::SetControlState(forms::showRpmOption, 1);
    pf::SetControlState(forms::showMeasurementOption, 0);
    const Drawing d = Draw();
    EXPECT_TRUE(d.lines.empty());
    EXPECT_EQ(power::powerMaxRpm, 4321);
    EXPECT_EQ(power::powerGraphCursorRpm, 99999);
    EXPECT_EQ(pf::ControlText(forms::cursorRpmText), "x");
}

}  // namespace
