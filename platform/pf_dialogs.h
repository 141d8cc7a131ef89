// Modal boxes. Nothing of the program runs while one is open: events that arrive meanwhile
// are queued and handled afterwards. In test mode the answers come from the test script.
#pragma once

#include "platform/pf_types.h"

namespace pf {

enum Buttons { BTN_OK = 0, BTN_YES_NO = 1 };
enum Answer  { ANS_OK = 1, ANS_YES = 6, ANS_NO = 7 };

int  AskMessage(const Text& title, const Text& text, int buttons);   // plain text, CR = line break; Yes/No = "Ja"/"Nein"
Text AskText(const Text& title, const Text& prompt, const Text& defaultText, bool masked);   // "" unless OK
// The same box; false when it was closed without OK (*answer then ""), so an empty text left
// with OK can be told from a cancel.
bool AskTextAccepted(const Text& title, const Text& prompt, const Text& defaultText, bool masked, Text* answer);
// Pattern lists "Name|pattern|Name|pattern" (a pattern may hold several masks separated by
// ";"); "*.*" means all files; patternIndex (0-based) selects the initial one.
Text AskOpenFile(const Text& title, const Text& defaultPath, const Text& patterns, int patternIndex);  // "" on cancel
Text AskSaveFile(const Text& title, const Text& defaultPath, const Text& patterns, int patternIndex);  // no overwrite question
Text AskFolder(const Text& title, const Text& defaultFolder);               // ends in "/"; "" on cancel

}  // namespace pf
