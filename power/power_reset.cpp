// Start-up state of the power measurement and the copy of the run information and
// parameters into the power comparison window.
#include "app/globals.h"
#include "forms/leistungsvergleich.h"
#include "platform/pf.h"
#include "power/power.h"

namespace power {

// Brings the power measurement to its start state and shows it in the window.
// ResetPowerMeasurement first sets the stored values, then the option controls and small canvases,
// then lets ShowPowerRunParameters copy the stored values into the controls, and draws both graphs
// last, so they see the new state. The copying goes one way only, from the stored values to the
// window. A canvas that cannot be opened for drawing is skipped without a message.
void FillCanvas(int canvas, pf::Colour colour) {
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(canvas))) return;
    pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), colour);
    pf::EndPixelDrawing();
}

namespace {

// Black zigzag through (0, H), (W/3, 0), (2W/3, H), (W, 0) on the background colour; solid or
// dashed with dash length 5.
void DrawLegendZigzag(int canvas, bool dashed) {
    if (!pf::BeginVectorDrawing(pf::CanvasTarget(canvas), pf::UNIT_PIXEL)) return;
    const double w = pf::VecWidth(), h = pf::VecHeight();
    // The OR sets the top eight bits and leaves the other 24 alone: 0x00C0C0C0 becomes 0xFFC0C0C0.
    pf::VecColour(app::canvasBackgroundColour | 0xFF000000u);
    pf::VecFillAll();
    pf::VecColour(pf::Rgb(0, 0, 0));
    // These calls only collect the path; the stroke at the end draws it in the colour set last. On
    // a canvas of 30 by 10 the points are (0, 10), (10, 0), (20, 10) and (30, 0).
    pf::VecMoveTo(0, h);
    pf::VecLineTo(w / 3, 0);
    pf::VecLineTo(2 * w / 3, h);
    pf::VecLineTo(w, 0);
    if (dashed)
        pf::VecStrokeDashed(1, 5, 5, 0, 0);
    else
        pf::VecStroke(1, 0);
    pf::EndVectorDrawing();
}

// First 25 characters, " ... ", last 25 characters, whatever the length.
pf::Text ShortenedPath(const pf::Text& path) { return pf::TextLeft(path, 25) + " ... " + pf::TextRight(path, 25); }

}  // namespace

void ResetPowerMeasurement() {
    // One minute. ShowPowerRunParameters uses it as the range of the progress bar, so it must be
    // set before that call.
    powerRunMaxTimeMs = 60000;
    powerRunParameters = POWER_RUN_DEFAULTS;
    powerFilePath = app::programDirectory;
    powerFileName.clear();
    powerRunDescription.clear();
    powerRunTime.clear();
    powerRunDate.clear();
    powerRunHardwareVersion.clear();
    powerRunSoftwareVersion.clear();
    powerRunRemainingMs = 0;
    // Only the current run is ticked here; the boxes of curves 2 and 3 keep their state.
    pf::SetControlState(forms::showCurve1Check, 1);
    pf::SetControlState(forms::rotationalOption, 1);
    pf::SetControlState(forms::linearOption, 0);
    FillCanvas(forms::powerRunRemainingCanvas, app::canvasBackgroundColour | 0xFF000000u);
    FillCanvas(forms::curve1ColourCanvas, curveColour1);
    FillCanvas(forms::curve2ColourCanvas, curveColour2);
    FillCanvas(forms::curve3ColourCanvas, curveColour3);
    DrawLegendZigzag(forms::powerLegendCanvas, false);
    DrawLegendZigzag(forms::torqueLegendCanvas, true);
    FillCanvas(forms::rawValuesLegendCanvas, pf::Rgb(0, 0, 0));
    // Has to follow the assignments above, since it shows what they stored.
    ShowPowerRunParameters();
    DrawRpmTimeGraph();
    DrawPowerGraph(POWER_GRAPH_CANVAS);
}

void ShowPowerRunParameters() {
    // Only the shown text is shortened; powerFilePath keeps the full path.
    pf::SetControlText(forms::powerFilePathText, ShortenedPath(powerFilePath));
    pf::SetControlText(forms::powerFileNameText, powerFileName);
    pf::SetControlText(forms::powerRunDateText, powerRunDate);
    pf::SetControlText(forms::powerRunTimeText, powerRunTime);
    pf::SetControlText(forms::powerRunHardwareText, powerRunHardwareVersion);
    pf::SetControlText(forms::powerRunSoftwareText, powerRunSoftwareVersion);
    pf::SetControlText(forms::powerDescriptionField, powerRunDescription);
    // A new parameter must be added here as well. The array has a fixed size, so a forgotten entry
    // would be 0 and parameter 0 would be written twice.
    static const int kShownOrder[POWER_PARAMETER_COUNT] = {
        PARAM_AIR_PRESSURE, PARAM_TEMPERATURE, PARAM_HUMIDITY, PARAM_VEHICLE_MASS, PARAM_RATIO,
        PARAM_WHEEL_CIRCUMFERENCE, PARAM_ROLLER_CIRCUMFERENCE, PARAM_INERTIA, PARAM_DRAG_COEFFICIENT,
        PARAM_FRONTAL_AREA};
    // Uses the same field lookup and format as ValidatePowerRunSettings, so a value looks the same
    // after loading and after typing.
    for (int parameter : kShownOrder) pf::SetControlText(PowerParameterField(parameter), ShownPowerParameter(parameter));
    pf::SetControlState(forms::showMeasurementOption, 1);
    pf::SetControlState(forms::showRpmOption, 0);
    pf::SetControlRange(forms::powerRunProgress, 0, powerRunMaxTimeMs);
    pf::SetControlState(forms::powerRunProgress, 0);
}

}  // namespace power
