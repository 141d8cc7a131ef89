// Index:
//   [SECTION] Layout     BuildLoggerChannelList, LayoutLoggerChannels
//   [SECTION] Events     HandleLoggerWindowEvents
//   [SECTION] Branches   load, folder, start, stop, save, zoom, chart mouse
#include "logger/logger_window.h"

#include <algorithm>
#include <cmath>

#include "app/globals.h"
#include "app/messages.h"
#include "app/registry.h"
#include "app/settings.h"
#include "app/system_window.h"
#include "forms/Hauptdialog.h"
#include "forms/logger.h"
#include "logger/log_file.h"
#include "logger/log_table.h"
#include "platform/pf.h"

namespace logger {

namespace {
// The cursor scroll bar occupies 150 to 165, so 170 leaves a 5-pixel gap below it. Rows and chart
// canvas share this top, which is why one running y offset places both a row's controls and its
// chart band.
constexpr int kRowsTop = 170;             // top of the rows and of the chart canvas in the layout
constexpr int kCommentMaxChars = 100;


// 100 / logZoom with `decimals` decimals and "%".
void WriteZoomText(int decimals) {
    // The text is the share of the recording that is visible, so it falls as the zoom rises: zoom
    // 1 gives "100.0%" with one decimal, zoom 8 gives "12.50%" with two.
    pf::SetControlText(forms::logZoomSpin, pf::FormatFixed(100.0 / double(logZoom), decimals) + "%");
}

void ShowFolder() { pf::SetControlText(forms::logFolderText, ShortFolderText(logFolder)); }

int ChannelHeight(int i) { return logChannels[i][CHANNEL_CURRENT_HEIGHT]; }
}  // namespace

// [SECTION] Layout

void BuildLoggerChannelList() {
    if (pf::IsWindowShown(forms::loggerWindow)) pf::ActivateWindow(forms::loggerWindow);
    if (pf::BeginPixelDrawing(pf::CanvasTarget(forms::loggerLampCanvas))) {
        const int width = pf::TargetWidth(), height = pf::TargetHeight();
        pf::FillRect(0, 0, width, height, app::canvasBackgroundColour);
        pf::DrawCircle(height / 2, width / 2, height / 2, pf::Rgb(0, 0, 0));
        pf::EndPixelDrawing();
    }
    // A width below the layout's own minimum (a damaged settings file) would give the canvas
    // no room at all.
    loggerWindowWidth = std::clamp<int32_t>(loggerWindowWidth, LOGGER_DESIGN_WIDTH, 4000);
    // y adds up row heights plus 5 pixels each. With all rows collapsed, nine rows of 30 and five
    // switch rows of 15 give 9 * 35 + 5 * 20 = 415. InitLogTables must have run before, since it
    // supplies the heights and titles.
    int y = 0;
    for (int i = 1; i <= DISPLAY_CHANNELS; ++i) {
        logChannels[i][CHANNEL_CURRENT_HEIGHT] = logChannels[i][CHANNEL_COLLAPSED_HEIGHT];
        // Control number 0 marks a row without controls. Rows that already have theirs are reused,
        // so a repeated call creates no duplicates.
        if (logChannels[i][CHANNEL_CHECK] == 0) {
            const forms::LoggerRowControls row = forms::CreateLoggerChannelRow(i, y, logChannelTitles[i].c_str());
            logChannels[i][CHANNEL_CHECK] = row.check;
            logChannels[i][CHANNEL_VALUE_LABEL] = row.valueLabel;
            logChannels[i][CHANNEL_VALUE_TEXT] = row.valueText;
        }
        y += ChannelHeight(i) + 5;
    }
    loggerContentHeight = y + 180;
    // This position is provisional: LayoutLoggerChannels moves the canvas down to kRowsTop and
    // derives its width from the window.
    pf::SetControlGeometry(forms::logChartCanvas, 155, 150, 755, y);
    const int w = forms::loggerWindow;
    pf::SetWindowGeometry(w, pf::KEEP, pf::KEEP, loggerWindowWidth, loggerContentHeight);
    // The upper bounds are read back from the window, so its geometry has to be set first.
    // LayoutLoggerChannels later replaces these bounds with wider ones.
    pf::SetWindowBounds(w, app::WINDOW_MIN_SIZE, app::WINDOW_MIN_SIZE, pf::WindowWidth(w), pf::WindowHeight(w));
    pf::SetInnerSize(forms::loggerScrollArea, loggerWindowWidth, loggerContentHeight);
    WriteZoomText(1);
    pf::SetBackColour(forms::logZoomSpin, app::canvasBackgroundColour);
}

void LayoutLoggerChannels() {
    if (pf::IsWindowShown(forms::loggerWindow)) pf::ActivateWindow(forms::loggerWindow);
    int y = 0;
    for (int i = 1; i <= DISPLAY_CHANNELS; ++i) {
        const int h = pf::IsTicked(logChannels[i][CHANNEL_CHECK]) ? logChannels[i][CHANNEL_EXPANDED_HEIGHT]
                                                              : logChannels[i][CHANNEL_COLLAPSED_HEIGHT];
        // The height is stored because the separator loop below reads it back through
        // ChannelHeight; both must use the same value or the bands drift away from their rows.
        logChannels[i][CHANNEL_CURRENT_HEIGHT] = h;
        pf::SetControlGeometry(logChannels[i][CHANNEL_CHECK], 10, kRowsTop + y, 140, 20);
        const int shown = h > 15 ? 20 : 0;     // a 15-pixel row shows its check box only
        pf::SetControlGeometry(logChannels[i][CHANNEL_VALUE_LABEL], 10, kRowsTop + 20 + y, 50, shown);
        pf::SetControlGeometry(logChannels[i][CHANNEL_VALUE_TEXT], 70, kRowsTop + 20 + y, 80, shown);
        y += h + 5;
    }
    // 155 pixels lie left of the canvas and 10 stay free on its right; the design width 920 gives
    // 755.
    const int width = loggerWindowWidth - 165;
    pf::SetControlGeometry(forms::logChartCanvas, 155, kRowsTop, width, y);
    pf::SetControlGeometry(forms::logCursorScrollBar, 155, 150, width, 15);
    // These are placeholder values until DrawLoggerCharts sets the range for the loaded records;
    // with fewer than 2 records they stay.
    pf::SetControlRange(forms::logCursorScrollBar, 1, 10);
    pf::SetControlPage(forms::logCursorScrollBar, 10);
    loggerContentHeight = kRowsTop + y + 10;
    const int w = forms::loggerWindow;
    // The height is kept because this also runs during a resize, where the user's height must
    // survive. Only the upper bound below limits it, to the content height just computed.
    pf::SetWindowGeometry(w, pf::KEEP, pf::KEEP, loggerWindowWidth, pf::KEEP);
    pf::SetInnerSize(forms::loggerScrollArea, loggerWindowWidth, loggerContentHeight);
    pf::SetWindowBounds(w, 920, 300, 4000, loggerContentHeight);
    if (pf::BeginPixelDrawing(pf::CanvasTarget(forms::logChartCanvas))) {
        const int cw = pf::TargetWidth();
        pf::FillRect(0, 0, cw, pf::TargetHeight(), pf::Rgb(255, 255, 255));
        // The bars sit in the 5-pixel gaps between rows. With a first row of 30, sy goes from 1 to
        // 31 for the bar and then to 36, the same step of 35 that y took. The last row needs no
        // bar, so the loop stops one channel early.
        int sy = 1;
        for (int i = 1; i <= DISPLAY_CHANNELS - 1; ++i) {
            sy += ChannelHeight(i);
            pf::FillRect(0, sy, cw, 3, app::canvasBackgroundColour);
            sy += 5;
        }
        pf::EndPixelDrawing();
    }
    // TakeLogSample shows logSampleCount on this bar, so its maximum has to follow the current
    // maxLogRecords; the minimum is passed back unchanged.
    pf::SetControlRange(forms::logProgressBar, pf::ControlMinimum(forms::logProgressBar), app::maxLogRecords);
    ShowFolder();
}

// [SECTION] Events

void HandleLoggerWindowEvents() {
    const int w = forms::loggerWindow;
    switch (app::currentEvent) {
        case pf::EV_CLOSE:
            // Only the flag changes here; HideWindowIfClosed at the end of the procedure acts on
            // it.
            app::isLoggerWindowOpen = 0;
            break;
        case pf::EV_MAXIMISE:
            pf::SetWindowState(w, pf::WS_NORMAL);
            pf::SetWindowGeometry(w, pf::KEEP, pf::KEEP, LOGGER_DESIGN_WIDTH, pf::InnerHeight(forms::loggerScrollArea));
            pf::CentreWindow(w);
            break;
        case pf::EV_SIZE:
            // The new width must be stored before the layout, which computes from
            // loggerWindowWidth. The charts come last because the layout wipes the canvas.
            loggerWindowWidth = pf::WindowWidth(w);
            app::FitScrollAreaToWindow(w, forms::loggerScrollArea);
            LayoutLoggerChannels();
            DrawLoggerCharts();
            break;
        default:
            break;
    }
    const bool isControl = app::currentEvent == pf::EV_CONTROL;
    // The comment is taken over when any control of the window loses focus, and the shortened text
    // is written back so that field and logComment agree.
    if (isControl && app::currentEventType == pf::SUB_LOST_FOCUS) {
        logComment = pf::TextLeft(pf::ControlText(forms::logCommentField), kCommentMaxChars);
        pf::SetControlText(forms::logCommentField, logComment);
    }
    const int control = isControl ? pf::EventControl() : 0;
    const bool click = isControl && app::currentEventType == pf::SUB_LEFT_CLICK;
    for (int i = 1; i <= DISPLAY_CHANNELS; ++i) {
        // The layout reads every check box again, so it needs no hint about which row was clicked.
        if (click && control == logChannels[i][CHANNEL_CHECK]) {
            LayoutLoggerChannels();
            DrawLoggerCharts();
        }
    }
    // Loading, choosing a folder, starting and saving are blocked during a recording because they
    // would change the table, name or folder in use. The zoom box and the canvas pass on every
    // event type, and their handlers pick out the ones they use.
    if (control != 0) {
        if (control == forms::loadLogButton) {
            if (click && isLogging == 0) LoadLogFile();
        } else if (control == forms::logFolderButton) {
            if (click && isLogging == 0) ChooseLogFolder();
        } else if (control == forms::startLogButton) {
            if (click && isLogging == 0) StartLogging();
        } else if (control == forms::stopLogButton) {
            if (click && isLogging == 1) StopLogging();
        } else if (control == forms::saveLogButton) {
            if (click && isLogging == 0) SaveLogBuffer();
        } else if (control == forms::logZoomSpin) {
            ZoomLogCharts();
        } else if (control == forms::logChartCanvas) {
            HandleLogChartMouse();
        } else if (control == forms::logCursorScrollBar) {
            logCursor = std::clamp(pf::ControlState(forms::logCursorScrollBar), 0, app::maxLogRecords);
            DrawLoggerCharts();
        }
    }
    app::HideWindowIfClosed(w, app::isLoggerWindowOpen);
}

// [SECTION] Branches

void LoadLogFile() {
    const pf::Text path = pf::AskOpenFile("Log-Datei laden", logFolder + logFileName,
                                          "olg (*.olg)|*.olg|Alle Dateien (*.*)|*.*", 0);
    if (path.empty()) {
        pf::AskMessage("Achtung", "Log-Datei laden abgebrochen.", pf::BTN_OK);
        app::ShowMessage("Log-datei laden abgebrochen");
        return;
    }
    // The file is opened before any state changes, so a cancelled or failed load leaves the
    // current name, folder and table as they were.
    const int file = pf::FileOpenRead(path);
    if (file == 0) {
        pf::AskMessage("Achtung", "Log-Datei laden nicht möglich.", pf::BTN_OK);
        app::ShowMessage("Log-Datei konnte nicht geladen werden");
        return;
    }
    logFileName = pf::NamePart(path);
    pf::SetControlText(forms::logFileNameText, logFileName);
    logFolder = pf::FolderPart(path);
    ShowFolder();
    // The reader works on the handle opened above, which is closed here afterwards. It may resize
    // the table, so the system window and the layout are refreshed only after it.
    ReadLogFile(file);
    app::RefreshSystemWindowInfo();
    pf::FileClose(file);
    LayoutLoggerChannels();
    DrawLoggerCharts();
}

void ChooseLogFolder() {
    const pf::Text folder = pf::AskFolder("Log-Datei-Pfad wählen", logFolder);
    if (folder.empty()) return;
    // Paths are built as logFolder + logFileName with no separator added, so the folder text has
    // to end in "/".
    logFolder = folder;
    ShowFolder();
}

void StartLogging() {
    // TakeLogSample increments before storing, so starting from 0 makes the first sample record 1.
    logSampleCount = 0;
    // A second start within the same second gets "_1", "_2", ... instead of replacing the
    // file just recorded.
    const pf::Text base = NewLogFileName(pf::NowLocal());
    logFileName = base;
    // Removes the four characters of ".olg" so the counter can go before the extension.
    const pf::Text stem = base.substr(0, base.size() - 4);
    for (int k = 1; pf::FileExists(logFolder + logFileName) && k < 1000; ++k)
        logFileName = stem + "_" + pf::FormatWhole(k) + ".olg";
    // On success this sets isLogging and starts timer 10; a failure has already been reported, so
    // the result needs no handling here.
    CreateLogFile();
    LayoutLoggerChannels();
}

void StopLogging() {
    // TakeLogSample also tests isLogging, so a tick still pending after the timer is disarmed
    // takes no record and cannot reach the closed file.
    pf::DisarmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID);
    isLogging = 0;
    CloseLogFile();
    LayoutLoggerChannels();
    DrawLoggerCharts();
}

void SaveLogBuffer() {
    if (!CreateLogFile(true)) return;
    // CreateLogFile set the flag to 1 as for a recording. It goes back to 0 before the records are
    // written, so that no tick adds samples to the buffer being saved.
    isLogging = 0;
    if (SaveAllLogRecords()) app::ShowMessage("Logger-Datei " + logFileName + " gesichert");
}

void ZoomLogCharts() {
    // The box shows the visible share, so stepping down lowers the percentage and doubles the
    // zoom: 100 % becomes 50 %. Other events leave the zoom alone, and the rewritten text replaces
    // whatever was typed.
    if (app::currentEventType == pf::SUB_STEP_DOWN) logZoom = std::min(logZoom * 2.0f, LOG_ZOOM_MAX);
    else if (app::currentEventType == pf::SUB_STEP_UP) logZoom = std::max(logZoom / 2.0f, 1.0f);
    WriteZoomText(2);
    DrawLoggerCharts();
}

void HandleLogChartMouse() {
    if (app::currentEventType == pf::SUB_WHEEL) {
        const int delta = pf::EventWheelDelta();
        const int modifiers = pf::EventModifiers();
        if (modifiers & pf::MOD_CONTROL) {
            if (delta > 0) logZoom = std::min(logZoom * 2.0f, LOG_ZOOM_MAX);
            else if (delta < 0) logZoom = std::max(logZoom / 2.0f, 1.0f);
            WriteZoomText(2);
        } else {
            const int step = (modifiers & pf::MOD_SHIFT) ? 10 : 1;
            // A step that would leave 1..logRecordCount is dropped, not shortened: at record 5 a
            // Shift step of 10 backwards does nothing. The 64-bit sum cannot overflow near the top
            // of the range.
            if (delta > 0 && int64_t(logCursor) + step <= logRecordCount) logCursor += step;
            else if (delta < 0 && int64_t(logCursor) - step >= 1) logCursor -= step;
        }
        DrawLoggerCharts();
    } else if (app::currentEventType == pf::SUB_LEFT_CLICK) {
        // The visible span is c / z record steps, centred on the cursor. With 1001 records, zoom
        // 4, cursor 501 and width 750, the span is 250 and starts at 376; a click at x 375 adds
        // 125 and lands on 501 again.
        const double c = double(logRecordCount) - 1.0, z = double(logZoom);
        // At least 1, because the width is a divisor below.
        const int width = std::max(1, pf::ControlWidth(forms::logChartCanvas));
        const int64_t offset = pf::RoundHalfEven(double(pf::EventMouseX()) * c / z / width);
        int64_t start = pf::RoundHalfEven(double(logCursor) - c / z / 2.0);
        // Near either end the span is shifted to stay inside the records. In the same example
        // cursor 10 starts it at 1, and cursor 1000 at 751 instead of 875.
        if (start < 1) start = 1;
        else if (start > pf::RoundHalfEven(double(logRecordCount) - c / z)) start = pf::RoundHalfEven(double(logRecordCount) - c / z);
        // A click beyond the canvas (a drag that ends outside) stays on the valid records.
        logCursor = int32_t(std::clamp<int64_t>(start + offset, 1, std::max<int32_t>(1, logRecordCount)));
        DrawLoggerCharts();
    }
}

}  // namespace logger
