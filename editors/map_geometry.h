// Pure geometry of the injection map view and the three curve views: functions from setup
// values, options and live values to pixel positions, texts and colours. Nothing here draws
// or reads a global; map_view.cpp feeds them and draws the result.
//
// Coordinates are pixels relative to a view's drawing origin, x to the right, y downward, so
// values rise as negative y. Scales are single precision; products with them are formed in
// double from the float and taken to the nearest integer with halves to even (Near).
#pragma once

#include <cstdint>

#include "link/setup_block.h"
#include "platform/pf_types.h"

namespace editors {

using MapValues = uint16_t[orvlink::MAP_COLUMNS][orvlink::MAP_ROWS];   // [column][row], µs

struct PixelPoint {
    int32_t x, y;
};

int32_t Near(double e);               // nearest integer, halves to even (-67.5 -> -68, 12.5 -> 12)
int32_t ClampInt(int32_t v, int32_t lo, int32_t hi);

// [SECTION] Injection map

struct MapGeometry {
    int32_t originX;                  // 120
    int32_t originY;                  // canvas height - 30
    int32_t colStepPx;                // d: (canvas width - 160) / 16
    int32_t rowStepPx;                // r: 10, to the left and upward alike
    float scaleY;                     // s: pixels per µs, (canvas height - 135) / axisMaxUs
    int32_t axisMaxUs;                // M
};

// M: without zoom the largest map value, at least 100, at most valueLimitUs; with zoom the
// zoom limit. Never below 10, so the scale step (M / 10) is at least 1 and s stays finite.
int32_t MapAxisMaxUs(const MapValues& map, bool zoom, int32_t zoomLimitUs, int32_t valueLimitUs);
MapGeometry ComputeMapGeometry(int canvasW, int canvasH, int32_t axisMaxUs);

// P(c, w): x = c d - w r, y = Near(-w r - V s).
PixelPoint MapPointPosition(const MapGeometry& g, int col, int row, uint16_t valueUs);
// Near(-8 r - s v + shiftPx): value v on the value axis at the back-left corner (x = -8 r).
int32_t MapAxisY(const MapGeometry& g, double valueUs, double shiftPx = 0);

// Injection-rate warning limit of a column, µs (32-bit float): warnPercent % of one revolution
// at col x 1000 rpm less the longest switching time; 100000 for column 0.
float MapWarningLimitUs(int col, int32_t warnPercent, const int16_t switchTimesUs[3]);

enum MapPointMode { MAP_POINT_NORMAL = 0, MAP_POINT_LIVE_CORNER = 1 };
// Colour of the lines leaving point (col, row): orange above Near(limit), else green inside the
// "Start" block (col < editCol and row < editRow), else blue; red for the live cell's corner.
pf::Colour MapPointColour(uint16_t valueUs, int col, int row, float limitUs, bool startTicked, int editCol,
                          int editRow, int mode);
// With "kapp" ticked a line with an end above the zoom limit is left out.
bool MapLineHidden(bool zoom, int32_t zoomLimitUs, uint16_t a, uint16_t b);

// Value-axis ticks: 0, step, 2 step, ... below M, step = M / 10 (at least 1).
int32_t MapValueStep(int32_t axisMaxUs);
pf::Text MapValueLabel(int32_t valueUs);   // two blanks + decimal, cut to the last five characters

// Live operating point.
struct MapLiveCell {
    double x;                         // rpm / 1000 x d
    double t;                         // throttle / 12.5 x r, the oblique shift
    int col, row;                     // cell corner (0..15, 0..7)
    float fx, fy;                     // fractions inside the cell (0.99 at the top edge)
    float valueUs;                    // bilinear map value at the point
};
MapLiveCell ComputeMapLiveCell(const MapGeometry& g, const MapValues& map, int32_t rpmClamped, uint8_t throttle);

// Read-out texts of the edit point.
pf::Text MapRpmReadout(int col);      // col x 1000
pf::Text MapThrottleReadout(int row); // Near(row x 12.5): 0, 12, 25, 38, ...

// [SECTION] Curves

enum CurveKind { CURVE_AIR_TEMP = 0, CURVE_ENGINE_TEMP = 1, CURVE_IGNITION = 2 };

struct CurveGeometry {
    int32_t originX;                  // 30
    int32_t originY;                  // canvas height - 25
    int32_t stepX;                    // k: (canvas width - 55) / 16
    float scaleY;                     // s: 0.45 temperature curves, 1.5 ignition curve
};
CurveGeometry ComputeCurveGeometry(int canvasW, int canvasH, int32_t originX, float scaleY);

// Q(i) = (i k, Near(-s u(i))).
PixelPoint CurvePointPosition(const CurveGeometry& g, int index, uint8_t value);
int32_t CurveAxisY(const CurveGeometry& g, double value, double shiftPx = 0);   // Near(-s v + shiftPx)

// What differs between the temperature curves and the ignition curve.
struct CurveStyle {
    int32_t axisHeight;               // A, value units of the y axis
    int32_t labelEvery;               // x labels at every n-th point
    const char* xUnit;                // "°C" / "kUmin"
    int32_t xUnitOffsetSteps;         // x unit at 17 k + xUnitDx
    int32_t xUnitDx;
    int32_t yStep;                    // S
    int32_t yLast;                    // last labelled value
    int32_t shownOffset;              // label shows v + offset (85 for corrections)
    int32_t labelX;                   // L
    const char* yUnit;                // "%" / "°KW"
    int32_t yUnitValue;               // unit text at (-15, Near(-s yUnitValue))
    int32_t markerHeight;             // B
};
const CurveStyle& StyleOfCurve(CurveKind kind);

pf::Text CurveXLabel(CurveKind kind, int index);      // "-20".."140" / "0".."16"
pf::Text CurveYLabel(CurveKind kind, int32_t value);  // two blanks + shown value, last three characters

// Live marker x (floating point), false when the live value shows no marker (temperatures
// outside -20 < t < 140; the ignition marker always shows).
bool CurveMarkerX(CurveKind kind, const CurveGeometry& g, double liveValue, double* x);

// Read-outs of the edit point: temperature or speed, and value.
pf::Text CurveFirstReadout(CurveKind kind, int index);
pf::Text CurveSecondReadout(CurveKind kind, uint8_t value);

}  // namespace editors
