// Big display layout: one window without a scroll area, one canvas that fills it.
#include "forms/grossbild.h"

#include "platform/pf.h"

namespace forms {

int bigDisplayWindow = 0;
int bigDisplayCanvas = 0;

void OpenBigDisplayWindow(int x, int y, int width, int height) {
    bigDisplayWindow = pf::NewWindow(x, y, width, height, "ORVtuning - Grossbild",
                                     pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(bigDisplayWindow, "bigDisplayWindow");
    pf::BeginControls(bigDisplayWindow);
    bigDisplayCanvas = pf::NewCanvas(0, 0, 640, 480, 0);
    pf::SetControlName(bigDisplayCanvas, "bigDisplayCanvas");
    pf::EndControls();
}

}  // namespace forms
