// Minimal form until the setup editors are built: each view only clears its canvas.
#include "editors/map_view.h"

#include "app/globals.h"
#include "forms/Hauptdialog.h"
#include "platform/pf.h"

namespace editors {

int32_t mapOriginX = 0, mapOriginY = 0, mapColStepPx = 0, mapRowStepPx = 0;
float   mapScaleY = 0;
int32_t airTempCurveOriginX = 0, airTempCurveOriginY = 0, airTempCurveStepX = 0;
float   airTempCurveScaleY = 0;
int32_t ignitionCurveOriginX = 0, ignitionCurveOriginY = 0, ignitionCurveStepX = 0;
float   ignitionCurveScaleY = 0;
int32_t engineTempCurveOriginX = 0, engineTempCurveOriginY = 0, engineTempCurveStepX = 0;
float   engineTempCurveScaleY = 0;

void ResetViewGeometry() {
    mapOriginX = 120; mapOriginY = 345; mapColStepPx = 18; mapRowStepPx = 10; mapScaleY = 0.67f;
    airTempCurveOriginX = 30; airTempCurveOriginY = 90; airTempCurveStepX = 15; airTempCurveScaleY = 0.45f;
    ignitionCurveOriginX = 30; ignitionCurveOriginY = 90; ignitionCurveStepX = 15; ignitionCurveScaleY = 1.5f;
    engineTempCurveOriginX = 30; engineTempCurveOriginY = 90; engineTempCurveStepX = 15; engineTempCurveScaleY = 0.45f;
}

namespace {
void ClearCanvas(int canvas) {
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(canvas))) return;
    pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), app::canvasBackgroundColour);
    pf::EndPixelDrawing();
}
}  // namespace

void DrawInjectionMap() { ClearCanvas(forms::mapCanvas); }
void DrawAirTempCurve() { ClearCanvas(forms::airTempCurveCanvas); }
void DrawEngineTempCurve() { ClearCanvas(forms::engineTempCurveCanvas); }
void DrawIgnitionCurve() { ClearCanvas(forms::ignitionCurveCanvas); }

}  // namespace editors
