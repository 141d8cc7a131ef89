// Minimal form until the device tools are built: the window follows the common window rules
// and shows the learning parameters.
#include "tools/learn_window.h"

#include "app/globals.h"
#include "app/registry.h"
#include "forms/lernen.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace tools {

void HandleLearnWindowEvents() {
    app::ApplyCommonWindowRules(forms::learnWindow, forms::learnScrollArea, &app::isLearnWindowOpen);
    app::HideWindowIfClosed(forms::learnWindow, app::isLearnWindowOpen);
}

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
