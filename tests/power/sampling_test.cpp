// A power run end to end: the simulated controller ramps the engine speed while its clock
// runs, the live poll samples it, and the evaluation gives the figures of the ramp; the
// device counter's wrap and long uptimes keep the sample times exact.
#include <cmath>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "app/settings.h"
#include "link/link.h"
#include "link/live_poll.h"
#include "power/power.h"
#include "tests/link/link_fixture.h"

namespace {

constexpr double PI = 3.14159265358979;

class PowerSamplingTest : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        power::InitPowerTables();
        power::ResetPowerMeasurement();
    }
    // Polls every 100 ms of controller time from `start` (10 µs units, wrapping at 2^32) with
    // the speed rising by 50 rpm a poll from 2000 rpm; with resolution 1 every second poll
    // samples, so the samples rise by 100 rpm every 200 ms.
    void RecordRamp(uint32_t start, int polls) {
        app::powerRunResolution = 1;
        power::StartPowerRecording();
        for (int p = 0; p < polls; ++p) {
            const uint32_t now = start + uint32_t(p) * 10000u;
            ASSERT_EQ(sim.Command("freeze-time " + std::to_string(now)), "OK");
            ASSERT_EQ(sim.Command("set live rpm=" + std::to_string(2000 + 50 * p)), "OK");
            orvlink::PollLiveData();
            ASSERT_EQ(orvlink::linkStatus, orvlink::LINK_OK) << "poll " << p;
        }
    }
};

TEST_F(PowerSamplingTest, RampFromTheControllerEvaluatesToItsTorqueAndPower) {
    ASSERT_TRUE(Connect());
    const uint32_t starts[] = {100000u, 0xFFFFFFFFu - 150000u, 0x7FFFFFF0u};  // 1 s, across the wrap, ~6 h
    for (uint32_t start : starts) {
        RecordRamp(start, 81);
        ASSERT_EQ(power::powerRunSampleCount, 40) << start;
        for (int i = 1; i <= 40; ++i) {
            // Sample i was taken on poll 2i - 1.
            ASSERT_EQ(power::powerRunSamples[1][i], float((i - 1) * 200)) << start << " sample " << i;
            ASSERT_EQ(power::powerRunSamples[2][i], float(2050 + 100 * (i - 1))) << start << " sample " << i;
        }
        power::EvaluatePowerRun();
        EXPECT_EQ(power::powerMaxRpm, 5950) << start;
        // Roller, defaults (J 15, ratio 1, equal circumferences): dv/dt = 100/60 / 0.2 rev/s²,
        // torque 15 x 2 pi x 8.333 = 250 pi, power n/60 x 250 pi x 2 pi / 1000 = n pi² / 120.
        for (int k : {50, 60, 80, 100, 118}) {
            const double n = 50.0 * k;
            EXPECT_NEAR(power::powerCurves[1][2][k], 250 * PI, 0.05) << start << " bin " << k;
            EXPECT_NEAR(power::powerCurves[1][3][k], n * PI * PI / 120, 0.02) << start << " bin " << k;
        }
        EXPECT_EQ(power::powerCurves[1][1][119], 0.0f) << "the highest bin with torque is trimmed";
    }
}

TEST_F(PowerSamplingTest, ARunStoresAtMost700Samples) {
    ASSERT_TRUE(Connect());
    app::powerRunResolution = 1;
    power::isPowerRecording = 1;
    power::powerRunSampleCount = power::POWER_RUN_MAX_SAMPLES;
    power::powerRunDecimationCounter = 1;
    power::powerRunSamples[1][700] = 123;
    orvlink::PollLiveData();
    EXPECT_EQ(power::powerRunSampleCount, power::POWER_RUN_MAX_SAMPLES);
    EXPECT_EQ(power::powerRunSamples[1][700], 123.0f);
    EXPECT_EQ(power::powerRunDecimationCounter, 0);
}

}  // namespace
