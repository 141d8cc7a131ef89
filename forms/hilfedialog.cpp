/*
 * Builds the help window hidden, with two empty text columns side by side in a scroll area. The
 * window's control list is closed before the scroll area's is opened, so that both texts belong to
 * the scroll area. They are filled later through the global control numbers.
 */
#include "forms/hilfedialog.h"

#include "platform/pf.h"

namespace forms {

int helpWindow = 0;
int helpScrollArea = 0;
int helpKeysText = 0;
int helpExplanationsText = 0;

void OpenHelpWindow(int x, int y, int width, int height) {
    helpWindow = pf::NewWindow(x, y, width, height, "Hilfe",
                               pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(helpWindow, "helpWindow");
    pf::BeginControls(helpWindow);
    helpScrollArea = pf::NewScrollArea(0, 0, width, height, 640, 680, 1, pf::AF_NO_BORDER);
    pf::SetControlName(helpScrollArea, "helpScrollArea");
    pf::EndControls();
    pf::BeginControls(helpScrollArea);
    helpKeysText = pf::NewText(10, 10, 140, 660, "", 0);
    pf::SetControlName(helpKeysText, "helpKeysText");
    helpExplanationsText = pf::NewText(160, 10, 470, 660, "", 0);
    pf::SetControlName(helpExplanationsText, "helpExplanationsText");
    pf::EndControls();
}

}  // namespace forms
