// Big workshop display: window procedure, full redraw (static layer) and live update.
//
// Index
//   [SECTION] State
//   [SECTION] Drawing helpers
//   [SECTION] Texts of the boxes
//   [SECTION] Full redraw
//   [SECTION] Live update
//   [SECTION] Event procedure
#include "app/big_display.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/globals.h"
#include "app/settings.h"
#include "forms/grossbild.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace app {

// [SECTION] State
float bigDisplayScale = 1.0f;
int32_t dialCentreX = 170, dialCentreY = 170, isBigDisplayFreshlyDrawn = 0, peakRpm = 0;
float needleTipX = 0, needleTipY = 0, peakMarkX = 0, peakMarkY = 0;

namespace {

// Size the last full redraw gave the window itself; a size event that reports exactly this
// size only echoes that resize and needs no second redraw. 0 x 0 = none pending.
int ownResizeWidth = 0, ownResizeHeight = 0;
// Window size that the last resize started from. When the window still has it at the next
// redraw, the window manager refused the 4:3 size: it is not asked again (no resize loop).
int resizedFromWidth = 0, resizedFromHeight = 0;

constexpr double kDesignHeight = 480.0;
constexpr double kDialRadius = 135.0;
constexpr pf::Colour kBlack = pf::Rgb(0, 0, 0);
constexpr pf::Colour kRed = pf::Rgb(255, 0, 0);
constexpr pf::Colour kTeal = pf::Rgb(0, 150, 150);
constexpr pf::Colour kGreen = pf::Rgb(0, 255, 0);
constexpr pf::Colour kBlue = pf::Rgb(0, 0, 255);
constexpr pf::Colour kBoxGrey = pf::Rgb(100, 100, 100);
constexpr pf::Colour kLampOff = pf::Rgb(100, 100, 100);

// The number column the live update clears before it draws (design units).
constexpr double kColumnX = 340, kColumnY = 10, kColumnW = 198, kColumnH = 280;

struct Lamp {
    double x, y;
};
constexpr Lamp kLamps[7] = {{180, 325}, {290, 325}, {290, 385}, {290, 445}, {605, 325}, {605, 385}, {605, 445}};

// [SECTION] Drawing helpers
// A T of 0 or below (only from a damaged settings file) is drawn as the default 8000 rpm.
double RedLine() { return tachoMaxRpm > 0 ? tachoMaxRpm : 8000.0; }


double Rad(double deg) { return deg * std::numbers::pi / 180.0; }
double PointX(double r, double phiDeg) { return dialCentreX + r * std::cos(Rad(phiDeg)); }
double PointY(double r, double phiDeg) { return dialCentreY + r * std::sin(Rad(phiDeg)); }

void Line(double x1, double y1, double x2, double y2, pf::Colour c, double width) {
    pf::VecColour(c);
    pf::VecMoveTo(x1, y1);
    pf::VecLineTo(x2, y2);
    pf::VecStroke(width, pf::PF_ROUND_END);
}

void Ring(double x, double y, double r, pf::Colour c, double width, int flags = 0) {
    pf::VecColour(c);
    pf::VecCircle(x, y, r);
    pf::VecStroke(width, flags);
}

void Disc(double x, double y, double r, pf::Colour c) {
    pf::VecColour(c);
    pf::VecCircle(x, y, r);
    pf::VecFill(0);
}

// A design text size is the height of a text line, as the layout was drawn with: the font's
// em size is chosen so that its line height equals it.
void SetFont(double size) {
    pf::VecFont(gadgetFont, size);
    const double lineHeight = pf::VecTextHeight();
    if (lineHeight > 0) pf::VecFont(gadgetFont, size * size / lineHeight);
}

void TextAt(double x, double y, const pf::Text& text, double size, pf::Colour c) {
    SetFont(size);
    pf::VecColour(c);
    pf::VecMoveTo(x, y);
    pf::VecText(text);
}

// Single-line texts aligned in a box whose top edge is y (the box height does not cut them).
void TextRightIn(double x, double y, double w, const pf::Text& text, double size, pf::Colour c) {
    SetFont(size);
    TextAt(x + w - pf::VecTextWidth(text), y, text, size, c);
}

void TextCentredIn(double x, double y, double w, const pf::Text& text, double size, pf::Colour c) {
    SetFont(size);
    TextAt(x + (w - pf::VecTextWidth(text)) / 2.0, y, text, size, c);
}

void TextCentredOn(double x, double y, const pf::Text& text, double size) {
    SetFont(size);
    TextAt(x - pf::VecTextWidth(text) / 2.0, y, text, size, kBlack);
}

bool BeginDrawing() {
    if (!pf::BeginVectorDrawing(pf::CanvasTarget(forms::bigDisplayCanvas), pf::UNIT_PIXEL)) return false;
    pf::VecResetTransform();
    pf::VecScale(bigDisplayScale, bigDisplayScale);
    return true;
}

// [SECTION] Texts of the boxes
pf::Text OutputText(int mode, int lower, int upper, bool secondOutput) {
    const pf::Text l = pf::FormatWhole(int64_t(lower) * 100), u = pf::FormatWhole(int64_t(upper) * 100);
    switch (mode) {
    case 1: return "(Umin > " + l + ")";
    case 2: return "(" + l + " < Umin < " + u + ")";
    case 3: return secondOutput ? "(ORV lernt...)" : "";
    default: return "";
    }
}

// 270 / (1.1 x T) x rpm degrees, written as 2700 x rpm / (11 x T): 1.1 has no exact binary
// form, and 270 / (1.1 x 6000) x 6600 would come out just below 270 (a mark at 1.1 x T).
double UnlimitedDialAngle(double rpm, double t) { return 2700.0 * rpm / (11.0 * t); }

// 4:3 content size that the window is reduced to (integer division, as the layout rule has it).
void FitFourToThree(int* w, int* h) {
    if (*h / 3 < *w / 4) *w = (*h / 3) * 4;
    else *h = (*w / 4) * 3;
}

}  // namespace

double RpmToDialAngle(double rpm, int32_t tachoMax) {
    const double t = tachoMax > 0 ? tachoMax : 8000.0;
    return std::clamp(UnlimitedDialAngle(rpm, t), 0.0, 270.0);
}

// [SECTION] Full redraw
void DrawBigDisplayStatic() {
    const int window = forms::bigDisplayWindow;
    if (window == 0) return;
    dialCentreX = 170;
    dialCentreY = 170;

    // Size rule: the window is reduced along its larger side to 4:3, only when that changes
    // its size, never while maximised, and not again from a size the window manager kept.
    pf::SetWindowBounds(window, 160, 120, pf::KEEP, pf::KEEP);
    const int w0 = pf::WindowWidth(window), h0 = pf::WindowHeight(window);
    int w = w0, h = h0;
    FitFourToThree(&w, &h);
    const bool maximised = pf::WindowState(window) == pf::WS_MAXIMISED;
    if (w == w0 && h == h0) {
        resizedFromWidth = resizedFromHeight = 0;
    } else if (!maximised && !(w0 == resizedFromWidth && h0 == resizedFromHeight)) {
        resizedFromWidth = w0;
        resizedFromHeight = h0;
        ownResizeWidth = w;
        ownResizeHeight = h;
        pf::SetWindowGeometry(window, pf::KEEP, pf::KEEP, w, h);
    }
    // The canvas covers the whole window; the drawing takes its 4:3 part (all of it unless
    // the window is maximised or kept its size).
    const int cw = std::max(1, pf::WindowWidth(window)), ch = std::max(1, pf::WindowHeight(window));
    pf::SetControlGeometry(forms::bigDisplayCanvas, 0, 0, cw, ch);
    bigDisplayScale = static_cast<float>(std::max(std::min(h, ch), 1) / kDesignHeight);

    if (!BeginDrawing()) return;
    pf::VecColour(canvasBackgroundColour);
    pf::VecFillAll();

    const double t = RedLine();
    const double cx = dialCentreX, cy = dialCentreY;
    // Red zone, then the scale arc over it.
    pf::VecColour(kRed);
    pf::VecArc(cx, cy, kDialRadius, 20, 45, 0);
    pf::VecStroke(5, pf::PF_ROUND_END);
    pf::VecColour(kTeal);
    pf::VecArc(cx, cy, kDialRadius, 135, 20, 0);
    pf::VecStroke(5, pf::PF_ROUND_END);

    // Ticks and numbers per 1000 rpm.
    const double k = 245.0 / (t / 1000.0);
    const int last = static_cast<int>(t) / 1000;
    for (int i = 0; i <= last; ++i) {
        const double phi = 135.0 + i * k;
        Line(PointX(135, phi), PointY(135, phi), PointX(140, phi), PointY(140, phi), kTeal, 5);
        TextAt(PointX(155.4, phi) - 4, PointY(155.4, phi) - 8, pf::FormatWhole(i), 16, kBlack);
    }

    if (pf::IsTicked(forms::showLearnLimitsCheck)) {
        const double aLow = std::clamp(245.0 / t * orvlink::learnRpmLow * 100.0, 5.0, 265.0);
        const double aHigh = std::clamp(245.0 / t * orvlink::learnRpmHigh * 100.0, 5.0, 265.0);
        pf::VecColour(kGreen);
        pf::VecArc(cx, cy, kDialRadius, 135.0 + aLow, 135.0 + aHigh, 0);
        pf::VecStroke(3, pf::PF_ROUND_END);
    }

    // Captions.
    TextAt(145, 250, "x1000 Umin", 10, kBlack);
    TextAt(540, 43, "Umin", 16, kBlack);
    TextAt(540, 73, "Umin (max.)", 16, kBlack);
    struct Unit {
        const char* name;
        const char* unit;
        double y;
        int check;   // 0: always shown
    };
    const Unit units[6] = {{"Klappe", "[%]", 113, 0},
                           {"Motor", "[°C]", 143, 0},
                           {"Luft", "[°C]", 173, 0},
                           {"Lambda1", "[V]", 213, forms::showLambda1Check},
                           {"Lambda2", "[V]", 243, forms::showLambda2Check},
                           {"Lambda3", "[V]", 273, forms::showLambda3Check}};
    for (const Unit& u : units) {
        if (u.check != 0 && !pf::IsTicked(u.check)) continue;
        TextAt(540, u.y, u.name, 16, kBlack);
        TextRightIn(600, u.y, 30, u.unit, 16, kBlack);
    }
    TextAt(15, 317, "Begrenzer", 16, kBlack);
    TextCentredOn(130, 307, "Winkel", 16);
    TextCentredOn(240, 307, "Z.Aus", 16);
    TextCentredOn(130, 327, "(" + pf::FormatWhole(int64_t(orvlink::limiterRpm) * 100) + ")", 16);
    TextCentredOn(240, 327, "(" + pf::FormatWhole(int64_t(orvlink::ignitionCutRpm) * 100) + ")", 16);
    TextAt(15, 377, "Ausgang 1 " + OutputText(orvlink::output1Mode, orvlink::output1LowerRpm, orvlink::output1UpperRpm, false),
           16, kBlack);
    TextAt(15, 437, "Ausgang 2 " + OutputText(orvlink::output2Mode, orvlink::output2LowerRpm, orvlink::output2UpperRpm, true),
           16, kBlack);
    TextAt(330, 317, "Eingang 1 ", 16, kBlack);
    TextAt(330, 377, pf::Text("Eingang 2 ") + (orvlink::input2Function == 1 ? "(Begrenzer AUS)" : ""), 16, kBlack);
    TextAt(330, 437, pf::Text("Eingang 3 ") + (orvlink::input3Function == 1 ? "(Lern-Modus: EEPROM)" : ""), 16, kBlack);

    // Boxes and lamp rings.
    pf::VecColour(kBoxGrey);
    for (double bx : {10.0, 325.0})
        for (double by : {300.0, 360.0, 420.0}) pf::VecRect(bx, by, 305, 50);
    pf::VecStroke(1, 0);
    for (const Lamp& l : kLamps) Ring(l.x, l.y, 18, kBlack, 3);

    // Limiter and ignition-cut marks (same angle rule as the needle).
    struct Mark {
        double rpm;
        pf::Colour colour;
    };
    const Mark marks[2] = {{orvlink::limiterRpm * 100.0, pf::Rgb(180, 0, 255)},
                           {orvlink::ignitionCutRpm * 100.0, pf::Rgb(255, 0, 255)}};
    for (const Mark& m : marks) {
        const double a = UnlimitedDialAngle(m.rpm, t);
        if (a > 0 && a < 270) Ring(PointX(144, 135 + a), PointY(144, 135 + a), 2, m.colour, 3);
    }

    isBigDisplayFreshlyDrawn = 1;
    pf::EndVectorDrawing();
    UpdateBigDisplay();
}

// [SECTION] Live update
namespace {

// Offset along a slide-bar track (x = 345 + offset), limited to 0..160 units (twice the
// track): the column box that the next update clears holds every mark drawn inside it.
double TrackOffset(double p) { return std::clamp(p, 0.0, 160.0); }

void Track(double y, pf::Colour from, pf::Colour to) {
    pf::VecLinearGradient(340, y, 430, y, from, to);
    pf::VecMoveTo(345, y);
    pf::VecLineTo(425, y);
    pf::VecStroke(9, pf::PF_ROUND_END);
}

void Indicator(double p, double y) { Line(345 + p, y - 10, 345 + p, y + 10, kBlue, 2); }

double LambdaOffset(double mv) { return mv / 1000.0 / 1.5 * 80.0; }

struct BandSymbol {
    const char* text;
    bool known;
};

BandSymbol LambdaSymbol(float mv) {
    const int64_t v = pf::RoundHalfEven(mv);
    int64_t t[5];
    for (int i = 1; i <= 4; ++i) t[i] = pf::RoundHalfEven(lambdaBandThresholds[i]);
    if (v >= 0 && v <= t[4]) return {"--", true};
    if (v >= t[4] && v <= t[3]) return {"-", true};
    if (v >= t[3] && v <= t[2]) return {"", true};
    if (v >= t[2] && v <= t[1]) return {"+", true};
    if (v >= t[1] && v <= 1500) return {"++", true};
    return {"-?-", false};
}

}  // namespace

void UpdateBigDisplay() {
    if (isBigDisplayOpen != 1 || forms::bigDisplayWindow == 0) return;
    if (!BeginDrawing()) return;
    const double t = RedLine();
    const double cx = dialCentreX, cy = dialCentreY;
    const int32_t speed = orvlink::rpm;

    // Needle and hub.
    if (isBigDisplayFreshlyDrawn == 0) Line(cx, cy, needleTipX, needleTipY, canvasBackgroundColour, 9);
    const double a = RpmToDialAngle(speed, static_cast<int32_t>(t));
    needleTipX = static_cast<float>(PointX(115, 135 + a));
    needleTipY = static_cast<float>(PointY(115, 135 + a));
    Line(cx, cy, needleTipX, needleTipY, kRed, 5);
    Ring(cx, cy, 2, kRed, 9);

    // Peak hold.
    Ring(peakMarkX, peakMarkY, 3, canvasBackgroundColour, 6);
    if (speed > peakRpm) peakRpm = speed;
    const double ap = RpmToDialAngle(peakRpm, static_cast<int32_t>(t));
    peakMarkX = static_cast<float>(PointX(125, 135 + ap));
    peakMarkY = static_cast<float>(PointY(125, 135 + ap));
    Ring(peakMarkX, peakMarkY, 2, kBlue, 4);

    // Number column.
    pf::VecColour(canvasBackgroundColour);
    pf::VecRect(kColumnX, kColumnY, kColumnW, kColumnH);
    pf::VecFill(0);
    TextRightIn(332, 10, 200, pf::FormatWhole(speed), 50, orvlink::rpmClamped > t ? kRed : kBlack);
    TextRightIn(331, 60, 200, pf::FormatWhole(peakRpm), 30, peakRpm > t ? kRed : kBlack);
    TextRightIn(431, 100, 100, pf::FormatWhole(orvlink::throttlePercent), 30, kBlack);
    TextRightIn(431, 130, 100, pf::FormatWhole(pf::RoundHalfAway(orvlink::engineTempC)), 30, kBlack);
    TextRightIn(431, 160, 100, pf::FormatWhole(pf::RoundHalfAway(orvlink::airTempC)), 30, kBlack);
    const int checks[4] = {0, forms::showLambda1Check, forms::showLambda2Check, forms::showLambda3Check};
    bool shown[4] = {false, false, false, false};
    for (int i = 1; i <= 3; ++i) {
        shown[i] = pf::IsTicked(checks[i]);
        if (shown[i])
            TextRightIn(430, 170 + 30 * i, 100, pf::FormatFixed(orvlink::lambdaMillivolts[i] / 1000.0, 2), 30, kBlack);
    }

    // Lambda band symbols.
    for (int i = 1; i <= 3; ++i) {
        if (!shown[i]) continue;
        const BandSymbol s = LambdaSymbol(orvlink::lambdaMillivolts[i]);
        if (*s.text != '\0') TextCentredIn(432, 170 + 30 * i, 40, s.text, 30, s.known ? kBlack : kRed);
    }

    // Slide bars.
    if (pf::IsTicked(forms::showSlideBarsCheck)) {
        const pf::Colour cold = pf::Rgb(0, 190, 255), hot = pf::Rgb(255, 70, 0);
        const pf::Colour lambdaFrom = pf::Rgb(255, 255, 0), lambdaTo = kRed;
        const double lambdaY[4] = {0, 215, 245, 275};
        Track(115, kBlack, pf::Rgb(150, 150, 150));
        Track(145, cold, hot);
        Track(175, cold, hot);
        for (int i = 1; i <= 3; ++i)
            if (shown[i]) Track(lambdaY[i], lambdaFrom, lambdaTo);

        if (pf::IsTicked(forms::showLearnLimitsCheck)) {
            const double lo = TrackOffset(orvlink::learnThrottleLow / 100.0 * 80.0);
            const double hi = TrackOffset(orvlink::learnThrottleHigh / 100.0 * 80.0);
            Line(345 + lo, 115, 345 + hi, 115, kGreen, 5);
            const double temp = TrackOffset(orvlink::learnMinEngineTempC / 160.0 * 80.0);
            Line(345 + temp, 145, 425, 145, kGreen, 5);
            for (int i = 1; i <= 3; ++i) {
                if (!shown[i] || (orvlink::learnLambdaMask & (1 << (i - 1))) == 0) continue;
                const double p = TrackOffset(LambdaOffset(orvlink::learnLambdaTargetMv));
                Line(345 + p, lambdaY[i], 346 + p, lambdaY[i], kGreen, 5);
            }
        }

        Indicator(TrackOffset(orvlink::throttlePercent / 100.0 * 80.0), 115);
        Indicator(TrackOffset((orvlink::engineTempC + 20.0) / 160.0 * 80.0), 145);
        Indicator(TrackOffset((orvlink::airTempC + 20.0) / 160.0 * 80.0), 175);
        for (int i = 1; i <= 3; ++i)
            if (shown[i] && orvlink::lambdaMillivolts[i] < 1500) Indicator(LambdaOffset(orvlink::lambdaMillivolts[i]), lambdaY[i]);
    }

    // Lamps.
    const bool on[7] = {orvlink::isAngleLimiterActive == 1, orvlink::isIgnitionCutActive == 1,
                        orvlink::output1State != 0,        orvlink::output2State != 0,
                        orvlink::input1State != 0,         orvlink::input2State != 0,
                        orvlink::input3State != 0};
    for (int i = 0; i < 7; ++i) Disc(kLamps[i].x, kLamps[i].y, 16, on[i] ? kGreen : kLampOff);

    pf::EndVectorDrawing();
    isBigDisplayFreshlyDrawn = 0;
}

// [SECTION] Event procedure
void HandleBigDisplayWindowEvents() {
    const int window = forms::bigDisplayWindow;
    if (currentEvent == pf::EV_CLOSE) isBigDisplayOpen = 0;
    if (isBigDisplayOpen == 0) pf::HideWindow(window);

    switch (currentEvent) {
    case pf::EV_SIZE: {
        const bool echo = ownResizeWidth != 0 && pf::WindowWidth(window) == ownResizeWidth &&
                          pf::WindowHeight(window) == ownResizeHeight;
        ownResizeWidth = ownResizeHeight = 0;
        if (!echo) DrawBigDisplayStatic();
        break;
    }
    case pf::EV_MINIMISE:
    case pf::EV_MAXIMISE:
    case pf::EV_RESTORE:
        DrawBigDisplayStatic();
        break;
    default:
        break;
    }

    if (currentEvent == pf::EV_CONTROL && currentEventType == pf::SUB_RIGHT_CLICK) peakRpm = 0;
}

}  // namespace app
