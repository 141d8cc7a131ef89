// Files: little-endian values, line ends and encodings, reads past the end, atomic replacement,
// path parts and the program directory.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/pf_files.h"

using namespace pf;

namespace {

// Gives each test a fresh folder of its own and removes it afterwards. dir ends in "/", so names
// are appended to it directly. Put and Get go through standard streams and not through the pf
// functions, so a mistake made alike in the writing and the reading functions cannot cancel itself
// out.
class FilesTest : public ::testing::Test {
protected:
    Text dir;
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/pf_files_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = Text(pattern) + "/";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // when Put returns. Binary bytes and NULs pass through because the length comes from the
    // string.
    void Put(const Text& name, const std::string& bytes) {
        std::ofstream(dir + name, std::ios::binary) << bytes;
    }
    // Opens the file anew on each call, so during a test it shows what another reader would see
    // while the tested handle is still open.
    std::string Get(const Text& name) {
        std::ifstream in(dir + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(FilesTest, LittleEndianRoundTripOfEveryWidth) {
    int f = FileCreate(dir + "b.bin");
    ASSERT_NE(f, 0);
    FileWriteU8(f, 0xAB);
    FileWriteI16(f, -2);
    // Does not fit a signed 16-bit value; the low 16 bits FF FF are stored and come back as 0xFFFF
    // through FileReadU16.
    FileWriteI16(f, 0xFFFF);
    FileWriteI32(f, 0x01020304);
    FileWriteI32(f, INT32_MIN);
    FileWriteF32(f, 1.5f);
    FileWriteF32(f, -0.0f);
    FileClose(f);
    // The length 21 is 1 + 2 + 2 + 4 + 4 + 4 + 4. It must be given because the data holds NUL
    // bytes, at which a plain literal would end.
    EXPECT_EQ(Get("b.bin"), std::string("\xAB\xFE\xFF\xFF\xFF\x04\x03\x02\x01\x00\x00\x00\x80"
                                        "\x00\x00\xC0\x3F\x00\x00\x00\x80", 21));
    f = FileOpenRead(dir + "b.bin");
    EXPECT_EQ(FileReadU8(f), 0xAB);
    EXPECT_EQ(FileReadI16(f), -2);
    EXPECT_EQ(FileReadU16(f), 0xFFFF);
    EXPECT_EQ(FileReadI32(f), 0x01020304);
    EXPECT_EQ(FileReadI32(f), INT32_MIN);
    EXPECT_EQ(FileReadF32(f), 1.5f);
    float negativeZero = FileReadF32(f);
    // -0.0f compares equal to 0.0f, so only signbit shows that the top bit survived.
    EXPECT_TRUE(negativeZero == 0.0f && std::signbit(negativeZero));
    EXPECT_TRUE(FileAtEnd(f));
    // Past the end everything reads as zero or empty.
    EXPECT_EQ(FileReadU8(f), 0);
    EXPECT_EQ(FileReadI32(f), 0);
    EXPECT_EQ(FileReadF32(f), 0.0f);
    EXPECT_EQ(FileReadLine(f, ENC_UTF8), "");
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE), "");
    FileClose(f);
}

TEST_F(FilesTest, ValueCutByTheEndIsCompletedWithZeroBytes) {
    Put("short.bin", std::string("\x34\x12\x78", 3));
    int f = FileOpenRead(dir + "short.bin");
    EXPECT_EQ(FileReadU16(f), 0x1234);
    // Only the byte 78 is left; with three zero bytes added it reads as 78 00 00 00, which is
    // 0x78.
    EXPECT_EQ(FileReadI32(f), 0x78);
    FileClose(f);
}

TEST_F(FilesTest, LineEndTable) {
    // Only CR directly followed by LF counts as one line end. In "a\n\rb" the LF ends "a" and the
    // CR then ends an empty line. The closing "" in most rows is a read past the end, which gives
    // an empty line and no error.
    struct Case { std::string bytes; std::vector<Text> lines; } cases[] = {
        {"a\nb", {"a", "b", ""}},
        {"a\rb", {"a", "b", ""}},
        {"a\r\nb", {"a", "b", ""}},
        {std::string("a\0b", 3), {"a", "b", ""}},
        {"a", {"a", ""}},
        {"a\r\n\r\nb\n", {"a", "", "b", ""}},
        {"a\n\rb", {"a", "", "b"}},
        {"Z\xC3\xBCndung \xFF!", {"Zündung \xEF\xBF\xBD!"}},   // an invalid byte reads as U+FFFD
    };
    for (const Case& c : cases) {
        Put("lines.txt", c.bytes);
        int f = FileOpenRead(dir + "lines.txt");
        for (const Text& expected : c.lines) EXPECT_EQ(FileReadLine(f, ENC_UTF8), expected) << testing::PrintToString(c.bytes);
        FileClose(f);
    }
}

// A capped read keeps the first units of a long line and drops the rest, so the next read
// starts at the next line; a surrogate pair counts two units.
TEST_F(FilesTest, CappedLineReadsDropTheRestOfTheLine) {
    Put("long.txt", "abcdef\r\nxy\n");
    int f = FileOpenRead(dir + "long.txt");
    // Keeps "abc" and skips "def" together with its CR LF; otherwise the next read would return
    // "def".
    EXPECT_EQ(FileReadLine(f, ENC_UTF8, 3), "abc");
    EXPECT_EQ(FileReadLine(f, ENC_UTF8, 3), "xy");
    EXPECT_EQ(FileReadLine(f, ENC_UTF8, 3), "");
    FileClose(f);
    // The literal is split before "c" because a hex escape takes in every hex digit that follows
    // it.
    Put("long16.txt", std::string("a\0b\0\x34\xD8\x1E\xDD" "c\0\n\0z\0", 14));
    f = FileOpenRead(dir + "long16.txt");
    // The cap of 4 is used up by a, b and the two halves of the pair; "c" is dropped.
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE, 4), "ab\xF0\x9D\x84\x9E");
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE, 4), "z");
    FileClose(f);
}

// With ENDS_LF_CR a NUL byte or unit stays in its line, capped or not.
TEST_F(FilesTest, NulIsPartOfTheLineWhenOnlyLfAndCrEndIt) {
    Put("nul.txt", std::string("a\0b\r\n" "c\0\0\0d\0\n\0" "x\0yz\n", 18));
    int f = FileOpenRead(dir + "nul.txt");
    EXPECT_EQ(FileReadLine(f, ENC_UTF8, INT_MAX, ENDS_LF_CR), std::string("a\0b", 3));
    // This line starts at byte 5, so 16-bit units are read from wherever the position stands, even
    // an odd one.
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE, INT_MAX, ENDS_LF_CR), std::string("c\0d", 3));
    // The NUL counts toward the cap: x and NUL make 2, and "yz" is dropped with its LF.
    EXPECT_EQ(FileReadLine(f, ENC_UTF8, 2, ENDS_LF_CR), std::string("x\0", 2));
    EXPECT_EQ(FileReadLine(f, ENC_UTF8, INT_MAX, ENDS_LF_CR), "");
    FileClose(f);
}

TEST_F(FilesTest, CrLfLinesFollowedByBinaryBytes) {
    // The binary part starts right after the LF of the last line, even when it begins with 0A.
    Put("setup.orv", std::string("L1\r\nL2\r\n\x0A\x0D\xFF\x01", 12));
    int f = FileOpenRead(dir + "setup.orv");
    EXPECT_EQ(FileReadLine(f, ENC_UTF8), "L1");
    EXPECT_EQ(FileReadLine(f, ENC_UTF8), "L2");
    // Two lines of 2 characters plus CR LF make 8 bytes. The position must be exact, without any
    // read-ahead showing, because the binary reads continue from it.
    EXPECT_EQ(FilePos(f), 8);
    EXPECT_EQ(FileReadU8(f), 0x0A);
    EXPECT_EQ(FileReadU8(f), 0x0D);
    EXPECT_EQ(FileReadU16(f), 0x01FF);
    FileClose(f);
}

TEST_F(FilesTest, Utf16LittleEndianLines) {
    int f = FileCreate(dir + "u16.txt");
    FileWriteLine(f, "Zü", ENC_UTF16LE);
    FileWriteText(f, "€\xF0\x9D\x84\x9E", ENC_UTF16LE);   // € and U+1D11E (a surrogate pair)
    FileClose(f);
    // FileWriteLine ends the line with a single LF unit and no CR, and FileWriteText adds nothing:
    // 6 bytes for the line, 2 for the euro sign, 4 for the pair.
    EXPECT_EQ(Get("u16.txt"), std::string("Z\0\xFC\0\x0A\0\xAC\x20\x34\xD8\x1E\xDD", 12));
    Put("mixed.txt", std::string("a\0\r\0\n\0\0\xD8x\0\x0D\0b\0", 14));   // CR LF, a lone surrogate, CR
    f = FileOpenRead(dir + "u16.txt");
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE), "Zü");
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE), "€\xF0\x9D\x84\x9E");
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE), "");
    FileClose(f);
    f = FileOpenRead(dir + "mixed.txt");
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE), "a");
    // The unit D800 has no low half after it, so it becomes U+FFFD, while the following x is kept
    // as a character of its own.
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE), "\xEF\xBF\xBDx");
    EXPECT_EQ(FileReadLine(f, ENC_UTF16LE), "b");
    FileClose(f);
}

TEST_F(FilesTest, EveryWriteReachesTheKernelAtOnce) {
    // The message log pattern: open for update, go to the end, write one line.
    Put("log.txt", "first\n");
    int f = FileOpenUpdate(dir + "log.txt");
    ASSERT_NE(f, 0);
    EXPECT_EQ(FilePos(f), 0);
    // An update handle starts at 0, so without this seek the new line would overwrite "first".
    FileSeek(f, FileLength(f));
    FileWriteLine(f, "zweite Zeile", ENC_UTF8);
    EXPECT_EQ(Get("log.txt"), "first\nzweite Zeile\n");   // visible before the close
    FileClose(f);
    int created = FileOpenUpdate(dir + "new.txt");
    EXPECT_NE(created, 0);
    EXPECT_EQ(FileSizeOf(dir + "new.txt"), 0);
    FileClose(created);
    // FileCreate empties an existing file.
    FileClose(FileCreate(dir + "log.txt"));
    EXPECT_EQ(FileSizeOf(dir + "log.txt"), 0);
}

TEST_F(FilesTest, PositionAndSeek) {
    Put("p.bin", "0123456789");
    int f = FileOpenRead(dir + "p.bin");
    EXPECT_EQ(FileLength(f), 10);
    FileSeek(f, 7);
    EXPECT_EQ(FileReadU8(f), '7');
    EXPECT_EQ(FilePos(f), 8);
    FileSeek(f, 2);
    char two[2];
    EXPECT_EQ(FileReadBytes(f, two, 2), 2);
    EXPECT_EQ(std::string(two, 2), "23");
    // Seeking beyond the 10 bytes is accepted; the position then counts as the end and reads
    // deliver 0 bytes.
    FileSeek(f, 20);
    EXPECT_TRUE(FileAtEnd(f));
    EXPECT_EQ(FileReadBytes(f, two, 2), 0);
    FileClose(f);
    EXPECT_EQ(FileOpenRead(dir + "missing"), 0);
    EXPECT_EQ(FileOpenRead(dir), 0);   // a folder is not a file
}

TEST_F(FilesTest, ReplacingCommitsAtomically) {
    Put("settings.cfg", "old");
    int f = FileCreateReplacing(dir + "settings.cfg");
    ASSERT_NE(f, 0);
    FileWriteLine(f, "new", ENC_UTF8);
    EXPECT_EQ(Get("settings.cfg"), "old");   // untouched until the commit
    EXPECT_TRUE(FileCommit(f));
    EXPECT_EQ(Get("settings.cfg"), "new\n");
    // Comparing the whole listing catches a leftover temporary file whatever its name is.
    EXPECT_EQ(FolderEntries(dir), std::vector<Text>{"settings.cfg"});   // no temporary file left

    // Closing without a commit keeps the old file and removes the temporary one.
    f = FileCreateReplacing(dir + "settings.cfg");
    FileWriteLine(f, "half", ENC_UTF8);
    FileClose(f);
    EXPECT_EQ(Get("settings.cfg"), "new\n");
    EXPECT_EQ(FolderEntries(dir), std::vector<Text>{"settings.cfg"});
}

TEST_F(FilesTest, FailedWriteLeavesThePreviousFileIntact) {
    Put("settings.cfg", "good");
    // A file-size limit makes the kernel refuse the write midway (EFBIG), like a full disk.
    signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // afterwards.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int f = FileCreateReplacing(dir + "settings.cfg");
    ASSERT_NE(f, 0);
    FileWriteBytes(f, std::string(60, 'x').data(), 60);
    EXPECT_FALSE(FileFailed(f));
    // The first 60 bytes fit under the limit of 100, but these would reach 120.
    FileWriteBytes(f, std::string(60, 'y').data(), 60);
    // The limit holds for the whole process, so it is lifted before any check can fail or write
    // output. The failure must still be remembered afterwards, and the commit refused because of
    // it.
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_TRUE(FileFailed(f));
    EXPECT_FALSE(FileCommit(f));
    EXPECT_EQ(Get("settings.cfg"), "good");
    EXPECT_EQ(FolderEntries(dir), std::vector<Text>{"settings.cfg"});
}

TEST_F(FilesTest, FailedRenameLeavesTheTargetAndNoTemporary) {
    int f = FileCreateReplacing(dir + "target");
    ASSERT_NE(f, 0);
    FileWriteLine(f, "data", ENC_UTF8);
    // The target turns into a non-empty folder before the commit: the rename must fail.
    ASSERT_TRUE(MakeFolder(dir + "target/inner"));
    EXPECT_FALSE(FileCommit(f));
    EXPECT_TRUE(IsFolder(dir + "target/inner"));
    EXPECT_EQ(FolderEntries(dir), std::vector<Text>{"target"});
    EXPECT_EQ(FileCreateReplacing(dir + "target"), 0);   // a folder is never replaced
}

TEST_F(FilesTest, SizesAndFolders) {
    Put("a.txt", "12345");
    MakeFolder(dir + "sub");
    EXPECT_EQ(FileSizeOf(dir + "a.txt"), 5);
    EXPECT_EQ(FileSizeOf(dir + "none"), -1);
    // Negative results tell the cases apart: -1 for a missing path, -2 for a folder, so an empty
    // file can still report 0.
    EXPECT_EQ(FileSizeOf(dir + "sub"), -2);
    EXPECT_TRUE(IsFolder(dir + "sub"));
    EXPECT_FALSE(IsFolder(dir + "a.txt"));
    Put("B", "");
    Put(".hidden", "");
    // Entries come sorted by byte value, so "." precedes capitals and capitals precede small
    // letters. Hidden names are listed, the entries "." and ".." are not.
    EXPECT_EQ(FolderEntries(dir), (std::vector<Text>{".hidden", "B", "a.txt", "sub"}));
    EXPECT_TRUE(FolderEntries(dir + "none").empty());
    EXPECT_TRUE(DeleteFile(dir + "B"));
    EXPECT_FALSE(FileExists(dir + "B"));
}

TEST(FilePaths, PartsTable) {
    // Folder and name together always give back the path. The extension is empty when the only dot
    // leads the name, ends it, stands in the folder part or is followed by a blank.
    struct Case { const char* path; const char* folder; const char* name; const char* extension; } cases[] = {
        {"/home/u/setup.orv", "/home/u/", "setup.orv", "orv"},
        {"/home/u/a.tar.gz", "/home/u/", "a.tar.gz", "gz"},
        {"/home/u/.profile", "/home/u/", ".profile", ""},
        {"/home/u/mein setup.orv", "/home/u/", "mein setup.orv", "orv"},
        {"/home/u/setup. orv", "/home/u/", "setup. orv", ""},
        {"/home/u.v/name", "/home/u.v/", "name", ""},
        {"name.", "", "name.", ""},
        {"name", "", "name", ""},
        {"/folder/", "/folder/", "", ""},
        {"log.olg", "", "log.olg", "olg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(NamePart(c.path), c.name) << c.path;
        EXPECT_EQ(ExtensionOf(c.path), c.extension) << c.path;
    }
}

TEST(FilePaths, ProgramDirectory) {
    char exe[4096] = {};
    // readlink writes no terminating NUL; the zeroed buffer and the one byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(ExecutableDirectory(), FolderPart(exe));
    Text program = ProgramDirectory();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '/');
    EXPECT_TRUE(IsFolder(program));
    EXPECT_EQ(access(program.c_str(), W_OK), 0);
    // Given without a final slash, the override is returned with one, so callers can append names
    // directly. It stays in force for later calls and must be taken back before the test ends.
    SetProgramDirectoryOverride("/tmp/orv-test");
    EXPECT_EQ(ProgramDirectory(), "/tmp/orv-test/");
    SetProgramDirectoryOverride("");
    EXPECT_EQ(ProgramDirectory(), program);
}

}  // namespace
