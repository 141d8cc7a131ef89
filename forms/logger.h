// Logger window form: the file frame with its header texts, the five buttons, the recording
// lamp, the cursor read-outs, zoom spin box and cursor scroll bar, the chart canvas, and the
// channel rows (check box, "Wert:" label, value text) that the logger's builder asks for.
#pragma once

namespace forms {

extern int loggerWindow;               // window number
extern int loggerScrollArea;           // fills the window; inner size set by the logger layout
extern int logFileNameText;            // current file name
extern int logFolderText;              // log folder, shortened beyond 80 characters
extern int logCommentField;            // comment entry field
extern int logRecordsText;             // "<record> / <maximum>" or the reading progress
extern int logDateText;                // header date
extern int logTimeText;                // header time
extern int logHwText;                  // controller hardware version of the log
extern int logSwText;                  // controller software version of the log
extern int loadLogButton;              // "Log laden"
extern int logFolderButton;            // "Log-Datei Pfad"
extern int startLogButton;             // "START Log"
extern int stopLogButton;              // "STOPP Log"
extern int saveLogButton;              // "Log sichern"
extern int cursorRecordText;           // cursor record number
extern int cursorTimeMsText;           // cursor time in ms
extern int logZoomSpin;                // zoom spin box (only its arrows count)
extern int logChartCanvas;             // strip charts
extern int visibleRecordsText;         // records in the visible window
extern int logCursorScrollBar;         // horizontal cursor scroll bar
extern int cursorClockText;            // cursor time as "(hh:ii:ss.mmm)"
extern int loggerLampCanvas;           // 41 x 41 recording lamp
extern int logProgressBar;             // stored records; maximum maxLogRecords

void OpenLoggerWindow(int x, int y, int width, int height);

// The row of display channel `channel` inside the scroll area at row offset y: check box
// (unticked) titled `title`, "Wert:" label and value text "0".
struct LoggerRowControls {
    int check;
    int valueLabel;
    int valueText;
};
LoggerRowControls CreateLoggerChannelRow(int channel, int y, const char* title);

}  // namespace forms
