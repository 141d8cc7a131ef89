// Index:
//   [SECTION] State           geometry variables, the state of the draw in progress
//   [SECTION] Injection map   DrawInjectionMap, DrawMapPoint
//   [SECTION] Curves          the three curve draws and their segments
#include "editors/map_view.h"

#include <algorithm>

#include "app/globals.h"
#include "app/settings.h"
#include "editors/map_geometry.h"
#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace editors {

// [SECTION] State

int32_t mapOriginX = 0, mapOriginY = 0, mapColStepPx = 0, mapRowStepPx = 0;
float   mapScaleY = 0;
int32_t mapAxisMaxUs = 0;
// Refreshed here by DrawMapLivePosition alone, so it keeps its last value while the map's "pos"
// box is unticked.
float   liveMapValueUs = 0;
int32_t airTempCurveOriginX = 0, airTempCurveOriginY = 0, airTempCurveStepX = 0;
float   airTempCurveScaleY = 0;
int32_t ignitionCurveOriginX = 0, ignitionCurveOriginY = 0, ignitionCurveStepX = 0;
float   ignitionCurveScaleY = 0;
int32_t engineTempCurveOriginX = 0, engineTempCurveOriginY = 0, engineTempCurveStepX = 0;
float   engineTempCurveScaleY = 0;

// Must run before the first draw. The redraws recompute the vertical origins, the column and point
// steps and the map scale, but they take the horizontal origins, the map's row step and the curve
// scales from here. Left at zero, those would flatten the curves and collapse the map's depth.
void ResetViewGeometry() {
    mapOriginX = 120; mapOriginY = 345; mapColStepPx = 18; mapRowStepPx = 10; mapScaleY = 0.67f;
    mapAxisMaxUs = 0; liveMapValueUs = 0;
    airTempCurveOriginX = 30; airTempCurveOriginY = 90; airTempCurveStepX = 15; airTempCurveScaleY = 0.45f;
    ignitionCurveOriginX = 30; ignitionCurveOriginY = 90; ignitionCurveStepX = 15; ignitionCurveScaleY = 1.5f;
    engineTempCurveOriginX = 30; engineTempCurveOriginY = 90; engineTempCurveStepX = 15; engineTempCurveScaleY = 0.45f;
}

namespace {

using orvlink::MAP_COLUMNS;
using orvlink::MAP_ROWS;
using orvlink::CURVE_POINTS;

const pf::Colour kBlack = pf::Rgb(0, 0, 0);
const pf::Colour kOlive = pf::Rgb(127, 127, 0);
const pf::Colour kGrey = pf::Rgb(127, 127, 127);
const pf::Colour kBlue = pf::Rgb(0, 0, 255);


void Label(int x, int y, const pf::Text& text) { pf::DrawTextAt(x, y, text, kBlack, app::canvasBackgroundColour); }

// What DrawMapPoint needs of the map draw in progress.
struct MapDraw {
    MapGeometry g{};
    bool zoom = false;
    int32_t zoomLimitUs = 0;
    bool start = false;
    int editCol = 0, editRow = 0;
    float limitUs[MAP_COLUMNS] = {};   // warning limit per column
};
// Filled by DrawInjectionMap and read by P, MapLine and DrawMapPoint. A point drawn outside a full
// redraw therefore uses the options, limits and scale of the last one.
MapDraw mapDraw;

// An index outside the map yields the nearest edge value instead of reading past the array.
uint16_t MapValue(int col, int row) {
    return orvlink::injectionMap[ClampInt(col, 0, MAP_COLUMNS - 1)][ClampInt(row, 0, MAP_ROWS - 1)];
}

// Clamping applies to the value alone; the position still follows the col and row given, so
// callers must keep them on the grid.
PixelPoint P(int col, int row) { return MapPointPosition(mapDraw.g, col, row, MapValue(col, row)); }

// The line from P(c1, r1) to P(c2, r2) in the current colour, unless "kapp" hides it.
void MapLine(int c1, int r1, int c2, int r2) {
    if (MapLineHidden(mapDraw.zoom, mapDraw.zoomLimitUs, MapValue(c1, r1), MapValue(c2, r2))) return;
    const PixelPoint a = P(c1, r1), b = P(c2, r2);
    pf::DrawLine(a.x, a.y, b.x, b.y);
}

void DrawMapFrameAndScales() {
    const MapGeometry& g = mapDraw.g;
    const int d = g.colStepPx, r = g.rowStepPx, back = -8 * r;
    // The axis maximum at the rear corner. On a canvas 400 high with a maximum of 1000 the scale
    // is 0.265, giving -80 - 265 = -345.
    const int32_t top = MapAxisY(g, g.axisMaxUs);
    // Floor and box; no vertical at the front-left corner.
    pf::DrawLine(0, 0, 16 * d, 0, kBlack);
    pf::DrawLine(0, 0, back, back, kBlack);
    pf::DrawLine(back, back, back, top, kBlack);
    // The front edge is not raised by the rear shift, so its top is worked out without the 8 row
    // steps that MapAxisY includes.
    pf::DrawLine(16 * d, 0, 16 * d, Near(-double(g.scaleY) * g.axisMaxUs), kBlack);
    pf::DrawLine(16 * d + back, back, 16 * d + back, top, kBlack);
    pf::DrawLine(16 * d, 0, 16 * d + back, back, kBlack);
    pf::DrawLine(back, back, 16 * d + back, back, kBlack);

    for (int i = 0; i <= 16; ++i) {
        pf::DrawLine(i * d, 0, i * d, 5, kBlack);
        Label(i * d - 3, 10, pf::FormatWhole(i));
    }
    Label(16 * d - 4, 10, "kUmin");   // over the label "16"

    // Every second row is marked, giving 25, 50, 75 and 100; the 0 tick has no label because the
    // speed scale starts at the same corner.
    for (int j = 0; j <= 8; j += 2) {
        pf::DrawLine(-j * r, -j * r, -j * r, -j * r + 5, kBlack);
        if (j != 0) Label(-j * r - 15, -j * r + 7, pf::FormatWhole(Near(j * 12.5)));
    }
    Label(back, -30, "%");

    const int32_t step = MapValueStep(g.axisMaxUs);
    // The loop ends only because the step is at least 1. The maximum itself gets no tick: 100
    // gives 0 to 90 in tens, and the unit is written near the top instead.
    for (int32_t v = 0; v < g.axisMaxUs; v += step) {
        const int32_t y = MapAxisY(g, v);
        pf::DrawLine(back, y, back - 5, y, kBlack);
        // The 8 pixel lift is added before rounding, so label and tick are each rounded once from
        // the exact value.
        Label(back - 40, MapAxisY(g, v, -8), MapValueLabel(v));
    }
    Label(back - 15, MapAxisY(g, g.axisMaxUs, -20), "µs");
}

void DrawMapLivePosition() {
    const MapGeometry& g = mapDraw.g;
    const int d = g.colStepPx, r = g.rowStepPx;
    const MapLiveCell cell = ComputeMapLiveCell(g, orvlink::injectionMap, orvlink::rpmClamped, orvlink::throttlePercent);
    liveMapValueUs = cell.valueUs;
    const double x = cell.x, t = cell.t;
    // Two lines on the floor cross below the operating point: this one follows constant speed from
    // front to rear, the next constant throttle from left to right. With 6500 rpm, throttle 40 and
    // steps of 18 and 10, x is 117 and t is 32, so they meet at x = 85.
    pf::DrawLine(Near(x), 0, Near(x - 8 * r), -8 * r, kOlive);
    pf::DrawLine(Near(-t), Near(-t), Near(16 * d - t), Near(-t), kOlive);
    const int32_t vx = Near(x - t), vy = Near(-t - double(cell.valueUs) * double(g.scaleY));
    pf::DrawLine(vx, Near(-t), vx, vy, kGrey);   // drawn at full height even with "kapp"
    pf::DrawCircle(vx, vy, 2, kGrey);
    // Draws the two cell edges that leave the corner and sets the pen to red. It has to come
    // before the two MapLine calls, which set no colour of their own and close the cell on its far
    // sides.
    DrawMapPoint(cell.col, cell.row, MAP_POINT_LIVE_CORNER);
    MapLine(cell.col + 1, cell.row, cell.col + 1, cell.row + 1);   // in the red left by DrawMapPoint
    MapLine(cell.col, cell.row + 1, cell.col + 1, cell.row + 1);
}

void DrawMapEditPoint() {
    // The edit indexes are shared variables, so they are limited to the grid before they choose a
    // position and a value.
    const int col = ClampInt(mapEditCol, 0, MAP_COLUMNS - 1), row = ClampInt(mapEditRow, 0, MAP_ROWS - 1);
    const PixelPoint p = P(col, row);
    // The cursor position is relative to the map's origin and is stored before DrawEditCursor is
    // called.
    editCursorX = p.x;
    editCursorY = p.y;
    pf::SetControlText(forms::mapRpmText, MapRpmReadout(col));
    pf::SetControlText(forms::mapThrottleText, MapThrottleReadout(row));
    pf::SetControlText(forms::mapValueText, pf::FormatWhole(MapValue(col, row)));
    DrawEditCursor();
}

}  // namespace

// [SECTION] Injection map

void DrawInjectionMap() {
    // Without a drawing target nothing changes: the geometry variables and the edit read-outs keep
    // their previous contents.
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(forms::mapCanvas))) return;
    const int w = pf::TargetWidth(), h = pf::TargetHeight();
    mapDraw.zoom = pf::IsTicked(forms::mapZoomCheck);
    // A stored limit below 10 (or at most 0) must neither stop the tick loop nor divide by 0.
    mapDraw.zoomLimitUs = std::max<int32_t>(app::mapZoomLimitUs, 10);
    mapDraw.start = pf::IsTicked(forms::mapStartCheck);
    mapDraw.editCol = mapEditCol;
    mapDraw.editRow = mapEditRow;
    // The limit depends on the column alone, so it is worked out 17 times instead of once for each
    // of the 153 points. The switching times are passed from element 1, and the three values from
    // there on are used.
    for (int c = 0; c < MAP_COLUMNS; ++c)
        mapDraw.limitUs[c] = MapWarningLimitUs(c, app::injectionRateWarnPercent, &orvlink::injectorSwitchTimeUs[1]);

    mapAxisMaxUs = MapAxisMaxUs(orvlink::injectionMap, mapDraw.zoom, mapDraw.zoomLimitUs, app::mapValueLimitUs);
    MapGeometry& g = mapDraw.g;
    g = ComputeMapGeometry(w, h, mapAxisMaxUs);
    // The horizontal origin and the row step come from the shared variables and replace the
    // computed defaults, while the canvas-dependent values go the other way and are written back
    // for use outside this draw.
    g.originX = mapOriginX;
    g.rowStepPx = mapRowStepPx;
    mapOriginY = g.originY;
    mapColStepPx = g.colStepPx;
    mapScaleY = g.scaleY;

    // The background is filled from the canvas corner, so this must precede SetPixelOrigin; the
    // drawing after it uses coordinates relative to the origin.
    pf::FillRect(0, 0, w, h, app::canvasBackgroundColour);
    pf::SetPixelOrigin(g.originX, g.originY);
    pf::SetPixelFont(app::gadgetFont);
    DrawMapFrameAndScales();
    // Each point draws its lines to the next row and the next column, so the whole grid is covered
    // with no line drawn twice. Later rows lie further back and paint over earlier ones where they
    // cross.
    for (int row = 0; row < MAP_ROWS; ++row)
        for (int col = 0; col < MAP_COLUMNS; ++col) DrawMapPoint(col, row, MAP_POINT_NORMAL);
    // The live position and then the edit point follow the grid, so the blue, green and orange
    // lines cannot cover them.
    if (pf::IsTicked(forms::mapPosCheck)) DrawMapLivePosition();
    if (editMode == 1) DrawMapEditPoint();
    pf::EndPixelDrawing();
}

void DrawMapPoint(int col, int row, int mode) {
    col = ClampInt(col, 0, MAP_COLUMNS - 1);
    row = ClampInt(row, 0, MAP_ROWS - 1);
    // The starting point decides the colour of both lines, whatever value lies at their far ends.
    // The clamping above also protects the limit lookup.
    pf::SetPenColour(MapPointColour(MapValue(col, row), col, row, mapDraw.limitUs[col], mapDraw.start,
                                    mapDraw.editCol, mapDraw.editRow, mode));
    // The last row and column have no further neighbour. Without these tests P would place an end
    // outside the grid, using the edge value.
    if (row < MAP_ROWS - 1) MapLine(col, row, col, row + 1);
    if (col < MAP_COLUMNS - 1) MapLine(col, row, col + 1, row);
}

// [SECTION] Curves

namespace {

// Ties a curve to its data, geometry variables and controls so that one DrawCurve serves all
// three. The pointers are followed at draw time, so a control number or geometry value set later
// is still picked up.
struct CurveView {
    CurveKind kind;
    int* canvas;
    uint8_t* data;                     // 17 points
    int32_t* originX;
    int32_t* originY;
    int32_t* stepX;
    float* scaleY;
    int* posCheck;
    // The editMode value that puts this curve in edit: 2 for air temperature, 3 for ignition, 4
    // for engine temperature; the map uses 1.
    int32_t editModeValue;
    int32_t* editIndex;
    int* firstReadout;
    int* secondReadout;
};

const CurveView kAirTempView = {CURVE_AIR_TEMP, &forms::airTempCurveCanvas, orvlink::airTempCurve,
                                &airTempCurveOriginX, &airTempCurveOriginY, &airTempCurveStepX,
                                &airTempCurveScaleY, &forms::airTempPosCheck, 2, &airTempEditIndex,
                                &forms::airTempCurveTempText, &forms::airTempCurveValueText};
const CurveView kEngineTempView = {CURVE_ENGINE_TEMP, &forms::engineTempCurveCanvas, orvlink::engineTempCurve,
                                   &engineTempCurveOriginX, &engineTempCurveOriginY, &engineTempCurveStepX,
                                   &engineTempCurveScaleY, &forms::engineTempPosCheck, 4, &engineTempEditIndex,
                                   &forms::engineTempCurveTempText, &forms::engineTempCurveValueText};
const CurveView kIgnitionView = {CURVE_IGNITION, &forms::ignitionCurveCanvas, orvlink::ignitionCurve,
                                 &ignitionCurveOriginX, &ignitionCurveOriginY, &ignitionCurveStepX,
                                 &ignitionCurveScaleY, &forms::ignitionPosCheck, 3, &ignitionEditIndex,
                                 &forms::ignitionCurveRpmText, &forms::ignitionCurveValueText};

double LiveValueOf(CurveKind kind) {
    switch (kind) {
        case CURVE_AIR_TEMP: return orvlink::airTempC;
        case CURVE_ENGINE_TEMP: return orvlink::engineTempC;
        default: return orvlink::rpmClamped;
    }
}

// Reads the shared variables afresh, so a single segment drawn later lines up with the last full
// redraw.
CurveGeometry GeometryOf(const CurveView& v) {
    return {*v.originX, *v.originY, *v.stepX, *v.scaleY};
}

PixelPoint Q(const CurveView& v, int index) {
    return CurvePointPosition(GeometryOf(v), index, v.data[ClampInt(index, 0, CURVE_POINTS - 1)]);
}

// Joins a point to both neighbours, so one call covers every line that depends on its value; the
// end points have one neighbour. It opens no drawing and sets no origin, so the caller must have
// done both.
void DrawCurveSegment(const CurveView& v, int index) {
    index = ClampInt(index, 0, CURVE_POINTS - 1);
    const PixelPoint q = Q(v, index);
    if (index > 0) {
        const PixelPoint p = Q(v, index - 1);
        pf::DrawLine(q.x, q.y, p.x, p.y, kBlue);
    }
    if (index < CURVE_POINTS - 1) {
        const PixelPoint n = Q(v, index + 1);
        pf::DrawLine(q.x, q.y, n.x, n.y, kBlue);
    }
}

void DrawCurve(const CurveView& v) {
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(*v.canvas))) return;
    const int w = pf::TargetWidth(), h = pf::TargetHeight();
    // The origin x and the scale pass through unchanged; only the vertical origin and the step
    // follow from the canvas size. Both are stored before GeometryOf reads them back, so the frame
    // and the segments share one geometry.
    const CurveGeometry computed = ComputeCurveGeometry(w, h, *v.originX, *v.scaleY);
    *v.originY = computed.originY;
    *v.stepX = computed.stepX;
    const CurveGeometry g = GeometryOf(v);
    const CurveStyle& style = StyleOfCurve(v.kind);
    const int k = g.stepX;

    pf::FillRect(0, 0, w, h, app::canvasBackgroundColour);
    pf::SetPixelOrigin(g.originX, g.originY);
    pf::SetPixelFont(app::gadgetFont);

    pf::DrawLine(0, 0, 16 * k, 0, kBlack);
    pf::DrawLine(0, 0, 0, CurveAxisY(g, style.axisHeight), kBlack);
    for (int i = 0; i < CURVE_POINTS; ++i) {
        pf::DrawLine(i * k, 0, i * k, 5, kBlack);
        if (i % style.labelEvery == 0) Label(i * k - 3, 10, CurveXLabel(v.kind, i));
    }
    // Point 17 would lie one step past the last. With a step of 15 the temperature unit starts at
    // 260, and the wider ignition unit is pulled back to 238.
    Label(style.xUnitOffsetSteps * k + style.xUnitDx, 10, style.xUnit);
    // The last value is included: ignition is labelled from 45 - 3 x 15 = 0 up to 45 in steps of
    // 15, the temperature curves at 0, 50, 100 and 150 before their offset of 85 is added.
    for (int32_t value = 0; value <= style.yLast; value += style.yStep) {
        const int32_t y = CurveAxisY(g, value);
        pf::DrawLine(0, y, -5, y, kBlack);
        Label(style.labelX, CurveAxisY(g, value, -8), CurveYLabel(v.kind, value));
    }
    Label(-15, CurveAxisY(g, style.yUnitValue), style.yUnit);

    // Inner lines are drawn twice, once from each end, in the same colour and place.
    for (int i = 0; i < CURVE_POINTS; ++i) DrawCurveSegment(v, i);

    double x = 0;
    // CurveMarkerX sets x only when it returns true, so the line is drawn only with a valid
    // position. The ignition marker is Near(-1.5 x 45) = -68 pixels high.
    if (pf::IsTicked(*v.posCheck) && CurveMarkerX(v.kind, g, LiveValueOf(v.kind), &x))
        pf::DrawLine(Near(x), 0, Near(x), CurveAxisY(g, style.markerHeight), kOlive);

    // Just the curve in edit may touch the cursor and its read-outs; the others would otherwise
    // overwrite the cursor position during the same pass.
    if (editMode == v.editModeValue) {
        const int index = ClampInt(*v.editIndex, 0, CURVE_POINTS - 1);
        const PixelPoint p = Q(v, index);
        editCursorX = p.x;
        editCursorY = p.y;
        pf::SetControlText(*v.firstReadout, CurveFirstReadout(v.kind, index));
        pf::SetControlText(*v.secondReadout, CurveSecondReadout(v.kind, v.data[index]));
        DrawEditCursor();
    }
    pf::EndPixelDrawing();
}

}  // namespace

void DrawAirTempCurve() { DrawCurve(kAirTempView); }
void DrawEngineTempCurve() { DrawCurve(kEngineTempView); }
void DrawIgnitionCurve() { DrawCurve(kIgnitionView); }

// These redraw the lines around one point without clearing the canvas, so lines from an earlier
// value remain until the next full draw.
void DrawAirTempCurveSegment(int index) { DrawCurveSegment(kAirTempView, index); }
void DrawEngineTempCurveSegment(int index) { DrawCurveSegment(kEngineTempView, index); }
void DrawIgnitionCurveSegment(int index) { DrawCurveSegment(kIgnitionView, index); }

}  // namespace editors
