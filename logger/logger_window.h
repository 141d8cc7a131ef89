// Logger window procedures (minimal form until the data logger is built).
#pragma once

namespace logger {

constexpr int LOGGER_DESIGN_WIDTH = 920;   // width the window returns to on maximise

void HandleLoggerWindowEvents();
void BuildLoggerChannelList();         // channel rows; the recording lamp's black frame
void LayoutLoggerChannels();           // layout and window bounds
void DrawLoggerCharts();               // strip charts; nothing with fewer than 2 records

}  // namespace logger
