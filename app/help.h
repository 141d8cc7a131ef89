// Key help of the main window, shown in the help window.
#pragma once

#include "platform/pf_types.h"

namespace app {

// Builds the two column texts (lines ended by CR, both columns with the same number of
// lines) with programName as it is now.
void BuildMainWindowKeyHelp(pf::Text* keyColumn, pf::Text* explanationColumn);
// Fills helpKeysText and helpExplanationsText; the first start-up initialiser.
void ShowMainWindowKeyHelp();
// Event procedure of the help window: size, maximise, close.
void HandleHelpWindowEvents();

}  // namespace app
