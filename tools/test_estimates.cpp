// Injector and ignition-coil estimates from the estimate inputs of the program settings.
// Inside the validation ranges no divisor is 0; the guards keep values that reach the
// formulas otherwise from dividing by zero or leaving a non-finite result.
#include <cmath>
#include <cstdint>

#include "app/settings.h"
#include "platform/pf.h"
#include "tools/test_window.h"

namespace tools {

namespace {

constexpr double kPetrolGPerMl = 0.744;
constexpr float kAirToPetrol = 11.370243f;   // converts the filled cylinder into the petrol it burns
constexpr double kCoilMarginUs = 1000.0;

// a / b, or 0 when b is 0 or the quotient is not finite.
double Quotient(double a, double b) {
    if (b == 0) return 0;
    const double q = a / b;
    return std::isfinite(q) ? q : 0;
}

int32_t Saturated32(int64_t v) { return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v); }

// One revolution at rpm, µs; 0 for a speed of 0.
double RevolutionUs(int32_t rpm) { return Quotient(1.0, rpm / 60.0) * 1000.0 * 1000.0; }

}  // namespace

void EstimateInjector() {
    injectorGramsPerMin = Saturated32(pf::RoundHalfEven(app::injectorRatedFlowMlMin * kPetrolGPerMl));
    const double fuelPerRevG = app::cylinderVolumeCcm * (app::cylinderFillPercent / 100.0) / kAirToPetrol / 1000.0;
    const double atRatedFlowUs = Quotient(fuelPerRevG, injectorGramsPerMin) * 60.0 * 1000.0 * 1000.0;
    injectorRequiredOpenUs = float(Quotient(atRatedFlowUs, app::injectorMaxDutyPercent / 100.0));
    injectorAvailableOpenUs = float(RevolutionUs(app::injectorEstimateMaxRpm));
}

void EstimateIgnitionCoil() {
    const double inductanceMh = app::coilInductanceMh;
    const double resistanceOhm = app::coilResistanceOhm;
    coilChargeTimeUs = float(Quotient(inductanceMh * 2.0, resistanceOhm) * 1000.0);
    const float timeConstantMs = float(Quotient(inductanceMh, resistanceOhm));
    const float exponent = -float(Quotient(coilChargeTimeUs / 1000.0f, timeConstantMs));
    coilMaxCurrentA = float(Quotient(app::coilSupplyVolts, resistanceOhm) * (1.0 - std::exp(exponent)));
    const double revolutionUs = RevolutionUs(app::coilEstimateMaxRpm);
    coilAvailableChargeUs = revolutionUs > 0 ? Saturated32(pf::RoundHalfEven(revolutionUs - kCoilMarginUs)) : 0;
}

}  // namespace tools
