// Minimal form until the device tools are built: the window follows the common window rules,
// validates its coil charge time, steps the sensor position, takes over the flow-test results
// and restarts the controller; the commands are complete.
#include "tools/test_window.h"

#include <algorithm>

#include "app/globals.h"
#include "app/registry.h"
#include "editors/settings_window.h"
#include "forms/Einstellungendialog.h"
#include "forms/Testdialog.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace tools {

float   testValue = 0;
int32_t testIgnitionAngle = 0;
int32_t injectorTestPulseCount = 0;
int32_t injectorTestLongPulseMs = 0;
int32_t injectorTestShortPulseMs = 0;
int32_t tachoTestRpm = 0;
float   measuredFlowsMlMin[4] = {};
int16_t measuredBalancePermille[4] = {};
int16_t measuredSwitchTimesUs[4] = {};

void ResetTestValues() {
    testValue = 0;
    testIgnitionAngle = 0;
    injectorTestPulseCount = injectorTestLongPulseMs = injectorTestShortPulseMs = tachoTestRpm = 0;
    for (int i = 0; i < 4; ++i) {
        measuredFlowsMlMin[i] = 0;
        measuredBalancePermille[i] = 0;
        measuredSwitchTimesUs[i] = 0;
    }
}

namespace {
constexpr int kSensorMinDeg = 10, kSensorMaxDeg = 180;     // sensorBeforeTdc range, °KW
constexpr int kCoilChargeMin = 1, kCoilChargeMax = 32;     // coilChargeTime range, units of 250 µs
constexpr int kCoilChargeUnitUs = 250;

bool IsClickOn(int control) {
    return app::currentEvent == pf::EV_CONTROL && control != 0 && pf::EventControl() == control &&
           app::currentEventType == pf::SUB_LEFT_CLICK;
}
}  // namespace

void HandleTestWindowEvents() {
    app::ApplyCommonWindowRules(forms::testWindow, forms::testScrollArea, &app::isTestWindowOpen);
    bool confirmItem = app::currentEvent == pf::EV_MENU && (app::currentMenuItem == 1 || app::currentMenuItem == 2);
    if (confirmItem || app::currentEventType == pf::SUB_LOST_FOCUS) ValidateTestFields();
    if (IsClickOn(forms::sensorPlusButton)) StepSensorPosition(+1);
    if (IsClickOn(forms::sensorMinusButton)) StepSensorPosition(-1);
    if (IsClickOn(forms::takeOverFlowTestButton)) TakeOverInjectorTestResults();
    if (IsClickOn(forms::restartDeviceButton)) RestartDevice();
    app::HideWindowIfClosed(forms::testWindow, app::isTestWindowOpen);
}

void ValidateTestFields() {
    int64_t us = pf::ReadWhole(pf::ControlText(forms::testCoilChargeTimeField));
    orvlink::coilChargeTime =
        static_cast<int32_t>(std::clamp<int64_t>(us / kCoilChargeUnitUs, kCoilChargeMin, kCoilChargeMax));
    pf::Text shown = pf::FormatWhole(int64_t(orvlink::coilChargeTime) * kCoilChargeUnitUs);
    pf::SetControlText(forms::coilChargeTimeField, shown);
    pf::SetControlText(forms::testCoilChargeTimeField, shown);
}

void StepSensorPosition(int direction) {
    if (direction > 0 && orvlink::sensorBeforeTdc < kSensorMaxDeg) ++orvlink::sensorBeforeTdc;
    if (direction < 0 && orvlink::sensorBeforeTdc > kSensorMinDeg) --orvlink::sensorBeforeTdc;
    pf::Text shown = pf::FormatWhole(orvlink::sensorBeforeTdc);
    pf::SetControlText(forms::sensorBeforeTdcField, shown);
    pf::SetControlText(forms::testSensorBeforeTdcText, shown);
    if (orvlink::isPortOpen == 1) SendDeviceByteParameter(PARAM_SENSOR_POSITION, float(orvlink::sensorBeforeTdc));
}

void TakeOverInjectorTestResults() {
    const int balances[4] = {0, forms::measuredBalance1Text, forms::measuredBalance2Text, forms::measuredBalance3Text};
    const int switches[4] = {0, forms::measuredSwitchTime1Text, forms::measuredSwitchTime2Text,
                             forms::measuredSwitchTime3Text};
    for (int i = 1; i <= 3; ++i) {
        orvlink::injectorBalance[i] = static_cast<int16_t>(pf::ReadWhole(pf::ControlText(balances[i])));
        orvlink::injectorSwitchTimeUs[i] = static_cast<int16_t>(pf::ReadWhole(pf::ControlText(switches[i])));
    }
    editors::ShowSetupInSettingsWindow();
}

void RefreshTestWindowValues() {
    pf::SetControlText(forms::testCoilChargeTimeField,
                       pf::FormatWhole(int64_t(orvlink::coilChargeTime) * kCoilChargeUnitUs));
    pf::SetControlText(forms::testSensorBeforeTdcText, pf::FormatWhole(orvlink::sensorBeforeTdc));
    pf::SetControlText(forms::tachoTestRpmField, pf::FormatWhole(tachoTestRpm));
    const int flows[4] = {0, forms::measuredFlow1Text, forms::measuredFlow2Text, forms::measuredFlow3Text};
    const int balances[4] = {0, forms::measuredBalance1Text, forms::measuredBalance2Text, forms::measuredBalance3Text};
    const int switches[4] = {0, forms::measuredSwitchTime1Text, forms::measuredSwitchTime2Text,
                             forms::measuredSwitchTime3Text};
    for (int i = 1; i <= 3; ++i) pf::SetControlText(flows[i], pf::FormatFixed(double(measuredFlowsMlMin[i]), 1));
    for (int i = 1; i <= 3; ++i) pf::SetControlText(balances[i], pf::FormatWhole(measuredBalancePermille[i]));
    for (int i = 1; i <= 3; ++i) pf::SetControlText(switches[i], pf::FormatWhole(measuredSwitchTimesUs[i]));
    if (pf::BeginPixelDrawing(pf::CanvasTarget(forms::triggerCheckCanvas))) {
        pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), app::canvasBackgroundColour);
        pf::EndPixelDrawing();
    }
}

void ShowFullLoadConsumption() {
    float mlPerMin = pf::ReadDecimal(pf::ControlText(forms::measuredFlow1Text));
    pf::SetControlText(forms::fullLoadConsumptionText, pf::FormatFixed(double(mlPerMin) * 60.0 / 1000.0, 1));
}

void EstimateInjector() {}
void EstimateIgnitionCoil() {}

// The link's writers carry the gates (port open / identified, no firmware update running).
void SendTestCommand(int test, float value) { orvlink::WriteOutputTestCommand(test, value); }

void SendDeviceByteParameter(int index, float value) { orvlink::WriteParameterCommand(index, value); }

void RestartDevice() { orvlink::WriteRestartCommand(); }

}  // namespace tools
