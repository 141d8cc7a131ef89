// The logger tick: one record of the last polled live values into the table and the file.
#include <cstdint>

#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "forms/Hauptdialog.h"
#include "forms/logger.h"
#include "link/link.h"
#include "logger/log_file.h"
#include "logger/log_table.h"
#include "logger/logger_window.h"
#include "platform/pf.h"

namespace logger {

void TakeLogSample() {
    if (isLogging != 1 || orvlink::isFirmwareUpdating != 0) return;
    if (logSampleCount < app::maxLogRecords) {
        const int32_t n = ++logSampleCount;
        using namespace orvlink;
        // Channel 0 from the 64-bit monotonic clock; only its storage is a float.
        const float values[DISPLAY_CHANNELS + 1] = {
            float(pf::TickMs() - logStartMs), float(rpmClamped), float(throttlePercent), engineTempC, airTempC,
            lambdaMillivolts[1] / 1000.0f, lambdaMillivolts[2] / 1000.0f, lambdaMillivolts[3] / 1000.0f,
            float(output1State), float(output2State), float(input1State), float(input2State), float(input3State),
            float(ignitionAngleRaw - 50), float(injectionTimeUs)};
        for (int c = 0; c <= DISPLAY_CHANNELS; ++c) SetLogSample(c, n, values[c]);
        logRecordCount = n;
        if (IsLogFileOpen()) WriteLogRecordLine(n);
    } else {
        pf::DisarmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID);
        isLogging = 0;
        CloseLogFile();
        logCursor = 1;
        LayoutLoggerChannels();
        DrawLoggerCharts();
        app::ShowMessage("Logger-Datei geschlossen");
    }
    pf::SetControlState(forms::logProgressBar, logSampleCount);
}

}  // namespace logger
