// Diagnostic steps of the live poll: the trigger checks of the test window, the link timing
// and the per-cylinder control values ("P") of the expert window.
// A figure whose divisor is 0 (or that is not finite) shows "--"; such a sample enters no
// average, and a check that depends on it fails.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace orvlink {

// [SECTION] State (program-lifetime)
constexpr int COM_PERIOD_SAMPLES = 30;
constexpr int CLOCK_DRIFT_SAMPLES = 100;
extern int triggerChecksPassed;                            // 0..4, checks passed by the last ShowTriggerChecks
extern int32_t comPeriodSamples[COM_PERIOD_SAMPLES + 1];   // 1..30: poll frequencies in Hz, rounded; 30 newest
extern float clockDriftSamples[CLOCK_DRIFT_SAMPLES + 1];   // 1..100: clock-rate deviations in %; 100 newest
extern int64_t lastPollDeviceTime10us;                     // deviceTime10us at the previous ShowLinkTiming
extern int64_t lastPollPcMs;                               // PC ms minus deviceClockOffsetMs at that call
extern uint16_t expertInjectionStartAngles[4];             // 1..3, °KW, from "p"
extern uint16_t expertInjectionTimes[4];                   // 1..3, µs, from "p"
extern int32_t expertCylinderAngles[3][4];                 // [1][k] charge start angle, [2][k] charge angle, °KW
extern int32_t accelCorrectionTimerDiff;                   // raw unsigned 16-bit value of "p" offset 28

// [SECTION] Poll steps (called by PollLiveData)
void ShowTriggerChecks();   // after a good "d": the four checks, ignition-mode options, tick or cross
void ShowLinkTiming();      // while the expert window is open: time stamp, poll frequency, clock drift
void ReadExpertValues();    // while the expert window is open: "P", 35 bytes, the control-value texts;
                            // also after a failed "D" (the poll checked the identification when it began)

// [SECTION] Figures
// Gap check: ratio = gap / tooth - 1 (as a 32-bit float); passes strictly within
// gapCount +- 0.3. Text "--" at 0 rpm or with a tooth time of 0 (then it fails).
bool GapCheck(int32_t rpmClamped, int32_t gapTime, int32_t toothTime, int gapCount, pf::Text* text);
// Poll frequency in Hz from two time stamps (10 µs units); 0 when they are equal.
double PollFrequencyHz(int64_t deviceTime10us, int64_t previousDeviceTime10us);
// Clock-rate deviation in %: PC ms elapsed x 100 / device units elapsed x 100 - 100, sign
// flipped when the drift is negative. false (no figure) when the device time did not move.
bool ClockRatePercent(int64_t pcElapsedMs, int64_t deviceElapsed10us, bool driftNegative, double* rate);
// Injection time as % of one revolution at rpmClamped, or at quickStartRpm x 20 at 0 rpm; 0 when both are 0.
double InjectionSharePercent(int32_t injectionTimeUs, int32_t rpmClamped, int32_t quickStartRpm);
// Charge angle converted to µs at r + 1 rpm, r = quickStartRpm x 20 below that speed, else rpmClamped.
float ChargeTimeUs(int32_t chargeAngle, int32_t rpmClamped, int32_t quickStartRpm);
// Charge time as % of coilChargeTime x 250 µs; false when coilChargeTime is 0.
bool ChargeSharePercent(float chargeTimeUs, int32_t coilChargeTime, double* share);
// Acceleration-correction angle in °KW from the raw 16-bit timer difference (two's complement).
double AccelCorrectionAngle(int32_t rawTimerDiff, int32_t rpmClamped);
// Whole figure for a text: halves to even; "--" when not finite.
pf::Text RoundedText(double value);

}  // namespace orvlink
