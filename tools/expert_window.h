// Expert window procedures: the password prompt that opens it, its event procedure and the
// reset of the clock-drift history. Its trigger-wheel view is tools/trigger_wheel.h.
#pragma once

#include "platform/pf_types.h"
#include "tools/trigger_wheel.h"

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

void HandleExpertWindowEvents();       // common rules, "Reset Zeitstempel-Diff."; Return and "Button unbelegt" do nothing
void ExpertModePrompt();               // main window item 50: masked prompt, or activate when open
void ResetClockDriftHistory();         // "Reset Zeitstempel-Diff.": clock sync requested, drift ring 1..100 to 0

}  // namespace tools
