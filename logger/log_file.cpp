// Index:
//   [SECTION] Texts      file name, folder text, number forms, record lines
//   [SECTION] Writing    CreateLogFile, WriteLogRecordLine, SaveAllLogRecords
//   [SECTION] Reading    ReadLogFile with its size estimate and growth
#include "logger/log_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "forms/Hauptdialog.h"
#include "forms/logger.h"
#include "link/link.h"
#include "logger/log_table.h"
#include "platform/pf.h"

namespace logger {

const char* const LOG_COLUMN_TITLES =
    "Zeitpunkt(ms),Drehzahl (Umin),Klappe (%),Motortemp. (C),Lufttemp. (C),Lambda1 (V),Lambda2 (V),Lambda3 (V),"
    "Ausgang1,Ausgang2,Eingang1,Eingang2,Eingang3,Einspritzung (KW),Einspritzung (ms),Zuendwinkel (KW),,,";

namespace {
const char* const kDateMask = "%dd.%mm.%yyyy";
const char* const kTimeMask = "%hh:%ii:%ss";

int logFile = 0;               // the log file open for writing, 0 for none
bool isReplacing = false;      // logFile is a temporary that SaveAllLogRecords puts in place
bool writeFailed = false;      // a write to logFile failed (reported once)

void Warn(const char* first, const char* second) {
    pf::AskMessage("Achtung", pf::Text("\r") + first + "\r\r" + second, pf::BTN_OK);
}

pf::Text RecordsText(int64_t n) { return pf::FormatWhole(n) + " / " + pf::FormatWhole(app::maxLogRecords); }

// A recording that cannot write goes on in the table only.
void CheckWrite() {
    if (logFile == 0 || isReplacing || !pf::FileFailed(logFile) || writeFailed) return;
    writeFailed = true;
    pf::FileClose(logFile);
    logFile = 0;
    app::ShowMessage("Log-Datei " + logFileName + " konnte nicht geschrieben werden, Aufzeichnung nur im Speicher");
}

void WriteLine(const pf::Text& text) {
    if (logFile == 0) return;
    pf::FileWriteLine(logFile, text, pf::ENC_UTF8);
    CheckWrite();
}

// Text after the first comma of a header line; the whole line without one.
pf::Text HeaderValue(const pf::Text& line) {
    const size_t comma = line.find(',');
    return comma == pf::Text::npos ? line : line.substr(comma + 1);
}

void AppendTwoDecimals(pf::Text& out, float v) { out += pf::FormatFixed(double(v), 2); }
}  // namespace

// [SECTION] Texts

pf::Text NewLogFileName(int64_t localSeconds) {
    return "orvlog_" + pf::FormatWhole(pf::YearOf(localSeconds)) + pf::FormatTime("%mm%dd_%hh%ii%ss", localSeconds) +
           ".olg";
}

pf::Text ShortFolderText(const pf::Text& folder) {
    if (pf::TextLength(folder) <= 80) return folder;
    return pf::TextLeft(folder, 38) + " ... " + pf::TextRight(folder, 38);
}

pf::Text LogWholeText(float v) {
    if (!std::isfinite(v) || std::fabs(v) >= 9.0e15f) return pf::FormatFixed(double(v), 0);
    return pf::FormatWhole(pf::RoundHalfEven(double(v)));
}

pf::Text HeaderSafeText(const pf::Text& text) {
    pf::Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' ';                        // U+0080..U+009F
            ++i;
        } else {
            out += char(c);
        }
    }
    return out;
}

pf::Text FormatLogRecordLine(int32_t n) {
    pf::Text line;
    line.reserve(80);
    for (int c = 0; c <= 14; ++c) {
        const float v = LogSample(c, n);
        if (c >= 5 && c <= 7) AppendTwoDecimals(line, v);
        else line += LogWholeText(v);
        line += c < 14 ? "," : ",,,,";
    }
    return line;
}

namespace {
// The number at the start of a field. A plain number of up to 7 digits, with or without a
// fraction, is its digits divided by a power of ten: both are exact floats, so the one
// rounding of the division gives the float nearest to the decimal, as the general reader does.
float FieldValue(const char* p, size_t n) {
    static const float kPowers[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    size_t i = 0;
    const bool negative = n > 0 && p[0] == '-';
    if (negative) i = 1;
    int32_t digits = 0, mantissa = 0, fraction = -1;
    for (; i < n && digits <= 7; ++i) {
        const char ch = p[i];
        if (ch >= '0' && ch <= '9') {
            mantissa = mantissa * 10 + (ch - '0');
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if (ch == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    if (i == n && digits > 0 && digits <= 7) {
        const float v = fraction > 0 ? float(mantissa) / kPowers[fraction] : float(mantissa);
        return negative ? -v : v;
    }
    if (n == 0) return 0.0f;
    return pf::ReadDecimal(p, n);
}
}  // namespace

void ParseLogRecordLine(const char* line, size_t length, float values[19]) {
    const char* p = line;
    const char* end = line + length;
    for (int f = 0; f < LOG_CHANNELS; ++f) {
        const char* comma = p;
        while (comma < end && *comma != ',') ++comma;
        if (comma == end) {
            values[f] = 0.0f;                  // a value without a comma after it reads as 0
            continue;
        }
        values[f] = FieldValue(p, size_t(comma - p));
        p = comma + 1;
    }
}

// [SECTION] Writing

bool IsLogFileOpen() { return logFile != 0; }

void CloseLogFile() {
    if (logFile != 0) pf::FileClose(logFile);
    logFile = 0;
    isReplacing = false;
}

bool CreateLogFile(bool replacing) {
    if (logFolder.empty()) {
        Warn("Der Logdateipfad ist ungültig.", "Loggen/Sichern nicht möglich.");
        app::ShowMessage("Log-Dateipfad ungültig");
        return false;
    }
    if (logFileName.empty()) {
        Warn("Der Logdateiname ist ungültig.", "Loggen/Sichern nicht möglich.");
        app::ShowMessage("Log-Dateiname ungültig");
        return false;
    }
    const pf::Text path = logFolder + logFileName;
    const int file = replacing ? pf::FileCreateReplacing(path) : pf::FileCreate(path);
    if (file == 0) {
        Warn("Logdatei konnte nicht angelegt werden.", "Loggen/Sichern nicht möglich.");
        app::ShowMessage("Log-Datei konnte nicht angelegt werden");
        return false;
    }
    CloseLogFile();
    logFile = file;
    isReplacing = replacing;
    writeFailed = false;

    pf::SetControlText(forms::logFolderText, ShortFolderText(logFolder));
    pf::SetControlText(forms::logFileNameText, logFileName);
    WriteLine("ORV-Log-Datei," + logFileName);
    const int64_t now = pf::NowLocal();
    logDate = now - now % 86400;
    logTimeOfDay = now % 86400;
    pf::SetControlText(forms::logDateText, pf::FormatTime(kDateMask, now));
    WriteLine("Datum," + pf::FormatTime(kDateMask, now));
    pf::SetControlText(forms::logTimeText, pf::FormatTime(kTimeMask, now));
    WriteLine("Uhrzeit," + pf::FormatTime(kTimeMask, now));
    WriteLine("");
    logHwVersion = orvlink::orvHardwareVersion;
    pf::SetControlText(forms::logHwText, logHwVersion);
    WriteLine("ORV HW," + HeaderSafeText(logHwVersion));
    logSwVersion = orvlink::orvSoftwareVersion;
    pf::SetControlText(forms::logSwText, logSwVersion);
    WriteLine("ORV SW," + HeaderSafeText(logSwVersion));
    WriteLine("");
    WriteLine("Kommentar," + HeaderSafeText(logComment));
    WriteLine("");
    WriteLine("");
    WriteLine(LOG_COLUMN_TITLES);
    logStartMs = pf::TickMs();
    isLogging = 1;
    pf::ArmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID, app::loggerTimerMs);
    app::ShowMessage("Logger-Datei " + logFileName + " angelegt");
    return true;
}

void WriteLogRecordLine(int32_t n) {
    WriteLine(FormatLogRecordLine(n));
    pf::SetControlText(forms::logRecordsText, RecordsText(n));
}

bool SaveAllLogRecords() {
    if (logFile == 0) return false;
    const int file = logFile;
    // Lines go out in blocks; the record text ends as the last line written leaves it.
    pf::Text block;
    block.reserve(1 << 20);
    for (int32_t n = 1; n <= logRecordCount; ++n) {
        block += FormatLogRecordLine(n);
        block += '\n';
        if (block.size() >= (1u << 20) - 128) {
            pf::FileWriteText(file, block, pf::ENC_UTF8);
            block.clear();
        }
    }
    pf::FileWriteText(file, block, pf::ENC_UTF8);
    if (logRecordCount > 0) pf::SetControlText(forms::logRecordsText, RecordsText(logRecordCount));
    const bool ok = isReplacing ? pf::FileCommit(file) : !pf::FileFailed(file);
    if (!isReplacing) pf::FileClose(file);
    logFile = 0;
    isReplacing = false;
    if (!ok) {
        Warn("Logdatei konnte nicht geschrieben werden.", "Die vorherige Datei bleibt erhalten.");
        app::ShowMessage("Log-Datei " + logFileName + " konnte nicht gesichert werden");
    }
    return ok;
}

// [SECTION] Reading

namespace {
// Makes room for one more record while reading: the logical capacity grows by one as before,
// the storage by half its size, so a long file is not copied once per record. Where the memory
// limit refuses that step, the storage grows once to all the limit allows; once that is full,
// the table cannot grow.
bool GrowForNextRecord() {
    const int32_t n = app::maxLogRecords;
    if (n >= INT32_MAX - 1) return false;
    if (LogTableSize() <= n) {
        const int64_t wanted = std::min<int64_t>(INT32_MAX - 1, std::max<int64_t>(int64_t(n) + 1, int64_t(n) * 3 / 2));
        if (!ResizeLogTable(int32_t(wanted))) {
            const int32_t largest = LogTableLimitRecords();
            if (largest <= n || !ResizeLogTable(largest)) return false;
        }
    }
    ++app::maxLogRecords;
    return true;
}

struct Reader {
    int64_t estimate = 0;
    int64_t lastPercent = 0;
    int32_t n = 0;
    bool stopped = false;       // the table could not grow

    // One record line (without its end). False once no further line may be read.
    bool Record(const char* line, size_t length) {
        if (n >= app::maxLogRecords) {
            const bool grown = GrowForNextRecord();
            pf::SetControlRange(forms::logProgressBar, pf::ControlMinimum(forms::logProgressBar), app::maxLogRecords);
            if (!grown) {
                pf::AskMessage("Achtung", " Die Log-Datei konnte mangels Speicherplatz nicht vollständig eingelesen werden.",
                               pf::BTN_OK);
                app::ShowMessage("Log-Datei konnte mangels Speicherplatz nicht vollständig gelesen werden");
                stopped = true;
                return false;
            }
        }
        ++n;
        logRecordCount = n;
        float values[LOG_CHANNELS];
        ParseLogRecordLine(line, length, values);
        for (int c = 0; c < LOG_CHANNELS; ++c) SetLogSample(c, n, values[c]);
        const int64_t percent = estimate > 0 ? int64_t(n) * 100 / estimate : 0;
        if (percent != lastPercent) {
            pf::SetControlText(forms::logRecordsText,
                               pf::FormatWhole(n) + "   (~" + pf::FormatWhole(percent) + "%)");
            pf::SetControlState(forms::logProgressBar, n);
            lastPercent = percent;
        }
        return true;
    }
};

// Every line after the header is a record; LF, CR, CR LF and NUL end a line, and a last
// line without an end counts as well.
void ReadRecordLines(int file, Reader& reader) {
    std::vector<char> chunk(1 << 20);
    std::string carry;
    bool skipLf = false;                       // the previous chunk ended in CR
    for (;;) {
        const int got = pf::FileReadBytes(file, chunk.data(), int(chunk.size()));
        if (got <= 0) break;
        size_t p = 0;
        const size_t len = size_t(got);
        if (skipLf && chunk[0] == '\n') p = 1;
        skipLf = false;
        while (p < len) {
            size_t e = p;
            while (e < len && chunk[e] != '\n' && chunk[e] != '\r' && chunk[e] != '\0') ++e;
            if (e == len) {
                carry.append(chunk.data() + p, len - p);
                break;
            }
            bool more;
            if (carry.empty()) {
                more = reader.Record(chunk.data() + p, e - p);
            } else {
                carry.append(chunk.data() + p, e - p);
                more = reader.Record(carry.data(), carry.size());
                carry.clear();
            }
            if (!more) return;
            if (chunk[e] == '\r') {
                if (e + 1 < len && chunk[e + 1] == '\n') ++e;
                else if (e + 1 == len) skipLf = true;
            }
            p = e + 1;
        }
    }
    if (!carry.empty()) reader.Record(carry.data(), carry.size());
}
}  // namespace

void ReadLogFile(int file) {
    pf::DisarmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID);
    pf::FileSeek(file, 0);
    pf::FileReadLine(file, pf::ENC_UTF8);
    pf::SetControlText(forms::logFileNameText, logFileName);
    logDate = pf::ParseTime(kDateMask, HeaderValue(pf::FileReadLine(file, pf::ENC_UTF8)));
    pf::SetControlText(forms::logDateText, logDate < 0 ? pf::Text() : pf::FormatTime(kDateMask, logDate));
    logTimeOfDay = pf::ParseTime(kTimeMask, HeaderValue(pf::FileReadLine(file, pf::ENC_UTF8)));
    pf::SetControlText(forms::logTimeText, logTimeOfDay < 0 ? pf::Text() : pf::FormatTime(kTimeMask, logTimeOfDay));
    pf::FileReadLine(file, pf::ENC_UTF8);
    logHwVersion = HeaderValue(pf::FileReadLine(file, pf::ENC_UTF8));
    pf::SetControlText(forms::logHwText, logHwVersion);
    logSwVersion = HeaderValue(pf::FileReadLine(file, pf::ENC_UTF8));
    pf::SetControlText(forms::logSwText, logSwVersion);
    pf::FileReadLine(file, pf::ENC_UTF8);
    logComment = HeaderValue(pf::FileReadLine(file, pf::ENC_UTF8));
    pf::SetControlText(forms::logCommentField, logComment);
    for (int i = 0; i < 3; ++i) pf::FileReadLine(file, pf::ENC_UTF8);

    Reader reader;
    reader.estimate = std::max<int64_t>(0, pf::FileLength(file)) / LOG_LINE_ESTIMATE_BYTES;
    if (reader.estimate > app::maxLogRecords) {
        const int32_t old = app::maxLogRecords;
        app::maxLogRecords = int32_t(std::min<int64_t>(reader.estimate, INT32_MAX - 1));
        if (!ResizeLogTable(app::maxLogRecords)) {
            app::maxLogRecords = old;
            pf::AskMessage("Achtung",
                           " Es steht nicht genügend Arbeitsspeicher für die geschätzte Datenfeldgröße (" +
                               pf::FormatWhole(reader.estimate) +
                               ") zur Verfügung.\r\rGgf. ist der Arbeitsspeicher zu klein.\r\r\r"
                               "Die Datei wird schrittweise eingelesen, bis der Speicher voll ist.",
                           pf::BTN_OK);
            app::ShowMessage(
                "Nicht genügend Arbeitsspeicher für Log-datei verfügbar. Lesen erfolgt, bis Speicher voll ist");
        }
    }
    pf::SetControlRange(forms::logProgressBar, pf::ControlMinimum(forms::logProgressBar), app::maxLogRecords);

    ReadRecordLines(file, reader);
    // Storage grown ahead of the lines is given back: the capacity is what was read.
    if (LogTableSize() > app::maxLogRecords) ResizeLogTable(app::maxLogRecords);

    logRecordCount = reader.n;
    pf::SetControlText(forms::logRecordsText, RecordsText(reader.n));
    app::ShowMessage("Logger-Datei " + logFileName + " gelesen");
    logCursor = 1;
    pf::ArmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID, app::loggerTimerMs);
}

}  // namespace logger
