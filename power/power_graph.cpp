// Power and torque graph and rpm-time graph.
//
// Index
//   [SECTION] State
//   [SECTION] Numbers and coordinates
//   [SECTION] Power graph: scales and cursor values
//   [SECTION] Power graph: drawing
//   [SECTION] Rpm-time graph
#include "power/power_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/globals.h"
#include "app/settings.h"
#include "forms/leistungsvergleich.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "power/power.h"

namespace power {

// [SECTION] State
int32_t powerGraphLeft = 50;
int32_t powerGraphWidth = 0;
float rpmGraphTopRpm = 0;
float rpmGraphBottomRpm = 0;
float rpmGraphSpanRpm = 1;

namespace {

constexpr pf::Colour kBlack = pf::Rgba(0, 0, 0, 255);
constexpr pf::Colour kRed = pf::Rgba(255, 0, 0, 255);
constexpr pf::Colour kSegmentGreen = pf::Rgba(50, 200, 50, 255);
constexpr double kFontSize = 12;
constexpr double kTickStep = 35;             // power graph: value ticks, units
constexpr double kRpmTickStep = 30;          // power graph: rpm ticks; rpm-time graph: rpm ticks
constexpr double kTimeTickStep = 50;         // rpm-time graph: time ticks
// Drawing positions stay within this many units of the origin: a huge value from a loaded
// file must not reach the painter as an unbounded coordinate.
constexpr double kCoordLimit = 1.0e6;

// [SECTION] Numbers and coordinates

double Coord(double v) { return std::isnan(v) ? 0.0 : std::clamp(v, -kCoordLimit, kCoordLimit); }

// Nearest integer, halves to even, of a value first brought into the 32-bit range.
int32_t RoundToInt32(double v) {
    if (std::isnan(v)) return 0;
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(pf::RoundHalfEven(v));
}

pf::Text Whole(double v) {
    if (!std::isfinite(v)) return pf::FormatFixed(v, 0);
    return pf::FormatWhole(pf::RoundHalfEven(std::clamp(v, -9.0e18, 9.0e18)));
}

// One decimal with "-" before every negative value but an exact (or negative) zero.
pf::Text OneDecimal(double v) {
    pf::Text s = pf::FormatFixed(v, 1);
    if (v < 0 && !s.empty() && s[0] != '-') s.insert(s.begin(), '-');
    return s;
}

void Line(double x1, double y1, double x2, double y2) {
    pf::VecMoveTo(Coord(x1), Coord(y1));
    pf::VecLineTo(Coord(x2), Coord(y2));
}

// A graph text on one line: a text wider than its box widens the box, which keeps its
// aligned edge, instead of wrapping away its end.
void Label(double x, double y, double w, double h, const pf::Text& text, int align) {
    const double textWidth = pf::VecTextWidth(text) + 1;
    if (textWidth > w) {
        if (align == pf::AL_RIGHT) x += w - textWidth;
        else if (align == pf::AL_CENTRE) x += (w - textWidth) / 2;
        w = textWidth;
    }
    pf::VecTextBox(x, y, w, h, text, align);
}

// Text box of 40 x 16 turned to read upwards, its corner at (x, y).
void UpwardLabel(double x, double y, const pf::Text& text) {
    pf::VecRotateAbout(x, y, -90);
    Label(x, y, 40, 16, text, pf::AL_RIGHT);
    pf::VecResetTransform();
}

// A polyline that breaks at every point with a coordinate that is not finite.
struct Polyline {
    bool open = false;
    void Point(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) {
            open = false;
            return;
        }
        if (open) pf::VecLineTo(Coord(x), Coord(y));
        else pf::VecMoveTo(Coord(x), Coord(y));
        open = true;
    }
};

}  // namespace

// [SECTION] Power graph: scales and cursor values

PowerGraphScales ComputePowerGraphScales(bool withRaw, int32_t minRpm) {
    PowerGraphScales s{1000, 10, 0, 10, 0, 10, 1};
    auto take = [&s](float rpm, float torque, float power) {
        if (!std::isfinite(rpm)) return;        // no place on the axis: the point counts for nothing
        if (rpm > float(s.maxRpm)) s.maxRpm = RoundToInt32(rpm);
        if (std::isfinite(torque)) {
            if (torque > s.mMax) s.mMax = torque;
            if (torque < s.mMin) s.mMin = torque;
        }
        if (std::isfinite(power)) {
            if (power > s.pMax) s.pMax = power;
            if (power < s.pMin) s.pMin = power;
        }
    };
    const float limit = float(minRpm);
    for (int c = 1; c <= 3; ++c)
        for (int k = 1; k <= POWER_CURVE_BINS; ++k)
            if (powerCurves[c][1][k] > limit) take(powerCurves[c][1][k], powerCurves[c][2][k], powerCurves[c][3][k]);
    for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i)
        if (powerRunSamples[2][i] > limit) take(powerRunSamples[2][i], powerRunSamples[4][i], powerRunSamples[5][i]);
    if (!withRaw) s.pMin = s.mMin = 0;
    s.span = s.pMax - s.pMin;
    s.f = s.pMax / s.mMax;
    if (withRaw && s.pMin > s.mMin * s.f) {
        const float f = s.pMin / s.mMin;
        if (std::isfinite(f) && f > 0) s.f = f;   // a torque below 0 beside a power of 0 would give 0
    }
    return s;
}

float CurveValueAtRpm(int curve, int row, int32_t cursorRpm, int32_t minRpm) {
    if (cursorRpm <= minRpm) return 0;
    const int32_t kc = cursorRpm / 50;
    const int k0 = std::min<int32_t>(kc, POWER_CURVE_BINS), k1 = std::min<int32_t>(kc + 1, POWER_CURVE_BINS);
    const float v0 = powerCurves[curve][row][k0], v1 = powerCurves[curve][row][k1];
    return float(v0 + (double(v1) - v0) / 50.0 * (double(cursorRpm) - 50.0 * kc));
}

// [SECTION] Power graph: drawing

void DrawPowerGraph(int target) {
    if (!pf::IsTicked(forms::showMeasurementOption)) return;
    const bool withRaw = pf::IsTicked(forms::showRawValuesCheck);
    const PowerGraphScales s = ComputePowerGraphScales(withRaw, app::powerRunMinRpm);

    double left, top, width, height;
    if (target == POWER_GRAPH_CANVAS) {
        if (!pf::BeginVectorDrawing(pf::CanvasTarget(forms::powerGraphCanvas), pf::UNIT_PIXEL)) return;
        powerGraphLeft = 50;
        powerGraphWidth = RoundToInt32(pf::VecWidth() - 105);
        left = powerGraphLeft;
        top = 40;
        width = powerGraphWidth;
        height = double(RoundToInt32(pf::VecHeight() - 90));
        pf::VecColour(app::canvasBackgroundColour | 0xFF000000u);
        pf::VecFillAll();
    } else if (target == POWER_GRAPH_PAGE) {
        if (!pf::BeginVectorDrawing(pf::PrinterTarget(), pf::UNIT_POINT)) return;
        left = 80;
        top = 270;
        width = double(RoundToInt32(pf::VecWidth() - 135));
        height = double(RoundToInt32(pf::VecHeight() - 345));
    } else {
        return;
    }
    powerMaxRpm = s.maxRpm;
    pf::VecColour(kBlack);
    pf::VecFont(app::gadgetFont, kFontSize);

    const double pMax = s.pMax, pMin = s.pMin, span = s.span, f = s.f;
    const int32_t maxRpm = powerMaxRpm;
    auto X = [&](double rpm) { return left + width * rpm / maxRpm; };
    auto Y = [&](double v) { return top + height * (pMax - v) / span; };
    const double y0 = Y(0);

    // Axes and axis title.
    Line(left, top - 20, left, top + height);
    Line(left, y0, left + width, y0);
    pf::VecStroke(1, 0);
    Label(left - 40, top - 40, 80, 16, "P[kW M[Nm]]", pf::AL_CENTRE);

    // Upper value scale: 35 units apart upwards from the zero line.
    const double upper = height * pMax / span;
    double t = upper / kTickStep;
    if (t == 0) t = 1;
    const int64_t upperTicks = pf::RoundHalfEven(t);
    for (int64_t i = 0; i <= upperTicks; ++i) {
        const double y = top + upper * (t - double(i)) / t;
        Line(left - 5, y, left + 5, y);
        pf::VecStroke(1, 0);
        Label(0, y - 7, left - 10, 16, OneDecimal(pMax * double(i) / t), pf::AL_RIGHT);
        if (i > 0) Label(left + 10, y - 7, left - 10, 16, OneDecimal(pMax / f * double(i) / t), pf::AL_LEFT);
        Line(left + 50, y, left + width, y);
        pf::VecStrokeDotted(1, 5, 0);
    }

    // Lower value scale: 35 units apart downwards from the zero line.
    t = -height * pMin / span / kTickStep;
    if (t == 0) t = 1;
    const int64_t lowerTicks = pf::RoundHalfEven(t);
    for (int64_t i = 0; i <= lowerTicks; ++i) {
        const double y = top + height - (height * pMin / span / t) * (double(i) - t);
        Line(left - 5, y, left, y);
        pf::VecStroke(1, 0);
        Label(0, y - 7, left - 10, 16, OneDecimal(pMin * double(i) / t), pf::AL_RIGHT);
        if (i > 0) Label(left + 10, y - 7, left - 10, 16, OneDecimal(pMin / f * double(i) / t), pf::AL_LEFT);
        Line(left + 50, y, left + width, y);
        pf::VecStrokeDotted(1, 5, 0);
    }

    // Engine-speed scale: 30 units apart; the axis end itself gets no tick.
    Label(left + width + 5, y0 - 7, 80, 16, "n [Umin]", pf::AL_LEFT);
    const double u = width / kRpmTickStep;
    const int64_t rpmTicks = pf::RoundHalfEven(u - 1);
    for (int64_t i = 1; i <= rpmTicks; ++i) {
        const double x = left + width * double(i) / u;
        Line(x, y0, x, y0 + 5);
        pf::VecStroke(1, 0);
        UpwardLabel(x - 6, y0 + 50, Whole(double(maxRpm) * double(i) / u));
        if (i >= 2) {
            Line(x, top, x, top + height);
            pf::VecStrokeDotted(1, 5, 0);
        }
    }

    // Raw samples of the current run, black.
    if (pf::IsTicked(forms::showCurve1Check) && withRaw) {
        const bool showPower = pf::IsTicked(forms::showPowerCheck), showTorque = pf::IsTicked(forms::showTorqueCheck);
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0 && !showPower) || (pass == 1 && !showTorque)) continue;
            Polyline line;
            line.Point(left, y0);
            for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i) {
                const double v = pass == 0 ? double(powerRunSamples[5][i]) : double(powerRunSamples[4][i]) * f;
                line.Point(X(powerRunSamples[2][i]), Y(v));
            }
            if (pass == 0) pf::VecStroke(1, 0);
            else pf::VecStrokeDashed(1, 5, 5, 0, 0);
        }
    }

    // Curves 1..3 in their colours; curve 3 over curve 2 over curve 1, torque over power.
    const int shows[4] = {0, forms::showCurve1Check, forms::showCurve2Check, forms::showCurve3Check};
    const pf::Colour colours[4] = {0, curveColour1, curveColour2, curveColour3};
    const int k0 = std::clamp(app::powerRunMinRpm / 50, 0, POWER_CURVE_BINS);
    const int k1 = std::clamp<int32_t>(maxRpm / 50, 0, POWER_CURVE_BINS);
    for (int c = 1; c <= 3; ++c) {
        if (!pf::IsTicked(shows[c])) continue;
        pf::VecColour(colours[c]);
        for (int row = 3; row >= 2; --row) {
            if ((row == 3 && !pf::IsTicked(forms::showPowerCheck)) || (row == 2 && !pf::IsTicked(forms::showTorqueCheck))) continue;
            const double scale = row == 2 ? f : 1.0;
            Polyline line;
            line.Point(X(powerCurves[c][1][k0]), Y(powerCurves[c][row][k0] * scale));
            for (int k = k0; k <= k1; ++k)
                if (powerCurves[c][1][k] > 0) line.Point(X(powerCurves[c][1][k]), Y(powerCurves[c][row][k] * scale));
            if (row == 3) pf::VecStroke(1, 0);
            else pf::VecStrokeDashed(1, 5, 5, c, 0);
        }
    }
    pf::VecColour(kBlack);

    // Cursor: kept on the axis; line and values when it is set.
    powerGraphCursorRpm = std::clamp<int32_t>(powerGraphCursorRpm, 0, maxRpm);
    const int32_t cursor = powerGraphCursorRpm;
    pf::SetControlText(forms::cursorRpmText, pf::FormatWhole(cursor));
    if (cursor > 0) {
        pf::VecColour(kRed);
        Line(X(cursor), top - 15, X(cursor), top + height);
        pf::VecStroke(1, 0);
        const int powerTexts[4] = {0, forms::curve1PowerText, forms::curve2PowerText, forms::curve3PowerText};
        const int torqueTexts[4] = {0, forms::curve1TorqueText, forms::curve2TorqueText, forms::curve3TorqueText};
        for (int c = 1; c <= 3; ++c) {
            pf::SetControlText(powerTexts[c], OneDecimal(CurveValueAtRpm(c, 3, cursor, app::powerRunMinRpm)));
            pf::SetControlText(torqueTexts[c], OneDecimal(CurveValueAtRpm(c, 2, cursor, app::powerRunMinRpm)));
        }
    }
    pf::EndVectorDrawing();
}

// [SECTION] Rpm-time graph

void DrawRpmTimeGraph() {
    if (!pf::IsTicked(forms::showRpmOption)) return;
    float topRpm = float(orvlink::limiterRpm) * 100.0f;
    for (int s = 1; s <= POWER_RUN_MAX_SAMPLES; ++s) {
        const float n = powerRunSamples[2][s];
        if (std::isfinite(n) && n > topRpm) topRpm = float(RoundToInt32(n));
    }
    rpmGraphTopRpm = topRpm;
    rpmGraphBottomRpm = 0;
    // A limiter of 0 and a run without speed would give a span of 0.
    rpmGraphSpanRpm = std::max(rpmGraphTopRpm - rpmGraphBottomRpm, 1.0f);

    if (!pf::BeginVectorDrawing(pf::CanvasTarget(forms::powerGraphCanvas), pf::UNIT_PIXEL)) return;
    const double left = 50, top = 50;
    const double width = RoundToInt32(pf::VecWidth() - 90), height = RoundToInt32(pf::VecHeight() - 90);
    pf::VecColour(app::canvasBackgroundColour | 0xFF000000u);
    pf::VecFillAll();
    pf::VecColour(kBlack);
    pf::VecFont(app::gadgetFont, kFontSize);
    const double bottom = top + height;

    Line(left, 20, left, bottom);
    Line(left, bottom, left + width, bottom);
    Label(left - 20, 0, 50, 16, "n [Umin]", pf::AL_LEFT);

    const double v = height / kRpmTickStep;
    const int64_t rpmTicks = pf::RoundHalfEven(v - 1);
    for (int64_t i = 0; i <= rpmTicks; ++i) {
        const double y = top + height * (v - double(i)) / v;
        Line(left - 5, y, left, y);
        Label(0, y - 7, left - 10, 16, Whole(double(rpmGraphTopRpm) * double(i) / v), pf::AL_RIGHT);
    }

    Label(left + width + 10, bottom - 7, 40, 16, "t [s]", pf::AL_LEFT);
    const double w = width / kTimeTickStep;
    const int64_t timeTicks = pf::RoundHalfEven(w - 1);
    const double maxSeconds = double(powerRunMaxTimeMs / 1000);
    for (int64_t i = 0; i <= timeTicks; ++i) {
        const double x = left + width * double(i) / w;
        Line(x, bottom, x, bottom + 5);
        UpwardLabel(x - 6, bottom + 50, Whole(maxSeconds * double(i) / w));
    }
    pf::VecStroke(1, 0);

    // One segment per sample, red right after the speed turned.
    const double maxTime = powerRunMaxTimeMs != 0 ? double(powerRunMaxTimeMs) : 1.0;
    auto X = [&](double t) { return left + width * t / maxTime; };
    auto Y = [&](double n) { return top + height * (double(rpmGraphTopRpm) - n) / double(rpmGraphSpanRpm); };
    for (int s = 1; s <= POWER_RUN_MAX_SAMPLES; ++s) {
        const double t = powerRunSamples[1][s], n = powerRunSamples[2][s];
        if (!(t > 0)) continue;
        bool turned = false;
        if (s >= 2) {
            const double before = double(powerRunSamples[2][s - 1]) - double(powerRunSamples[2][s - 2]);
            turned = before * (n - double(powerRunSamples[2][s - 1])) < 0;
        }
        const double x0 = s == 1 ? left : X(powerRunSamples[1][s - 1]);
        const double yStart = s == 1 ? bottom : Y(powerRunSamples[2][s - 1]);
        const double x1 = X(t), y1 = Y(n);
        if (!std::isfinite(x0) || !std::isfinite(yStart) || !std::isfinite(x1) || !std::isfinite(y1)) continue;
        pf::VecColour(turned ? kRed : kSegmentGreen);
        Line(x0, yStart, x1, y1);
        pf::VecStroke(3, 0);
    }
    pf::EndVectorDrawing();
}

}  // namespace power
