// Logger window form (minimal form until the data logger is built): the window with its
// scroll area, the recording lamp, the progress bar, the record text and the chart canvas.
#pragma once

namespace forms {

extern int loggerWindow;               // window number
extern int loggerScrollArea;           // inner size 920 x 605
extern int loggerLampCanvas;           // 41 x 41 recording lamp
extern int logProgressBar;             // stored records; maximum maxLogRecords
extern int logRecordsText;             // "<cursor record> / <maximum>"
extern int logChartCanvas;             // strip charts

void OpenLoggerWindow(int x, int y, int width, int height);

}  // namespace forms
