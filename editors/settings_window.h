// Settings window procedures (minimal form until the setup editors are built).
#pragma once

namespace editors {

void HandleSettingsWindowEvents();     // event procedure of the settings window
void ShowSetupInSettingsWindow();      // writes every setup field into the settings window
void ValidateSetupFields();            // the window's validation (Return, item 2, focus lost)

}  // namespace editors
