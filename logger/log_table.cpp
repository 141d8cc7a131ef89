// The log table: one zero-filled block of 19 x (records + 1) floats, channel by channel.
// calloc hands large blocks out as fresh mapped pages, so the zeros of an empty table stay
// untouched (not resident) until a record is written.
#include "logger/log_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/settings.h"
#include "platform/pf.h"

namespace logger {

float    logZoom = 1.0f;
int32_t  logChannels[LOG_CHANNELS][LOG_CHANNEL_PROPERTIES] = {};
pf::Text logChannelTitles[LOG_CHANNELS];
int32_t  logSampleCount = 0;
int32_t  logRecordCount = 0;
int32_t  logCursor = 0;
int32_t  isLogging = 0;
int64_t  logStartMs = 0;
int32_t  loggerWindowWidth = 0;
int32_t  loggerContentHeight = 0;
pf::Text logFolder;
pf::Text logFileName;
pf::Text logComment;
int64_t  logDate = 0;
int64_t  logTimeOfDay = 0;
pf::Text logHwVersion;
pf::Text logSwVersion;
int64_t  logTableLimitBytes = 0;

namespace {
float*  table = nullptr;       // channel c, record r at c * (tableRecords + 1) + r
int64_t tableRecords = -1;     // highest record index; -1 = no storage
int32_t writtenRecords = 0;    // records above this one are all 0

int64_t LimitBytes() {
    if (logTableLimitBytes > 0) return logTableLimitBytes;
    return pf::SysPhysicalMemory() / 2;
}

float* Cell(int channel, int32_t record) {
    if (table == nullptr || channel < 0 || channel >= LOG_CHANNELS || record < 0 || record > tableRecords)
        return nullptr;
    return table + int64_t(channel) * (tableRecords + 1) + record;
}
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
        logChannels[c][CHANNEL_CURRENT_HEIGHT] = logChannels[c][CHANNEL_COLLAPSED_HEIGHT];
    }
    logSampleCount = logRecordCount = logCursor = isLogging = 0;
    logStartMs = 0;
    logFileName.clear();
    logComment.clear();
    logHwVersion.clear();
    logSwVersion.clear();
    std::free(table);
    table = nullptr;
    tableRecords = -1;
    writtenRecords = 0;
    ResizeLogTable(app::maxLogRecords);
}

bool ResizeLogTable(int32_t records) {
    if (records < 0) return false;
    const int64_t rows = int64_t(records) + 1;
    const int64_t bytes = rows * LOG_CHANNELS * int64_t(sizeof(float));
    // Linux overcommits: a block far beyond the machine "succeeds" and the process is killed
    // later while its pages fill, so such a request is refused here.
    if (bytes > LimitBytes()) return false;
    float* grown = static_cast<float*>(std::calloc(size_t(rows) * LOG_CHANNELS, sizeof(float)));
    if (grown == nullptr) return false;
    const int32_t kept = static_cast<int32_t>(std::min<int64_t>(writtenRecords, records));
    if (table != nullptr) {
        // Only the written part is copied; the rest is zero on both sides.
        for (int c = 0; c < LOG_CHANNELS; ++c)
            std::memcpy(grown + int64_t(c) * rows, table + int64_t(c) * (tableRecords + 1),
                        size_t(kept + 1) * sizeof(float));
    }
    std::free(table);
    table = grown;
    tableRecords = records;
    writtenRecords = kept;
    return true;
}

int64_t LogTableSize() { return tableRecords; }

float LogSample(int channel, int32_t record) {
    const float* cell = Cell(channel, record);
    return cell ? *cell : 0.0f;
}

void SetLogSample(int channel, int32_t record, float value) {
    float* cell = Cell(channel, record);
    if (cell == nullptr) return;
    *cell = value;
    writtenRecords = std::max(writtenRecords, record);
}

const float* LogChannelData(int channel) { return Cell(channel, 0); }

int32_t LogWrittenRecords() { return writtenRecords; }

int64_t LogTableBytes() { return (tableRecords + 1) * LOG_CHANNELS * int64_t(sizeof(float)); }

}  // namespace logger
