// Setup files: format pieces, the streaming reader, and the save and load procedures.
// Index:
//   [SECTION] State
//   [SECTION] Text pieces
//   [SECTION] Reading
//   [SECTION] Save
//   [SECTION] Load
#include "link/setup_file.h"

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
        // Where plain char is signed, bytes from 0x80 up would compare as negative and fall below
        // 0x20. The cast keeps them: a tab (0x09) becomes a blank, while "ü" (C3 BC) passes
        // unchanged.
        unsigned char b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) c = ' ';
    }
    return out;
}

std::array<pf::Text, SETUP_FILE_TEXT_LINES> SetupFileLines(int64_t savedAt, const pf::Text& description,
                                                           const pf::Text& hardware, const pf::Text& software,
                                                           const pf::Text& bootLoader, const pf::Text& deviceType,
                                                           int restartCount) {
    // The order is the file's line order, and LoadSetupFile picks texts by the same indices: 1
    // description, 3, 5 and 7 versions, 8 device type, 9 restart count. An entry added or moved
    // here shifts them all.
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
    // The search covers the folders too: "/a.b/setup" gives "b/setup" after its last dot, and the
    // slash in it shows that the name itself has no extension.
    size_t dot = path.rfind('.');
    if (dot == pf::Text::npos) return false;
    pf::Text rest = path.substr(dot + 1);
    if (rest.find_first_of(" /") != pf::Text::npos) return false;
    return rest == "orv";
}

pf::Text WithSetupExtension(const pf::Text& path) { return HasSetupExtension(path) ? path : path + ".orv"; }

// [SECTION] Reading
bool ReadSetupFileContent(const pf::Text& path, SetupFileContent* content) {
    *content = SetupFileContent{};
    content->binary.fill(0);
    int file = pf::FileOpenRead(path);
    if (file == 0) return false;
    // The lines have no stored offsets, so all ten must be read in order: the binary part starts
    // wherever the tenth one ends.
    for (int i = 0; i < SETUP_FILE_TEXT_LINES; ++i)
        content->lines[i] = pf::FileReadLine(file, i == 1 ? pf::ENC_UTF16LE : pf::ENC_UTF8,
                                             SETUP_FILE_MAX_LINE_UNITS, pf::ENDS_LF_CR);
    content->binaryBytes = pf::FileReadBytes(file, content->binary.data(), SETUP_FILE_BINARY_BYTES);
    // Asked before the close, while the handle is still valid; it covers the line reads as well as
    // the binary read.
    const bool failed = pf::FileFailed(file);
    pf::FileClose(file);
    return !failed;
}

// [SECTION] Save
namespace {

// Writes the whole file through a temporary file that replaces the target only when every
// byte was written; false leaves any previous file untouched.
bool WriteSetupFile(const pf::Text& path) {
    int file = pf::FileCreateReplacing(path);
    if (file == 0) return false;
    // Taken from the field at this moment, so text typed since the last load or save gets into the
    // file.
    setupDescription = pf::ControlText(forms::setupDescriptionField);
    // With the identity cleared, the versions become three blanks each, the device type twelve
    // dots and the restart count "0" with seven blanks, so the layout keeps its size.
    auto lines = SetupFileLines(SetupFileNow(), setupDescription, orvHardwareVersion, orvSoftwareVersion,
                                orvBootLoaderVersion, orvDeviceType, orvRestartCount);
    for (int i = 0; i < SETUP_FILE_TEXT_LINES; ++i)
        pf::FileWriteLine(file, lines[i], i == 1 ? pf::ENC_UTF16LE : pf::ENC_UTF8);
    uint8_t binary[SETUP_FILE_BINARY_BYTES];
    EncodeSetupFileBinary(binary);
    pf::FileWriteBytes(file, binary, SETUP_FILE_BINARY_BYTES);
    // The single writes above are not checked; the commit's result stands for all of them.
    return pf::FileCommit(file);
}

}  // namespace

void SaveSetupFile() {
    pf::Text path = pf::AskSaveFile("Setup speichern", setupFolder + setupFileName, "ORV-Dateien|*.orv", 0);
    if (path.empty()) return;
    // Must come before the size check, so that the question concerns the file really written: for
    // "a" that is "a.orv".
    path = WithSetupExtension(path);
    if (pf::FileSizeOf(path) > 0 &&
        pf::AskMessage("Speichern", "Datei existiert bereits.\rÜberschreiben?", pf::BTN_YES_NO) != pf::ANS_YES)
        return;
    // Set before the write, so a failed save still leaves this name as the next default, and both
    // messages below can show it.
    setupFolder = pf::FolderPart(path);
    setupFileName = pf::NamePart(path);
    if (!WriteSetupFile(path)) {
        app::ShowMessage("Setup " + setupFileName + " konnte nicht gespeichert werden");
        return;
    }
    app::ShowMessage("Setup " + setupFileName + " gespeichert (" + pf::FormatWhole(pf::FileSizeOf(path)) + ")");
}

// [SECTION] Load
void LoadSetupFile() {
    pf::Text path = pf::AskOpenFile("Setup laden", setupFolder + setupFileName,
                                    "ORV-Dateien|*.orv|Alle Dateien (*.*)|*.*", 0);
    if (path.empty()) return;
    if (!HasSetupExtension(path)) {
        app::ShowMessage("Falscher Dateityp (#" + pf::FormatWhole(pf::RandomUpTo(1000)) + ")");
        return;
    }
    SetupFileContent content;
    // Everything is read into a local first. Each return up to the size question leaves the
    // current setup, file name and windows as they were.
    if (!ReadSetupFileContent(path, &content)) {
        app::ShowMessage("Setup " + pf::NamePart(path) + " konnte nicht gelesen werden");
        return;
    }
    int64_t size = pf::FileSizeOf(path);
    // CR LF adds one byte to each of nine lines and two to the UTF-16LE line: 698 + 9 + 2 = 709. A
    // 698-byte file from SaveSetupFile therefore gets the question too.
    if (size != SETUP_FILE_EXPECTED_BYTES) {
        pf::Text question = "Vermutlich ist die Datei nicht kompatibel.(" + pf::FormatWhole(size) +
                            ")\rWenn sie gelesen wurde, bitte alle Einstellungen kontrollieren!\rTrotzdem Laden?";
        if (pf::AskMessage("Setup laden", question, pf::BTN_YES_NO) != pf::ANS_YES) return;
        app::ShowMessage("Setup ggf. nicht kompatibel");
    }
    setupFolder = pf::FolderPart(path);
    setupFileName = pf::NamePart(path);
    pf::SetControlText(forms::setupFileText, setupFileName);

    // Removes the blanks that padded the description to 100 characters.
    setupDescription = pf::TextTrim(content.lines[1]);
    pf::SetControlText(forms::setupDescriptionField, setupDescription);
    // The identity stored in the file goes only to these texts; the orv variables keep describing
    // the connected controller.
    pf::SetControlText(forms::testSetupHwText, content.lines[3]);
    pf::SetControlText(forms::testSetupSwText, content.lines[5]);
    pf::SetControlText(forms::testSetupBlText, content.lines[7]);
    pf::SetControlText(forms::testSetupTypeText, content.lines[8]);
    pf::SetControlText(forms::testSetupRestartsText, content.lines[9]);
    // Changes only the program's own setup variables. The controller gets them when
    // WriteSetupToDevice runs.
    DecodeSetupFileBinary(content.binary.data());

    app::ShowMessage("Setup " + setupFileName + " gelesen");
    editors::editMode = 0;
    // Has to follow the decoding, because the windows are filled from the setup variables.
    RefreshWindowsAfterNewSetup();
    // Comes last because it may open a message box, by which time the windows show the new setup.
    // It depends on learningActive, just loaded from record byte 400.
    ShowLearningModeWarning();
}

}  // namespace orvlink
