// The short commands "V", "W", "N" and the output tests of the frame "Ausgänge".
#include <algorithm>

#include "forms/Testdialog.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "tools/test_window.h"

namespace tools {

// [SECTION] Commands
// The link's writers carry the gates (port open / identified, no firmware update running) and
// drain the letter before its 20 ms pause.

void SendTestCommand(int test, float value) { orvlink::WriteOutputTestCommand(test, value); }

void SendDeviceByteParameter(int index, float value) { orvlink::WriteParameterCommand(index, value); }

void RestartDevice() { orvlink::WriteRestartCommand(); }

void TestPause(int ms) {
    if (orvlink::controllerSerialPort != 0) pf::SerialDrain(orvlink::controllerSerialPort, 50);
    pf::SleepMs(ms);
}

// [SECTION] Output tests

namespace {

enum OutputTestKind { PUMP, OUTPUT, INJECTOR, COIL, TACHO };

struct OutputTest {
    const int* button;
    int code;                 // OutputTestCode of "V"
    OutputTestKind kind;
};

const OutputTest kOutputTests[] = {
    {&forms::pumpTestButton, 1, PUMP},           {&forms::output1TestButton, 2, OUTPUT},
    {&forms::output2TestButton, 3, OUTPUT},      {&forms::injector1TestButton, 7, INJECTOR},
    {&forms::injector2TestButton, 8, INJECTOR},  {&forms::injector3TestButton, 9, INJECTOR},
    {&forms::coil1TestButton, 4, COIL},          {&forms::coil2TestButton, 5, COIL},
    {&forms::coil3TestButton, 6, COIL},          {&forms::tachoTestButton, 10, TACHO},
};

constexpr int kPumpSeconds = 3;
constexpr int kTachoSeconds = 10;
constexpr int kSecondMs = 1000;
constexpr int kInjectorPulsesPerRepeat = 15;
constexpr float kInjectorOpenMs = 125.0f;
constexpr int kInjectorPauseMs = 50;
constexpr int kCoilPauseMs = 100;

// Before repetition k of n the button shows the repetitions left: "(n)" .. "(1)".
void ShowCountdown(int button, int k, int n) { pf::SetControlText(button, "(" + pf::FormatWhole(n - k + 1) + ")"); }

// n repetitions of one second each, counted down on the button.
void CountSeconds(int button, int n) {
    for (int k = 1; k <= n; ++k) {
        ShowCountdown(button, k, n);
        TestPause(kSecondMs);
    }
}

}  // namespace

bool RunOutputTest(int button) {
    const OutputTest* test = nullptr;
    for (const OutputTest& t : kOutputTests)
        if (button != 0 && *t.button == button) test = &t;
    if (!test) return false;

    const int n = pf::ControlState(forms::repeatOnceOption) == 1 ? 1 : 10;
    pf::Text saved;
    switch (test->kind) {
        case PUMP:
            SendTestCommand(test->code, 1.0f);
            saved = pf::ControlText(button);
            CountSeconds(button, kPumpSeconds);
            pf::SetControlText(button, saved);
            SendTestCommand(test->code, 0.0f);
            break;
        case OUTPUT:
            SendTestCommand(test->code, float(n));
            saved = pf::ControlText(button);
            CountSeconds(button, n);
            pf::SetControlText(button, saved);
            break;
        case INJECTOR:
            saved = pf::ControlText(button);
            for (int k = 1; k <= n; ++k) {
                ShowCountdown(button, k, n);
                for (int pulse = 0; pulse < kInjectorPulsesPerRepeat; ++pulse) {
                    SendTestCommand(test->code, kInjectorOpenMs);
                    TestPause(kInjectorPauseMs);
                }
            }
            pf::SetControlText(button, saved);
            break;
        case COIL:
            testValue = float(orvlink::coilChargeTime) * 250.0f / 1000.0f;   // ms
            saved = pf::ControlText(button);
            for (int k = 1; k <= n; ++k) {
                ShowCountdown(button, k, n);
                SendTestCommand(test->code, testValue);
                TestPause(kCoilPauseMs);
            }
            pf::SetControlText(button, saved);
            break;
        case TACHO:
            // The field's text at the click, within the field's range.
            testValue = float(std::clamp<int64_t>(pf::ReadPlainWhole(pf::ControlText(forms::tachoTestRpmField)),
                                                  kTachoTestRpmMin, kTachoTestRpmMax));
            SendTestCommand(test->code, testValue);
            saved = pf::ControlText(button);
            CountSeconds(button, kTachoSeconds);
            pf::SetControlText(button, saved);
            break;
    }
    return true;
}

}  // namespace tools
