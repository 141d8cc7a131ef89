// Files by number over POSIX descriptors. Reads go through a small buffer; every write is
// handed to the kernel at once with pwrite at the file's own position, so nothing waits in
// user space when the process ends.
//
// Index: [SECTION] file table · position · raw reads and writes · binary values, little-endian
//        · text · paths and folders · program directory
#include "platform/pf_files.h"
#include "platform/pf_text.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace pf {

// [SECTION] file table

struct OpenFile {
    int fd = -1;                 // -1 once closed
    int64_t pos = 0;             // the file's position for reads and writes
    bool failed = false;         // a read or write error happened
    bool replacing = false;      // writes go to `temporary`, FileCommit renames it to `target`
    Text target;                 // replacing: the file to replace
    Text temporary;              // replacing: the file written
    std::vector<unsigned char> buffer;   // bytes of the file from bufferStart on
    // Byte i of the buffer is byte bufferStart + i of the file, so pos can move freely and
    // NextByte works out whether the buffer still covers it.
    int64_t bufferStart = 0;
};

static std::vector<OpenFile> files;   // file number n is files[n - 1]; numbers are never reused

// Gives null for a number out of range and for a closed file, which is how the functions here
// ignore bad numbers. The pointer holds only until the next Add, because push_back may move the
// table.
static OpenFile* Find(int file) {
    if (file < 1 || file > int(files.size())) return nullptr;
    OpenFile* f = &files[size_t(file - 1)];
    return f->fd >= 0 ? f : nullptr;
}

// The new size is the file number, so the first file is 1 and 0 stays free to mean "not opened".
static int Add(int fd) {
    OpenFile f;
    f.fd = fd;
    files.push_back(std::move(f));
    return int(files.size());
}

static int OpenWith(const Text& path, int flags) {
    if (path.empty()) return 0;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    struct stat st {};
    // open() with O_RDONLY also succeeds on a folder, so folders are turned away here, before they
    // get a number.
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) { ::close(fd); return 0; }
    return Add(fd);
}

int FileCreate(const Text& path)     { return OpenWith(path, O_RDWR | O_CREAT | O_TRUNC); }
int FileOpenRead(const Text& path)   { return OpenWith(path, O_RDONLY); }
// Keeps existing content, unlike FileCreate, and starts at position 0, so writing without a seek
// overwrites from the front.
int FileOpenUpdate(const Text& path) { return OpenWith(path, O_RDWR | O_CREAT); }

int FileCreateReplacing(const Text& path) {
    if (path.empty() || IsFolder(path)) return 0;
    // The temporary sits in the target's own folder because rename() replaces a file in one step
    // only within a file system. "maps/a.txt" gives "maps/.a.txt.tmp" plus six characters chosen
    // by mkostemp.
    Text pattern = FolderPart(path) + "." + NamePart(path) + ".tmpXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return 0;
    // mkostemp makes the file 0600; a replaced file gets the usual 0666 less the umask.
    mode_t mask = umask(0);
    // The umask can be read only by setting it, so the old value goes back at once. With a mask of
    // 022 the file gets 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    int file = Add(fd);
    OpenFile& f = files[size_t(file - 1)];
    f.replacing = true;
    f.target = path;
    f.temporary = name.data();
    return file;
}

// Ends the file either way: its number is dead afterwards. On failure a replacing file's target
// keeps its old content and the temporary is deleted.
bool FileCommit(int file) {
    OpenFile* f = Find(file);
    if (!f) return false;
    // The entry stays in the table after FileClose, so f and its error flag can still be read.
    if (!f->replacing) { FileClose(file); return !f->failed; }
    // The data must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on an incomplete file. An earlier read or write error also stops the commit.
    bool ok = !f->failed && fsync(f->fd) == 0;
    ok = ::close(f->fd) == 0 && ok;
    f->fd = -1;
    if (ok) ok = ::rename(f->temporary.c_str(), f->target.c_str()) == 0;
    if (!ok) {
        ::unlink(f->temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    Text folder = FolderPart(f->target);
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) { fsync(dir); ::close(dir); }
    return true;
}

// Looks in the table directly instead of through Find, so the answer is still there after the file
// is closed. The flag is not reset, and an unknown number counts as failed.
bool FileFailed(int file) {
    if (file < 1 || file > int(files.size())) return true;
    return files[size_t(file - 1)].failed;
}

void FileClose(int file) {
    OpenFile* f = Find(file);
    if (!f) return;
    ::close(f->fd);
    f->fd = -1;
    // Closing without FileCommit abandons the replacement: the temporary goes and the target stays
    // as it was.
    if (f->replacing) ::unlink(f->temporary.c_str());
    f->buffer.clear();
    f->buffer.shrink_to_fit();
}

// [SECTION] position

int64_t FileLength(int file) {
    OpenFile* f = Find(file);
    if (!f) return 0;
    struct stat st {};
    if (fstat(f->fd, &st) != 0) return 0;
    return int64_t(st.st_size);
}

bool FileAtEnd(int file) {
    OpenFile* f = Find(file);
    // An unknown or closed file counts as being at its end, so a loop that reads until the end
    // stops.
    if (!f) return true;
    return f->pos >= FileLength(file);
}

int64_t FilePos(int file) {
    OpenFile* f = Find(file);
    return f ? f->pos : 0;
}

void FileSeek(int file, int64_t position) {
    // Moves only the position; the buffer stays and is reused if it covers the new place. A
    // position past the end is allowed: reads find nothing there, and a write leaves a gap that
    // reads as zeros.
    if (OpenFile* f = Find(file)) f->pos = std::max<int64_t>(0, position);
}

// [SECTION] raw reads and writes

// Next byte at the file's position, -1 at the end (or on a read error).
static int NextByte(OpenFile* f) {
    int64_t offset = f->pos - f->bufferStart;
    // A seek back before bufferStart makes the offset negative; reading on past the buffer makes
    // it too large. With bytes 0 to 65535 buffered, position 100 is served from memory and 65536
    // causes a new read.
    if (offset < 0 || offset >= int64_t(f->buffer.size())) {
        f->buffer.resize(65536);
        ssize_t n;
        do n = ::pread(f->fd, f->buffer.data(), f->buffer.size(), off_t(f->pos));
        while (n < 0 && errno == EINTR);
        if (n < 0) { f->failed = true; n = 0; }
        f->buffer.resize(size_t(n));
        f->bufferStart = f->pos;
        offset = 0;
        // The buffer is left empty at the end, so the next call asks the kernel again and sees
        // bytes added meanwhile.
        if (n == 0) return -1;
    }
    ++f->pos;
    return f->buffer[size_t(offset)];
}

static void WriteRaw(OpenFile* f, const void* data, size_t count) {
    if (count == 0) return;
    // The buffer may hold old bytes of the range being written, so it is dropped and the next read
    // fetches fresh ones.
    f->buffer.clear();
    const char* p = static_cast<const char*>(data);
    while (count > 0) {
        ssize_t n = ::pwrite(f->fd, p, count, off_t(f->pos));
        if (n < 0 && errno == EINTR) continue;
        // Zero bytes written counts as an error too, since retrying might never finish. The
        // position has already moved past the part that was written.
        if (n <= 0) { f->failed = true; return; }
        p += n;
        count -= size_t(n);
        f->pos += n;
    }
}

int FileReadBytes(int file, void* data, int count) {
    OpenFile* f = Find(file);
    if (!f || count <= 0) return 0;
    unsigned char* out = static_cast<unsigned char*>(data);
    int n = 0;
    while (n < count) {
        int b = NextByte(f);                 // refills the buffer when needed
        if (b < 0) break;
        out[n++] = (unsigned char)b;
        // The rest of the buffer in one copy.
        const int64_t offset = f->pos - f->bufferStart;
        const int64_t take = std::min<int64_t>(int64_t(f->buffer.size()) - offset, count - n);
        if (take > 0) {
            std::memcpy(out + n, f->buffer.data() + offset, size_t(take));
            n += int(take);
            f->pos += take;
        }
    }
    return n;
}

void FileWriteBytes(int file, const void* data, int count) {
    if (OpenFile* f = Find(file); f && count > 0) WriteRaw(f, data, size_t(count));
}

// [SECTION] binary values, little-endian

// `count` bytes as an unsigned little-endian number; missing bytes at the end count as zero.
static uint32_t ReadLittle(int file, int count) {
    OpenFile* f = Find(file);
    if (!f) return 0;
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        int b = NextByte(f);
        if (b < 0) break;
        // The first byte is the lowest: 34 12 (hex) gives 0x1234.
        v |= uint32_t(b) << (8 * i);
    }
    return v;
}

static void WriteLittle(int file, uint32_t v, int count) {
    OpenFile* f = Find(file);
    if (!f) return;
    unsigned char bytes[4];
    // Only the low bytes of the value are kept: FileWriteU8 with 300 (0x12C) writes 0x2C, and
    // FileWriteI16 with -2 writes FE FF.
    for (int i = 0; i < count; ++i) bytes[i] = (unsigned char)(v >> (8 * i));
    WriteRaw(f, bytes, size_t(count));
}

int     FileReadU8(int file)  { return int(ReadLittle(file, 1)); }
int     FileReadU16(int file) { return int(ReadLittle(file, 2)); }
// The step through int16_t restores the sign: FF FF reads as -1 here and as 65535 in FileReadU16.
int     FileReadI16(int file) { return int(int16_t(uint16_t(ReadLittle(file, 2)))); }
int32_t FileReadI32(int file) { return int32_t(ReadLittle(file, 4)); }
float   FileReadF32(int file) { return std::bit_cast<float>(ReadLittle(file, 4)); }

void FileWriteU8(int file, int v)      { WriteLittle(file, uint32_t(v), 1); }
void FileWriteI16(int file, int v)     { WriteLittle(file, uint32_t(v), 2); }
void FileWriteI32(int file, int32_t v) { WriteLittle(file, uint32_t(v), 4); }
void FileWriteF32(int file, float v)   { WriteLittle(file, std::bit_cast<uint32_t>(v), 4); }

// [SECTION] text

// Decodes UTF-8 into code points; every byte that is not part of a valid sequence gives U+FFFD.
static std::vector<uint32_t> DecodeUtf8(const Text& s) {
    std::vector<uint32_t> out;
    // The loop below does no bounds or continuation checks of its own; it relies on this text
    // being well-formed.
    const Text valid = ValidUtf8(reinterpret_cast<const unsigned char*>(s.data()), int(s.size()));
    size_t i = 0;
    while (i < valid.size()) {
        unsigned char c = (unsigned char)valid[i];
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        // The lead byte gives its low bits and each following byte six more: C3 A4 gives 3, then 3
        // * 64 + 0x24 = 0xE4.
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | ((unsigned char)valid[i + size_t(k)] & 0x3F);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

static Text SanitisedUtf8(const Text& raw) {
    Text out;
    for (uint32_t cp : DecodeUtf8(raw)) AppendUtf8(out, cp);
    return out;
}

Text FileReadLine(int file, int encoding, int maxUnits, int ends) {
    OpenFile* f = Find(file);
    if (!f) return {};
    const bool nulEnds = ends != ENDS_LF_CR;
    if (encoding == ENC_UTF16LE) {
        Text out;
        int units = 0;
        auto nextUnit = [f]() -> int {
            int lo = NextByte(f);
            if (lo < 0) return -1;
            int hi = NextByte(f);
            return lo | (hi < 0 ? 0 : hi << 8);
        };
        for (;;) {
            int unit = nextUnit();
            if (unit < 0 || (unit == 0x0000 && nulEnds) || unit == 0x000A) break;
            if (unit == 0x000D) {
                int64_t mark = f->pos;
                if (nextUnit() != 0x000A) f->pos = mark;
                break;
            }
            if (units++ >= maxUnits) continue;
            if (unit >= 0xD800 && unit <= 0xDBFF) {
                int64_t mark = f->pos;
                int low = nextUnit();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    ++units;
                    AppendUtf8(out, 0x10000 + ((uint32_t(unit) - 0xD800) << 10) + (uint32_t(low) - 0xDC00));
                } else {
                    AppendUtf8(out, 0xFFFD);
                    f->pos = mark;
                }
                continue;
            }
            AppendUtf8(out, unit >= 0xDC00 && unit <= 0xDFFF ? 0xFFFD : uint32_t(unit));
        }
        return out;
    }
    Text raw;
    for (;;) {
        int b = NextByte(f);
        if (b < 0 || (b == 0 && nulEnds) || b == '\n') break;
        if (b == '\r') {
            int64_t mark = f->pos;
            if (NextByte(f) != '\n') f->pos = mark;
            break;
        }
        if (int(raw.size()) < maxUnits) raw += char(b);
    }
    return SanitisedUtf8(raw);
}

static std::string Encode(const Text& text, int encoding, bool lineEnd) {
    // For encodings other than UTF-16 the bytes go out as they are; only the UTF-16 path decodes
    // the text and so replaces invalid bytes.
    if (encoding != ENC_UTF16LE) return lineEnd ? text + "\n" : text;
    std::string out;
    auto unit = [&out](uint32_t u) { out += char(u & 0xFF); out += char(u >> 8); };
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // The reverse of the pairing in FileReadLine: 0x1F600 less 0x10000 is 0xF600, which
            // splits into D83D and DE00.
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp);
        }
    }
    if (lineEnd) unit(0x000A);
    return out;
}

void FileWriteLine(int file, const Text& text, int encoding) {
    if (OpenFile* f = Find(file)) {
        std::string bytes = Encode(text, encoding, true);
        WriteRaw(f, bytes.data(), bytes.size());
    }
}

void FileWriteText(int file, const Text& text, int encoding) {
    if (OpenFile* f = Find(file)) {
        std::string bytes = Encode(text, encoding, false);
        WriteRaw(f, bytes.data(), bytes.size());
    }
}

// [SECTION] paths and folders

int64_t FileSizeOf(const Text& path) {
    struct stat st {};
    // The result separates missing or unreadable (-1) from a folder (-2), so 0 means a readable
    // file that is empty.
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) return -2;
    if (::access(path.c_str(), R_OK) != 0) return -1;
    return int64_t(st.st_size);
}

bool FileExists(const Text& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool DeleteFile(const Text& path) { return !path.empty() && ::unlink(path.c_str()) == 0; }

bool IsFolder(const Text& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeFolder(const Text& path) {
    if (path.empty()) return false;
    // Creates each parent in turn: "a/b/c" makes "a", "a/b", then "a/b/c". Starting at 1 skips the
    // leading slash of an absolute path.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            Text part = path.substr(0, i);
            // EEXIST is accepted because someone else may create the folder between the check and
            // mkdir. If a plain file has the name, the final IsFolder gives false.
            if (!IsFolder(part) && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return IsFolder(path);
}

std::vector<Text> FolderEntries(const Text& folder) {
    std::vector<Text> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    // A folder that can't be opened gives the same empty list as an empty one.
    if (!dir) return names;
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

Text FolderPart(const Text& path) {
    size_t slash = path.rfind('/');
    // The slash stays with the folder, so FolderPart followed by NamePart gives the path again.
    return slash == Text::npos ? Text() : path.substr(0, slash + 1);
}

Text NamePart(const Text& path) {
    size_t slash = path.rfind('/');
    return slash == Text::npos ? path : path.substr(slash + 1);
}

Text ExtensionOf(const Text& path) {
    Text name = NamePart(path);
    size_t dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".profile" has none, while "a.tar.gz"
    // gives "gz".
    if (dot == Text::npos || dot == 0) return {};
    Text rest = name.substr(dot + 1);
    // A space after the last dot means it belongs to the name, as in "Nr. 5 map".
    if (rest.find(' ') != Text::npos) return {};
    return rest;
}

// [SECTION] program directory

static Text programDirectoryOverride;
static Text programDirectoryCache;

Text ExecutableDirectory() {
    char buffer[4096];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    // readlink does not end the text with a zero, so its length is passed on.
    Text folder = FolderPart(Text(buffer, size_t(n)));
    return folder.empty() ? "./" : folder;
}

// The override wins over the cache, and the folder is worked out only once. The result ends in a
// slash, so a file name can be appended directly.
Text ProgramDirectory() {
    if (!programDirectoryOverride.empty()) return programDirectoryOverride;
    if (!programDirectoryCache.empty()) return programDirectoryCache;
    Text folder = ExecutableDirectory();
    // Where the program's own folder is not writable, a folder under the user's home takes its
    // place, or one under /tmp if no home is known.
    if (::access(folder.c_str(), W_OK) != 0) {
        const char* home = nullptr;
        if (passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
        Text user = Text(home && *home ? home : "/tmp") + "/.local/share/ORVstudio/";
        MakeFolder(user.substr(0, user.size() - 1));
        folder = user;
    }
    programDirectoryCache = folder;
    return folder;
}

void SetProgramDirectoryOverride(const Text& folder) {
    // An empty text lifts the override; the cache is untouched, so ProgramDirectory then returns
    // to its own choice.
    programDirectoryOverride = folder;
    if (!folder.empty() && folder.back() != '/') programDirectoryOverride += '/';
}

}  // namespace pf
