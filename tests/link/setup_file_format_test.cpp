// Setup-file format pieces: text lines, extension rules, binary part, and the streaming reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "link/setup_file.h"
#include "platform/pf.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes of the string unchanged, so it also carries ready-made UTF-8 sequences, invalid
// bytes and NULs when the caller's std::string holds them.
Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Widens each char to a UTF-16LE unit by adding a zero high byte, which is right for ASCII input
// only. The text may contain NUL because the std::string knows its length, whereas the line end is
// a C string and stops at its terminator.
Bytes Utf16Line(const std::string& ascii, const char* end = "\x0a") {
    Bytes b;
    for (char c : ascii) { b.push_back(uint8_t(c)); b.push_back(0); }
    for (const char* e = end; *e; ++e) { b.push_back(uint8_t(*e)); b.push_back(0); }
    return b;
}

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// The ten lines of a file, with the given line end after each UTF-8 line.
Bytes TextPart(const std::string& eol) {
    Bytes b = Ascii("ORV-Setup 2024.05.17 14:03" + eol);
    Append(b, Utf16Line(std::string("  Beschreibung") + std::string(86, ' '), eol.c_str()));
    for (const char* l : {"HW:", "1A ", "SW:", "2.5", "BL:", "1.0", "ORV3Z.......", "17      "})
        Append(b, Ascii(l + eol));
    return b;
}

// The file's contents as the loader reads them from disk.
orvlink::SetupFileContent Read(const Bytes& bytes, size_t keep = size_t(-1)) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("orv-setupformat-" + std::to_string(::getpid()) + ".orv")).string();
    {
        // The inner block closes the stream, and so flushes it, before the loader opens the same
        // path. The default keep is the largest size_t, so the min writes all bytes; a smaller
        // keep simulates a cut file.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(std::min(keep, bytes.size())));
    }
    orvlink::SetupFileContent content;
    // Even an empty file has to be read successfully here. EXPECT is used because ASSERT would
    // need a function that returns void.
    EXPECT_TRUE(orvlink::ReadSetupFileContent(path, &content));
    std::filesystem::remove(path);
    return content;
}

Bytes BinaryPattern() {
    Bytes b;
    for (int k = 0; k < orvlink::SETUP_FILE_BINARY_BYTES; ++k) b.push_back(uint8_t(255 - k));
    return b;
}

}  // namespace

TEST(SetupFileLines, LayoutOfTheTextPart) {
    // Two-character hardware version, five-character type, 17 restarts, short description.
    auto lines = orvlink::SetupFileLines(1715954580, "Motor", "1A", "2.5", "1.0", "ORV3Z", 17);
    // 1715954580 is 19860 whole days plus 50580 s, which is 14:03:00 on that day, with no zone
    // shift applied.
    EXPECT_EQ(lines[0], "ORV-Setup 2024.05.17 14:03");
    EXPECT_EQ(lines[1], "Motor" + std::string(95, ' '));
    EXPECT_EQ(lines[2], "HW:");
    EXPECT_EQ(lines[3], "1A ");
    EXPECT_EQ(lines[4], "SW:");
    EXPECT_EQ(lines[6], "BL:");
    // The type is filled to 12 characters with dots, the versions to 3 and the restart count to 8
    // with blanks.
    EXPECT_EQ(lines[8], "ORV3Z.......");
    EXPECT_EQ(lines[9], "17      ");
}

TEST(SetupFileLines, EmptyIdentityAndOverlongTexts) {
    auto empty = orvlink::SetupFileLines(0, "", "", "", "", "", 0);
    EXPECT_EQ(empty[0], "ORV-Setup 1970.01.01 00:00");
    EXPECT_EQ(empty[1], std::string(100, ' '));
    EXPECT_EQ(empty[3], "   ");
    EXPECT_EQ(empty[5], "   ");
    EXPECT_EQ(empty[7], "   ");
    EXPECT_EQ(empty[8], "............");
    EXPECT_EQ(empty[9], "0       ");

    auto longer = orvlink::SetupFileLines(0, std::string(120, 'x'), "1234", "ü2345", "abc", "ABCDEFGHIJKLMN", 65535);
    EXPECT_EQ(longer[1], std::string(100, 'x'));
    EXPECT_EQ(longer[3], "123");
    EXPECT_EQ(longer[5], "ü23");  // characters, not bytes
    EXPECT_EQ(longer[8], "ABCDEFGHIJKL");
    EXPECT_EQ(longer[9], "65535   ");
}

TEST(SetupFileLines, ControlCharactersBecomeBlanks) {
    // The string with the embedded NUL needs its explicit length, otherwise construction would
    // stop after "a". The umlaut case shows that UTF-8 bytes above 0x7F are left alone while DEL
    // (0x7F) is blanked.
    struct Case { std::string in, out; } cases[] = {
        {"A\nB", "A B"}, {"\rX", " X"}, {std::string("a\0b", 3), "a b"}, {"\x7f\x1f", "  "},
        {"\t", " "}, {"äöü°µ", "äöü°µ"}, {"ok", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(orvlink::BlankControlCharacters(c.in), c.out) << c.in;
    // Blanking keeps the length, so padding works on the result: "1\n" becomes "1 " and then "1
    // ", and "AB\nC" becomes "AB C" plus eight dots.
    auto lines = orvlink::SetupFileLines(0, "Zeile\nzwei", "1\n", "\r", "\x7f", "AB\nC", 3);
    EXPECT_EQ(lines[1], "Zeile zwei" + std::string(90, ' '));
    EXPECT_EQ(lines[3], "1  ");
    EXPECT_EQ(lines[5], "   ");
    EXPECT_EQ(lines[7], "   ");
    EXPECT_EQ(lines[8], "AB C........");
}

TEST(SetupFileExtension, Rules) {
    // The match is on the exact, case-sensitive ending of the whole string. A missing extension is
    // appended, never swapped for another one, and a path ending in a slash therefore gets a file
    // named just ".orv".
    struct Case { const char* in; bool has; const char* saved; } cases[] = {
        {"/t/a.orv", true, "/t/a.orv"},
        {"/t/a", false, "/t/a.orv"},
        {"/t/a.txt", false, "/t/a.txt.orv"},
        {"/t/a.ORV", false, "/t/a.ORV.orv"},
        {"/t/a.orv.bak", false, "/t/a.orv.bak.orv"},
        {"/t/x.y/a", false, "/t/x.y/a.orv"},
        {"/t/a. orv", false, "/t/a. orv.orv"},
        {"/t/.orv", true, "/t/.orv"},
        {"/t/x.orv/", false, "/t/x.orv/.orv"},
        {"/t/a.orv ", false, "/t/a.orv .orv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orvlink::HasSetupExtension(c.in), c.has) << c.in;
        EXPECT_EQ(orvlink::WithSetupExtension(c.in), c.saved) << c.in;
    }
}

TEST(SetupFileReader, LineEndFormsGiveTheSameContent) {
    Bytes binary = BinaryPattern();
    for (std::string eol : {"\n", "\r\n", "\r"}) {
        Bytes file = TextPart(eol);
        size_t textBytes = file.size();
        Append(file, binary);
        if (eol == "\n") {
            EXPECT_EQ(file.size(), 698u);
        }
        if (eol == "\r\n") {
            // Nine UTF-8 lines gain one byte each and the UTF-16LE line gains a two-byte CR unit:
            // 698 + 9 + 2 = 709.
            EXPECT_EQ(file.size(), 709u);
        }
        auto c = Read(file);
        EXPECT_EQ(c.lines[0], "ORV-Setup 2024.05.17 14:03");
        EXPECT_EQ(c.lines[1], "  Beschreibung" + std::string(86, ' '));
        EXPECT_EQ(c.lines[3], "1A ");
        EXPECT_EQ(c.lines[8], "ORV3Z.......");
        EXPECT_EQ(c.lines[9], "17      ");
        EXPECT_EQ(c.binaryBytes, 423) << "text part " << textBytes;
        EXPECT_TRUE(std::equal(binary.begin(), binary.end(), c.binary.begin())) << "eol " << eol.size();
    }
}

TEST(SetupFileReader, NonAsciiTextsAndUtf16Description) {
    Bytes file = Ascii("ORV-Setup x\n");
    // "Prüfstand µ" in UTF-16LE, then LF.
    for (uint16_t u : {0x50, 0x72, 0xFC, 0x66, 0x73, 0x74, 0x61, 0x6E, 0x64, 0x20, 0xB5, 0x0A}) {
        // Low byte first, so 0xFC is stored as FC 00 and the closing LF as 0A 00.
        file.push_back(uint8_t(u & 0xFF));
        file.push_back(uint8_t(u >> 8));
    }
    // The literal is split after \xbc because a hex escape takes every hex digit that follows, and
    // the "1" would be read as part of it.
    Append(file, Ascii("HW:\n\xc3\xbc" "1 \n"));
    auto c = Read(file);
    EXPECT_EQ(c.lines[1], "Prüfstand µ");
    EXPECT_EQ(c.lines[3], "ü1 ");
    EXPECT_EQ(c.lines[4], "");  // past the end
    EXPECT_EQ(c.binaryBytes, 0);
}

TEST(SetupFileReader, CutFileReadsZerosAndEmptyLines) {
    Bytes file = TextPart("\n");
    Append(file, BinaryPattern());
    struct Case { size_t keep; int binaryBytes; const char* line10; } cases[] = {
        {500, 500 - 275, "17      "},   // binary part cut after 225 bytes
        {275, 0, "17      "},           // text only
        {260, 0, ""},                   // cut inside line 9: line 10 past the end
        {0, 0, ""},
    };
    for (const auto& c : cases) {
        auto content = Read(file, c.keep);
        EXPECT_EQ(content.binaryBytes, c.binaryBytes) << c.keep;
        EXPECT_EQ(content.lines[9], c.line10) << c.keep;
        // Whatever the file does not supply must read as zero, not as leftover memory.
        for (int k = c.binaryBytes; k < orvlink::SETUP_FILE_BINARY_BYTES; ++k) ASSERT_EQ(content.binary[k], 0) << k;
        for (int k = 0; k < c.binaryBytes; ++k) ASSERT_EQ(content.binary[k], file[275 + k]) << k;
    }
}

TEST(SetupFileReader, LongLinesAreReadToTheirEndAndKeepTheBound) {
    // A line longer than the bound keeps its first SETUP_FILE_MAX_LINE_UNITS bytes or units;
    // the rest up to its end is dropped, so the next line and the binary part follow it.
    const int bound = orvlink::SETUP_FILE_MAX_LINE_UNITS;
    Bytes file(3 * bound, 'a');
    Append(file, Ascii("\r\n"));
    // The bound counts units here, so the kept part is 2 x bound bytes; "xyz" is the part to be
    // dropped.
    Append(file, Utf16Line(std::string(bound, 'd') + "xyz"));
    Append(file, Ascii(std::string(bound, 'h') + "\r"));
    Append(file, Ascii("1A \n"));
    for (int k = 0; k < 6; ++k) Append(file, Ascii("-\n"));
    Append(file, BinaryPattern());
    auto c = Read(file);
    EXPECT_EQ(c.lines[0], std::string(bound, 'a'));
    EXPECT_EQ(c.lines[1], std::string(bound, 'd'));
    EXPECT_EQ(c.lines[2], std::string(bound, 'h'));   // exactly the bound: whole, its CR consumed
    EXPECT_EQ(c.lines[3], "1A ");
    EXPECT_EQ(c.lines[9], "-");
    EXPECT_EQ(c.binaryBytes, 423);
    Bytes binary = BinaryPattern();
    EXPECT_TRUE(std::equal(binary.begin(), binary.end(), c.binary.begin()));

    // A file without line ends (say a large binary chosen by mistake) is all line 1.
    auto big = Read(Bytes(200000, 'a'));
    EXPECT_EQ(big.lines[0], std::string(bound, 'a'));
    EXPECT_EQ(big.lines[1], "");
    EXPECT_EQ(big.lines[9], "");
    EXPECT_EQ(big.binaryBytes, 0);
}

TEST(SetupFileReader, InvalidBytesBecomeReplacementCharacters) {
    // 0xFF never occurs in UTF-8, and 0xC3 opens a two-byte sequence that the LF breaks off. Each
    // gives one U+FFFD (EF BF BD), and the LF still ends the line.
    Bytes file = Ascii("\xff\xc3\n");
    file.push_back(0x00); file.push_back(0xD8);  // lone high surrogate
    // The unit after the surrogate is LF, not a low surrogate, so it must not be swallowed as the
    // second half of a pair.
    file.push_back(0x0A); file.push_back(0x00);
    auto c = Read(file);
    EXPECT_EQ(c.lines[0], "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(c.lines[1], "\xEF\xBF\xBD");
}

TEST(SetupFileReader, OnlyLfAndCrEndALine) {
    // A NUL byte (or unit) is part of its line, so the lines after it keep their places.
    Bytes file = Ascii(std::string("ab\0cd\n", 6));
    Append(file, Utf16Line(std::string("x\0y", 3)));
    Append(file, Ascii("HW:\n"));
    auto c = Read(file);
    // The explicit lengths make the comparison cover the characters behind the NUL.
    EXPECT_EQ(c.lines[0], std::string("ab\0cd", 5));
    EXPECT_EQ(c.lines[1], std::string("x\0y", 3));
    EXPECT_EQ(c.lines[2], "HW:");
}
