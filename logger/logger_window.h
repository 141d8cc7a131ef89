// Logger window: its channel rows and layout, its event procedure with the recording, save,
// load, folder, zoom and cursor branches, and the strip charts.
#pragma once

namespace logger {

constexpr int LOGGER_DESIGN_WIDTH = 920;   // width the window returns to on maximise

// [SECTION] Layout
void BuildLoggerChannelList();         // the 14 rows, window, canvas and scroll area sizes; lamp frame
void LayoutLoggerChannels();           // row heights from the check boxes; clears the chart canvas

// [SECTION] Events (HandleLoggerWindowEvents reads the current event)
void HandleLoggerWindowEvents();
void LoadLogFile();                    // "Log laden"
void ChooseLogFolder();                // "Log-Datei Pfad"
void StartLogging();                   // "START Log"
void StopLogging();                    // "STOPP Log"
void SaveLogBuffer();                  // "Log sichern"
void ZoomLogCharts();                  // any event of the zoom spin box
void HandleLogChartMouse();            // wheel and left click on the chart canvas

// [SECTION] Charts
// Strip charts of records 1..logRecordCount around logCursor at logZoom, the value and
// cursor texts and the scroll-bar range; nothing with fewer than 2 records.
void DrawLoggerCharts();
// true (default): a pixel column that holds many records is drawn as one line from its
// smallest to its largest point, which gives the same picture as a line per record step;
// false draws every record step (the reference for that equality).
extern bool logChartDecimation;

}  // namespace logger
