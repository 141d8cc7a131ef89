// Minimal form until the setup editors are built: the window follows the common window
// rules; the setup display writes the fields that other windows also show.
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
    pf::SetControlText(forms::coilChargeTimeField, pf::FormatWhole(int64_t(orvlink::coilChargeTime) * 250));
    pf::SetControlText(forms::sensorBeforeTdcField, pf::FormatWhole(orvlink::sensorBeforeTdc));
}

void ValidateSetupFields() {}

}  // namespace editors
