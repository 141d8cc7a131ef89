// Trigger-wheel view of the expert window: a crank-angle dial with the wheel's teeth and gap
// and the switching-angle overlays. The geometry is pure: wheel angles p in °KW counted from
// the reference point (start of the first tooth after the gap) in the direction of rotation,
// radii in pixels. DrawTriggerWheel strokes it on triggerWheelCanvas with vector drawing.
#pragma once

#include <cstdint>

namespace tools {

// [SECTION] Inputs of one picture (read as they stand at the call; the view keeps nothing)
struct WheelInputs {
    int32_t sensorBeforeTdc;     // S, °KW before TDC of the trigger sensor
    int32_t teeth;               // T, teeth including the missing ones
    int32_t gapCount;            // g, missing teeth of the gap
    int32_t tachoPulses;         // P, tachometer pulses per revolution
    int32_t dynFactor[3];        // f1, f2 at 1, 2
    int32_t dynFactorRpm[3];     // L1, L2 at 1, 2: upper speeds, units of 100 rpm
    int32_t quickStartRpm;       // q, units of 20 rpm
    int32_t rpm;                 // rpmClamped
    int32_t toothTime;           // measured tooth period, controller ticks (8 µs)
    int32_t gapTime;             // measured gap period, controller ticks
    int32_t injStart[4];         // I(k), °KW, k = 1..3
    int32_t injTimeUs[4];        // J(k), µs
    int32_t chargeStart[4];      // C(k), °KW
    int32_t chargeSpan[4];       // Z(k), °KW; C + Z is the ignition point
    int32_t accelDiff;           // A: raw 16-bit tick count, 32768..65535 = -32768..-1
};

// A wedge (centre, arc, centre) or a lone arc, from wheel angle fromDeg clockwise to toDeg.
struct WheelSpan {
    double fromDeg;
    double toDeg;
    double radius;
};

constexpr int WHEEL_MAX_SEGMENTS = 512;   // 2 x 255 half-pitches or tachometer half-periods
constexpr int WHEEL_TICKS_PER_MINUTE = 7500000;

// [SECTION] Geometry
WheelInputs CurrentWheelInputs();                    // setup, live values, expert values
double DialRadius(int canvasWidth);                  // R = W / 2 rounded (halves to even)
double DrawingSpeed(int32_t rpm, int32_t quickStartRpm);   // n: 20 x q below that speed, else rpm
double DegreesPerTick(double n);                     // d = n / 7,500,000 x 360
double CanvasAngle(double p, int32_t sensorBeforeTdc);     // a(p) = p - S + 270; 270 points up
// Half-pitch segments from p = 0: teeth on 0.83 R + 5, spaces on 0.83 R, the last (odd)
// segment the gap, 1 + 2g half-pitches wide, ending at 360. 0 segments when T <= 0 or T <= g.
int TeethSegments(int32_t teeth, int32_t gapCount, double R, WheelSpan* out, int capacity);
// 2P half-periods from p = 0, high on 0.75 R + 5, low on 0.75 R.
int TachoSegments(int32_t pulses, double R, WheelSpan* out, int capacity);
// Measured-gap wedge on 0.88 R; false at 0 rpm.
bool GapWedge(const WheelInputs& in, double R, WheelSpan* out);
WheelSpan InjectionWedge(const WheelInputs& in, int k, double R);   // on 0.7 R - 5k, time at n + 1 rpm
WheelSpan ChargeWedge(const WheelInputs& in, int k, double R);      // on 0.6 R - 5k
// Acceleration-correction arc on 0.9 R, |s| + 1 ticks long, ending at p = 0 for s >= 0 and
// starting there for s < 0; false at 0 rpm.
bool AccelArc(const WheelInputs& in, double R, WheelSpan* out, bool* negative);
// Wheel angle of dynamic-factor line `which` (1, 2): 350 - 36 f / T; false when T <= 0.
bool DynFactorWheelAngle(const WheelInputs& in, int which, double* p);
// Line 1 solid while n < 100 L1; line 2 while 100 L1 < n < 100 L2; dashed otherwise.
bool DynFactorSolid(const WheelInputs& in, int which);

// [SECTION] Drawing
// Called on every timer event and once at start-up; draws only while the expert window is
// open. The gap overlay also writes gapTimeText and toothTimeText.
void DrawTriggerWheel();

}  // namespace tools
