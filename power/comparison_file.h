// Power comparison files (".olv"): one power run as 1054 text lines, each value on a line of
// its own and found by its line number.
//
// Layout (UTF-8 without BOM, every line ended by LF; line 8 alone is UTF-16LE without BOM,
// ended by 0A 00). Numbers use "." whatever the locale; reals are fixed-point with the
// line's decimals, "NaN", "+Infinity" or "-Infinity"; flags "1" or "0".
//   1        "ORV-Leistungsvergleich"
//   2..6     "Datei:,", "Datum:,", "Uhrzeit:,", "ORV HW:,", "ORV SW:," + value
//   7        empty
//   8        "Kommentar:," + description (UTF-16LE)
//   9        empty
//   10..13   "Umwelt", temperature, pressure, humidity (integers)
//   14..19   "Fahrzeug", mass, ratio (2 dec.), wheel circumference, frontal area, cw (2 dec.)
//   20..22   "Pruefstand", roller circumference, inertia (2 dec.)
//   23..25   empty, "Logdaten", "t [ms],n KW [U/min]"
//   26..725  sample i = line - 25: time [ms], engine speed [rpm], 3 decimals each
//   726..731 empty, "Auswertung", "Messsystem,linear|rotatorisch", EWG, DIN, drag flags
//   732..733 empty, "n [U/min],M [Nm],P [kW]"
//   734..1053 bin k = line - 733 of curve 1: rpm, torque, power, 2 decimals each
//   1054     "Dateiende"
//
// The reader takes LF, CR, CR LF and a zero character as line ends; lines past the end of
// the file read as empty. Each line is read up to POWER_FILE_MAX_LINE_UNITS bytes (UTF-16LE:
// units); the rest of a longer line is skipped, so the line numbers stay in step. A line 8
// that is not UTF-16LE (the file was saved again as UTF-8 by an editor) is read as UTF-8.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pf_types.h"

namespace power {

// [SECTION] Format constants
constexpr int POWER_FILE_LINES = 1054;
constexpr int POWER_FILE_COMMENT_LINE = 8;
constexpr int POWER_FILE_FIRST_SAMPLE_LINE = 26;   // sample 1; sample 700 on line 725
constexpr int POWER_FILE_SYSTEM_LINE = 728;        // measuring system, then the EWG, DIN and drag flags
constexpr int POWER_FILE_FIRST_BIN_LINE = 734;     // bin 1; bin 320 on line 1053
constexpr int POWER_FILE_MAX_LINE_UNITS = 1024;   // bytes (UTF-8) or 16-bit units (UTF-16LE) kept of a line

// [SECTION] Procedures (window buttons "Sichern" and "Laden")
void SavePowerComparisonFile();
// curve 1: the current run (taken over and evaluated again); 2 or 3: a comparison curve
// (its stored bins taken unchanged).
void LoadPowerComparisonFile(int curve);

// Clock of the date and time lines: local seconds since 1970-01-01 without a zone shift;
// nullptr restores the wall clock (pf::NowLocal). Tests set a fixed time.
using PowerFileClock = int64_t (*)();
void SetPowerFileClock(PowerFileClock clock);

// [SECTION] Pieces of the format
// The extension must be exactly "olv" (case-sensitive); otherwise ".olv" is appended to the
// whole name ("a" -> "a.olv", "a.txt" -> "a.txt.olv", "a.OLV" -> "a.OLV.olv").
bool HasPowerFileExtension(const pf::Text& path);
pf::Text WithPowerFileExtension(const pf::Text& path);

// Lines 1..lastLine of a file as the reader sees them (UTF-8 text without line ends) into
// `lines` (element 0 unused); false when the file cannot be opened or read.
bool ReadPowerFileLines(const pf::Text& path, int lastLine, std::vector<pf::Text>& lines);
// Comma-separated field of a line, numbered from 1; "" when the line has fewer fields.
pf::Text PowerFileField(const pf::Text& line, int field);

}  // namespace power
