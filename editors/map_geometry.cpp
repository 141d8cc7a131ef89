/*
 * Turns setup values, canvas sizes and live readings into pixel positions, label texts and
 * colours. An axis maximum is chosen first, ComputeMapGeometry derives the scale from it, and the
 * position functions then apply that scale; the curves work the same way with a fixed scale passed
 * in by the caller. Pixel results go through Near, so points, ticks and labels round alike. No
 * state is kept between calls, which leaves the caller to hold the geometry.
 */
#include "editors/map_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/pf.h"

namespace editors {

using orvlink::MAP_COLUMNS;
using orvlink::MAP_ROWS;

namespace {
const pf::Colour kOrange = pf::Rgb(255, 102, 0);
const pf::Colour kGreen = pf::Rgb(0, 150, 30);
const pf::Colour kBlue = pf::Rgb(0, 0, 255);
const pf::Colour kRed = pf::Rgb(255, 0, 0);
constexpr float kMapTopFraction = 0.99f;   // live cell at the last column or row
}  // namespace

int32_t Near(double e) {
    // The negated test also catches NaN, which fails every comparison. Both limits lie inside
    // int32_t, so the cast below cannot overflow.
    if (!(e > -2.0e9)) return -2000000000;   // also NaN
    if (e > 2.0e9) return 2000000000;
    return int32_t(std::nearbyint(e));       // default rounding: to nearest, halves to even
}

int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// [SECTION] Injection map

int32_t MapAxisMaxUs(const MapValues& map, bool zoom, int32_t zoomLimitUs, int32_t valueLimitUs) {
    int32_t m;
    if (zoom) {
        m = zoomLimitUs;
    } else {
        m = 100;
        for (int r = 0; r < MAP_ROWS; ++r)
            for (int c = 0; c < MAP_COLUMNS; ++c)
                if (map[c][r] > m) m = map[c][r];
        // With a largest value of 12000 and a limit of 10000 the axis ends at 10000. Map points
        // are not cut to match, so higher ones rise above the axis.
        if (m > valueLimitUs) m = valueLimitUs;
    }
    return std::max<int32_t>(m, 10);
}

MapGeometry ComputeMapGeometry(int canvasW, int canvasH, int32_t axisMaxUs) {
    MapGeometry g;
    g.originX = 120;
    g.originY = canvasH - 30;
    // Whole pixels per column: a width of 400 gives 15, and a remainder of the division stays as
    // blank space on the right.
    g.colStepPx = (canvasW - 160) / 16;
    g.rowStepPx = 10;
    g.axisMaxUs = std::max<int32_t>(axisMaxUs, 10);
    // The 135 covers the 30 below the origin, the 80 by which the rear row is raised and 25 at the
    // top, so a rear point at the axis maximum ends 25 pixels below the canvas edge.
    g.scaleY = float(double(canvasH - 135) / double(g.axisMaxUs));
    return g;
}

PixelPoint MapPointPosition(const MapGeometry& g, int col, int row, uint16_t valueUs) {
    const int32_t shift = row * g.rowStepPx;
    return {col * g.colStepPx - shift, Near(-double(shift) - double(valueUs) * double(g.scaleY))};
}

int32_t MapAxisY(const MapGeometry& g, double valueUs, double shiftPx) {
    return Near(-8.0 * g.rowStepPx - double(g.scaleY) * valueUs + shiftPx);
}

float MapWarningLimitUs(int col, int32_t warnPercent, const int16_t switchTimesUs[3]) {
    if (col <= 0) return 100000.0f;
    const int16_t longest = std::max({switchTimesUs[0], switchTimesUs[1], switchTimesUs[2]});
    // One revolution at col x 1000 rpm lasts 60000 / col µs. Column 6 at 80 % with a longest
    // switching time of 900 gives 60 / 6 x 10 x 80 - 900 = 7100.
    return float(60.0 / col * 10.0 * warnPercent - longest);
}

pf::Colour MapPointColour(uint16_t valueUs, int col, int row, float limitUs, bool startTicked, int editCol,
                          int editRow, int mode) {
    pf::Colour colour = kBlue;
    // Orange is tested first, so a value over the limit stays orange inside the "Start" block too.
    // A value equal to the rounded limit is not over it.
    if (int64_t(valueUs) > Near(limitUs)) colour = kOrange;
    else if (startTicked && col < editCol && row < editRow) colour = kGreen;
    if (mode == MAP_POINT_LIVE_CORNER) colour = kRed;
    return colour;
}

bool MapLineHidden(bool zoom, int32_t zoomLimitUs, uint16_t a, uint16_t b) {
    return zoom && (a > zoomLimitUs || b > zoomLimitUs);
}

int32_t MapValueStep(int32_t axisMaxUs) { return std::max<int32_t>(axisMaxUs / 10, 1); }

pf::Text MapValueLabel(int32_t valueUs) { return pf::TextRight("  " + pf::FormatWhole(valueUs), 5); }

MapLiveCell ComputeMapLiveCell(const MapGeometry& g, const MapValues& map, int32_t rpmClamped, uint8_t throttle) {
    MapLiveCell cell;
    // Products before divisions keep whole-number inputs exact, so halves round as halves.
    cell.x = double(rpmClamped) * g.colStepPx / 1000.0;
    cell.t = double(throttle) * g.rowStepPx / 12.5;
    int c = rpmClamped / 1000;                 // truncates, as Int does
    int w = int(double(throttle) / 12.5);
    // 6500 rpm gives column 6 and fx 0.5; throttle 40 gives row 3 and fy (40 - 37.5) / 12.5 = 0.2.
    cell.fx = float(double(rpmClamped - c * 1000) / 1000.0);
    cell.fy = float((double(throttle) - w * 12.5) / 12.5);
    // The interpolation reads column c + 1 and row w + 1, so the corner must stop one short of the
    // last. 16000 rpm becomes column 15 with fraction 0.99.
    if (c > MAP_COLUMNS - 2) { c = MAP_COLUMNS - 2; cell.fx = kMapTopFraction; }
    if (w > MAP_ROWS - 2) { w = MAP_ROWS - 2; cell.fy = kMapTopFraction; }
    if (c < 0) { c = 0; cell.fx = 0; }
    if (w < 0) { w = 0; cell.fy = 0; }
    cell.col = c;
    cell.row = w;
    const double fx = cell.fx, fy = cell.fy;
    // The four weights sum to 1, so a cell with equal corners returns that value.
    cell.valueUs = float(map[c][w] * (1 - fx) * (1 - fy) + map[c + 1][w] * fx * (1 - fy) +
                         map[c][w + 1] * (1 - fx) * fy + map[c + 1][w + 1] * fx * fy);
    return cell;
}

pf::Text MapRpmReadout(int col) { return pf::FormatWhole(int64_t(col) * 1000); }
pf::Text MapThrottleReadout(int row) { return pf::FormatWhole(Near(row * 12.5)); }

// [SECTION] Curves

CurveGeometry ComputeCurveGeometry(int canvasW, int canvasH, int32_t originX, float scaleY) {
    return {originX, canvasH - 25, (canvasW - 55) / 16, scaleY};
}

PixelPoint CurvePointPosition(const CurveGeometry& g, int index, uint8_t value) {
    return {index * g.stepX, CurveAxisY(g, value)};
}

int32_t CurveAxisY(const CurveGeometry& g, double value, double shiftPx) {
    return Near(-double(g.scaleY) * value + shiftPx);
}

const CurveStyle& StyleOfCurve(CurveKind kind) {
    static const CurveStyle temperature = {150, 2, "°C", 17, 5, 50, 150, 85, -30, "%", 200, 150};
    static const CurveStyle ignition = {50, 1, "kUmin", 17, -17, 15, 45, 0, -25, "°KW", 60, 45};
    return kind == CURVE_IGNITION ? ignition : temperature;
}

pf::Text CurveXLabel(CurveKind kind, int index) {
    return pf::FormatWhole(kind == CURVE_IGNITION ? index : index * 10 - 20);
}

pf::Text CurveYLabel(CurveKind kind, int32_t value) {
    // The blanks keep short numbers right-aligned: a correction of 0 shows " 85", one of 15 shows
    // "100".
    return pf::TextRight("  " + pf::FormatWhole(value + StyleOfCurve(kind).shownOffset), 3);
}

bool CurveMarkerX(CurveKind kind, const CurveGeometry& g, double liveValue, double* x) {
    if (kind == CURVE_IGNITION) {
        *x = liveValue * g.stepX / 1000.0;
        return true;
    }
    // Both bounds are exclusive and NaN fails as well; x is then left unwritten. With a step of
    // 15, 20 degrees lands at 40 x 15 / 10 = 60, which is point 4, labelled "20".
    if (!(liveValue > -20.0 && liveValue < 140.0)) return false;
    *x = (liveValue + 20.0) * g.stepX / 10.0;
    return true;
}

pf::Text CurveFirstReadout(CurveKind kind, int index) {
    return pf::FormatWhole(kind == CURVE_IGNITION ? int64_t(index) * 1000 : int64_t(index) * 10 - 20);
}

pf::Text CurveSecondReadout(CurveKind kind, uint8_t value) {
    return pf::FormatWhole(int32_t(value) + StyleOfCurve(kind).shownOffset);
}

}  // namespace editors
