// Files by number (0 = none), little-endian binary values, text lines in UTF-8 or UTF-16LE,
// atomic replacement, path parts, folders and the program directory.
//
// Every write call hands its bytes to the kernel before it returns (one write(2) per call),
// so lines written so far survive any end of the process, a fatal fault included.
// Reads past the end give 0 (0.0f for floats) and "" for lines; a value cut by the end of
// the file is completed with zero bytes.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/pf_types.h"

namespace pf {

enum Encoding { ENC_UTF8 = 0, ENC_UTF16LE = 1 };
enum LineEnds { ENDS_LF_CR_NUL = 0, ENDS_LF_CR = 1 };   // what ends a line that FileReadLine reads

// [SECTION] open and close
int     FileCreate(const Text& path);       // create or empty; 0 on failure
int     FileOpenRead(const Text& path);     // 0 when missing or unreadable
int     FileOpenUpdate(const Text& path);   // read+write, created when missing, position 0
// Atomic replacement: writes go to a temporary file in the target's folder; FileCommit makes
// it the target (fsync, close, rename). The target stays untouched until then.
int     FileCreateReplacing(const Text& path);
bool    FileCommit(int file);               // closes the file in any case; false (target untouched, temporary
                                            // removed) when a write failed or the rename failed
bool    FileFailed(int file);               // a read or write error happened on this file
void    FileClose(int file);                // a replacing file that was not committed is removed, target untouched

// [SECTION] position
bool    FileAtEnd(int file);
int64_t FilePos(int file);
void    FileSeek(int file, int64_t position);
int64_t FileLength(int file);

// [SECTION] binary values, little-endian
int     FileReadU8(int file);
int     FileReadI16(int file);
int     FileReadU16(int file);
int32_t FileReadI32(int file);
float   FileReadF32(int file);
int     FileReadBytes(int file, void* data, int count);   // bytes read, 0 at the end
void    FileWriteU8(int file, int v);
void    FileWriteI16(int file, int v);
void    FileWriteI32(int file, int32_t v);
void    FileWriteF32(int file, float v);
void    FileWriteBytes(int file, const void* data, int count);

// [SECTION] text lines
// A line ends at LF, CR, CR LF (one end) or NUL; in UTF-16LE at the units 0x000A, 0x000D (+0x000A),
// 0x0000. With ENDS_LF_CR a NUL byte or unit is part of the line. Invalid bytes and lone
// surrogates read as U+FFFD.
// maxUnits: at most that many bytes (UTF-8) or 16-bit units (UTF-16LE) are taken; the rest of
// a longer line is read and dropped, so the next call starts at the next line. Memory stays
// bounded by maxUnits whatever the line's length.
Text    FileReadLine(int file, int encoding, int maxUnits = INT_MAX,
                     int ends = ENDS_LF_CR_NUL);                        // past the end -> ""
void    FileWriteLine(int file, const Text& text, int encoding);  // text + LF in that encoding (0A or 0A 00), no BOM
void    FileWriteText(int file, const Text& text, int encoding);  // no line end

// [SECTION] paths and folders
int64_t FileSizeOf(const Text& path);       // bytes; -1 missing/unreadable; -2 a folder
bool    FileExists(const Text& path);       // a file or folder of that name exists
bool    DeleteFile(const Text& path);
bool    IsFolder(const Text& path);
bool    MakeFolder(const Text& path);       // creates missing parents too; true when it exists afterwards
std::vector<Text> FolderEntries(const Text& folder);   // names, sorted, without "." and ".."
Text    FolderPart(const Text& path);       // up to and including the last "/"
Text    NamePart(const Text& path);         // after the last "/"
Text    ExtensionOf(const Text& path);      // text after the last "." of the name; "" when the name has no dot,
                                            // starts with it, or a blank follows it

// [SECTION] program directory
Text    ExecutableDirectory();              // folder of the running executable, ends in "/"
// The executable's folder when it is writable, else ~/.local/share/ORVstudio/ (created on demand;
// home from the password database). Ends in "/".
Text    ProgramDirectory();
void    SetProgramDirectoryOverride(const Text& folder);   // tests; "" removes the override; "/" is appended

}  // namespace pf
