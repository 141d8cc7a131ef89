// Character-counting text helpers and the locale-free number conversions.
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/pf_text.h"

using namespace pf;

// The sources hold UTF-8, where "µ", "ü" and "°" take two bytes each, so a helper that counts
// bytes would give 3 for "µs" or cut a character in half. Counts beyond the text return all of it
// and a negative count returns nothing.
TEST(TextCharacters, CountAndCutByCharactersNotBytes) {
    EXPECT_EQ(TextLength("µs"), 2);
    EXPECT_EQ(TextLength("°KW"), 3);
    EXPECT_EQ(TextLength(""), 0);
    EXPECT_EQ(TextLeft("°KW", 1), "°");
    EXPECT_EQ(TextLeft("abc", 10), "abc");
    EXPECT_EQ(TextLeft("abc", -1), "");
    EXPECT_EQ(TextRight("Drehzahl µs", 2), "µs");
    EXPECT_EQ(TextRight("ab", 5), "ab");
    // Positions start at 1: from "Zündung", position 2 is the "ü", and three characters from there
    // are "ünd". Without a count the rest of the text is returned, and a start just behind the
    // last character gives an empty text.
    EXPECT_EQ(TextMid("Zündung", 2, 3), "ünd");
    EXPECT_EQ(TextMid("Zündung", 5), "ung");
    EXPECT_EQ(TextMid("abc", 4, 2), "");
    EXPECT_EQ(TextRepeat("-", 3), "---");
    EXPECT_EQ(TextRepeat("ab", 0), "");
    EXPECT_EQ(TextPadRight("ab", 4), "ab  ");
    // The result has exactly the requested width, so padding also cuts: seven characters become
    // three.
    EXPECT_EQ(TextPadRight("Zündung", 3), "Zün");
    EXPECT_EQ(TextPadRight("x", 4, "µ"), "xµµµ");
    EXPECT_EQ(TextTrim("  a b  "), "a b");
    EXPECT_EQ(TextTrim("   "), "");
}

TEST(TextCharacters, FromCodesMapsBytesToCharactersAndSkipsZeros) {
    // Each byte is taken as a character code, so 0xFC becomes "ü" and 0xB5 "µ". The zero in the
    // middle is left out and does not end the text: seven bytes give six characters, with the
    // trailing space kept.
    const unsigned char bytes[] = {'O', 'R', 'V', 0, 0xFC, 0xB5, ' '};
    Text t = TextFromCodes(bytes, 7);
    EXPECT_EQ(t, "ORVüµ ");
    EXPECT_EQ(TextLength(t), 6);
}

// The number tables run under the process locale the test starts with and, when the machine
// has one, under a German locale, whose "," must not leak into files or readers.
// Without an installed German locale, one is compiled from the locale sources (Debian's
// "locales" package) into a private folder named by LOCPATH.
// Returns the folder to remove afterwards ("" when none was made).
static std::string SetPrivateGermanLocale(bool* german) {
    // This return comes before the folder is made, so the caller has nothing to remove.
    if (access("/usr/share/i18n/locales/de_DE", R_OK) != 0) return "";
    char dir[] = "/tmp/pf_locale_XXXXXX";
    if (!mkdtemp(dir)) return "";
    const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    // Only a command that could not be started is caught here. Whether localedef produced a usable
    // locale is decided by setlocale below, whose null result leaves the flag false.
    if (std::system(command.c_str()) != -1) {
        // The C library looks at LOCPATH when it loads a locale, so it must be set before
        // setlocale is called.
        setenv("LOCPATH", dir, 1);
        *german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    // The folder is returned even if compiling or loading failed, so that the caller still deletes
    // it.
    return dir;
}

// Runs the check under the starting locale first and then, if a German one can be had, a second
// time under that. The locale belongs to the whole process, so it has to be put back before the
// next test.
static void ForEachLocale(void (*check)()) {
    check();
    bool german = false;
    // The same locale goes by different names on different systems. The flag is tested first, so
    // after the first success no other name is tried.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (!german && std::setlocale(LC_ALL, name)) german = true;
    const std::string privateFolder = german ? "" : SetPrivateGermanLocale(&german);
    if (german) {
        // Without a comma in force the second run would only repeat the first and prove nothing
        // about the locale.
        EXPECT_EQ(std::localeconv()->decimal_point, std::string(",")) << "the German locale is in force";
        // The check reports the same messages in both runs; this trace marks failures that belong
        // to the second.
        SCOPED_TRACE("German locale");
        check();
        std::setlocale(LC_ALL, "C");
    } else {
        std::printf("no German locale on this machine: checked under the C locale only\n");
    }
    if (!privateFolder.empty()) {
        // With an error code remove_all reports a failure without throwing, so leftovers in the
        // temporary folder do not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(privateFolder, ec);
        unsetenv("LOCPATH");
    }
}

static void CheckFormatting() {
    const double inf = std::numeric_limits<double>::infinity();
    // Rounding goes by the exact binary value. 0.45 is stored slightly above 0.45 and gives 0.5,
    // while -1.005 is stored slightly nearer zero and gives -1.00. True ties go to the even digit:
    // 2.5 to 2, 3.5 to 4, 0.125 to 0.12. A result of zero carries no minus sign.
    struct Case { double v; int decimals; const char* expected; } cases[] = {
        {0.45, 2, "0.45"},   {0.45, 1, "0.5"},    {1, 2, "1.00"},        {-0.001, 2, "0.00"},
        {-0.0, 1, "0.0"},    {2.5, 0, "2"},       {3.5, 0, "4"},         {0.125, 2, "0.12"},
        {-1.005, 2, "-1.00"}, {-2.25, 1, "-2.2"}, {1234567.0, 0, "1234567"}, {0.1f, 9, "0.100000001"},
        {1e20, 0, "100000000000000000000"}, {std::nan(""), 2, "NaN"}, {inf, 2, "+Infinity"}, {-inf, 0, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.expected) << c.v << " with " << c.decimals;
    EXPECT_EQ(FormatWhole(0), "0");
    EXPECT_EQ(FormatWhole(-42), "-42");
    // The smallest value has no positive counterpart in 64 bits, so a conversion that negates
    // first would overflow.
    EXPECT_EQ(FormatWhole(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

static void CheckWholeReader() {
    const int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
    // Blanks, a sign and a base mark may lead, "$" for hexadecimal and "%" for binary; reading
    // then ends at the first character that is no digit of that base. "%102" therefore reads
    // binary 10, which is 2, and "-$10" is -16. No digits give 0, and values out of range stop at
    // the nearest limit.
    struct Case { const char* text; int64_t expected; } cases[] = {
        {"  -12x", -12}, {"\t+7", 7},   {"$1F", 31},   {"$1f", 31},  {"-$10", -16}, {"%101", 5},
        {"%102", 2},     {"abc", 0},    {"", 0},       {"0,8", 0},   {"- 5", 0},    {"12 34", 12},
        {"007", 7},      {"$", 0},      {"+", 0},
        {"99999999999999999999", max},  {"-9223372036854775808", min}, {"-99999999999999999999", min},
        {"9223372036854775807", max},   {"$FFFFFFFFFFFFFFFFFF", max},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadWhole(c.text), c.expected) << '"' << c.text << '"';
}

static void CheckDecimalReader() {
    const float inf = std::numeric_limits<float>::infinity();
    // An exponent without digits is ignored, so "1e+" is 1. Infinity needs its sign to be
    // recognised, in either case of letters, and a comma ends the number.
    struct Case { const char* text; float expected; } cases[] = {
        {"0,8", 0.0f},     {"0.8", 0.8f},     {"2.5e1", 25.0f},  {"-Infinity", -inf}, {"+infinity", inf},
        {"Infinity", 0.0f}, {" 1.5", 1.5f},   {".5", 0.5f},      {"5.", 5.0f},        {"1e", 1.0f},
        {"1e+", 1.0f},     {"-0.25x", -0.25f}, {"abc", 0.0f},    {"", 0.0f},          {"- 1", 0.0f},
        {"1e999", inf},    {"-1e999", -inf},   {"1e-999", 0.0f}, {"12.5.3", 12.5f},   {"+3", 3.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.expected) << '"' << c.text << '"';
    // NaN is unequal even to itself, so it cannot stand in the table above.
    EXPECT_TRUE(std::isnan(ReadDecimal("NaN")));
    EXPECT_TRUE(std::isnan(ReadDecimal("nan")));
    EXPECT_EQ(ReadDecimal(" NaN"), 0.0f);   // the special words count only as the whole text
    // Out of range without an exponent: below 1 is too small, not too large.
    const std::string tiny = "0." + std::string(60, '0') + "1";
    EXPECT_EQ(ReadDecimal(tiny), 0.0f);
    // Minus zero compares equal to zero, so either sign of the result passes.
    EXPECT_EQ(ReadDecimal("-" + tiny), 0.0f);
    EXPECT_EQ(ReadDecimal("1" + std::string(60, '0')), inf);
}

// The plain readers take what the full ones take, less bases, exponents and special words.
static void CheckPlainReaders() {
    const int64_t max = std::numeric_limits<int64_t>::max();
    // A base mark is no digit here, so "$1F" gives 0, and "1e3" ends at the "e" with 1. The limit
    // on overflow still holds.
    struct Whole { const char* text; int64_t expected; } wholes[] = {
        {"  -12x", -12}, {"\t+7", 7}, {"$1F", 0},  {"-$10", 0}, {"%101", 0}, {"abc", 0},
        {"", 0},         {"- 5", 0},   {"12abc", 12}, {"1e3", 1}, {"-0", 0},  {"12.7", 12},
        {"99999999999999999999", max},
    };
    for (const Whole& c : wholes) EXPECT_EQ(ReadPlainWhole(c.text), c.expected) << '"' << c.text << '"';
    // Reading ends at the "e", so "1e-1" is 1 and not 0.1.
    struct Decimal { const char* text; float expected; } decimals[] = {
        {"0.8", 0.8f},   {" 1.5", 1.5f}, {".5", 0.5f},        {"5.", 5.0f},     {"-0.25x", -0.25f},
        {"1e3", 1.0f},   {"2.5e1", 2.5f}, {"1e-1", 1.0f},     {"$20", 0.0f},    {"%101", 0.0f},
        {"NaN", 0.0f},   {"+Infinity", 0.0f}, {"-Infinity", 0.0f}, {"0,8", 0.0f}, {"", 0.0f},
        {".", 0.0f},     {"+3", 3.0f},   {"12.5.3", 12.5f},
    };
    for (const Decimal& c : decimals) EXPECT_EQ(ReadPlainDecimal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(TextNumbers, FormatFixedIsCorrectlyRoundedWithPoint) { ForEachLocale(CheckFormatting); }
TEST(TextNumbers, WholeReaderTable) { ForEachLocale(CheckWholeReader); }
TEST(TextNumbers, DecimalReaderTable) { ForEachLocale(CheckDecimalReader); }
TEST(TextNumbers, PlainReaderTables) { ForEachLocale(CheckPlainReaders); }

TEST(TextNumbers, RoundingModes) {
    // The two modes differ only on exact halves next to an even whole number: 2.5 gives 2 or 3,
    // but 3.5 gives 4 in both. 0.49999999999999994 is the last double below a half; adding 0.5 and
    // cutting off would wrongly make it 1.
    struct Case { double v; int64_t even, away; } cases[] = {
        {2.5, 2, 3}, {3.5, 4, 4}, {-2.5, -2, -3}, {-3.5, -4, -4}, {0.49999999999999994, 0, 0},
        {1.4, 1, 1}, {-1.6, -2, -2}, {0.5, 0, 1}, {-0.5, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.v), c.even) << c.v;
        EXPECT_EQ(RoundHalfAway(c.v), c.away) << c.v;
    }
    // Converting NaN or an oversized double straight to an integer is undefined in C++, so the
    // results 0 and the largest value have to be produced on purpose.
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    EXPECT_EQ(RoundHalfAway(1e300), std::numeric_limits<int64_t>::max());
}
