// Diagnostic figures: gap check, poll frequency, clock rate, injection and charge shares,
// acceleration-correction angle, including the zero divisors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "link/diag_poll.h"

TEST(DiagFigures, GapCheck) {
    struct Case { int rpm, gap, tooth, gaps; const char* text; bool passed; } cases[] = {
        {3000, 2000, 1000, 1, "1.00 Ok", true},
        {3000, 2400, 1000, 1, "1.40", false},
        {3000, 2290, 1000, 1, "1.29 Ok", true},
        {3000, 2310, 1000, 1, "1.31", false},
        {3000, 1690, 1000, 1, "0.69", false},
        {3000, 2300, 1000, 1, "1.30", false},      // the bounds themselves fail
        {3000, 1700, 1000, 1, "0.70", false},
        {3000, 2700, 1000, 2, "1.70", false},
        {3000, 3300, 1000, 2, "2.30", false},
        {3000, 2710, 1000, 2, "1.71 Ok", true},
        {3000, 3000, 1000, 2, "2.00 Ok", true},
        {3000, 1000, 1000, 1, "0.00", false},
        {3000, 0, 1000, 1, "-1.00", false},
        {0, 2000, 1000, 1, "--", false},           // engine stands
        {3000, 2000, 0, 1, "--", false},           // no tooth time: no ratio
        {3000, 0, 0, 1, "--", false},
    };
    for (const auto& c : cases) {
        pf::Text text;
        bool passed = orvlink::GapCheck(c.rpm, c.gap, c.tooth, c.gaps, &text);
        EXPECT_EQ(text, c.text) << c.gap << "/" << c.tooth;
        EXPECT_EQ(passed, c.passed) << c.gap << "/" << c.tooth;
    }
}

TEST(DiagFigures, PollFrequency) {
    struct Case { int64_t now, previous; double hz; } cases[] = {
        {110000, 100000, 10.0},     // 100 ms between answers
        {100000, 100000, 0.0},      // no new answer: 0, not a division by zero
        {100, 0, 1000.0},
        {0, 10000, -10.0},          // the controller restarted: time went back
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(orvlink::PollFrequencyHz(c.now, c.previous), c.hz) << c.now;
}

TEST(DiagFigures, ClockRate) {
    struct Case { int64_t pcMs, device10us; bool negative; bool ok; double rate; } cases[] = {
        {1000, 100000, false, true, 0.0},       // both clocks ran 1 s
        {1010, 100000, false, true, 1.0},       // PC 1 % faster
        {1010, 100000, true, true, -1.0},       // sign follows the drift
        {990, 100000, false, true, -1.0},
        {1000, 0, false, false, 0.0},           // device time did not move: no figure
        {0, 0, true, false, 0.0},
    };
    for (const auto& c : cases) {
        double rate = 12345.0;
        EXPECT_EQ(orvlink::ClockRatePercent(c.pcMs, c.device10us, c.negative, &rate), c.ok) << c.pcMs;
        if (c.ok) EXPECT_NEAR(rate, c.rate, 1e-9) << c.pcMs;
        else EXPECT_EQ(rate, 12345.0) << "rate untouched";
    }
}

TEST(DiagFigures, InjectionShare) {
    struct Case { int time, rpm, quick; double share; } cases[] = {
        {5000, 6000, 10, 50.0},     // one revolution lasts 10000 µs
        {1000, 0, 10, 1000.0 / 300000.0 * 100.0},   // 0 rpm: 200 rpm from the quick-start speed
        {1000, 0, 0, 0.0},          // no speed at all: 0
        {0, 6000, 0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(orvlink::InjectionSharePercent(c.time, c.rpm, c.quick), c.share, 1e-9);
    EXPECT_EQ(orvlink::RoundedText(orvlink::InjectionSharePercent(5000, 6000, 10)), "50");
}

TEST(DiagFigures, ChargeTimeAndShare) {
    // 36 °KW at 6000 rpm: 36 / 360 x 60 / 6001 x 1e6 = 999.83 µs, shown 1000; 2000 µs configured -> 50 %.
    float t = orvlink::ChargeTimeUs(36, 6000, 10);
    EXPECT_NEAR(t, 999.833f, 0.01f);
    EXPECT_EQ(orvlink::RoundedText(t), "1000");
    double share = 0;
    ASSERT_TRUE(orvlink::ChargeSharePercent(t, 8, &share));
    EXPECT_EQ(orvlink::RoundedText(share), "50");

    // 0 rpm with quick-start 10: 201 rpm.
    EXPECT_NEAR(orvlink::ChargeTimeUs(36, 0, 10), 36.0 / 360.0 * 60.0 / 201.0 * 1e6, 0.1);
    // Below the quick-start speed the quick-start speed counts; above it the live speed.
    EXPECT_FLOAT_EQ(orvlink::ChargeTimeUs(36, 150, 10), orvlink::ChargeTimeUs(36, 200, 10));
    // No speed at all: still finite (1 rpm).
    EXPECT_TRUE(std::isfinite(orvlink::ChargeTimeUs(36, 0, 0)));

    // Coil charge time 0 (outside its range): no share.
    share = 7;
    EXPECT_FALSE(orvlink::ChargeSharePercent(t, 0, &share));
    EXPECT_EQ(share, 7);
}

TEST(DiagFigures, AccelerationAngle) {
    struct Case { int raw, rpm; const char* text; } cases[] = {
        {0xFFF6, 7500, "-4"},       // signed -10: -10 / 1000 x 360 = -3.6
        {10, 7500, "4"},
        {0x8000, 7500, "-11796"},   // -32768 / 1000 x 360 = -11796.48
        {0x7FFF, 7500, "11796"},
        {0xFFF6, 0, "0"},           // engine stands: 0
    };
    for (const auto& c : cases) EXPECT_EQ(orvlink::RoundedText(orvlink::AccelCorrectionAngle(c.raw, c.rpm)), c.text) << c.raw;
    EXPECT_NEAR(orvlink::AccelCorrectionAngle(0xFFF6, 7500), -3.6, 1e-9);
}

TEST(DiagFigures, RoundedText) {
    struct Case { double v; const char* text; } cases[] = {
        {2.5, "2"}, {3.5, "4"}, {-2.5, "-2"}, {999.8, "1000"}, {0.0, "0"},
        {std::numeric_limits<double>::infinity(), "--"},
        {-std::numeric_limits<double>::infinity(), "--"},
        {std::numeric_limits<double>::quiet_NaN(), "--"},
    };
    for (const auto& c : cases) EXPECT_EQ(orvlink::RoundedText(c.v), c.text) << c.v;
}
