// Power comparison window events.
//
// Index
//   [SECTION] Parameters and options
//   [SECTION] Recording
//   [SECTION] Description and cursor
//   [SECTION] Event procedure
#include "power/power_window.h"

#include <algorithm>
#include <limits>

#include "app/globals.h"
#include "app/registry.h"
#include "forms/leistungsvergleich.h"
#include "platform/pf.h"
#include "power/comparison_file.h"
#include "power/power.h"
#include "power/power_graph.h"
#include "power/power_print.h"

namespace power {

namespace {

// Turns the events of the power comparison window into changes of the run's state and redraws what
// depends on them. HandlePowerComparisonWindowEvents takes the current event through validation,
// options, recording and then the single controls, so one event can trigger several steps. Steps
// that change the input of the evaluation end in RefreshPowerGraphs, while cursor moves and
// loading curve 2 or 3 redraw the power graph alone. Recording is controlled through shared state:
// start clears the samples and sets isPowerRecording, stop clears the flag and evaluates what was
// collected.
constexpr int kDescriptionChars = 200;

}  // namespace

// [SECTION] Parameters and options

void RefreshPowerGraphs() {
    // The evaluation must come before DrawPowerGraph, which would otherwise draw the curves of the
    // previous settings.
    DrawRpmTimeGraph();
    EvaluatePowerRun();
    DrawPowerGraph(POWER_GRAPH_CANVAS);
}

void ValidatePowerRunSettings() {
    for (int parameter = 0; parameter < POWER_PARAMETER_COUNT; ++parameter) {
        const int field = PowerParameterField(parameter);
        EnterPowerParameter(parameter, pf::ControlText(field));
        // Writing the stored value back shows the user what was accepted: a temperature of 95 is
        // stored as 80 and the field then reads 80.
        pf::SetControlText(field, ShownPowerParameter(parameter));
    }
    RefreshPowerGraphs();
}

void TogglePowerDisplayOption(int control) {
    // Clicking one correction clears only the other, so both can be off, which means no
    // correction.
    if (control == forms::ewgCorrectionCheck) pf::SetControlState(forms::dinCorrectionCheck, 0);
    if (control == forms::dinCorrectionCheck) pf::SetControlState(forms::ewgCorrectionCheck, 0);
    RefreshPowerGraphs();
}

// [SECTION] Recording

void StartPowerRecording() {
    // There is no check for a run in progress: starting again discards its samples and begins
    // anew.
    pf::SetControlRange(forms::powerRunProgress, 0, powerRunMaxTimeMs);
    pf::SetControlState(forms::powerRunProgress, 0);
    // Rows and samples count from 1; index 0 is not touched.
    for (int row = 1; row <= 5; ++row)
        for (int sample = 1; sample <= POWER_RUN_MAX_SAMPLES; ++sample) powerRunSamples[row][sample] = 0;
    powerRunSampleCount = 0;
    isPowerRecording = 1;
    powerRunStartMs = static_cast<int32_t>(pf::TickMs());
    powerRunDecimationCounter = 0;
}

void StopPowerRecording() {
    // Samples and their count are kept, so the refresh below evaluates and draws the run just
    // ended.
    isPowerRecording = 0;
    pf::SetControlState(forms::powerRunProgress, 0);
    FillCanvas(forms::powerRunRemainingCanvas, app::canvasBackgroundColour | 0xFF000000u);
    RefreshPowerGraphs();
}

// [SECTION] Description and cursor

void CleanRunDescription() {
    // The cut comes before the removal, so characters past the 200th never move up: 200 characters
    // with 3 commas among them leave 197.
    pf::Text text = pf::TextLeft(pf::ControlText(forms::powerDescriptionField), kDescriptionChars);
    // std::remove only moves the kept characters forward and returns their new end; erase then
    // cuts off the rest, once for each removed character.
    for (char removed : {'\n', '\r', ','}) text.erase(std::remove(text.begin(), text.end(), removed), text.end());
    if (text.empty()) text = "...";
    powerRunDescription = text;
    pf::SetControlText(forms::powerDescriptionField, text);
}

void MovePowerGraphCursor() {
    if (app::currentEventType == pf::SUB_WHEEL) {
        const int modifiers = pf::EventModifiers();
        // The modifiers add up: 1 rpm alone, 10 with Shift, 100 with Control, 109 with both. Only
        // the sign of the wheel delta counts, not its size.
        int32_t step = 1;
        if (modifiers & pf::MOD_SHIFT) step += 9;
        if (modifiers & pf::MOD_CONTROL) step += 99;
        const int delta = pf::EventWheelDelta();
        // In 64 bits: the axis end (and so the cursor) can be INT32_MAX for a loaded file.
        int64_t cursor = powerGraphCursorRpm;
        if (delta > 0) cursor += step;
        else if (delta < 0) cursor -= step;
        // The limit is the range of the type, not the axis, so the cursor can leave the graph or
        // go below 0; the printout then omits its cursor block at 0 or less.
        powerGraphCursorRpm = static_cast<int32_t>(
            std::clamp<int64_t>(cursor, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        DrawPowerGraph(POWER_GRAPH_CANVAS);
    } else if (app::currentEventType == pf::SUB_LEFT_CLICK) {
        if (powerGraphWidth == 0) return;   // the window graph has not been laid out yet
        // Multiplying first, in 64 bits, keeps the precision and avoids overflow. With left 50,
        // width 500 and 10000 rpm, a click at 300 gives 250 * 10000 / 500 = 5000; a click at 40,
        // left of the plot, gives -200.
        const int64_t rpm = (int64_t(pf::EventMouseX()) - powerGraphLeft) * int64_t(powerMaxRpm) / powerGraphWidth;
        powerGraphCursorRpm = static_cast<int32_t>(
            std::clamp<int64_t>(rpm, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        DrawPowerGraph(POWER_GRAPH_CANVAS);
    }
}

// [SECTION] Event procedure

void HandlePowerComparisonWindowEvents() {
    app::ApplyCommonWindowRules(forms::powerComparisonWindow, forms::powerComparisonScrollArea,
                                &app::isPowerComparisonWindowOpen);
    const bool menu = app::currentEvent == pf::EV_MENU;
    const int item = app::currentMenuItem;
    // Stays 0 for anything but a control event, so the tests below cannot match a control number
    // left over from another event.
    const int control = app::currentEvent == pf::EV_CONTROL ? pf::EventControl() : 0;
    const int type = app::currentEventType;
    const bool leftClick = control != 0 && type == pf::SUB_LEFT_CLICK;
    const bool lostFocus = control != 0 && type == pf::SUB_LOST_FOCUS;

    // Any control losing focus validates all ten parameters, not just the field that was left. It
    // runs first, so later steps for the same event work with clamped values.
    if ((menu && (item == 1 || item == 2)) || lostFocus) ValidatePowerRunSettings();

    // A click on a control takes part in the refresh only if it is listed here, so a new option
    // has to be added.
    const int options[] = {forms::showPowerCheck,    forms::showTorqueCheck,      forms::showRawValuesCheck,
                           forms::dinCorrectionCheck, forms::ewgCorrectionCheck,  forms::addDragCheck,
                           forms::linearOption,       forms::rotationalOption,    forms::showRpmOption,
                           forms::showMeasurementOption, forms::showCurve1Check,  forms::showCurve3Check,
                           forms::showCurve2Check};
    if (leftClick && std::find(std::begin(options), std::end(options), control) != std::end(options))
        TogglePowerDisplayOption(control);

    if ((menu && item == MENU_POWER_START) || (leftClick && control == forms::powerStartButton)) StartPowerRecording();
    if ((menu && item == MENU_POWER_STOP) || (leftClick && control == forms::powerStopButton)) StopPowerRecording();

    if (control != 0) {
        if (control == forms::powerDescriptionField) {
            if (lostFocus) CleanRunDescription();
        } else if (control == forms::curve2LoadButton) {
            if (leftClick) {
                // The current run is unchanged by this, so drawing the power graph is enough;
                // loading into slot 1 below replaces the run and needs the full refresh.
                LoadPowerComparisonFile(2);
                DrawPowerGraph(POWER_GRAPH_CANVAS);
            }
        } else if (control == forms::curve3LoadButton) {
            if (leftClick) {
                LoadPowerComparisonFile(3);
                DrawPowerGraph(POWER_GRAPH_CANVAS);
            }
        } else if (control == forms::powerLoadButton) {
            if (leftClick) {
                LoadPowerComparisonFile(1);
                RefreshPowerGraphs();
            }
        } else if (control == forms::powerSaveButton) {
            if (leftClick) SavePowerComparisonFile();
        } else if (control == forms::powerPrintButton) {
            if (leftClick) PrintPowerComparison();
        } else if (control == forms::powerGraphCanvas) {
            // Called for every event of the canvas; the method itself picks out wheel and left
            // click.
            MovePowerGraphCursor();
        }
    }
    // Comes last so that the steps for this event are finished before the window is hidden. The
    // open flag was handed to ApplyCommonWindowRules by address, so that call can change it.
    app::HideWindowIfClosed(forms::powerComparisonWindow, app::isPowerComparisonWindowOpen);
}

}  // namespace power
