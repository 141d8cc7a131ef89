// Minimal form until the device tools are built: the prompt is complete, the window follows
// the common window rules, the trigger-wheel view only clears its canvas.
#include "tools/expert_window.h"

#include "app/globals.h"
#include "app/registry.h"
#include "forms/expertdialog.h"
#include "link/diag_poll.h"
#include "link/link.h"
#include "platform/pf.h"

namespace tools {

pf::Text expertModePassword = "Lampe";
pf::Text expertPasswordEntry;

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
    expertPasswordEntry =
        pf::AskText("Expert-Modus", "Zum Aktivieren des Expert-Modus bitte Password eingeben.", "", true);
    if (expertPasswordEntry == expertModePassword) {
        pf::ShowWindow(forms::expertWindow);
        app::isExpertWindowOpen = 1;
    } else {
        pf::AskMessage("Achtung", "Password nicht korrekt.", pf::BTN_OK);
    }
}

void DrawTriggerWheel() {
    if (app::isExpertWindowOpen != 1) return;
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(forms::triggerWheelCanvas))) return;
    pf::FillRect(0, 0, pf::TargetWidth(), pf::TargetHeight(), app::canvasBackgroundColour);
    pf::EndPixelDrawing();
}

void ResetClockDriftHistory() {
    orvlink::isClockSyncRequested = 1;
    for (int i = 1; i <= orvlink::CLOCK_DRIFT_SAMPLES; ++i) orvlink::clockDriftSamples[i] = 0;
}

}  // namespace tools
