// Status messages: the status line of the main window and the optional message log
// "ORV-Meldungen.txt" in the program directory, with the damping of link-error floods.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace app {

extern const pf::Text messageLogName;       // "ORV-Meldungen.txt"
extern int32_t protocolErrorCount;          // consecutive link-error messages ("Protokollfehler", "unbekannte Antwort...")

// The one way to report a text. The third link error in a row reads "Verbindungsversuch...",
// later ones are dropped until another text arrives; "Protokollfehler" is dropped during a
// firmware update. Shown texts go to statusText and, while logMessagesCheck is ticked, to
// the message log as "yyyy.mm.dd hh:ii:ss : text".
void ShowMessage(const pf::Text& text);

// Appends one time-stamped line to the message log (no damping, no status line). Failures
// are silent.
void AppendMessageLogLine(const pf::Text& text);

// True while the message log option (logMessagesCheck) is ticked.
bool IsMessageLogOn();

// Tells the fatal-signal path (which writes its two log lines itself, without this module)
// where the message log is and whether the option is on.
void SyncFaultLog();

}  // namespace app
