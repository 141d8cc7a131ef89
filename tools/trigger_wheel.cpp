// Trigger-wheel view: pure dial geometry and its drawing on the expert window's canvas.
//
// Index
//   [SECTION] Geometry    inputs, speeds, angles, segments, wedges and arcs
//   [SECTION] Drawing     DrawTriggerWheel: background, dial, then the overlays in order
#include "tools/trigger_wheel.h"

#include <algorithm>
#include <cmath>

#include "app/globals.h"
#include "forms/expertdialog.h"
#include "link/diag_poll.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace tools {

// [SECTION] Geometry

WheelInputs CurrentWheelInputs() {
    using namespace orvlink;
    // One snapshot serves a whole drawing, so the geometry functions depend on their arguments
    // alone. Zero initialisation covers element 0 of the arrays, which the indexes 1..3 leave
    // unused.
    WheelInputs in{};
    in.sensorBeforeTdc = sensorBeforeTdc;
    in.teeth = triggerWheelTeeth;
    in.gapCount = triggerGapCount;
    in.tachoPulses = tachoPulsesPerRev;
    in.dynFactor[1] = dynamicFactor1;
    in.dynFactor[2] = dynamicFactor2;
    in.dynFactorRpm[1] = dynamicFactor1Rpm;
    in.dynFactorRpm[2] = dynamicFactor2Rpm;
    in.quickStartRpm = quickStartRpm;
    in.rpm = rpmClamped;
    in.toothTime = triggerToothTime;
    in.gapTime = triggerGapTime;
    for (int k = 1; k <= 3; ++k) {
        in.injStart[k] = expertInjectionStartAngles[k];
        in.injTimeUs[k] = expertInjectionTimes[k];
        // The first index selects the quantity (1 start, 2 span), the second the cylinder.
        in.chargeStart[k] = expertCylinderAngles[1][k];
        in.chargeSpan[k] = expertCylinderAngles[2][k];
    }
    in.accelDiff = accelCorrectionTimerDiff;
    return in;
}

// Only the width counts. Halves go to the even number: 401 pixels give 200, 403 give 202.
double DialRadius(int canvasWidth) { return double(pf::RoundHalfEven(canvasWidth / 2.0)); }

// The quick-start speed, stored in units of 20 rpm, is the lower bound. With a stored 30 the bound
// is 600: 450 rpm is drawn as 600, 900 rpm as 900.
double DrawingSpeed(int32_t rpm, int32_t quickStartRpm) {
    const double quick = 20.0 * quickStartRpm;
    return rpm < quick ? quick : double(rpm);
}

// Speed divided by ticks per minute is the part of a revolution made in one tick.
double DegreesPerTick(double n) { return n / WHEEL_TICKS_PER_MINUTE * 360.0; }

// Wheel angle equal to the sensor position lands on 270, straight up, where the "0° ->" label
// stands. With the sensor at 60, wheel angle 0 lies at 210.
double CanvasAngle(double p, int32_t sensorBeforeTdc) { return p - sensorBeforeTdc + 270.0; }

// Teeth and spaces alternate, the teeth 5 pixels further out. For 36 teeth with a gap of 1, half a
// pitch is 5° and there are 70 segments; the last starts at 345° and is 3 halves wide, so the ring
// closes at 360°. A full buffer cuts the ring short.
int TeethSegments(int32_t teeth, int32_t gapCount, double R, WheelSpan* out, int capacity) {
    if (teeth <= 0) return 0;                      // no pitch to divide by
    const double half = 360.0 / (2.0 * teeth);
    const int count = 2 * (teeth - gapCount);      // <= 0 when the gap takes every tooth
    int n = 0;
    for (int i = 0; i < count && n < capacity; ++i) {
        const bool last = i == count - 1;
        const double width = last ? (1 + 2 * gapCount) * half : half;
        out[n++] = {i * half, i * half + width, (i % 2 == 0) ? 0.83 * R + 5 : 0.83 * R};
    }
    return n;
}

// With 0 or fewer pulses the loop does not run, so the division inside it needs no guard. Two
// pulses give four segments of 90°.
int TachoSegments(int32_t pulses, double R, WheelSpan* out, int capacity) {
    int n = 0;
    for (int i = 0; i < 2 * pulses && n < capacity; ++i) {
        const double half = 360.0 / (2.0 * pulses);
        out[n++] = {i * half, (i + 1) * half, (i % 2 == 0) ? 0.75 * R + 5 : 0.75 * R};
    }
    return n;
}

// The gap starts after the time of all the teeth present and lasts the gap time less one tooth
// time. If a tooth takes 10° and the gap 20° on a 36-1 wheel, the wedge runs from 350° to 360°.
// When standing still the result is false and the output stays unset.
bool GapWedge(const WheelInputs& in, double R, WheelSpan* out) {
    if (in.rpm <= 0) return false;
    const double d = DegreesPerTick(DrawingSpeed(in.rpm, in.quickStartRpm));
    const double teethBefore = double(in.toothTime) * (in.teeth - in.gapCount);
    *out = {d * teethBefore, d * (teethBefore + (in.gapTime - in.toothTime)), 0.88 * R};
    return true;
}

// The added 1 keeps the divisor above 0 even when speed and quick-start speed are both 0. At 2999
// rpm a revolution counts as 20000 µs, so 5000 µs of injection span 90°. The radius shrinks by 5
// pixels per injector to keep the three arcs apart.
WheelSpan InjectionWedge(const WheelInputs& in, int k, double R) {
    const double n = DrawingSpeed(in.rpm, in.quickStartRpm);
    const double revolutionUs = 60000000.0 / (n + 1.0);
    return {double(in.injStart[k]), in.injStart[k] + in.injTimeUs[k] * 360.0 / revolutionUs, 0.7 * R - 5 * k};
}

// Start and span are already degrees, so speed plays no part: a start of 300 and a span of 40 end
// at 340.
WheelSpan ChargeWedge(const WheelInputs& in, int k, double R) {
    return {double(in.chargeStart[k]), double(in.chargeStart[k]) + in.chargeSpan[k], 0.6 * R - 5 * k};
}

// The difference is a 16-bit number whose upper half stands for negative values. With d degrees
// per tick, 500 gives an arc from -501 d to 0, and 65036 (-500) one from 0 to 501 d. Both outputs
// are valid only when true is returned.
bool AccelArc(const WheelInputs& in, double R, WheelSpan* out, bool* negative) {
    if (in.rpm <= 0) return false;
    const double d = DegreesPerTick(DrawingSpeed(in.rpm, in.quickStartRpm));
    *negative = in.accelDiff >= 32768;
    if (*negative)
        *out = {0.0, -d * (in.accelDiff - 65537.0), 0.9 * R};
    else
        *out = {-d * (in.accelDiff + 1.0), 0.0, 0.9 * R};
    return true;
}

// A pitch is 360/T degrees, so the factor counts in tenths of a pitch back from 350°. With 36
// teeth a factor of 10 gives 340°.
bool DynFactorWheelAngle(const WheelInputs& in, int which, double* p) {
    if (in.teeth <= 0) return false;
    *p = 350.0 - 36.0 * in.dynFactor[which] / in.teeth;
    return true;
}

bool DynFactorSolid(const WheelInputs& in, int which) {
    const double n = DrawingSpeed(in.rpm, in.quickStartRpm);
    const double upper1 = 100.0 * in.dynFactorRpm[1];
    if (which == 1) return n < upper1;
    return upper1 < n && n < 100.0 * in.dynFactorRpm[2];
}

// [SECTION] Drawing

namespace {

constexpr pf::Colour BLACK = pf::Rgb(0, 0, 0);


// Every coordinate is checked before it reaches the canvas: a shape with a value that is
// not finite is left out.
bool Finite(double a, double b = 0.0, double c = 0.0) {
    // The defaults are finite, so arguments left out do not affect the result.
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

double X(double r, double a) { return r * std::cos(a * M_PI / 180.0); }
double Y(double r, double a) { return r * std::sin(a * M_PI / 180.0); }

// Adds to the path without drawing it; the caller sets the colour and strokes. The joined arc
// supplies the first side from the centre, closing the path the second.
void AddWedge(const WheelSpan& s, int32_t S) {
    const double a1 = CanvasAngle(s.fromDeg, S), a2 = CanvasAngle(s.toDeg, S);
    if (!Finite(a1, a2, s.radius)) return;
    pf::VecMoveTo(0, 0);
    pf::VecArc(0, 0, s.radius, a1, a2, pf::PF_JOINED);
    pf::VecClosePath();
}

void AddRadialLine(double canvasAngle, double r1, double r2) {
    if (!Finite(canvasAngle, r1, r2)) return;
    pf::VecMoveTo(X(r1, canvasAngle), Y(r1, canvasAngle));
    pf::VecLineTo(X(r2, canvasAngle), Y(r2, canvasAngle));
}

// Wedges that follow one another round the whole turn (teeth, tachometer pulses) as the union
// of their outlines: each boundary line from the centre once, out to the larger of the two
// radii that meet there, then the segment's arc. The same picture as n closed wedges, with
// half the lines to rasterise.
void AddWedgeRing(const WheelSpan* spans, int n, int32_t S) {
    for (int i = 0; i < n; ++i) {
        const WheelSpan& s = spans[i];
        // The index wraps, so segment 0 is compared with the last one, its neighbour across the
        // start of the ring.
        const double before = spans[(i + n - 1) % n].radius;
        const double outer = std::max(before, s.radius);
        const double a1 = CanvasAngle(s.fromDeg, S), a2 = CanvasAngle(s.toDeg, S);
        if (!Finite(a1, a2, outer)) continue;
        AddRadialLine(a1, 0.0, outer);
        // The arc is joined only if the line ended at its own radius. After a longer line, up to a
        // larger neighbour, it starts as a separate piece.
        pf::VecArc(0, 0, s.radius, a1, a2, outer == s.radius ? pf::PF_JOINED : 0);
    }
}

// Strokes its own line, since the dash pattern depends on the speed.
void DynFactorLine(const WheelInputs& in, int which, double R) {
    double p = 0;
    if (!DynFactorWheelAngle(in, which, &p)) return;   // T <= 0: no pitch, no line
    pf::VecColour(pf::Rgb(255, 0, 255));
    AddRadialLine(CanvasAngle(p, in.sensorBeforeTdc), 0.0, 0.92 * R);
    if (DynFactorSolid(in, which))
        pf::VecStroke(1, 0);
    else
        pf::VecStrokeDashed(1, 3, 3, 0, 0);
}

}  // namespace

void DrawTriggerWheel() {
    if (app::isExpertWindowOpen != 1) return;
    // Nothing after this point returns early, so a drawing once begun reaches its end call.
    if (!pf::BeginVectorDrawing(pf::CanvasTarget(forms::triggerWheelCanvas), pf::UNIT_PIXEL)) return;
    const WheelInputs in = CurrentWheelInputs();
    const int32_t S = in.sensorBeforeTdc;
    const double W = pf::VecWidth(), H = pf::VecHeight();
    const double R = DialRadius(int(W));
    WheelSpan spans[WHEEL_MAX_SEGMENTS];
    WheelSpan span{};

    // Aliased strokes: the densest wheel has ~240 lines from the centre, and antialiasing them
    // alone costs more than the view's whole budget per timer event.
    pf::VecAntialias(false);
    const pf::Colour bg = app::canvasBackgroundColour;
    pf::VecColour(pf::Rgb(pf::RedOf(bg), pf::GreenOf(bg), pf::BlueOf(bg)));
    pf::VecFillAll();
    // Moves the origin to the centre of the canvas; all shapes below use coordinates relative to
    // it.
    pf::VecTranslate(W / 2, H / 2);

    pf::VecColour(BLACK);
    pf::VecFont(app::gadgetFont, 12);
    pf::VecCircle(0, 0, 0.92 * R);
    pf::VecMoveTo(0, -H / 2);
    pf::VecText("0° ->");
    pf::VecStroke(1, 0);

    if (pf::IsTicked(forms::wheelTeethCheck)) {
        pf::VecColour(pf::Rgb(46, 139, 87));
        // The segments are filled in before the ring is drawn, because the count is an argument of
        // the call. The tachometer ring can therefore reuse the same buffer later.
        AddWedgeRing(spans, TeethSegments(in.teeth, in.gapCount, R, spans, WHEEL_MAX_SEGMENTS), S);
        pf::VecStroke(1, 0);
    }
    if (pf::IsTicked(forms::wheelDynFactor1Check)) DynFactorLine(in, 1, R);
    if (pf::IsTicked(forms::wheelDynFactor2Check)) DynFactorLine(in, 2, R);

    // Without a speed there is no wedge, and the two time texts keep their last values.
    if (pf::IsTicked(forms::wheelGapCheck) && GapWedge(in, R, &span)) {
        pf::VecColour(pf::Rgb(128, 0, 0));
        AddWedge(span, S);
        pf::VecStroke(1, 0);
        pf::SetControlText(forms::gapTimeText, pf::FormatWhole(in.gapTime));
        pf::SetControlText(forms::toothTimeText, pf::FormatWhole(in.toothTime));
    }
    if (pf::IsTicked(forms::wheelTachoPulsesCheck)) {
        pf::VecColour(pf::Rgb(0, 191, 255));
        AddWedgeRing(spans, TachoSegments(in.tachoPulses, R, spans, WHEEL_MAX_SEGMENTS), S);
        pf::VecStroke(1, 0);
    }

    pf::VecColour(BLACK);
    if (pf::IsTicked(forms::wheelSensorCheck)) {
        // Wheel angle 0 is marked by a short, thick line just outside the circle.
        AddRadialLine(CanvasAngle(0, S), 0.95 * R, 0.92 * R);
        pf::VecStroke(3, 0);
    }

    const int injectionChecks[4] = {0, forms::wheelInjection1Check, forms::wheelInjection2Check,
                                    forms::wheelInjection3Check};
    // Stroked once per injector because the colour changes with k. An unticked one adds nothing to
    // the path.
    for (int k = 1; k <= 3; ++k) {
        pf::VecColour(pf::Rgb(0, 50 * k, 255));
        if (pf::IsTicked(injectionChecks[k])) AddWedge(InjectionWedge(in, k, R), S);
        pf::VecStroke(2, 0);
    }
    const int chargeChecks[4] = {0, forms::wheelCharge1Check, forms::wheelCharge2Check, forms::wheelCharge3Check};
    for (int k = 1; k <= 3; ++k) {
        pf::VecColour(pf::Rgb(255, 50 * k, 0));
        if (pf::IsTicked(chargeChecks[k])) {
            const WheelSpan wedge = ChargeWedge(in, k, R);
            AddWedge(wedge, S);
            const double a = CanvasAngle(wedge.toDeg, S);   // the ignition point
            if (Finite(a, wedge.radius)) pf::VecCircle(X(wedge.radius, a), Y(wedge.radius, a), 2);
        }
        pf::VecStroke(2, 0);
    }

    bool negative = false;
    // The sign is read only after AccelArc has returned true and set it. Negative differences are
    // drawn red, the others green, as a bare arc without lines to the centre.
    if (pf::IsTicked(forms::wheelAccelCheck) && AccelArc(in, R, &span, &negative)) {
        pf::VecColour(negative ? pf::Rgb(192, 0, 0) : pf::Rgb(0, 128, 0));
        const double a1 = CanvasAngle(span.fromDeg, S), a2 = CanvasAngle(span.toDeg, S);
        if (Finite(a1, a2)) pf::VecArc(0, 0, span.radius, a1, a2, 0);
        pf::VecStroke(2, 0);
    }
    pf::EndVectorDrawing();
}

}  // namespace tools
