// Injector flow test: the six "Test" buttons, one run of pulses, the evaluation of the weighed
// fuel into flow, switching time and balance, and the full-load consumption.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "forms/Testdialog.h"
#include "link/link.h"
#include "platform/pf.h"
#include "tools/test_window.h"

namespace tools {

namespace {

struct FlowTestButton {
    const int* button;
    int code;                          // "V" test code 7..9 = injector 1..3
    const int32_t* pulseMs;
};

const FlowTestButton kFlowTestButtons[] = {
    {&forms::flowTestLong1Button, 7, &injectorTestLongPulseMs},
    {&forms::flowTestLong2Button, 8, &injectorTestLongPulseMs},
    {&forms::flowTestLong3Button, 9, &injectorTestLongPulseMs},
    {&forms::flowTestShort1Button, 7, &injectorTestShortPulseMs},
    {&forms::flowTestShort2Button, 8, &injectorTestShortPulseMs},
    {&forms::flowTestShort3Button, 9, &injectorTestShortPulseMs},
};

constexpr int kPumpCode = 1;
constexpr int kPumpStartMs = 1000;
constexpr int kPulsePauseMs = 10;
constexpr float kFuelDensityGPerL = 760.0f;

// Whole results as the setup's signed 16-bit fields take them.
int16_t Saturated16(int64_t v) { return int16_t(v < INT16_MIN ? INT16_MIN : v > INT16_MAX ? INT16_MAX : v); }

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

bool RunInjectorFlowTestButton(int button) {
    for (const FlowTestButton& b : kFlowTestButtons) {
        if (button == 0 || *b.button != button) continue;
        const pf::Text saved = pf::ControlText(button);
        InjectorFlowTest(b.code, *b.pulseMs, button);
        pf::SetControlText(button, saved);
        return true;
    }
    return false;
}

void InjectorFlowTest(int test, int pulseMs, int button) {
    if (orvlink::isIdentified != 1) {
        pf::AskMessage("Achtung", "COM-Verbindung nicht etabliert.\rTest macht keinen Sinn...", pf::BTN_OK);
        return;
    }
    pf::AskMessage("Achtung",
                   "Aus der Einspritzdüse wird Benzin austreten.\rEs besteht Entzündungsgefahr !\r\r"
                   "Test-Abbruch mit Taste ESC",
                   pf::BTN_OK);
    pf::SetControlText(button, "Start");
    SendTestCommand(kPumpCode, 1.0f);
    TestPause(kPumpStartMs);

    // One pending event per pulse, taken without waiting: a menu event (any shortcut or
    // application-menu item) ends the run, every other event is dropped unhandled.
    int n = injectorTestPulseCount;
    for (; n >= 1; --n) {
        if (pf::WaitEvent(0) == pf::EV_MENU) break;
        pf::SetControlText(button, pf::FormatWhole(n));
        SendTestCommand(kPumpCode, 1.0f);
        SendTestCommand(test, float(pulseMs));
        TestPause(kPulsePauseMs);
    }
    // The pump goes off before the abort box waits for its answer.
    SendTestCommand(kPumpCode, 0.0f);
    if (n > 0) pf::AskMessage("Achtung", "Test abgebrochen.\rErgebnis nicht verwendbar !", pf::BTN_OK);
    EvaluateInjectorFlowTests();
    ShowFullLoadConsumption();
    // What arrived during the last pulses and was not taken by one is dropped too: nothing of
    // the run is handled after it.
    while (pf::WaitEvent(0) != pf::EV_NONE) {}
}

void EvaluateInjectorFlowTests() {
    const int longFields[4] = {0, forms::flowTestLong1Field, forms::flowTestLong2Field, forms::flowTestLong3Field};
    const int shortFields[4] = {0, forms::flowTestShort1Field, forms::flowTestShort2Field, forms::flowTestShort3Field};
    const float pulses = float(injectorTestPulseCount);
    const float longMs = float(injectorTestLongPulseMs);
    const float shortMs = float(injectorTestShortPulseMs);

    for (int i = 1; i <= 3; ++i) {
        // Grams per pulse of each run; a text without a number, or not finite, counts as 0.
        const float m1 = pulses != 0 ? Finite(pf::ReadPlainDecimal(pf::ControlText(longFields[i])) / pulses) : 0.0f;
        const float m2 = pulses != 0 ? Finite(pf::ReadPlainDecimal(pf::ControlText(shortFields[i])) / pulses) : 0.0f;
        // Grams per millisecond of opening; equal weights give 0, and with it no flow and no
        // switching time.
        const float r = shortMs != longMs ? Finite((m2 - m1) / (shortMs - longMs)) : 0.0f;
        int64_t switchUs = r != 0 ? pf::RoundHalfAway(double((longMs * r - m1) / r * 1000.0f)) : 0;
        if (switchUs < 0) switchUs = 0;
        measuredSwitchTimesUs[i] = Saturated16(switchUs);
        measuredFlowsMlMin[i] = Finite(r * 1000.0f / kFuelDensityGPerL * 1000.0f * 60.0f);
    }

    float strongest = 0;
    for (int i = 1; i <= 3; ++i)
        if (measuredFlowsMlMin[i] > 0 && measuredFlowsMlMin[i] > strongest) strongest = measuredFlowsMlMin[i];
    // A negative flow (short run heavier than the long one) still gets a balance; only 0 is excluded.
    for (int i = 1; i <= 3; ++i) {
        const float flow = measuredFlowsMlMin[i];
        if (flow == 0) {
            measuredBalancePermille[i] = 0;
            continue;
        }
        // Clamped before the subtraction: a tiny flow gives an infinite quotient.
        const int64_t permille = std::clamp<int64_t>(pf::RoundHalfAway(double(strongest / flow * 1000.0f)),
                                                     INT32_MIN, INT32_MAX);
        measuredBalancePermille[i] = Saturated16(permille - 1000);
    }
}

void ShowFullLoadConsumption() {
    // The shown flow, not the variable: it follows the last refresh.
    const float mlPerMin = pf::ReadPlainDecimal(pf::ControlText(forms::measuredFlow1Text));
    pf::SetControlText(forms::fullLoadConsumptionText, pf::FormatFixed(double(mlPerMin) * 60.0 / 1000.0, 1));
}

}  // namespace tools
