// The log table: one zero-filled block of 19 x (records + 1) floats, channel by channel.
// The block comes in whole pages from the system, so the zeros of an empty table stay
// untouched (not resident) until a record is written, and a resize remaps the pages in place
// of holding an old and a new table at once.
#include "logger/log_table.h"

#include <algorithm>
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
int64_t blockBytes = 0;        // size of the block; more than the table only after a refused shrink
int32_t writtenRecords = 0;    // records above this one are all 0; so is every byte past the table

int64_t LimitBytes() {
    if (logTableLimitBytes > 0) return logTableLimitBytes;
    return pf::SysPhysicalMemory() / 2;
}

float* Cell(int channel, int32_t record) {
    if (table == nullptr || channel < 0 || channel >= LOG_CHANNELS || record < 0 || record > tableRecords)
        return nullptr;
    return table + int64_t(channel) * (tableRecords + 1) + record;
}

// Clears the part of [from, to) that held records 0..written of some channel at the stride
// oldRows; everything else there is 0 already.
void ClearOldRecords(float* from, float* to, int64_t oldRows, int32_t written) {
    for (int c = 0; c < LOG_CHANNELS; ++c) {
        float* begin = std::max(from, table + int64_t(c) * oldRows);
        float* end = std::min(to, table + int64_t(c) * oldRows + written + 1);
        if (begin < end) std::fill(begin, end, 0.0f);
    }
}

// Moves records 0..kept of one channel from the stride oldRows to the stride newRows and clears
// the gap up to the next channel. Channels move from the last on when the stride grows and
// from the first on when it shrinks: then no channel lands on values not yet moved, and the
// gap holds old values only of channels already moved.
void MoveChannel(int channel, int64_t oldRows, int64_t newRows, int32_t kept, int32_t written) {
    float* src = table + int64_t(channel) * oldRows;
    float* dst = table + int64_t(channel) * newRows;
    if (dst != src) std::memmove(dst, src, size_t(kept + 1) * sizeof(float));
    ClearOldRecords(dst + kept + 1, table + int64_t(channel + 1) * newRows, oldRows, written);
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
    pf::ZeroBlockFree(table, blockBytes);
    table = nullptr;
    tableRecords = -1;
    blockBytes = 0;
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
    if (bytes > blockBytes) {
        void* grown = pf::ZeroBlockResize(table, blockBytes, bytes);
        if (grown == nullptr) return false;
        table = static_cast<float*>(grown);
        blockBytes = bytes;
    }
    // Only the written part moves; the rest is zero on both sides.
    const int64_t oldRows = tableRecords + 1;
    const int32_t kept = static_cast<int32_t>(std::min<int64_t>(writtenRecords, records));
    if (oldRows > 0 && rows > oldRows) {
        for (int c = LOG_CHANNELS - 1; c >= 0; --c) MoveChannel(c, oldRows, rows, kept, writtenRecords);
    } else if (oldRows > 0 && rows < oldRows) {
        for (int c = 0; c < LOG_CHANNELS; ++c) MoveChannel(c, oldRows, rows, kept, writtenRecords);
    }
    tableRecords = records;
    writtenRecords = kept;
    if (bytes < blockBytes) {
        void* shrunk = pf::ZeroBlockResize(table, blockBytes, bytes);
        if (shrunk != nullptr) {
            table = static_cast<float*>(shrunk);
            blockBytes = bytes;
        } else {
            // The block keeps its size; what lies past the table must read 0 when it grows again.
            std::memset(reinterpret_cast<char*>(table) + bytes, 0, size_t(blockBytes - bytes));
        }
    }
    return true;
}

int32_t LogTableLimitRecords() {
    const int64_t rows = LimitBytes() / (LOG_CHANNELS * int64_t(sizeof(float)));
    return static_cast<int32_t>(std::clamp<int64_t>(rows - 1, -1, INT32_MAX - 1));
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
