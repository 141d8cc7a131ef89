// Expert window procedures (minimal form until the device tools are built): the password
// prompt that opens it, its event procedure and the trigger-wheel view.
#pragma once

#include "platform/pf_types.h"

namespace tools {

// The expert password is a program setting kept only as its SHA-256 hash: the first line of
// EXPERT_PASSWORD_FILE in the program directory (64 hex digits, e.g. the output of sha256sum);
// without a valid file the default password "Lampe" applies.
constexpr const char* EXPERT_PASSWORD_FILE = "ORVstudio-expert.cfg";
constexpr const char* DEFAULT_EXPERT_PASSWORD_SHA256 =
    "9471c6375e05ea34e059445ab1bd6baff3515b59eb3a154c5db9b5653d8f1dce";

extern pf::Text expertModePasswordHash; // hash of the password that opens the window
extern pf::Text expertPasswordEntry;    // text last typed into the prompt

void LoadExpertPasswordSetting();       // reads EXPERT_PASSWORD_FILE; called before every prompt

void HandleExpertWindowEvents();
void ExpertModePrompt();               // main window item 50: masked prompt, or activate when open
void DrawTriggerWheel();               // draws only while the expert window is open
void ResetClockDriftHistory();         // "Reset Zeitstempel-Diff."

}  // namespace tools
