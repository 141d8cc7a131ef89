// Injection map and curve views (minimal form until the setup editors are built): the drawing
// geometry and the four drawing entry points.
#pragma once

#include <cstdint>

namespace editors {

// [SECTION] Geometry (pixels in each canvas; set by InitGlobals)
extern int32_t mapOriginX, mapOriginY, mapColStepPx, mapRowStepPx;
extern float   mapScaleY;
extern int32_t airTempCurveOriginX, airTempCurveOriginY, airTempCurveStepX;
extern float   airTempCurveScaleY;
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

}  // namespace editors
