// Log files ".olg": UTF-8 text with LF, an 11-line header (name, date, time, controller
// versions, comment, column titles) and one line of 19 comma-separated fields per record.
// Written while recording (one flushed line per tick) and when the buffer is saved (to a
// temporary file that replaces the target when complete); read back into the log table.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/pf_types.h"

namespace logger {

extern const char* const LOG_COLUMN_TITLES;   // header line 11
constexpr int64_t LOG_LINE_ESTIMATE_BYTES = 65;   // bytes per record line the reader's estimate assumes

// [SECTION] Texts
// "orvlog_" yyyymmdd "_" hhiiss ".olg" of a local time in seconds (pf_time).
pf::Text NewLogFileName(int64_t localSeconds);
// The folder as the window shows it: beyond 80 characters its first 38, " ... " and its last 38.
pf::Text ShortFolderText(const pf::Text& folder);
// A stored float in a whole-number field: nearest integer, halves to even; "NaN",
// "+Infinity", "-Infinity" for the non-finite; exact digits also beyond 64 bits.
pf::Text LogWholeText(float v);
// A text as a header line carries it (the comment, the controller's versions): every control
// character becomes a blank, so the header keeps its lines.
pf::Text HeaderSafeText(const pf::Text& text);
// Record n as its line without the LF: channels 0..13, channel 14 and four commas.
pf::Text FormatLogRecordLine(int32_t n);
// Fields 0..18 of one record line (without its line end) into values[0..18].
void ParseLogRecordLine(const char* line, size_t length, float values[19]);

// [SECTION] Writing
// Creates logFolder + logFileName and writes the header; on success the file stays open,
// isLogging is 1 and timer 10 runs. `replacing`: the header goes to a temporary file that
// SaveAllLogRecords puts in place (the "Log sichern" path). False after a reported failure.
bool CreateLogFile(bool replacing = false);
// Appends record n (1..maxLogRecords) to the open log file and sets logRecordsText. A failed
// write is reported once; the file is then closed and the recording goes on in memory.
void WriteLogRecordLine(int32_t n);
// Writes records 1..logRecordCount into the file CreateLogFile(true) opened and puts it in
// place. False (and reported) when a write or the replacement failed: the old file stays.
bool SaveAllLogRecords();
bool IsLogFileOpen();
void CloseLogFile();

// [SECTION] Reading
// Reads an open log file from its start into the table, the header variables and the
// window's texts; grows the table as the file needs; logCursor 1; timer 10 runs afterwards.
void ReadLogFile(int file);

}  // namespace logger
