// Minimal form until the data logger is built: the table, its re-dimension and the sampling
// into the table (no log file yet).
#include "logger/log_table.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <vector>

#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "forms/Hauptdialog.h"
#include "forms/logger.h"
#include "link/link.h"
#include "logger/logger_window.h"
#include "platform/pf.h"

namespace logger {

float    logZoom = 1.0f;
int32_t  logChannels[LOG_CHANNELS][LOG_CHANNEL_PROPERTIES] = {};
pf::Text logChannelTitles[LOG_CHANNELS];
int32_t  logCursor = 0;
int32_t  logRecordCount = 0;
int32_t  isLogging = 0;
int32_t  loggerWindowWidth = 0;
pf::Text logFolder;

namespace {
std::vector<float> table;              // record-major: (record, channel) at record * LOG_CHANNELS + channel
int64_t tableRecords = -1;             // highest record index; -1 = no storage
}  // namespace

void InitLogTables() {
    logZoom = 1.0f;
    static const char* titles[LOG_CHANNELS] = {
        "", "Drehzahl (Umin)", "Drosselklappe (%)", "Motortemp. (°C)", "Ansauglufttemp. (°C)", "Lambda1 (V)",
        "Lambda2 (V)", "Lambda3 (V)", "Ausgang1", "Ausgang2", "Eingang1", "Eingang2", "Eingang3",
        "Zündwinkel (°KW)", "Einspritzung (µs)", "...", "...", "...", "..."};
    for (int c = 0; c < LOG_CHANNELS; ++c) {
        for (int p = 0; p < LOG_CHANNEL_PROPERTIES; ++p) logChannels[c][p] = 0;
        logChannelTitles[c] = titles[c];
        if (c == 0) continue;
        bool isSwitch = c >= 8 && c <= 12;
        logChannels[c][CHANNEL_COLLAPSED_HEIGHT] = isSwitch ? 15 : 30;
        logChannels[c][CHANNEL_EXPANDED_HEIGHT] = isSwitch ? 30 : 100;
    }
    table.clear();
    tableRecords = -1;
    ResizeLogTable(app::maxLogRecords);
}

bool ResizeLogTable(int32_t records) {
    if (records < 0) return false;
    int64_t cells = (int64_t(records) + 1) * LOG_CHANNELS;
    // Linux overcommits: an allocation above the free memory "succeeds" and the process is
    // killed while the pages are filled, so the request is checked first.
    int64_t available = pf::SysAvailableMemory();
    if (available > 0 && cells * int64_t(sizeof(float)) > available) return false;
    try {
        std::vector<float> grown(static_cast<size_t>(cells), 0.0f);
        size_t keep = std::min(grown.size(), table.size());
        std::copy(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(keep), grown.begin());
        table.swap(grown);
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    tableRecords = records;
    return true;
}

int64_t LogTableSize() { return tableRecords; }

float LogSample(int channel, int32_t record) {
    if (channel < 0 || channel >= LOG_CHANNELS || record < 0 || record > tableRecords) return 0.0f;
    return table[static_cast<size_t>(int64_t(record) * LOG_CHANNELS + channel)];
}

void SetLogSample(int channel, int32_t record, float value) {
    if (channel < 0 || channel >= LOG_CHANNELS || record < 0 || record > tableRecords) return;
    table[static_cast<size_t>(int64_t(record) * LOG_CHANNELS + channel)] = value;
}

void TakeLogSample() {
    if (isLogging != 1 || orvlink::isFirmwareUpdating == 1) return;
    if (logRecordCount < app::maxLogRecords) {
        int32_t r = ++logRecordCount;
        using namespace orvlink;
        const float values[LOG_CHANNELS] = {
            float(pf::TickMs()), float(rpmClamped), float(throttlePercent), engineTempC, airTempC,
            lambdaMillivolts[1] / 1000.0f, lambdaMillivolts[2] / 1000.0f, lambdaMillivolts[3] / 1000.0f,
            float(output1State), float(output2State), float(input1State), float(input2State), float(input3State),
            float(ignitionAngleRaw - 50), float(injectionTimeUs), 0, 0, 0, 0};
        for (int c = 0; c < LOG_CHANNELS; ++c) SetLogSample(c, r, values[c]);
    } else {
        pf::DisarmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID);
        isLogging = 0;
        LayoutLoggerChannels();
        DrawLoggerCharts();
        app::ShowMessage("Logger-Datei geschlossen");
    }
    pf::SetControlState(forms::logProgressBar, logRecordCount);
}

}  // namespace logger
