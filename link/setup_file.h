// Setup files (".orv"): one controller setup with a description and the identity of the
// controller that was connected when it was saved.
//
// Layout, in this order (byte counts for all-ASCII texts; 698 bytes in all):
//   line 1   UTF-8     "ORV-Setup " + "%yyyy.%mm.%dd %hh:%ii" of saving, LF              27
//   line 2   UTF-16LE  description padded/cut to 100 characters, LF as 0A 00, no BOM    202
//   line 3   UTF-8     "HW:" LF                                                            4
//   line 4   UTF-8     hardware version padded/cut to 3 characters with blanks, LF         4
//   line 5/6 UTF-8     "SW:" LF, software version as line 4                                8
//   line 7/8 UTF-8     "BL:" LF, boot-loader version as line 4                             8
//   line 9   UTF-8     device type padded/cut to 12 characters with ".", LF               13
//   line 10  UTF-8     restart count in decimal padded to 8 characters with blanks, LF      9
//   binary   the 429-byte setup record without bytes 421..426 (injector switching
//            times): record bytes 0..420, then 427 and 428                              423
// Control characters (below 0x20 and 0x7F) in the texts are written as blanks so that no
// text can break the line layout. The loader reads the file as a stream: ten lines, each
// ended only by LF, CR or CR LF and read to its end however long it is (at most
// SETUP_FILE_MAX_LINE_UNITS of it kept), then the binary part right after line 10's end. It
// expects 709 bytes (the CR LF form of the same file): other sizes are loaded only after a
// question.
#pragma once

#include <array>
#include <cstdint>

#include "link/setup_block.h"
#include "platform/pf_types.h"

namespace orvlink {

// [SECTION] Format constants
// The binary part (SETUP_FILE_BINARY_BYTES, link/setup_block.h) is the record less bytes 421..426.
constexpr int SETUP_FILE_TEXT_LINES = 10;
constexpr int SETUP_FILE_ASCII_BYTES = 698;        // size this program writes for all-ASCII texts
constexpr int SETUP_FILE_EXPECTED_BYTES = 709;     // size the loader takes without asking
constexpr int SETUP_DESCRIPTION_CHARS = 100;
constexpr int SETUP_FILE_MAX_LINE_UNITS = 1024;    // bytes (UTF-8) or 16-bit units (UTF-16LE) kept of a line

// [SECTION] State
extern pf::Text setupFolder;       // folder of the last saved or loaded file, ends in "/"; default of the requesters
extern pf::Text setupFileName;     // name of that file with its extension; "" at start
extern pf::Text setupDescription;  // the description (main window field "Beschreibung:")

// [SECTION] Procedures (main window buttons "Speichern" and "Laden")
void SaveSetupFile();
void LoadSetupFile();

// Clock of the date line: local seconds since 1970-01-01 without a zone shift. nullptr
// restores the wall clock (pf::NowLocal). Tests set a fixed time.
using SetupFileClock = int64_t (*)();
void SetSetupFileClock(SetupFileClock clock);

// [SECTION] Pieces of the format
// Control characters (code points below 0x20, and 0x7F) become blanks.
pf::Text BlankControlCharacters(const pf::Text& text);

// The ten text lines (UTF-8, without line ends) of a file saved at `savedAt`; line 2 is
// written as UTF-16LE.
std::array<pf::Text, SETUP_FILE_TEXT_LINES> SetupFileLines(int64_t savedAt, const pf::Text& description,
                                                           const pf::Text& hardware, const pf::Text& software,
                                                           const pf::Text& bootLoader, const pf::Text& deviceType,
                                                           int restartCount);

// Extension rules: the extension must be exactly "orv" (case-sensitive); otherwise ".orv"
// is appended to the whole name ("a" -> "a.orv", "a.txt" -> "a.txt.orv", "a.ORV" -> "a.ORV.orv").
bool HasSetupExtension(const pf::Text& path);
pf::Text WithSetupExtension(const pf::Text& path);

// A file's contents as the loader sees them: ten lines (line 2 decoded from UTF-16LE; the
// first SETUP_FILE_MAX_LINE_UNITS of each; lines past the end are "") and the binary part
// (bytes missing at the end are 0; bytes after it are not read).
struct SetupFileContent {
    std::array<pf::Text, SETUP_FILE_TEXT_LINES> lines;    // UTF-8, without line ends
    std::array<uint8_t, SETUP_FILE_BINARY_BYTES> binary;  // binary part, zero-filled
    int binaryBytes = 0;                                  // bytes of the binary part present in the file
};
// False when the file cannot be opened (a folder included) or a read fails.
bool ReadSetupFileContent(const pf::Text& path, SetupFileContent* content);

}  // namespace orvlink
