// The log table and logger state (minimal form until the data logger is built): 19 float
// channels by records 0..maxLogRecords, re-dimensioned by the settings reader and the system
// window, and the sampling on logger timer 10.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace logger {

constexpr int LOG_CHANNELS = 19;       // channels 0..18 (0 time in ms, 1..18 display channels)
constexpr int LOG_CHANNEL_PROPERTIES = 7;
constexpr int CHANNEL_COLLAPSED_HEIGHT = 1;   // property index: collapsed row height, px
constexpr int CHANNEL_EXPANDED_HEIGHT = 2;    // property index: expanded row height, px

// [SECTION] State
extern float    logZoom;                                      // 1.0 at start
extern int32_t  logChannels[LOG_CHANNELS][LOG_CHANNEL_PROPERTIES];   // LogChannel rows 0..18
extern pf::Text logChannelTitles[LOG_CHANNELS];               // titles 1..18
extern int32_t  logCursor;             // 1-based record under the chart cursor
extern int32_t  logRecordCount;        // valid records
extern int32_t  isLogging;             // 1 while a recording writes the log file
extern int32_t  loggerWindowWidth;     // remembered content width of the logger window
extern pf::Text logFolder;             // default folder of log files

// [SECTION] The table
// Creates the table for records 0..app::maxLogRecords and fills the channel rows and titles.
void InitLogTables();
// New size: records 0..records, contents kept as far as they fit, new records 0. Returns false
// when the storage cannot be had (more than the available memory, or the allocation fails);
// the table then stays exactly as it was.
bool ResizeLogTable(int32_t records);
// Highest record index the table holds (maxLogRecords after a successful re-dimension);
// below zero when the table has no storage.
int64_t LogTableSize();
float LogSample(int channel, int32_t record);                    // 0 outside the table
void SetLogSample(int channel, int32_t record, float value);     // ignored outside the table

// [SECTION] Sampling
// Timer 10: while recording and no firmware update runs, stores one record of the live values;
// a full table ends the recording ("Logger-Datei geschlossen"). Sets logProgressBar.
void TakeLogSample();

}  // namespace logger
