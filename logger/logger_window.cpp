// Minimal form until the data logger is built: close, maximise and size follow the logger's
// rules; the lamp frame is drawn; the charts are not drawn yet.
#include "logger/logger_window.h"

#include "app/globals.h"
#include "app/registry.h"
#include "forms/logger.h"
#include "logger/log_table.h"
#include "platform/pf.h"

namespace logger {

void HandleLoggerWindowEvents() {
    int w = forms::loggerWindow;
    switch (app::currentEvent) {
        case pf::EV_CLOSE:
            app::isLoggerWindowOpen = 0;
            break;
        case pf::EV_MAXIMISE:
            pf::SetWindowState(w, pf::WS_NORMAL);
            pf::SetWindowGeometry(w, pf::KEEP, pf::KEEP, LOGGER_DESIGN_WIDTH, pf::InnerHeight(forms::loggerScrollArea));
            pf::CentreWindow(w);
            break;
        case pf::EV_SIZE:
            app::FitScrollAreaToWindow(w, forms::loggerScrollArea);
            LayoutLoggerChannels();
            DrawLoggerCharts();
            break;
        default:
            break;
    }
    app::HideWindowIfClosed(w, app::isLoggerWindowOpen);
}

void BuildLoggerChannelList() {
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(forms::loggerLampCanvas))) return;
    int width = pf::TargetWidth(), height = pf::TargetHeight();
    pf::FillRect(0, 0, width, height, app::canvasBackgroundColour);
    pf::DrawCircle(width / 2, height / 2, height / 2, pf::Rgb(0, 0, 0));
    pf::EndPixelDrawing();
}

void LayoutLoggerChannels() {
    // Wider windows show more chart; never taller than the rows.
    pf::SetWindowBounds(forms::loggerWindow, app::WINDOW_MIN_SIZE, app::WINDOW_MIN_SIZE, 4000,
                        pf::InnerHeight(forms::loggerScrollArea));
}

void DrawLoggerCharts() {
    if (logRecordCount < 2) return;
}

}  // namespace logger
