// Minimal form until the setup editors are built: the window follows the common window
// rules; the setup display writes the fields that other windows also show or take over.
#include "editors/settings_window.h"

#include "app/globals.h"
#include "app/registry.h"
#include "forms/Einstellungendialog.h"
#include "link/setup_block.h"
#include "platform/pf.h"

namespace editors {

void HandleSettingsWindowEvents() {
    app::ApplyCommonWindowRules(forms::settingsWindow, forms::settingsScrollArea, &app::isSettingsWindowOpen);
    app::HideWindowIfClosed(forms::settingsWindow, app::isSettingsWindowOpen);
}

void ShowSetupInSettingsWindow() {
    using namespace orvlink;
    pf::SetControlText(forms::coilChargeTimeField, pf::FormatWhole(int64_t(coilChargeTime) * 250));
    pf::SetControlText(forms::sensorBeforeTdcField, pf::FormatWhole(sensorBeforeTdc));
    const int balances[4] = {0, forms::injectorBalance1Text, forms::injectorBalance2Text, forms::injectorBalance3Text};
    const int switches[4] = {0, forms::injectorSwitchTime1Field, forms::injectorSwitchTime2Field,
                             forms::injectorSwitchTime3Field};
    for (int i = 1; i <= 3; ++i) {
        pf::SetControlText(balances[i], pf::FormatWhole(injectorBalance[i]));
        pf::SetControlText(switches[i], pf::FormatWhole(injectorSwitchTimeUs[i]));
    }
    pf::SetControlState(ignitionDriverType == 0 ? forms::coilOption : forms::externalDriverOption, 1);
    pf::SetControlState(sensorEdge == 0 ? forms::fallingEdgeOption : forms::risingEdgeOption, 1);
}

void ValidateSetupFields() {}

}  // namespace editors
