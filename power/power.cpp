// Power measurement data, and the window's event procedure, recording start and stop and
// the graphs in their minimal form: the window follows the common window rules, F11 and F12
// start and stop a run, the graph is cleared.
#include "power/power.h"

#include "app/globals.h"
#include "app/registry.h"
#include "forms/leistungsvergleich.h"
#include "platform/pf.h"

namespace power {

int32_t isPowerRecording = 0;
int32_t powerRunMaxTimeMs = 0;
int32_t powerRunStartMs = 0;
int32_t powerRunRemainingMs = 0;
int32_t powerRunSampleCount = 0;
int32_t powerRunDecimationCounter = 0;
pf::Text powerRunDescription;

PowerRunParameters powerRunParameters = POWER_RUN_DEFAULTS;
pf::Text powerFilePath, powerFileName, powerRunDate, powerRunTime, powerRunHardwareVersion, powerRunSoftwareVersion;
int32_t powerMaxRpm = 0;
int32_t powerGraphCursorRpm = 0;

float powerRunSamples[6][POWER_RUN_MAX_SAMPLES + 1] = {};
float powerCurves[4][4][POWER_CURVE_BINS + 1] = {};

pf::Colour curveColour1 = 0, curveColour2 = 0, curveColour3 = 0;

void InitPowerTables() {
    isPowerRecording = 0;
    powerRunDescription.clear();
    curveColour1 = pf::Rgba(0, 0, 255, 255);
    curveColour2 = pf::Rgba(0, 159, 0, 255);
    curveColour3 = pf::Rgba(255, 0, 255, 255);
    for (auto& row : powerRunSamples)
        for (float& v : row) v = 0;
    for (auto& curve : powerCurves)
        for (auto& row : curve)
            for (float& v : row) v = 0;
}

void HandlePowerComparisonWindowEvents() {
    app::ApplyCommonWindowRules(forms::powerComparisonWindow, forms::powerComparisonScrollArea,
                                &app::isPowerComparisonWindowOpen);
    if (app::currentEvent == pf::EV_MENU && app::currentMenuItem == MENU_POWER_START) StartPowerRecording();
    if (app::currentEvent == pf::EV_MENU && app::currentMenuItem == MENU_POWER_STOP) StopPowerRecording();
    app::HideWindowIfClosed(forms::powerComparisonWindow, app::isPowerComparisonWindowOpen);
}

void StartPowerRecording() {
    pf::SetControlRange(forms::powerRunProgress, 0, powerRunMaxTimeMs);
    pf::SetControlState(forms::powerRunProgress, 0);
    for (int row = 1; row <= 5; ++row)
        for (int sample = 1; sample <= POWER_RUN_MAX_SAMPLES; ++sample) powerRunSamples[row][sample] = 0;
    powerRunSampleCount = 0;
    isPowerRecording = 1;
    powerRunStartMs = static_cast<int32_t>(pf::TickMs());
    powerRunDecimationCounter = 0;
}

void StopPowerRecording() {
    isPowerRecording = 0;
    pf::SetControlState(forms::powerRunProgress, 0);
    if (pf::BeginPixelDrawing(pf::CanvasTarget(forms::powerRunRemainingCanvas))) {
        pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), app::canvasBackgroundColour);
        pf::EndPixelDrawing();
    }
    DrawRpmTimeGraph();
    EvaluatePowerRun();
    DrawPowerGraph(POWER_GRAPH_CANVAS);
}

void DrawRpmTimeGraph() {}

void DrawPowerGraph(int target) {
    if (target != POWER_GRAPH_CANVAS) return;
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(forms::powerGraphCanvas))) return;
    pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), app::canvasBackgroundColour);
    pf::EndPixelDrawing();
}

}  // namespace power
