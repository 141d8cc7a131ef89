/*
 * Builds the start-up window in one pass and keeps just two numbers, the window's and the progress
 * bar's; the four texts stay fixed.
 */
#include "forms/startlogo.h"

#include "platform/pf.h"

namespace forms {

int startLogoWindow = 0;
int startLogoProgress = 0;

void OpenStartLogoWindow(int x, int y, int width, int height) {
    startLogoWindow = pf::NewWindow(x, y, width, height, "ORVtuning startet...", pf::WF_TITLE_ONLY | pf::WF_CENTRED);
    pf::SetWindowName(startLogoWindow, "startLogoWindow");
    pf::BeginControls(startLogoWindow);
    pf::NewText(20, 20, 180, 30, "ORVtuning", pf::TF_CENTRE);
    pf::NewText(20, 50, 180, 20, "Zünd- & Einspritzsteuerung", pf::TF_CENTRE);
    pf::NewText(20, 70, 180, 20, "für 2 Takt-Motoren", pf::TF_CENTRE);
    pf::NewText(20, 90, 180, 20, "Viel Spaß", pf::TF_CENTRE);
    // Same left edge and width as the texts, so a window 220 wide leaves 20 pixels on both sides.
    startLogoProgress = pf::NewProgressBar(20, 130, 180, 10, 0, 1000);
    pf::SetControlName(startLogoProgress, "startLogoProgress");
    pf::EndControls();
}

}  // namespace forms
