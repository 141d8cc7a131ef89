// Minimal form until the data logger is built.
#include "forms/logger.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

int loggerWindow = 0;
int loggerScrollArea = 0;
int loggerLampCanvas = 0;
int logProgressBar = 0;
int logRecordsText = 0;
int logChartCanvas = 0;

void OpenLoggerWindow(int x, int y, int width, int height) {
    loggerWindow = pf::NewWindow(x, y, width, height, "Logger",
                                 pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_MAXIMISE | pf::WF_RESIZE | pf::WF_HIDDEN |
                                     pf::WF_CENTRED);
    pf::SetWindowName(loggerWindow, "loggerWindow");
    pf::BeginControls(loggerWindow);
    loggerScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER),
                             "loggerScrollArea");
    pf::EndControls();
    pf::BeginControls(loggerScrollArea);
    loggerLampCanvas = Named(pf::NewCanvas(10, 10, 41, 41, 0), "loggerLampCanvas");
    logProgressBar = Named(pf::NewProgressBar(60, 20, 300, 15, 0, 100), "logProgressBar");
    pf::NewText(380, 18, 80, 20, "Datensatz:", 0);
    logRecordsText = Named(pf::NewText(460, 18, 200, 20, "", 0), "logRecordsText");
    logChartCanvas = Named(pf::NewCanvas(10, 60, 900, 535, pf::CF_WHEEL), "logChartCanvas");
    pf::EndControls();
}

}  // namespace forms
