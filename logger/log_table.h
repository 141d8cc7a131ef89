// The log table and the logger's state: 19 float channels by records 0..maxLogRecords,
// stored channel by channel, re-dimensioned by the settings reader, the system window and
// the log-file reader; and the sampling on logger timer 10.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace logger {

constexpr int LOG_CHANNELS = 19;              // channels 0..18 (0 time in ms, 1..18 display channels)
constexpr int DISPLAY_CHANNELS = 14;          // rows 1..14 get controls and chart bands
constexpr int LOG_CHANNEL_PROPERTIES = 7;     // LogChannel fields 1..6 (0 unused)
constexpr int CHANNEL_COLLAPSED_HEIGHT = 1;   // row height while the check box is not ticked, px
constexpr int CHANNEL_EXPANDED_HEIGHT = 2;    // row height while it is ticked, px
constexpr int CHANNEL_CURRENT_HEIGHT = 3;     // the row's height now
constexpr int CHANNEL_CHECK = 4;              // control number of the row's check box
constexpr int CHANNEL_VALUE_LABEL = 5;        // control number of its "Wert:" label
constexpr int CHANNEL_VALUE_TEXT = 6;         // control number of its value text
constexpr float LOG_ZOOM_MAX = 1024.0f;

// [SECTION] State (program-lifetime, GUI thread)
extern float    logZoom;               // chart zoom, a power of two 1..1024; 1.0 at start
extern int32_t  logChannels[LOG_CHANNELS][LOG_CHANNEL_PROPERTIES];   // LogChannel rows 0..18
extern pf::Text logChannelTitles[LOG_CHANNELS];               // titles 1..18 ("" for 0)
extern int32_t  logSampleCount;        // last record taken in the current recording; 0 at its start
extern int32_t  logRecordCount;        // valid records 1..logRecordCount
extern int32_t  logCursor;             // record under the chart cursor, from 1; 0 until first set
extern int32_t  isLogging;             // 1 while a recording writes the log file
extern int64_t  logStartMs;            // monotonic ms when the log file was created (zero of channel 0)
extern int32_t  loggerWindowWidth;     // width the logger layout uses
extern int32_t  loggerContentHeight;   // height of the logger window's content
extern pf::Text logFolder;             // folder of log files, ends in "/"
extern pf::Text logFileName;           // current log file name without folder
extern pf::Text logComment;            // comment of the current log (header line 8)
extern int64_t  logDate;               // date of the current log, seconds (pf_time), -1 when unparsable
extern int64_t  logTimeOfDay;          // time of day of the current log, seconds, -1 when unparsable
extern pf::Text logHwVersion;          // controller hardware version of the current log
extern pf::Text logSwVersion;          // controller software version of the current log

// Bytes above which a re-dimension is refused; 0 = half the physical memory. Tests set it.
extern int64_t logTableLimitBytes;

// [SECTION] The table
// Creates the table for records 0..app::maxLogRecords and resets the channel rows, titles and state.
void InitLogTables();
// New size: records 0..records, contents kept as far as they fit, new records 0. Returns false
// when the storage cannot be had (above logTableLimitBytes, or the allocation fails); the table
// then stays exactly as it was. Untouched records cost no resident memory.
bool ResizeLogTable(int32_t records);
// Largest capacity in records that logTableLimitBytes allows.
int32_t LogTableLimitRecords();
// Highest record index the table holds; below zero when the table has no storage.
int64_t LogTableSize();
float LogSample(int channel, int32_t record);                    // 0 outside the table
void SetLogSample(int channel, int32_t record, float value);     // ignored outside the table
// Records 0..LogTableSize() of one channel, contiguous; nullptr for a channel outside 0..18.
const float* LogChannelData(int channel);
// Highest record ever written since the table got its size; every record above it is 0.
int32_t LogWrittenRecords();
// Storage held by the table in bytes.
int64_t LogTableBytes();

// [SECTION] Sampling
// Timer 10: while recording and no firmware update runs, stores one record of the live values
// and appends it to the log file; a full table ends the recording ("Logger-Datei geschlossen").
// Sets logProgressBar to logSampleCount.
void TakeLogSample();

}  // namespace logger
