#include "forms/logger.h"
#include "forms/form_controls.h"

#include <string>

#include "platform/pf.h"

namespace forms {

int loggerWindow = 0;
int loggerScrollArea = 0;
int logFileNameText = 0, logFolderText = 0, logCommentField = 0, logRecordsText = 0;
int logDateText = 0, logTimeText = 0, logHwText = 0, logSwText = 0;
int loadLogButton = 0, logFolderButton = 0, startLogButton = 0, stopLogButton = 0, saveLogButton = 0;
int cursorRecordText = 0, cursorTimeMsText = 0, logZoomSpin = 0, logChartCanvas = 0, visibleRecordsText = 0;
int logCursorScrollBar = 0, cursorClockText = 0, loggerLampCanvas = 0, logProgressBar = 0;

void OpenLoggerWindow(int x, int y, int width, int height) {
    // A click on a button takes the comment being typed before the button acts.
    loggerWindow = pf::NewWindow(x, y, width, height, "ORVtuning - Loggen",
                                 pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_MAXIMISE | pf::WF_RESIZE | pf::WF_HIDDEN |
                                     pf::WF_CENTRED | pf::WF_CLICK_FOCUS);
    pf::SetWindowName(loggerWindow, "loggerWindow");
    pf::BeginControls(loggerWindow);
    loggerScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER),
                             "loggerScrollArea");
    pf::EndControls();
    pf::BeginControls(loggerScrollArea);
    pf::NewFrame(10, 10, 610, 115, "Datei");
    Caption(20, 50, 60, 20, "Log-Pfad:");
    pf::SetToolTip(pf::NewText(20, 30, 70, 20, "Kommentar:", 0), "Beschreibung der gespeicherten Log-Datei");
    Caption(20, 70, 70, 20, "Datei:");
    Caption(20, 90, 70, 20, "Datenpunkt:");
    Caption(310, 70, 90, 20, "Log_Datum:");
    Caption(310, 90, 90, 20, "Log_Zeitpunkt:");
    Caption(510, 70, 60, 20, "Log_HW:");
    Caption(510, 90, 60, 20, "Log_SW:");
    Caption(160, 130, 80, 20, "Datenpunkt:");
    Caption(300, 130, 120, 20, "Log-Zeitpunkt(ms):");
    Caption(630, 130, 40, 20, "Zoom:");
    Caption(750, 130, 100, 20, "= Datenpunkte:");
    logFileNameText = Named(pf::NewText(100, 70, 200, 20, "", 0), "logFileNameText");
    logFolderText = Named(pf::NewText(100, 50, 510, 20, "", 0), "logFolderText");
    logCommentField = Named(pf::NewEntry(100, 28, 510, 20, "", 0), "logCommentField");
    logRecordsText = Named(pf::NewText(100, 90, 200, 20, "", 0), "logRecordsText");
    logDateText = Named(pf::NewText(410, 70, 80, 20, "", 0), "logDateText");
    logTimeText = Named(pf::NewText(410, 90, 80, 20, "", 0), "logTimeText");
    logHwText = Named(pf::NewText(580, 70, 30, 20, "", 0), "logHwText");
    logSwText = Named(pf::NewText(580, 90, 30, 20, "", 0), "logSwText");
    loadLogButton = Named(pf::NewButton(830, 90, 80, 30, "Log laden"), "loadLogButton", "Läd einen Mitschnitt");
    logFolderButton = Named(pf::NewButton(630, 90, 100, 30, "Log-Datei Pfad"), "logFolderButton",
                            "Legt den Speicherpfd für eine Log-Datei fest");
    startLogButton = Named(pf::NewButton(680, 20, 110, 60, "START Log"), "startLogButton", "Startet einen Mitschnitt");
    stopLogButton = Named(pf::NewButton(800, 20, 110, 60, "STOPP Log"), "stopLogButton", "Stoppt einen Mitschnitt");
    saveLogButton = Named(pf::NewButton(740, 90, 80, 30, "Log sichern"), "saveLogButton",
                          "Sichert den aktuellen Mitschnitt im Log-Datei-Pfad");
    cursorRecordText = Named(pf::NewText(240, 130, 50, 20, "", 0), "cursorRecordText");
    cursorTimeMsText = Named(pf::NewText(420, 130, 50, 20, "", 0), "cursorTimeMsText");
    logZoomSpin = Named(pf::NewSpinBox(670, 128, 80, 20, 1, 20), "logZoomSpin");
    logChartCanvas = Named(pf::NewCanvas(150, 170, 110, 30, pf::CF_WHEEL), "logChartCanvas");
    visibleRecordsText = Named(pf::NewText(850, 130, 60, 20, "", 0), "visibleRecordsText");
    logCursorScrollBar = Named(pf::NewScrollBar(155, 150, 760, 15, 0, 0, 0, false), "logCursorScrollBar");
    cursorClockText = Named(pf::NewText(490, 130, 100, 20, "", 0), "cursorClockText");
    loggerLampCanvas = Named(pf::NewCanvas(630, 30, 41, 41, 0), "loggerLampCanvas");
    logProgressBar = Named(pf::NewProgressBar(100, 110, 200, 10, 0, 0), "logProgressBar");
    pf::EndControls();
}

// Rows are placed by y alone: the check box sits at 150 + y and both texts 20 pixels lower, so a
// row takes 40 pixels. With y = 40 the check box lands at 190, exactly where the row with y = 0
// ends; steps below 40 would make rows overlap.
LoggerRowControls CreateLoggerChannelRow(int channel, int y, const char* title) {
    LoggerRowControls row{};
    const std::string n = std::to_string(channel);
    pf::BeginControls(loggerScrollArea);
    // The channel number ends each control name, as in channelCheck3 and valueText3, so two rows
    // with the same number would share their names. The joined string lives only until the end of
    // this statement.
    row.check = Named(pf::NewCheckBox(10, 150 + y, 150, 20, title), ("channelCheck" + n).c_str());
    row.valueLabel = Named(pf::NewText(10, 170 + y, 50, 20, "Wert:", 0), ("valueLabelText" + n).c_str());
    row.valueText = Named(pf::NewText(70, 170 + y, 60, 20, "0", 0), ("valueText" + n).c_str());
    pf::EndControls();
    return row;
}

}  // namespace forms
