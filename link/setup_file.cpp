// Setup files: format pieces, the bounded reader, and the save and load procedures.
// Index:
//   [SECTION] State
//   [SECTION] Text pieces
//   [SECTION] Reading
//   [SECTION] Save
//   [SECTION] Load
#include "link/setup_file.h"

#include <cstring>
#include <vector>

#include "app/messages.h"
#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "link/setup_transfer.h"
#include "platform/pf.h"

namespace orvlink {

// [SECTION] State
pf::Text setupFolder;
pf::Text setupFileName;
pf::Text setupDescription;

static SetupFileClock setupFileClock = nullptr;

void SetSetupFileClock(SetupFileClock clock) { setupFileClock = clock; }

static int64_t SetupFileNow() { return setupFileClock ? setupFileClock() : pf::NowLocal(); }

// [SECTION] Text pieces
pf::Text BlankControlCharacters(const pf::Text& text) {
    // Only single bytes can be control characters: every byte of a multi-byte UTF-8
    // sequence is 0x80 or above.
    pf::Text out = text;
    for (char& c : out) {
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = ' ';
    }
    return out;
}

std::array<pf::Text, SETUP_FILE_TEXT_LINES> SetupFileLines(int64_t savedAt, const pf::Text& description,
                                                           const pf::Text& hardware, const pf::Text& software,
                                                           const pf::Text& bootLoader, const pf::Text& deviceType,
                                                           int restartCount) {
    return {
        "ORV-Setup " + pf::FormatTime("%yyyy.%mm.%dd %hh:%ii", savedAt),
        pf::TextPadRight(BlankControlCharacters(description), SETUP_DESCRIPTION_CHARS, " "),
        "HW:",
        pf::TextPadRight(BlankControlCharacters(hardware), 3, " "),
        "SW:",
        pf::TextPadRight(BlankControlCharacters(software), 3, " "),
        "BL:",
        pf::TextPadRight(BlankControlCharacters(bootLoader), 3, " "),
        pf::TextPadRight(BlankControlCharacters(deviceType), 12, "."),
        pf::TextPadRight(pf::FormatWhole(restartCount), 8, " "),
    };
}

// The extension is the text after the last dot of the whole name, none when a blank or a
// slash follows that dot (so ".orv" alone has the extension "orv").
bool HasSetupExtension(const pf::Text& path) {
    size_t dot = path.rfind('.');
    if (dot == pf::Text::npos) return false;
    pf::Text rest = path.substr(dot + 1);
    if (rest.find_first_of(" /") != pf::Text::npos) return false;
    return rest == "orv";
}

pf::Text WithSetupExtension(const pf::Text& path) { return HasSetupExtension(path) ? path : path + ".orv"; }

// [SECTION] Reading
namespace {

constexpr uint32_t kReplacement = 0xFFFD;


struct Cursor {
    const uint8_t* data;
    int64_t size;
    int64_t pos;
};

// One UTF-8 line: ends at LF, CR or CR LF; at most SETUP_FILE_MAX_LINE_UNITS bytes are
// taken, a longer line is cut there and the rest starts the next line.
pf::Text ReadUtf8Line(Cursor& c) {
    int64_t start = c.pos;
    while (c.pos < c.size && c.pos - start < SETUP_FILE_MAX_LINE_UNITS) {
        uint8_t b = c.data[c.pos];
        if (b == 0x0A || b == 0x0D) break;
        ++c.pos;
    }
    pf::Text line = pf::ValidUtf8(c.data + start, int(c.pos - start));
    if (c.pos < c.size) {
        uint8_t b = c.data[c.pos];
        if (b == 0x0A) {
            ++c.pos;
        } else if (b == 0x0D) {
            ++c.pos;
            if (c.pos < c.size && c.data[c.pos] == 0x0A) ++c.pos;
        }
    }
    return line;
}

// One UTF-16LE line: ends at the units 0x000A or 0x000D (+0x000A); at most
// SETUP_FILE_MAX_LINE_UNITS units. A byte left alone at the end counts as a unit.
pf::Text ReadUtf16Line(Cursor& c) {
    auto unitAt = [&](int64_t p) -> uint32_t {
        uint32_t lo = c.data[p];
        uint32_t hi = p + 1 < c.size ? c.data[p + 1] : 0;
        return lo | (hi << 8);
    };
    auto step = [&](int64_t p) { return p + 1 < c.size ? int64_t(2) : int64_t(1); };
    pf::Text line;
    int units = 0;
    uint32_t pendingHigh = 0;
    while (c.pos < c.size && units < SETUP_FILE_MAX_LINE_UNITS) {
        uint32_t u = unitAt(c.pos);
        if (u == 0x000A || u == 0x000D) break;
        c.pos += step(c.pos);
        ++units;
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (pendingHigh) pf::AppendUtf8(line, kReplacement);
            pendingHigh = u;
            continue;
        }
        if (u >= 0xDC00 && u <= 0xDFFF) {
            if (pendingHigh) {
                pf::AppendUtf8(line, 0x10000 + ((pendingHigh - 0xD800) << 10) + (u - 0xDC00));
                pendingHigh = 0;
            } else {
                pf::AppendUtf8(line, kReplacement);
            }
            continue;
        }
        if (pendingHigh) { pf::AppendUtf8(line, kReplacement); pendingHigh = 0; }
        pf::AppendUtf8(line, u);
    }
    if (pendingHigh) pf::AppendUtf8(line, kReplacement);
    if (c.pos < c.size) {
        uint32_t u = unitAt(c.pos);
        if (u == 0x000A) {
            c.pos += step(c.pos);
        } else if (u == 0x000D) {
            c.pos += step(c.pos);
            if (c.pos < c.size && unitAt(c.pos) == 0x000A) c.pos += step(c.pos);
        }
    }
    return line;
}

}  // namespace

SetupFileContent ParseSetupFile(const uint8_t* data, int64_t size) {
    SetupFileContent content;
    content.binary.fill(0);
    Cursor c{data, size < 0 ? 0 : size, 0};
    for (int i = 0; i < SETUP_FILE_TEXT_LINES; ++i) content.lines[i] = i == 1 ? ReadUtf16Line(c) : ReadUtf8Line(c);
    int64_t rest = c.size - c.pos;
    content.binaryBytes = int(rest < SETUP_FILE_BINARY_BYTES ? rest : SETUP_FILE_BINARY_BYTES);
    if (content.binaryBytes > 0) std::memcpy(content.binary.data(), c.data + c.pos, content.binaryBytes);
    return content;
}

// [SECTION] Save
namespace {

// Writes the whole file through a temporary file that replaces the target only when every
// byte was written; false leaves any previous file untouched.
bool WriteSetupFile(const pf::Text& path) {
    int file = pf::FileCreateReplacing(path);
    if (file == 0) return false;
    setupDescription = pf::ControlText(forms::setupDescriptionField);
    auto lines = SetupFileLines(SetupFileNow(), setupDescription, orvHardwareVersion, orvSoftwareVersion,
                                orvBootLoaderVersion, orvDeviceType, orvRestartCount);
    for (int i = 0; i < SETUP_FILE_TEXT_LINES; ++i)
        pf::FileWriteLine(file, lines[i], i == 1 ? pf::ENC_UTF16LE : pf::ENC_UTF8);
    uint8_t binary[SETUP_FILE_BINARY_BYTES];
    EncodeSetupFileBinary(binary);
    pf::FileWriteBytes(file, binary, SETUP_FILE_BINARY_BYTES);
    return pf::FileCommit(file);
}

}  // namespace

void SaveSetupFile() {
    pf::Text path = pf::AskSaveFile("Setup speichern", setupFolder + setupFileName, "ORV-Dateien|*.orv", 0);
    if (path.empty()) return;
    path = WithSetupExtension(path);
    if (pf::FileSizeOf(path) > 0 &&
        pf::AskMessage("Speichern", "Datei existiert bereits.\rÜberschreiben?", pf::BTN_YES_NO) != pf::ANS_YES)
        return;
    setupFolder = pf::FolderPart(path);
    setupFileName = pf::NamePart(path);
    if (!WriteSetupFile(path)) {
        app::ShowMessage("Setup " + setupFileName + " konnte nicht gespeichert werden");
        return;
    }
    app::ShowMessage("Setup " + setupFileName + " gespeichert (" + pf::FormatWhole(pf::FileSizeOf(path)) + ")");
}

// [SECTION] Load
namespace {

// Reads at most SETUP_FILE_MAX_READ_BYTES of the file (all the loader can use); false when it
// cannot be opened or read.
bool ReadSetupFileHead(const pf::Text& path, std::vector<uint8_t>* head) {
    if (pf::IsFolder(path)) return false;
    int file = pf::FileOpenRead(path);
    if (file == 0) return false;
    head->resize(SETUP_FILE_MAX_READ_BYTES);
    int n = pf::FileReadBytes(file, head->data(), SETUP_FILE_MAX_READ_BYTES);
    bool failed = pf::FileFailed(file) || n < 0;
    pf::FileClose(file);
    if (failed) return false;
    head->resize(size_t(n));
    return true;
}

}  // namespace

void LoadSetupFile() {
    pf::Text path = pf::AskOpenFile("Setup laden", setupFolder + setupFileName,
                                    "ORV-Dateien|*.orv|Alle Dateien (*.*)|*.*", 0);
    if (path.empty()) return;
    if (!HasSetupExtension(path)) {
        app::ShowMessage("Falscher Dateityp (#" + pf::FormatWhole(pf::RandomUpTo(1000)) + ")");
        return;
    }
    std::vector<uint8_t> head;
    if (!ReadSetupFileHead(path, &head)) {
        app::ShowMessage("Setup " + pf::NamePart(path) + " konnte nicht gelesen werden");
        return;
    }
    int64_t size = pf::FileSizeOf(path);
    if (size != SETUP_FILE_EXPECTED_BYTES) {
        pf::Text question = "Vermutlich ist die Datei nicht kompatibel.(" + pf::FormatWhole(size) +
                            ")\rWenn sie gelesen wurde, bitte alle Einstellungen kontrollieren!\rTrotzdem Laden?";
        if (pf::AskMessage("Setup laden", question, pf::BTN_YES_NO) != pf::ANS_YES) return;
        app::ShowMessage("Setup ggf. nicht kompatibel");
    }
    setupFolder = pf::FolderPart(path);
    setupFileName = pf::NamePart(path);
    pf::SetControlText(forms::setupFileText, setupFileName);

    SetupFileContent content = ParseSetupFile(head.data(), int64_t(head.size()));
    setupDescription = pf::TextTrim(content.lines[1]);
    pf::SetControlText(forms::setupDescriptionField, setupDescription);
    pf::SetControlText(forms::testSetupHwText, content.lines[3]);
    pf::SetControlText(forms::testSetupSwText, content.lines[5]);
    pf::SetControlText(forms::testSetupBlText, content.lines[7]);
    pf::SetControlText(forms::testSetupTypeText, content.lines[8]);
    pf::SetControlText(forms::testSetupRestartsText, content.lines[9]);
    DecodeSetupFileBinary(content.binary.data());

    app::ShowMessage("Setup " + setupFileName + " gelesen");
    editors::editMode = 0;
    RefreshWindowsAfterNewSetup();
    ShowLearningModeWarning();
}

}  // namespace orvlink
