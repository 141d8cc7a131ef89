/*
 * Sends each status text to the main window's status line and, if the option is ticked, to the log
 * file. ShowMessage first passes the text through a counter that damps repeated link errors, so a
 * dropped text reaches neither place.
 */
#include "app/messages.h"

#include "app/globals.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "platform/pf.h"

namespace app {

const pf::Text messageLogName = "ORV-Meldungen.txt";
int32_t protocolErrorCount = 0;

namespace {
const pf::Text kProtocolError = "Protokollfehler";
const pf::Text kWrongAnswerPrefix = "unbekannte Antwort";
const pf::Text kRetrying = "Verbindungsversuch...";

bool IsLinkError(const pf::Text& text) {
    return text == kProtocolError || text.compare(0, kWrongAnswerPrefix.size(), kWrongAnswerPrefix) == 0;
}
}  // namespace

// A control number of 0 counts as option off, and the control is then not queried.
bool IsMessageLogOn() { return forms::logMessagesCheck != 0 && pf::ControlState(forms::logMessagesCheck) == 1; }

void AppendMessageLogLine(const pf::Text& text) {
    int file = pf::FileOpenUpdate(programDirectory + messageLogName);
    if (file == 0) return;
    // The file is opened for update, so without this seek the new line would not go after the
    // existing ones.
    pf::FileSeek(file, pf::FileLength(file));
    // One write call per line: the line is complete on disk when this returns.
    pf::FileWriteLine(file, pf::FormatTime("%yyyy.%mm.%dd %hh:%ii:%ss", pf::NowLocal()) + " : " + text, pf::ENC_UTF8);
    pf::FileClose(file);
}

void ShowMessage(const pf::Text& message) {
    pf::Text text = message;
    if (IsLinkError(text)) {
        ++protocolErrorCount;
        // Count 1 and 2 keep their text, 3 is replaced, and 4 returns below.
        if (protocolErrorCount > 2) text = kRetrying;
    } else {
        protocolErrorCount = 0;
    }
    if (protocolErrorCount >= 4) return;
    if (text == kProtocolError && orvlink::isFirmwareUpdating == 1) return;
    pf::SetControlText(forms::statusText, text);
    SyncFaultLog();
    if (IsMessageLogOn()) AppendMessageLogLine(text);
}

void SyncFaultLog() { pf::SetFaultLog(programDirectory + messageLogName, IsMessageLogOn()); }

}  // namespace app
