// Injection map and curve views: each draw clears its canvas and draws the whole view again
// from the setup, the options, the live values and the edit state, through the pixel canvas.
// The geometry itself is pure (editors/map_geometry.h); this module keeps the last geometry
// and the live map value, and fills the read-outs of the table in edit.
#pragma once

#include <cstdint>

namespace editors {

// [SECTION] Geometry (pixels in each canvas; start values by ResetViewGeometry, the draws
// overwrite the ones they compute)
extern int32_t mapOriginX, mapOriginY, mapColStepPx, mapRowStepPx;
extern float   mapScaleY;              // pixels per µs
extern int32_t mapAxisMaxUs;           // value-axis maximum of the last map draw, µs
extern float   liveMapValueUs;         // map value at the live point, last draw with "pos" ticked
extern int32_t airTempCurveOriginX, airTempCurveOriginY, airTempCurveStepX;
extern float   airTempCurveScaleY;     // pixels per curve unit
extern int32_t ignitionCurveOriginX, ignitionCurveOriginY, ignitionCurveStepX;
extern float   ignitionCurveScaleY;
extern int32_t engineTempCurveOriginX, engineTempCurveOriginY, engineTempCurveStepX;
extern float   engineTempCurveScaleY;

void ResetViewGeometry();              // the starting geometry above

// [SECTION] Drawing (each clears its canvas with canvasBackgroundColour)
void DrawInjectionMap();
void DrawAirTempCurve();
void DrawEngineTempCurve();
void DrawIgnitionCurve();

// Steps of the draws above, only while their drawing is open.
void DrawMapPoint(int col, int row, int mode);   // lines to (col, row + 1) and (col + 1, row); mode 1 = live corner (red)
void DrawAirTempCurveSegment(int index);         // the curve lines that meet at point index
void DrawEngineTempCurveSegment(int index);
void DrawIgnitionCurveSegment(int index);

}  // namespace editors
