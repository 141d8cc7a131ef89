// Learning window: the common window rules, validation of the learning limits, the "Lernen
// aktiv" switch (sent at once) and the probe mask.
#include "tools/learn_window.h"

#include <algorithm>
#include <utility>

#include "app/big_display.h"
#include "app/globals.h"
#include "app/registry.h"
#include "forms/lernen.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "tools/test_window.h"

namespace tools {

namespace {
// Divides before clamping, so low and high are in stored units, and the division truncates toward
// zero: 7250 with divisor 100 gives 72. Clamping happens in 64 bits, so the narrowing to int32_t
// cannot overflow as long as the bounds fit.
int32_t WholeOf(int field, int64_t low, int64_t high, int64_t divisor = 1) {
    return static_cast<int32_t>(std::clamp<int64_t>(pf::ReadPlainWhole(pf::ControlText(field)) / divisor, low, high));
}
void Show(int field, int64_t value) { pf::SetControlText(field, pf::FormatWhole(value)); }
// The zero check keeps a control id of 0 from matching an event that carries no control.
bool IsEventOf(int control) { return control != 0 && pf::EventControl() == control; }
}  // namespace

// The common rules get the open flag by address and run first; the flag is read again at the end,
// so hiding the window acts on its value after all handlers.
void HandleLearnWindowEvents() {
    app::ApplyCommonWindowRules(forms::learnWindow, forms::learnScrollArea, &app::isLearnWindowOpen);
    bool confirmItem = app::currentEvent == pf::EV_MENU && (app::currentMenuItem == 1 || app::currentMenuItem == 2);
    // Leaving one field revalidates them all, because the low/high pairs can only be ordered
    // together.
    if (confirmItem || app::currentEventType == pf::SUB_LOST_FOCUS) ValidateLearningFields();
    if (IsEventOf(forms::learnActiveCheck)) ToggleLearningActive();
    if (IsEventOf(forms::learnLambda1Check) || IsEventOf(forms::learnLambda2Check) ||
        IsEventOf(forms::learnLambda3Check))
        SelectLearnLambdaProbes();
    app::HideWindowIfClosed(forms::learnWindow, app::isLearnWindowOpen);
}

// Reads each field, limits it, stores it and writes the stored value back, so the window shows
// what is really kept, rounding and swaps included.
void ValidateLearningFields() {
    using namespace orvlink;
    // The offset keeps the stored value non-negative: an entry of -30 is limited to -20 and stored
    // as 0, 75 is stored as 95.
    learnMinEngineTempC = WholeOf(forms::learnMinTempField, -20, 80) + 20;   // stored as °C + 20, 0..100
    Show(forms::learnMinTempField, learnMinEngineTempC - 20);
    learnIncrementUs = WholeOf(forms::learnIncrementField, 5, 500);
    Show(forms::learnIncrementField, learnIncrementUs);
    learnChangeRate = WholeOf(forms::learnChangeRateField, 20, 250);
    Show(forms::learnChangeRateField, learnChangeRate);

    learnRpmLow = WholeOf(forms::learnRpmLowField, 0, 160, 100);
    learnRpmHigh = WholeOf(forms::learnRpmHighField, 0, 160, 100);
    // Swapping before the display puts the fields in order too: 6000 and 2000 become 20 and 60,
    // shown as 2000 and 6000.
    if (learnRpmHigh < learnRpmLow) std::swap(learnRpmLow, learnRpmHigh);
    Show(forms::learnRpmLowField, int64_t(learnRpmLow) * 100);
    Show(forms::learnRpmHighField, int64_t(learnRpmHigh) * 100);

    learnThrottleLow = WholeOf(forms::learnThrottleLowField, 0, 100);
    learnThrottleHigh = WholeOf(forms::learnThrottleHighField, 0, 100);
    if (learnThrottleHigh < learnThrottleLow) std::swap(learnThrottleLow, learnThrottleHigh);
    Show(forms::learnThrottleLowField, learnThrottleLow);
    Show(forms::learnThrottleHighField, learnThrottleHigh);

    // Volts read in single precision, then x 1000 truncated: "0.7" gives 699 mV.
    double mv = double(pf::ReadPlainDecimal(pf::ControlText(forms::learnLambdaTargetField))) * 1000.0;
    if (mv < 0.0) mv = 0.0;
    // The upper limit is applied before the cast, since a double outside the int16_t range has no
    // defined conversion.
    learnLambdaTargetMv = static_cast<int16_t>(std::min(mv, 1500.0));
    pf::SetControlText(forms::learnLambdaTargetField, pf::FormatFixed(double(learnLambdaTargetMv) / 1000.0, 3));

    app::DrawBigDisplayStatic();
}

// The flag is stored even without an identified controller; only the sending depends on
// identification.
void ToggleLearningActive() {
    orvlink::learningActive = pf::ControlState(forms::learnActiveCheck) == 1 ? 1 : 0;
    if (orvlink::isIdentified == 1) SendDeviceByteParameter(PARAM_LEARNING_ACTIVE, float(orvlink::learningActive));
}

void SelectLearnLambdaProbes() {
    // One bit per probe, so probes 1 and 3 give 5. The sum relies on each box state being 0 or 1.
    orvlink::learnLambdaMask = static_cast<uint8_t>(pf::ControlState(forms::learnLambda1Check) +
                                                     2 * pf::ControlState(forms::learnLambda2Check) +
                                                     4 * pf::ControlState(forms::learnLambda3Check));
}

// The reverse of validation: stored values go to the fields with the same offsets and factors, but
// without limiting or swapping.
void ShowLearningParameters() {
    using namespace orvlink;
    pf::SetControlText(forms::learnMinTempField, pf::FormatWhole(int64_t(learnMinEngineTempC) - 20));
    pf::SetControlText(forms::learnChangeRateField, pf::FormatWhole(learnChangeRate));
    pf::SetControlText(forms::learnRpmLowField, pf::FormatWhole(int64_t(learnRpmLow) * 100));
    pf::SetControlText(forms::learnRpmHighField, pf::FormatWhole(int64_t(learnRpmHigh) * 100));
    pf::SetControlText(forms::learnThrottleLowField, pf::FormatWhole(learnThrottleLow));
    pf::SetControlText(forms::learnThrottleHighField, pf::FormatWhole(learnThrottleHigh));
    pf::SetControlText(forms::learnLambdaTargetField, pf::FormatFixed(double(learnLambdaTargetMv) / 1000.0, 3));
    pf::SetControlText(forms::learnIncrementField, pf::FormatWhole(learnIncrementUs));
    pf::SetControlState(forms::learnActiveCheck, learningActive ? 1 : 0);
    pf::SetControlState(forms::learnLambda1Check, (learnLambdaMask & 1) ? 1 : 0);
    pf::SetControlState(forms::learnLambda2Check, (learnLambdaMask & 2) ? 1 : 0);
    pf::SetControlState(forms::learnLambda3Check, (learnLambdaMask & 4) ? 1 : 0);
}

}  // namespace tools
