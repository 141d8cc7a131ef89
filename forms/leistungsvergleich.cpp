// Minimal form until the power measurement is built.
#include "forms/leistungsvergleich.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

int powerComparisonWindow = 0;
int powerComparisonScrollArea = 0;
int powerRunProgress = 0;
int powerRunRemainingCanvas = 0;
int powerGraphCanvas = 0;

void OpenPowerComparisonWindow(int x, int y, int width, int height) {
    powerComparisonWindow = pf::NewWindow(x, y, width, height, "Leistungsvergleich",
                                          pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN |
                                              pf::WF_CENTRED);
    pf::SetWindowName(powerComparisonWindow, "powerComparisonWindow");
    pf::BeginControls(powerComparisonWindow);
    powerComparisonScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER),
                                      "powerComparisonScrollArea");
    pf::EndControls();
    pf::BeginControls(powerComparisonScrollArea);
    pf::NewText(10, 15, 120, 20, "Messung:", 0);
    powerRunProgress = Named(pf::NewProgressBar(130, 18, 300, 15, 0, 60000), "powerRunProgress");
    powerRunRemainingCanvas = Named(pf::NewCanvas(450, 5, 110, 60, 0), "powerRunRemainingCanvas");
    powerGraphCanvas = Named(pf::NewCanvas(10, 75, 765, 430, pf::CF_KEYBOARD | pf::CF_WHEEL | pf::CF_BORDER),
                             "powerGraphCanvas");
    pf::EndControls();
}

}  // namespace forms
