// Expert window: the password prompt asked at every opening, the common window rules and the
// reset of the clock-drift history. The typed entry is compared by its hash and then dropped;
// it is never shown, logged or stored.
#include "tools/expert_window.h"

#include "app/globals.h"
#include "app/registry.h"
#include "forms/expertdialog.h"
#include "link/diag_poll.h"
#include "link/link.h"
#include "platform/pf.h"

namespace tools {

pf::Text expertModePasswordHash = DEFAULT_EXPERT_PASSWORD_SHA256;
pf::Text expertPasswordEntry;

void LoadExpertPasswordSetting() {
    expertModePasswordHash = DEFAULT_EXPERT_PASSWORD_SHA256;
    int file = pf::FileOpenRead(app::programDirectory + EXPERT_PASSWORD_FILE);
    if (file == 0) return;
    pf::Text line = pf::FileReadLine(file, pf::ENC_UTF8);
    pf::FileClose(file);
    if (line.size() < 64) return;
    pf::Text hash;
    for (int i = 0; i < 64; ++i) {
        char c = line[size_t(i)];
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return;
        hash += c;
    }
    expertModePasswordHash = hash;
}

void HandleExpertWindowEvents() {
    app::ApplyCommonWindowRules(forms::expertWindow, forms::expertScrollArea, &app::isExpertWindowOpen);
    if (app::currentEvent == pf::EV_CONTROL && pf::EventControl() == forms::resetClockDriftButton &&
        app::currentEventType == pf::SUB_LEFT_CLICK)
        ResetClockDriftHistory();
    app::HideWindowIfClosed(forms::expertWindow, app::isExpertWindowOpen);
}

void ExpertModePrompt() {
    if (app::isExpertWindowOpen != 0) {
        pf::ActivateWindow(forms::expertWindow);
        return;
    }
    LoadExpertPasswordSetting();
    expertPasswordEntry =
        pf::AskText("Expert-Modus", "Zum Aktivieren des Expert-Modus bitte Password eingeben.", "", true);
    const bool matches = pf::Sha256Hex(expertPasswordEntry) == expertModePasswordHash;
    expertPasswordEntry.clear();   // the typed secret is not kept
    if (matches) {
        pf::ShowWindow(forms::expertWindow);
        app::isExpertWindowOpen = 1;
    } else {
        pf::AskMessage("Achtung", "Password nicht korrekt.", pf::BTN_OK);
    }
}

void ResetClockDriftHistory() {
    orvlink::isClockSyncRequested = 1;
    for (int i = 1; i <= orvlink::CLOCK_DRIFT_SAMPLES; ++i) orvlink::clockDriftSamples[i] = 0;
}

}  // namespace tools
