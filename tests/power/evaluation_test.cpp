// Power-run evaluation without a window: roller and road runs, the corrections, the binning
// and trimming of curve 1, and the samples whose values cannot be finite.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "power/power_eval.h"

namespace {

using namespace power;

constexpr double PI = 3.14159265358979;

constexpr PowerEvaluationOptions ROLLER = {MEASURING_ROTATIONAL, false, false, false};
constexpr PowerEvaluationOptions ROAD = {MEASURING_LINEAR, false, false, false};

class EvaluationTest : public ::testing::Test {
protected:
    float samples[6][POWER_RUN_MAX_SAMPLES + 1];
    float curves[4][4][POWER_CURVE_BINS + 1];
    PowerRunParameters params = POWER_RUN_DEFAULTS;

    void SetUp() override {
        std::memset(samples, 0, sizeof samples);
        std::memset(curves, 0, sizeof curves);
    }
    // Samples 1.. at the given times [ms] and speeds [rpm].
    void Run(std::initializer_list<std::pair<float, float>> points) {
        int i = 0;
        for (const auto& [t, n] : points) {
            ++i;
            samples[1][i] = t;
            samples[2][i] = n;
        }
    }
    // Speeds rising by `step` rpm every `dtMs` from `from` to `to` inclusive.
    void Ramp(float from, float to, float step, float dtMs) {
        int i = 1;
        for (float n = from; n <= to; n += step, ++i) {
            samples[1][i] = (i - 1) * dtMs;
            samples[2][i] = n;
        }
    }
    int32_t Evaluate(const PowerEvaluationOptions& o) { return EvaluateRun(samples, curves[1], params, o); }
    float Rpm(int k) const { return curves[1][1][k]; }
    float Torque(int k) const { return curves[1][2][k]; }
    float Power(int k) const { return curves[1][3][k]; }
};

// Ratio 0.5 and roller twice the wheel: the roller formulas as stored files were computed
// them. v = n / 240 rev/s rises 100/240 per 0.1 s, so the roller torque is 12 x 2 pi x 4.1667
// = 100 pi, the stored torque 100 pi / 0.5 / 60 x 120 = 400 pi, and the power
// v x 100 pi x 2 pi x 0.5 / 1000 = n pi² / 2400 (not torque times crank speed).
TEST_F(EvaluationTest, ConstantTorqueOnARollerBenchWithRatioNotOne) {
    params.wheelCrankRatio = 0.5f;
    params.wheelCircumferenceCm = 60;
    params.rollerCircumferenceCm = 120;
    params.flywheelInertiaKgm2 = 12;
    Ramp(2000, 8000, 100, 100);
    EXPECT_EQ(Evaluate(ROLLER), 8000);

    EXPECT_NEAR(samples[3][31], 5000.0 / 240, 1e-4);
    EXPECT_EQ(samples[4][1], 0.0f) << "the first sample has no predecessor in time";
    EXPECT_NEAR(samples[4][31], 400 * PI, 0.01);
    EXPECT_NEAR(samples[5][31], 5000 * PI * PI / 2400, 1e-3);

    struct Bin { int k; float rpm; double torque; double power; };
    const Bin bins[] = {
        {1, 50, 0, 0},                                 // crossed only by the zero sample 0 to sample 1
        {40, 2000, 0, 0},
        {41, 2050, 200 * PI, 2100 * PI * PI / 4800},   // halfway between sample 1 (torque, power 0) and 2
        {42, 2100, 400 * PI, 2100 * PI * PI / 2400},
        {120, 6000, 400 * PI, 6000 * PI * PI / 2400},
        {159, 7950, 400 * PI, 7950 * PI * PI / 2400},
        {160, 0, 0, 0},                                // highest bin with torque: trimmed
        {161, 0, 0, 0},
        {320, 0, 0, 0},
    };
    for (const Bin& b : bins) {
        EXPECT_EQ(Rpm(b.k), b.rpm) << "bin " << b.k;
        EXPECT_NEAR(Torque(b.k), b.torque, 0.02) << "bin " << b.k;
        EXPECT_NEAR(Power(b.k), b.power, 2e-3) << "bin " << b.k;
    }
}

// Acceleration rising to its peak at 4000 rpm and falling again (J 15, ratio 1, equal
// circumferences): torque and power peak in bin 80 with the figures of the formulas.
TEST_F(EvaluationTest, RunWithAPowerPeak) {
    Run({{0, 3000}, {100, 3100}, {200, 3300}, {300, 3600}, {400, 4000}, {500, 4300}, {600, 4500}, {700, 4600}});
    EXPECT_EQ(Evaluate(ROLLER), 4600);
    int peak = 1;
    for (int k = 1; k <= POWER_CURVE_BINS; ++k)
        if (Power(k) > Power(peak)) peak = k;
    EXPECT_EQ(peak, 80);
    struct Bin { int k; double torque; double power; };
    const Bin bins[] = {{61, 785.398, 254.965}, {70, 4188.790, 1546.238}, {75, 5301.438, 2097.291},
                        {80, 6283.185, 2631.895}, {85, 4974.188, 2206.953}};
    for (const Bin& b : bins) {
        EXPECT_NEAR(Torque(b.k), b.torque, 0.01) << "bin " << b.k;
        EXPECT_NEAR(Power(b.k), b.power, 0.005) << "bin " << b.k;
    }
    EXPECT_EQ(Rpm(92), 0.0f) << "4600 rpm is the highest bin with torque";
    EXPECT_EQ(Rpm(91), 4550.0f);
}

// Road: 1000 kg accelerating at 1 m/s² (v = n / 300 m/s with ratio 0.1 and a 200 cm wheel)
// needs v kW; the air drag rho/2 x A x cw x v³ is added; torque x crank speed = power.
TEST_F(EvaluationTest, RoadRunAddsAirDragAndGivesCrankTorque) {
    params.wheelCrankRatio = 0.1f;
    params.wheelCircumferenceCm = 200;
    Ramp(3000, 6000, 60, 200);
    EXPECT_EQ(Evaluate(ROAD), 6000);
    EXPECT_NEAR(samples[3][51], 20.0, 1e-4);
    EXPECT_NEAR(samples[5][51], 20 + 1.293 / 2 * 2.5 * 0.35 * 8000 / 1000, 1e-3);
    EXPECT_EQ(samples[5][1], 0.0f);
    EXPECT_NEAR(Power(100), 19.28559, 1e-3);
    EXPECT_NEAR(Torque(100), 36.83276, 1e-3);
    for (int k : {66, 72, 102, 114})  // bins at sample speeds
        EXPECT_NEAR(double(Torque(k)) * 2 * PI * Rpm(k) / 60 / 1000, Power(k), 1e-3) << "bin " << k;
    EXPECT_EQ(Rpm(120), 0.0f);
}

// Factors and densities of both corrections, figures computed from the formulas in double.
TEST_F(EvaluationTest, CorrectionFactorsAndAirDensity) {
    struct Case { int t, p, phi; double ewg, din, rho; };
    const Case cases[] = {
        {25, 1013, 50, 0.991651, 1.024741, 1.183600},
        {20, 1013, 0, 0.963286, 1.000256, 1.203788},
        {-20, 950, 80, 0.953979, 0.992196, 1.307302},
        {80, 1100, 99, 1.892552, 1.755989, 1.085085},
        {35, 700, 60, 1.640893, 1.559129, 0.791346},
        {-25, 1050, 0, 0.834899, 0.887858, 1.474027},
    };
    for (const Case& c : cases) {
        params.ambientTemperatureC = c.t;
        params.airPressureHpa = c.p;
        params.relativeHumidityPercent = c.phi;
        const std::string name = std::to_string(c.t) + " °C " + std::to_string(c.p) + " hPa " + std::to_string(c.phi) + " %";
        PowerCorrection ewg = ComputePowerCorrection(params, {MEASURING_ROTATIONAL, true, false, false});
        PowerCorrection din = ComputePowerCorrection(params, {MEASURING_ROTATIONAL, false, true, false});
        PowerCorrection both = ComputePowerCorrection(params, {MEASURING_ROTATIONAL, true, true, false});
        PowerCorrection none = ComputePowerCorrection(params, ROLLER);
        EXPECT_NEAR(ewg.factor, c.ewg, 2e-5) << name;
        EXPECT_NEAR(din.factor, c.din, 2e-5) << name;
        EXPECT_EQ(both.factor, din.factor) << name << ": DIN 70200 counts when both are on";
        EXPECT_NEAR(ewg.airDensity, c.rho, 2e-5) << name;
        EXPECT_EQ(din.airDensity, ewg.airDensity) << name;
        EXPECT_EQ(none.factor, 1.0f) << name;
        EXPECT_EQ(none.airDensity, 1.293f) << name;
    }
}

// The factor scales torque and power of both branches; with a correction the road's drag uses
// the density of the measured pressure.
TEST_F(EvaluationTest, CorrectionScalesTheCurves) {
    Ramp(2000, 8000, 100, 100);
    params.ambientTemperatureC = 35;
    params.airPressureHpa = 700;
    params.relativeHumidityPercent = 60;
    for (PowerEvaluationOptions o : {ROLLER, ROAD}) {
        Evaluate(o);
        const float torque = Torque(100), power = Power(100), v = samples[3][31], uncorrected31 = samples[5][31];
        o.dinCorrection = true;
        Evaluate(o);
        const PowerCorrection c = ComputePowerCorrection(params, o);
        if (o.measuringSystem == MEASURING_ROTATIONAL) {
            EXPECT_NEAR(Torque(100), torque * c.factor, 0.01);
            EXPECT_NEAR(Power(100), power * c.factor, 0.01);
        } else {
            // Only the acceleration power is corrected; the drag uses the measured pressure's density.
            const double drag = 2.5 * 0.35 * double(v) * v * v / 1000 / 2;
            EXPECT_NEAR(samples[5][31] - c.airDensity * drag, (uncorrected31 - 1.293 * drag) * c.factor, 1e-3);
        }
    }
}

// Divisors of zero and non-finite factors give samples of 0 speed, torque and power and an
// empty curve, never NaN or infinity.
TEST_F(EvaluationTest, NonFiniteIntermediatesGiveZeroSamples) {
    struct Case { const char* name; PowerEvaluationOptions o; void (*set)(PowerRunParameters&); };
    const Case cases[] = {
        {"roller circumference 0", ROLLER, [](PowerRunParameters& p) { p.rollerCircumferenceCm = 0; }},
        {"EWG, pressure 0", {MEASURING_ROTATIONAL, true, false, false}, [](PowerRunParameters& p) { p.airPressureHpa = 0; }},
        {"DIN, pressure 0, road", {MEASURING_LINEAR, false, true, false}, [](PowerRunParameters& p) { p.airPressureHpa = 0; }},
        {"DIN, dry pressure below 0", {MEASURING_ROTATIONAL, false, true, false},
         [](PowerRunParameters& p) { p.ambientTemperatureC = 80; p.airPressureHpa = 400; p.relativeHumidityPercent = 99; }},
        {"EWG, absolute temperature below 0", {MEASURING_LINEAR, true, false, false},
         [](PowerRunParameters& p) { p.ambientTemperatureC = -300; }},
        {"ratio NaN", ROAD, [](PowerRunParameters& p) { p.wheelCrankRatio = NAN; }},
    };
    for (const Case& c : cases) {
        SetUp();
        params = POWER_RUN_DEFAULTS;
        c.set(params);
        Ramp(2000, 8000, 100, 100);
        Evaluate(c.o);
        for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i)
            for (int row = 3; row <= 5; ++row) ASSERT_EQ(samples[row][i], 0.0f) << c.name << ", sample " << i;
        for (int k = 1; k <= POWER_CURVE_BINS; ++k)
            for (int row = 1; row <= 3; ++row) ASSERT_EQ(curves[1][row][k], 0.0f) << c.name << ", bin " << k;
    }
}

// A loaded road run may repeat a time: that sample's power is 0, not infinite, and the
// samples around it keep their values.
TEST_F(EvaluationTest, RepeatedTimeInARoadRunGivesPowerZero) {
    Run({{0, 3000}, {100, 3100}, {100, 3200}, {200, 3300}, {300, 3400}});
    Evaluate(ROAD);
    EXPECT_EQ(samples[5][3], 0.0f);
    EXPECT_EQ(samples[4][3], 0.0f);
    EXPECT_GT(samples[3][3], 0.0f) << "the speed stays";
    EXPECT_GT(samples[5][2], 0.0f);
    const double v3 = samples[3][3], v4 = samples[3][4];
    EXPECT_NEAR(samples[5][4], 1000 * (v4 - v3) / 0.1 * v4 / 1000 + 1.293 / 2 * 2.5 * 0.35 * v4 * v4 * v4 / 1000, 0.01)
        << "the next sample accelerates from the kept speed";
    for (int k = 1; k <= POWER_CURVE_BINS; ++k) EXPECT_TRUE(std::isfinite(Torque(k)) && std::isfinite(Power(k))) << k;
    // The roller branch sets the torque of the same sample to 0.
    Evaluate(ROLLER);
    EXPECT_EQ(samples[4][3], 0.0f);
    EXPECT_EQ(samples[5][3], 0.0f);
}

TEST_F(EvaluationTest, BinningEdges) {
    // All zero: only bin 1 is visited, and the trimming leaves nothing.
    EXPECT_EQ(Evaluate(ROLLER), 0);
    for (int k = 1; k <= POWER_CURVE_BINS; ++k) ASSERT_EQ(Rpm(k), 0.0f) << k;

    // Speeds at and above 16000 rpm bin only up to bin 320.
    for (float top : {16000.0f, 20000.0f, 3.0e9f}) {
        SetUp();
        Run({{0, 15800}, {100, 15900}, {200, top}, {300, top + 100}});
        curves[2][1][0] = 1234;  // the element after bin 320 of curve 1 in memory
        Evaluate(ROLLER);
        EXPECT_EQ(curves[2][1][0], 1234) << top;
        EXPECT_EQ(Rpm(320), 0.0f) << top << ": the highest bin with torque is trimmed";
        EXPECT_EQ(Rpm(319), 15950.0f) << top;
        EXPECT_GT(Torque(319), 0.0f) << top;
    }

    // Rising, falling back below 5000 rpm and rising again: bin 100 holds the sum of both rising
    // crossings, and with drag values also the falling one (the magnitude of a negative torque).
    // q is the torque of a 100-rpm step in 0.1 s; the samples' torques are 0, q, 2q, q, -3q, -q, 3q.
    SetUp();
    Run({{0, 4800}, {100, 4900}, {200, 5100}, {300, 5200}, {400, 4900}, {500, 4800}, {600, 5100}, {700, 5300}});
    Evaluate(ROLLER);
    const double q = 15 * 2 * PI * (100.0 / 60) / 0.1;
    EXPECT_NEAR(Torque(100), 1.5 * q + 5 * q / 3, 0.05);
    PowerEvaluationOptions withDrag = ROLLER;
    withDrag.addDragValues = true;
    Evaluate(withDrag);
    EXPECT_NEAR(Torque(100), 1.5 * q + 5 * q / 3 + 5 * q / 3, 0.05);

    // A speed that drops to 0 mid-run crosses nothing; the next sample crosses every bin up to
    // its own speed, interpolated from the zero-speed sample.
    SetUp();
    Run({{0, 3000}, {100, 3100}, {200, 0}, {300, 3300}, {400, 3400}});
    Evaluate(ROLLER);
    for (int k : {10, 40, 66}) {
        const double r = 50.0 * k;
        EXPECT_NEAR(Torque(k), std::fabs(samples[4][3] + (samples[4][4] - samples[4][3]) / 3300 * r), 0.05) << k;
    }
}

}  // namespace
