// The two graphs of the power comparison window: power and torque over engine speed (on the
// window canvas or the printed page) and engine speed over recording time (window canvas
// only). Both draw the whole graph anew from the samples and curves on every call.
#pragma once

#include <cstdint>

#include "power/power.h"

namespace power {

// [SECTION] State written by the graphs
extern int32_t powerGraphLeft;               // left edge of the window's plot area, px (50)
extern int32_t powerGraphWidth;              // width of the window's plot area, px (0 until first drawn)
extern float rpmGraphTopRpm;                 // rpm at the top of the rpm-time axis
extern float rpmGraphBottomRpm;              // rpm at its bottom (always 0)
extern float rpmGraphSpanRpm;                // top - bottom, at least 1

// [SECTION] Scales of the power graph
struct PowerGraphScales {
    int32_t maxRpm;                          // rpm at the right end of the axis (>= 1000)
    float pMax, pMin;                        // kW, pMax >= 10, pMin <= 0
    float mMax, mMin;                        // Nm, mMax >= 10, mMin <= 0
    float span;                              // pMax - pMin
    float f;                                 // torque scale, kW per Nm, finite and > 0
};
// From all three curves and the samples of the current run, whether shown or not; only
// bins and samples above minRpm count, and a value that is not finite counts for nothing.
// withRaw: the raw samples are shown (negative values widen the scale).
PowerGraphScales ComputePowerGraphScales(bool withRaw, int32_t minRpm);

// Value of curve (1..3), row (2 torque, 3 power) at cursorRpm, interpolated between the two
// bins around it (bins past 320 count as bin 320); 0 at or below minRpm.
float CurveValueAtRpm(int curve, int row, int32_t cursorRpm, int32_t minRpm);

// [SECTION] Drawing
// DrawPowerGraph (targets POWER_GRAPH_PAGE, POWER_GRAPH_CANVAS) and DrawRpmTimeGraph are
// declared with the subsystem's procedures in power/power.h.

}  // namespace power
