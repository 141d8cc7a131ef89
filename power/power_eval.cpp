// Power-run evaluation. Index:
//   [SECTION] Correction      correction factor and air density
//   [SECTION] Samples         roller and road branches per sample
//   [SECTION] Binning         crossings of the 50-rpm bins, trimming
//   [SECTION] Entry           EvaluateRun, EvaluatePowerRun
#include "power/power_eval.h"

#include <cmath>
#include <limits>

namespace power {

namespace {

constexpr double PI = double(3.1415927f);
constexpr double ZERO_CELSIUS_K = double(273.15f);

// Absolute temperature, formed anew in every expression that uses it.
double AbsoluteTemperature(const PowerRunParameters& p) { return double(p.ambientTemperatureC) + ZERO_CELSIUS_K; }

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

// [SECTION] Correction
PowerCorrection ComputePowerCorrection(const PowerRunParameters& p, const PowerEvaluationOptions& o) {
    PowerCorrection c{1.0f, 1.293f};
    if (!o.ewgCorrection && !o.dinCorrection) return c;
    // Dry-air pressure [hPa]: measured pressure less the water vapour's partial pressure
    // (relative humidity times the saturation pressure).
    const double tk = AbsoluteTemperature(p);
    const float pd = float(double(p.airPressureHpa) -
                           double(p.relativeHumidityPercent) / 100.0 * double(2.408f) * 1e11 *
                               double(std::pow(float(300.0 / tk), 5.0f)) *
                               double(std::exp(float(-double(22.644f) * 300.0 / tk))));
    const float notFinite = std::numeric_limits<float>::quiet_NaN();
    if (o.ewgCorrection)
        c.factor = !(pd > 0) ? notFinite
                             : float(double(std::pow(float(990.0 / double(pd)), 1.2f)) *
                                     double(std::pow(float(AbsoluteTemperature(p) / 298.0), 0.6f)));
    if (o.dinCorrection)
        c.factor = !(pd > 0) ? notFinite
                             : float(1013.0 / double(pd) * double(std::pow(float(AbsoluteTemperature(p) / 293.0), 0.5f)));
    c.airDensity = float(double(p.airPressureHpa) * 100.0 / (AbsoluteTemperature(p) * double(287.058f)));
    return c;
}

namespace {

// [SECTION] Samples
// Roller bench: the torque accelerating the driven roller mass. The power carries the ratio
// u and the torque is divided by u x Uw / Ur, as stored files were computed.
void EvaluateRollerSamples(float s[6][POWER_RUN_MAX_SAMPLES + 1], const PowerRunParameters& p, float cf) {
    const double u = p.wheelCrankRatio, uw = p.wheelCircumferenceCm, ur = p.rollerCircumferenceCm;
    const double j = p.flywheelInertiaKgm2;
    for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i) {
        float v = float(double(s[2][i]) / 60.0 * u * uw / ur);
        const double dt = double(s[1][i]) - double(s[1][i - 1]);
        float m = 0;
        if (i > 1 && dt != 0) m = float(j * 2 * PI * (double(v) - double(s[3][i - 1])) / (dt / 1000.0));
        float pw = float(double(v) * double(m) * 2 * PI * u / 1000.0);
        pw = float(double(pw) * double(cf));
        m = float(double(m) / u / uw * ur);
        m = float(double(m) * double(cf));
        if (!Finite(v) || !Finite(m) || !Finite(pw)) v = m = pw = 0;
        s[3][i] = v;
        s[4][i] = m;
        s[5][i] = pw;
    }
}

// Road: the power accelerating the vehicle mass, corrected, plus the air drag on positive
// power; the crankshaft torque follows from the power.
void EvaluateRoadSamples(float s[6][POWER_RUN_MAX_SAMPLES + 1], const PowerRunParameters& p, PowerCorrection c) {
    const double u = p.wheelCrankRatio, uw = p.wheelCircumferenceCm, mass = p.vehicleMassKg;
    const double drag = double(c.airDensity) / 2 * double(p.frontalAreaM2) * double(p.dragCoefficient);
    for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i) {
        float v = float(double(s[2][i]) / 60.0 * u * uw / 100.0);
        float pw = 0;
        if (i > 1) {
            const double dt = double(s[1][i]) - double(s[1][i - 1]);
            pw = float(mass * (double(v) - double(s[3][i - 1])) / (dt / 1000.0) * double(v) / 1000.0);
        }
        if (!Finite(pw)) pw = 0;  // standstill (0 / 0) or a repeated time (x / 0)
        pw = float(double(pw) * double(c.factor));
        if (pw > 0) pw = float(double(pw) + drag * double(v) * double(v) * double(v) / 1000.0);
        float m = float(double(pw) * 1000.0 / double(v) * uw / 100.0 / PI / 2 * u);
        if (std::isnan(m)) m = 0;
        if (!Finite(v) || !Finite(m) || !Finite(pw)) v = m = pw = 0;
        s[3][i] = v;
        s[4][i] = m;
        s[5][i] = pw;
    }
}

// [SECTION] Binning
int32_t HighestSpeed(const float s[6][POWER_RUN_MAX_SAMPLES + 1]) {
    int32_t highest = 0;
    for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i) {
        const double n = s[2][i];
        if (!(n > double(highest))) continue;
        highest = n >= double(INT32_MAX) ? INT32_MAX : int32_t(std::nearbyint(n));
    }
    return highest;
}

// Each rising crossing of a bin speed (and each falling one with addDrag) adds the
// magnitude of the torque and power interpolated linearly in engine speed at that speed.
void BinCrossings(const float s[6][POWER_RUN_MAX_SAMPLES + 1], float curve[4][POWER_CURVE_BINS + 1],
                  int32_t highest, bool addDrag) {
    int bins = highest / POWER_BIN_RPM + 1;
    if (bins > POWER_CURVE_BINS) bins = POWER_CURVE_BINS;
    for (int k = 1; k <= bins; ++k) {
        const int32_t r = POWER_BIN_RPM * k;
        const double rd = r;
        curve[1][k] = float(r);
        float torque = 0, power = 0;
        for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i) {
            const double n = s[2][i];
            if (!(n > 0)) continue;
            const double n0 = s[2][i - 1];
            const bool rising = n0 < rd && rd <= n;
            const bool falling = n <= rd && rd < n0;
            if (!rising && !(falling && addDrag)) continue;
            const double m0 = s[4][i - 1], p0 = s[5][i - 1];
            torque = float(double(torque) + std::fabs(m0 + (double(s[4][i]) - m0) / (n - n0) * (rd - n0)));
            power = float(double(power) + std::fabs(p0 + (double(s[5][i]) - p0) / (n - n0) * (rd - n0)));
        }
        curve[2][k] = torque;
        curve[3][k] = power;
    }
}

// Bins above the highest bin with positive torque hold no point; that bin itself goes too.
void TrimFromTop(float curve[4][POWER_CURVE_BINS + 1]) {
    for (int k = POWER_CURVE_BINS; k >= 1; --k) {
        if (curve[2][k] > 0) {
            curve[1][k] = curve[2][k] = curve[3][k] = 0;
            return;
        }
        curve[1][k] = 0;
    }
}

}  // namespace

// [SECTION] Entry
int32_t EvaluateRun(float samples[6][POWER_RUN_MAX_SAMPLES + 1], float curve[4][POWER_CURVE_BINS + 1],
                    const PowerRunParameters& parameters, const PowerEvaluationOptions& options) {
    const int32_t highest = HighestSpeed(samples);
    for (int row = 1; row <= 3; ++row)
        for (int k = 1; k <= POWER_CURVE_BINS; ++k) curve[row][k] = 0;
    const PowerCorrection c = ComputePowerCorrection(parameters, options);
    if (options.measuringSystem == MEASURING_ROTATIONAL) EvaluateRollerSamples(samples, parameters, c.factor);
    if (options.measuringSystem == MEASURING_LINEAR) EvaluateRoadSamples(samples, parameters, c);
    BinCrossings(samples, curve, highest, options.addDragValues);
    TrimFromTop(curve);
    return highest;
}

void EvaluatePowerRun() {
    powerMaxRpm = EvaluateRun(powerRunSamples, powerCurves[1], powerRunParameters, ReadPowerEvaluationOptions());
}

}  // namespace power
