// Rpm-time graph on the 765 x 430 window canvas: start-up scales, segment colours of known
// runs, the axis top against the limiter, the zero span, non-finite samples, the other view.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/leistungsvergleich.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "power/power.h"
#include "power/power_graph.h"
#include "tests/power/graph_journal.h"
#include "tests/power/power_fixture.h"

namespace {

using powertest::Drawing;
using Strings = std::vector<std::string>;

constexpr pf::Colour kGreen = pf::Rgba(50, 200, 50, 255), kRed = pf::Rgba(255, 0, 0, 255);

class RpmTimeGraphTest : public ::testing::Test {
protected:
    void SetUp() override {
        powertest::StartPowerWindow();
        orvlink::limiterRpm = 10;
        pf::SetControlState(forms::showRpmOption, 1);
        pf::SetControlState(forms::showMeasurementOption, 0);
    }

    // A recorded run: sample s at 100 ms x (s - 1) with the given speeds, zeros after it.
    static void SetRun(const std::vector<float>& rpm) {
        for (int s = 1; s <= power::POWER_RUN_MAX_SAMPLES; ++s) {
            const bool taken = s <= int(rpm.size());
            power::powerRunSamples[1][s] = taken ? 100.0f * float(s - 1) : 0.0f;
            power::powerRunSamples[2][s] = taken ? rpm[size_t(s - 1)] : 0.0f;
        }
    }

    static Drawing Draw() {
        pf::TestStartJournal();
        power::DrawRpmTimeGraph();
        return powertest::ReadDrawing(pf::CanvasTarget(forms::powerGraphCanvas));
    }

    // The width-3 segments in order: their colour.
    static std::vector<pf::Colour> SegmentColours(const Drawing& d) {
        std::vector<pf::Colour> out;
        for (const powertest::Stroke& s : d.strokes)
            if (s.kind == "VecStroke" && !s.args.empty() && s.args[0] == 3) out.push_back(s.colour);
        return out;
    }
};

TEST_F(RpmTimeGraphTest, StartUpScales) {
    const Drawing d = Draw();
    EXPECT_EQ(power::rpmGraphTopRpm, 1000);
    EXPECT_EQ(power::rpmGraphBottomRpm, 0);
    EXPECT_EQ(power::rpmGraphSpanRpm, 1000);
    EXPECT_EQ(powertest::BoxTexts(d, 0, 40, pf::AL_RIGHT),
              (Strings{"0", "88", "176", "265", "353", "441", "529", "618", "706", "794", "882"}));
    EXPECT_EQ(powertest::FindBox(d, "0")->y, 390 - 7);
    EXPECT_EQ(powertest::FindBox(d, "882")->y, 90 - 7);

    Strings time;
    std::vector<double> xs;
    for (const powertest::TextBox& b : d.boxes)
        if (b.w == 40 && b.h == 16 && b.y == 390 + 50) {
            time.push_back(b.text);
            xs.push_back(b.x + 6);
        }
    EXPECT_EQ(time, (Strings{"0", "4", "9", "13", "18", "22", "27", "31", "36", "40", "44", "49", "53"}));
    EXPECT_EQ(xs.front(), 50);
    EXPECT_EQ(xs.back(), 650);
    ASSERT_NE(powertest::FindBox(d, "n [Umin]"), nullptr);
    // The title is wider than its 50-pixel box: it stays on one line instead of wrapping
    // "[Umin]" away, so ink lies right of the box's first 20 pixels.
    const QImage image = pf::TestCanvasImage(forms::powerGraphCanvas);
    int ink = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 52; x < 90; ++x) ink += qGray(image.pixel(x, y)) < 100;
    EXPECT_GT(ink, 10);
    EXPECT_EQ(powertest::FindBox(d, "t [s]")->x, 50 + 675 + 10);
    EXPECT_TRUE(SegmentColours(d).empty());
}

TEST_F(RpmTimeGraphTest, SegmentsTurnRedRightAfterTheSpeedTurns) {
    struct Case {
        const char* name;
        std::vector<float> rpm;
        std::vector<pf::Colour> colours;   // segments from sample 1 to 2 on
    };
    const pf::Colour G = kGreen, R = kRed;
    const Case cases[] = {
        {"peak", {2000, 3000, 4000, 3500, 3000}, {G, G, R, G}},
        {"rise, flat, fall", {2000, 3000, 3000, 2000}, {G, G, G}},
        {"dip and rise", {4000, 3000, 3500, 4000}, {R, R, G}},   // sample 0 counts: 0 -> 4000 -> 3000 turns
    };
    for (const Case& c : cases) {
        SetRun(c.rpm);
        const Drawing d = Draw();
        EXPECT_EQ(SegmentColours(d), c.colours) << c.name;
    }

    // Segment geometry: sample 1 (time 0) draws nothing; sample 2 runs from sample 1's point.
    SetRun({2000, 3000});
    const Drawing d = Draw();
    std::vector<powertest::Stroke> segments = powertest::StrokesOf(d, kGreen, "VecStroke");
    ASSERT_EQ(segments.size(), 1u);
    const auto& part = segments[0].parts.at(0);
    EXPECT_NEAR(part[0].x, 50, 1e-9);
    EXPECT_NEAR(part[0].y, 50 + 340 * (3000.0 - 2000) / 3000, 1e-3);
    EXPECT_NEAR(part[1].x, 50 + 675 * 100.0 / 60000, 1e-3);
    EXPECT_NEAR(part[1].y, 50, 1e-3);
}

TEST_F(RpmTimeGraphTest, AxisTopFollowsTheFastestSampleAboveTheLimiter) {
    SetRun({2000, 6400.4f, 5000});
    orvlink::limiterRpm = 60;
    Draw();
    EXPECT_EQ(power::rpmGraphTopRpm, 6400);
    orvlink::limiterRpm = 80;
    Draw();
    EXPECT_EQ(power::rpmGraphTopRpm, 8000);
}

TEST_F(RpmTimeGraphTest, LimiterZeroWithoutSpeedKeepsASpanOfOne) {
    orvlink::limiterRpm = 0;
    SetRun({0, 0});                                 // one segment along the zero line
    const Drawing d = Draw();
    EXPECT_EQ(power::rpmGraphTopRpm, 0);
    EXPECT_EQ(power::rpmGraphSpanRpm, 1);
    for (const std::string& text : powertest::BoxTexts(d, 0, 40, pf::AL_RIGHT)) EXPECT_EQ(text, "0");
    for (const powertest::Stroke& s : d.strokes)
        for (const auto& part : s.parts)
            for (const powertest::Point& p : part) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_EQ(SegmentColours(d).size(), 1u);
}

TEST_F(RpmTimeGraphTest, NonFiniteSamplesDrawNoSegmentAndLeaveTheAxis) {
    SetRun({2000, 3000, 4000, 5000});
    power::powerRunSamples[2][3] = std::numeric_limits<float>::infinity();
    const Drawing d = Draw();
    EXPECT_EQ(power::rpmGraphTopRpm, 5000);
    EXPECT_EQ(SegmentColours(d).size(), 1u);       // only 1 -> 2; both segments at sample 3 are left out
}

TEST_F(RpmTimeGraphTest, MeasurementViewDrawsNothing) {
    SetRun({2000, 9000});
    Draw();
    pf::SetControlState(forms::showRpmOption, 0);
    pf::SetControlState(forms::showMeasurementOption, 1);
    orvlink::limiterRpm = 100;
    const Drawing d = Draw();
    EXPECT_TRUE(d.lines.empty());
    EXPECT_EQ(power::rpmGraphTopRpm, 9000);
}

}  // namespace
