// Minimal form until the device tools are built: the window follows the common window rules
// and its restart button works; the commands are complete.
#include "tools/test_window.h"

#include "app/globals.h"
#include "app/registry.h"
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

void HandleTestWindowEvents() {
    app::ApplyCommonWindowRules(forms::testWindow, forms::testScrollArea, &app::isTestWindowOpen);
    if (app::currentEvent == pf::EV_CONTROL && pf::EventControl() == forms::restartDeviceButton &&
        app::currentEventType == pf::SUB_LEFT_CLICK)
        RestartDevice();
    app::HideWindowIfClosed(forms::testWindow, app::isTestWindowOpen);
}

void RefreshTestWindowValues() {
    pf::SetControlText(forms::testCoilChargeTimeField, pf::FormatWhole(int64_t(orvlink::coilChargeTime) * 250));
    pf::SetControlText(forms::testSensorBeforeTdcText, pf::FormatWhole(orvlink::sensorBeforeTdc));
    pf::SetControlText(forms::tachoTestRpmField, pf::FormatWhole(tachoTestRpm));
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
