// Test window: event procedure, field validation, reset and take-over of the flow-test
// results, sensor position, restart, test ignition mode, and the refresh of the shown values.
// Index: [SECTION] Values  [SECTION] Helpers  [SECTION] Event procedure  [SECTION] Validation
// [SECTION] Buttons and options  [SECTION] Refresh
#include "tools/test_window.h"

#include <algorithm>

#include "app/globals.h"
#include "app/registry.h"
#include "app/settings.h"
#include "editors/settings_window.h"
#include "forms/Einstellungendialog.h"
#include "forms/Testdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace tools {

// [SECTION] Values

float   testValue = 0;
// Changes only in ValidateTestFields and ResetTestValues here. SelectTestIgnitionMode sends from
// this variable, not from the field, so a typed angle counts only once it has been validated.
int32_t testIgnitionAngle = 0;
int32_t injectorTestPulseCount = 0;
int32_t injectorTestLongPulseMs = 0;
int32_t injectorTestShortPulseMs = 0;
int32_t tachoTestRpm = 0;
// In the three result arrays element 0 stays 0, so that injector numbers 1..3 index them directly.
float   measuredFlowsMlMin[4] = {};
int16_t measuredBalancePermille[4] = {};
int16_t measuredSwitchTimesUs[4] = {};
int32_t injectorGramsPerMin = 0;
float   injectorRequiredOpenUs = 0;
float   injectorAvailableOpenUs = 0;
float   coilChargeTimeUs = 0;
float   coilMaxCurrentA = 0;
int32_t coilAvailableChargeUs = 0;

// Clears the variables alone. The window keeps its old texts until the next refresh, and the
// estimate inputs in the program settings are not touched.
void ResetTestValues() {
    testValue = 0;
    testIgnitionAngle = 0;
    injectorTestPulseCount = injectorTestLongPulseMs = injectorTestShortPulseMs = tachoTestRpm = 0;
    for (int i = 0; i < 4; ++i) {
        measuredFlowsMlMin[i] = 0;
        measuredBalancePermille[i] = 0;
        measuredSwitchTimesUs[i] = 0;
    }
    injectorGramsPerMin = coilAvailableChargeUs = 0;
    injectorRequiredOpenUs = injectorAvailableOpenUs = coilChargeTimeUs = coilMaxCurrentA = 0;
}

namespace {

// [SECTION] Helpers

constexpr int kSensorMinDeg = 10, kSensorMaxDeg = 180;     // sensorBeforeTdc range, °KW
// In time this is 250 to 8000 µs.
constexpr int kCoilChargeMin = 1, kCoilChargeMax = 32;     // coilChargeTime range, units of 250 µs
constexpr int kCoilChargeUnitUs = 250;
constexpr int kTestAngleMin = -50, kTestAngleMax = 50;     // testIgnitionAngle, °KW
// The shift maps -50..50 to 0..100. That fits the single byte of the parameter command and cannot
// meet 255, which stands for ignition by the curve. An angle of -10 is sent as 40.
constexpr int kTestAngleOffset = 50;                       // testIgnitionMode = angle + 50
constexpr int64_t kWeightMaxTenths = 5000;                 // 500.0 g

// The six weight fields: test 1 (lang) of injectors 1..3, then test 2 (kurz).
const int* const kWeightFields[6] = {&forms::flowTestLong1Field,  &forms::flowTestLong2Field,
                                     &forms::flowTestLong3Field,  &forms::flowTestShort1Field,
                                     &forms::flowTestShort2Field, &forms::flowTestShort3Field};

// A field read as a whole number, clamped and written back.
int32_t ValidateWhole(int field, int64_t low, int64_t high) {
    // Clamped in 64 bits before the cast, so a number too large for 32 bits ends at the limit
    // instead of wrapping. A text of 20000 in the tachometer field, for example, becomes 16000 in
    // both the variable and the field.
    const int64_t v = std::clamp<int64_t>(pf::ReadPlainWhole(pf::ControlText(field)), low, high);
    pf::SetControlText(field, pf::FormatWhole(v));
    return static_cast<int32_t>(v);
}

// A field read as a decimal number, clamped and written back with one decimal.
float ValidateDecimal(int field, float low, float high) {
    // The value returned is clamped but not rounded, while the field gets one decimal. A typed
    // 12.34 is kept as 12.34 and shown as 12.3; the next validation reads that text and stores
    // 12.3.
    const float v = std::clamp(pf::ReadPlainDecimal(pf::ControlText(field)), low, high);
    pf::SetControlText(field, pf::FormatFixed(double(v), 1));
    return v;
}

void ShowWhole(int control, int64_t v) { pf::SetControlText(control, pf::FormatWhole(v)); }

}  // namespace

// [SECTION] Event procedure

void HandleTestWindowEvents() {
    // The flow test reads further events; the control of this one is taken first.
    const int control = app::currentEvent == pf::EV_CONTROL ? pf::EventControl() : 0;
    // Taken here for the same reason as the control: the dispatch below must judge the event that
    // started this call.
    const bool leftClick = app::currentEventType == pf::SUB_LEFT_CLICK;
    // The flag is passed by address so that the common rules can change it. The hiding itself
    // waits until the end of the procedure, after validation and dispatch have used the fields.
    app::ApplyCommonWindowRules(forms::testWindow, forms::testScrollArea, &app::isTestWindowOpen);
    // A menu event has no control, so after a confirm item the dispatch below is skipped and
    // validation is all that happens.
    const bool confirmItem =
        app::currentEvent == pf::EV_MENU && (app::currentMenuItem == 1 || app::currentMenuItem == 2);
    if (confirmItem || app::currentEventType == pf::SUB_LOST_FOCUS) ValidateTestFields();

    // The empty branches are intended: both Run functions do their work inside the condition and
    // return false for a button that is not theirs, which lets the chain go on. The 0 check keeps
    // events without a control from matching a form variable that is itself 0.
    if (control != 0) {
        if (leftClick && RunInjectorFlowTestButton(control)) {
        } else if (leftClick && control == forms::resetFlowTestButton) {
            ResetInjectorTestValues();
        } else if (leftClick && control == forms::takeOverFlowTestButton) {
            TakeOverInjectorTestResults();
        } else if (leftClick && RunOutputTest(control)) {
        } else if (leftClick && control == forms::sensorPlusButton) {
            StepSensorPosition(+1);
        } else if (leftClick && control == forms::sensorMinusButton) {
            StepSensorPosition(-1);
        } else if (leftClick && control == forms::restartDeviceButton) {
            RestartDevice();
        } else if (control == forms::ignitionByCurveOption || control == forms::ignitionConstantOption) {
            // No click is required here, so other events of the two options arrive as well. They
            // do no harm because SelectTestIgnitionMode sends only on a change of mode.
            SelectTestIgnitionMode(control);
        }
    }
    app::HideWindowIfClosed(forms::testWindow, app::isTestWindowOpen);
}

// [SECTION] Validation

void ValidateTestFields() {
    // The typed µs are cut down to whole units before the limits apply: 2600 gives 10 units and is
    // shown as 2500, 100 gives 0 and is raised to 1 unit (250), 9000 gives 36 and is lowered to 32
    // (8000).
    const int64_t us = pf::ReadPlainWhole(pf::ControlText(forms::testCoilChargeTimeField));
    orvlink::coilChargeTime = static_cast<int32_t>(std::clamp<int64_t>(us / kCoilChargeUnitUs, kCoilChargeMin,
                                                                       kCoilChargeMax));
    const pf::Text shown = pf::FormatWhole(int64_t(orvlink::coilChargeTime) * kCoilChargeUnitUs);
    // Both fields stand for the same setup value, so both get the corrected text.
    pf::SetControlText(forms::coilChargeTimeField, shown);
    pf::SetControlText(forms::testCoilChargeTimeField, shown);

    // Sent on every validation while identified, whichever option is selected: the controller
    // then reports the constant mode and the next poll selects its option.
    testIgnitionAngle = ValidateWhole(forms::testIgnitionAngleField, kTestAngleMin, kTestAngleMax);
    orvlink::testIgnitionMode = testIgnitionAngle + kTestAngleOffset;
    SendDeviceByteParameter(PARAM_TEST_IGNITION_MODE, float(orvlink::testIgnitionMode));

    // The tachometer test does not use this variable. RunOutputTest reads the field again under
    // the same limits.
    tachoTestRpm = ValidateWhole(forms::tachoTestRpmField, kTachoTestRpmMin, kTachoTestRpmMax);

    // Tenths formed in 32-bit float like the value read: a typed half such as "2.05" then
    // rounds up, where the double product of its float (20.4999995) would round down.
    for (const int* field : kWeightFields) {
        // The weights have no variables; the field texts are their only store. What is written
        // back here is therefore what EvaluateInjectorFlowTests calculates with further down.
        // Negative weights become 0, and anything above 500 g becomes 500.
        const float grams = pf::ReadPlainDecimal(pf::ControlText(*field));
        const int64_t tenths = std::clamp<int64_t>(pf::RoundHalfAway(double(grams * 10.0f)), 0, kWeightMaxTenths);
        pf::SetControlText(*field, pf::FormatFixed(double(tenths) / 10.0, 1));
    }

    // The estimate inputs go straight into the program settings, and must be there before the two
    // estimates below read them.
    app::injectorRatedFlowMlMin = ValidateWhole(forms::injectorRatedFlowField, kInjectorRatedFlowMin,
                                                kInjectorRatedFlowMax);
    app::injectorEstimateMaxRpm = ValidateWhole(forms::injectorMaxRpmField, kEstimateRpmMin, kEstimateRpmMax);
    app::cylinderVolumeCcm = ValidateWhole(forms::cylinderVolumeField, kCylinderVolumeMin, kCylinderVolumeMax);
    app::cylinderFillPercent = ValidateWhole(forms::cylinderFillField, kCylinderFillMin, kCylinderFillMax);
    app::injectorMaxDutyPercent = ValidateWhole(forms::injectorMaxDutyField, kInjectorMaxDutyMin, kInjectorMaxDutyMax);
    app::coilEstimateMaxRpm = ValidateWhole(forms::coilMaxRpmField, kEstimateRpmMin, kEstimateRpmMax);
    app::coilSupplyVolts = ValidateDecimal(forms::coilVoltageField, kCoilSupplyMin, kCoilSupplyMax);
    app::coilResistanceOhm = ValidateDecimal(forms::coilResistanceField, kCoilWindingMin, kCoilWindingMax);
    app::coilInductanceMh = ValidateDecimal(forms::coilInductanceField, kCoilWindingMin, kCoilWindingMax);

    // The order matters. The estimates and the evaluation fill the result variables, the refresh
    // turns them into texts, and the consumption is read from the refreshed text of flow 1: 250
    // ml/min gives 15 l/h. Called before the refresh, it would show the previous flow.
    EstimateInjector();
    EstimateIgnitionCoil();
    EvaluateInjectorFlowTests();
    RefreshTestWindowValues();
    ShowFullLoadConsumption();
}

// [SECTION] Buttons and options

void ResetInjectorTestValues() {
    // An empty text counts as weight 0, so the evaluation yields 0 for flow, switching time and
    // balance. The refresh then formats the empty texts too, which leaves the fields showing zero
    // with one decimal.
    for (const int* field : kWeightFields) pf::SetControlText(*field, "");
    EvaluateInjectorFlowTests();
    RefreshTestWindowValues();
    ShowFullLoadConsumption();
}

// Changes the setup variables and has the settings window show them; no command is sent from here.
// The shown results were already saturated to 16 bits by the evaluation, so the casts lose nothing
// of them.
void TakeOverInjectorTestResults() {
    const int balances[4] = {0, forms::measuredBalance1Text, forms::measuredBalance2Text, forms::measuredBalance3Text};
    const int switches[4] = {0, forms::measuredSwitchTime1Text, forms::measuredSwitchTime2Text,
                             forms::measuredSwitchTime3Text};
    // The shown texts, as they stand, low 16 bits; the settings window's validation applies
    // the setup ranges.
    for (int i = 1; i <= 3; ++i)
        orvlink::injectorBalance[i] = static_cast<int16_t>(pf::ReadPlainWhole(pf::ControlText(balances[i])));
    for (int i = 1; i <= 3; ++i)
        orvlink::injectorSwitchTimeUs[i] = static_cast<int16_t>(pf::ReadPlainWhole(pf::ControlText(switches[i])));
    editors::ShowSetupInSettingsWindow();
}

// At a limit the value stays, but it is still shown and sent again. A value already above 180 can
// only be stepped down, and one below 10 only up.
void StepSensorPosition(int direction) {
    if (direction > 0 && orvlink::sensorBeforeTdc < kSensorMaxDeg) ++orvlink::sensorBeforeTdc;
    if (direction < 0 && orvlink::sensorBeforeTdc > kSensorMinDeg) --orvlink::sensorBeforeTdc;
    const pf::Text shown = pf::FormatWhole(orvlink::sensorBeforeTdc);
    pf::SetControlText(forms::sensorBeforeTdcField, shown);
    pf::SetControlText(forms::testSensorBeforeTdcText, shown);
    // An open port alone is not enough: the parameter command also needs an identified controller.
    // The largest step value, 180, fits its single byte.
    if (orvlink::isPortOpen == 1) SendDeviceByteParameter(PARAM_SENSOR_POSITION, float(orvlink::sensorBeforeTdc));
}

// Sends only when the option differs from the current mode. With a validated angle of -10 and mode
// 40, "by curve" sends 255 and a following "constant" sends 40 again; clicking "constant" while
// the mode is already 40 sends nothing.
void SelectTestIgnitionMode(int option) {
    if (orvlink::isIdentified != 1) return;
    if (option == forms::ignitionByCurveOption && orvlink::testIgnitionMode != IGNITION_BY_CURVE) {
        orvlink::testIgnitionMode = IGNITION_BY_CURVE;
        SendDeviceByteParameter(PARAM_TEST_IGNITION_MODE, float(IGNITION_BY_CURVE));
    } else if (option == forms::ignitionConstantOption && orvlink::testIgnitionMode == IGNITION_BY_CURVE) {
        orvlink::testIgnitionMode = testIgnitionAngle + kTestAngleOffset;
        SendDeviceByteParameter(PARAM_TEST_IGNITION_MODE, float(orvlink::testIgnitionMode));
    }
}

// [SECTION] Refresh

void RefreshTestWindowValues() {
    // Input fields are overwritten as well, so typed text must be validated before a refresh or it
    // is lost. The test angle field is the exception: it is left alone here.
    ShowWhole(forms::testCoilChargeTimeField, int64_t(orvlink::coilChargeTime) * kCoilChargeUnitUs);
    ShowWhole(forms::testSensorBeforeTdcText, orvlink::sensorBeforeTdc);
    ShowWhole(forms::tachoTestRpmField, tachoTestRpm);
    // With no variable behind them, the weights are read from their own texts and only
    // reformatted; limits are not applied here.
    for (const int* field : kWeightFields)
        pf::SetControlText(*field, pf::FormatFixed(double(pf::ReadPlainDecimal(pf::ControlText(*field))), 1));

    const int flows[4] = {0, forms::measuredFlow1Text, forms::measuredFlow2Text, forms::measuredFlow3Text};
    const int balances[4] = {0, forms::measuredBalance1Text, forms::measuredBalance2Text, forms::measuredBalance3Text};
    const int switches[4] = {0, forms::measuredSwitchTime1Text, forms::measuredSwitchTime2Text,
                             forms::measuredSwitchTime3Text};
    for (int i = 1; i <= 3; ++i) pf::SetControlText(flows[i], pf::FormatFixed(double(measuredFlowsMlMin[i]), 1));
    for (int i = 1; i <= 3; ++i) ShowWhole(balances[i], measuredBalancePermille[i]);
    for (int i = 1; i <= 3; ++i) ShowWhole(switches[i], measuredSwitchTimesUs[i]);

    ShowWhole(forms::injectorRatedFlowField, app::injectorRatedFlowMlMin);
    ShowWhole(forms::injectorMaxRpmField, app::injectorEstimateMaxRpm);
    ShowWhole(forms::cylinderVolumeField, app::cylinderVolumeCcm);
    ShowWhole(forms::cylinderFillField, app::cylinderFillPercent);
    ShowWhole(forms::injectorMaxDutyField, app::injectorMaxDutyPercent);
    ShowWhole(forms::injectorGramsPerMinText, injectorGramsPerMin);
    // Rounding to whole µs concerns the display only; the variables keep their fractions.
    ShowWhole(forms::injectorRequiredOpenText, pf::RoundHalfEven(injectorRequiredOpenUs));
    ShowWhole(forms::injectorAvailableOpenText, pf::RoundHalfEven(injectorAvailableOpenUs));

    ShowWhole(forms::coilMaxRpmField, app::coilEstimateMaxRpm);
    pf::SetControlText(forms::coilVoltageField, pf::FormatFixed(double(app::coilSupplyVolts), 1));
    pf::SetControlText(forms::coilResistanceField, pf::FormatFixed(double(app::coilResistanceOhm), 1));
    pf::SetControlText(forms::coilInductanceField, pf::FormatFixed(double(app::coilInductanceMh), 1));
    ShowWhole(forms::coilAvailableChargeText, coilAvailableChargeUs);
    ShowWhole(forms::coilChargeTimeText, pf::RoundHalfEven(coilChargeTimeUs));
    pf::SetControlText(forms::coilMaxCurrentText, pf::FormatFixed(double(coilMaxCurrentA), 3));

    // The canvas is left blank in the background colour. Drawing is ended only if it could be
    // begun.
    if (pf::BeginPixelDrawing(pf::CanvasTarget(forms::triggerCheckCanvas))) {
        pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), app::canvasBackgroundColour);
        pf::EndPixelDrawing();
    }
}

}  // namespace tools
