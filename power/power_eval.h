// Power-run evaluation: engine speed over time into speed, torque and power per sample and
// into torque and power over engine speed in 50-rpm bins, for a roller bench or a road run,
// optionally corrected to standard conditions (EWG 80/1269 or DIN 70200).
//
// Every stored value is a 32-bit float (rows, bins, working values); inside one expression
// the arithmetic runs in double. Powers and exponentials take and return 32-bit floats.
// A sample whose speed, torque or power would not be finite (a circumference, temperature or
// other parameter of a loaded file that divides by zero, a dry-air pressure at or below 0)
// gets 0 for all three; a road sample whose time repeats the previous one gets power 0.
#pragma once

#include <cstdint>

#include "power/power.h"

namespace power {

// Correction factor and air density of one evaluation.
struct PowerCorrection {
    float factor;                            // cf: 1 without correction; not finite when the dry pressure is <= 0
    float airDensity;                        // rho [kg/m³]: 1.293 without correction
};
PowerCorrection ComputePowerCorrection(const PowerRunParameters& parameters, const PowerEvaluationOptions& options);

// Pure evaluation: reads rows 1 and 2 of samples 1..700, writes rows 3..5 of all 700 and
// rows 1..3 of bins 1..320 of `curve` (one curve of powerCurves); returns the highest
// sample speed (rounded half to even, at least 0). Allocates nothing.
int32_t EvaluateRun(float samples[6][POWER_RUN_MAX_SAMPLES + 1], float curve[4][POWER_CURVE_BINS + 1],
                    const PowerRunParameters& parameters, const PowerEvaluationOptions& options);

// EvaluatePowerRun (power.h) runs EvaluateRun on powerRunSamples, curve 1, powerRunParameters
// and the options of the window, and stores the result in powerMaxRpm.

}  // namespace power
