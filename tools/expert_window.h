// Expert window procedures (minimal form until the device tools are built): the password
// prompt that opens it, its event procedure and the trigger-wheel view.
#pragma once

#include "platform/pf_types.h"

namespace tools {

extern pf::Text expertModePassword;    // opens the window; a program setting, "Lampe" by default
extern pf::Text expertPasswordEntry;   // text last typed into the prompt

void HandleExpertWindowEvents();
void ExpertModePrompt();               // main window item 50: masked prompt, or activate when open
void DrawTriggerWheel();               // draws only while the expert window is open
void ResetClockDriftHistory();         // "Reset Zeitstempel-Diff."

}  // namespace tools
