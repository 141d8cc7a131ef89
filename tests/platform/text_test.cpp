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

// Expected values count UTF-8 characters, so "µs" is 2 although it takes 3 bytes. This file must
// stay saved as UTF-8, or the literals change.
TEST(TextCharacters, CountAndCutByCharactersNotBytes) {
    EXPECT_EQ(TextLength("µs"), 2);
    EXPECT_EQ(TextLength("°KW"), 3);
    EXPECT_EQ(TextLength(""), 0);
    // Counts out of range are clamped: more than the text holds gives the whole text, a negative
    // one gives empty text.
    EXPECT_EQ(TextLeft("°KW", 1), "°");
    EXPECT_EQ(TextLeft("abc", 10), "abc");
    EXPECT_EQ(TextLeft("abc", -1), "");
    EXPECT_EQ(TextRight("Drehzahl µs", 2), "µs");
    EXPECT_EQ(TextRight("ab", 5), "ab");
    // Positions start at 1: in "Zündung" the ü is character 2, and 5 without a count runs from the
    // second u to the end. A start past the end gives empty text.
    EXPECT_EQ(TextMid("Zündung", 2, 3), "ünd");
    EXPECT_EQ(TextMid("Zündung", 5), "ung");
    EXPECT_EQ(TextMid("abc", 4, 2), "");
    EXPECT_EQ(TextRepeat("-", 3), "---");
    EXPECT_EQ(TextRepeat("ab", 0), "");
    EXPECT_EQ(TextPadRight("ab", 4), "ab  ");
    // Padding to a width also cuts: 7 characters padded to 3 leave the first 3.
    EXPECT_EQ(TextPadRight("Zündung", 3), "Zün");
    EXPECT_EQ(TextPadRight("x", 4, "µ"), "xµµµ");
    EXPECT_EQ(TextTrim("  a b  "), "a b");
    EXPECT_EQ(TextTrim("   "), "");
}

// The zero stands in the middle to show that it is dropped and does not end the text: 7 codes give
// 6 characters. Codes above 0x7F become one character each, 0xFC giving ü, and so take two bytes
// in the result.
TEST(TextCharacters, FromCodesMapsBytesToCharactersAndSkipsZeros) {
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
    if (access("/usr/share/i18n/locales/de_DE", R_OK) != 0) return "";
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char dir[] = "/tmp/pf_locale_XXXXXX";
    if (!mkdtemp(dir)) return "";
    // The subfolder carries the very name later passed to setlocale, which looks for it below
    // LOCPATH.
    const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
    // Only a failure to start the shell is caught here. The exit status of localedef is not looked
    // at; whether the locale loads decides.
    if (std::system(command.c_str()) != -1) {
        // Must come before setlocale, which reads LOCPATH when it searches for the locale.
        setenv("LOCPATH", dir, 1);
        *german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    // Returned even if the locale did not load, so that the caller still removes the folder.
    return dir;
}

// Runs the check once under the starting locale and a second time if a German one can be had. The
// locale belongs to the whole process, so it is put back to "C" afterwards.
static void ForEachLocale(void (*check)()) {
    check();
    bool german = false;
    // The first name accepted wins. A refused name leaves the current locale as it was, and once
    // one is set the test of the flag keeps setlocale from being called again.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
        if (!german && std::setlocale(LC_ALL, name)) german = true;
    const std::string privateFolder = german ? "" : SetPrivateGermanLocale(&german);
    if (german) {
        // Without a "," in force the second pass would prove nothing beyond the first.
        EXPECT_EQ(std::localeconv()->decimal_point, std::string(",")) << "the German locale is in force";
        SCOPED_TRACE("German locale");
        check();
        std::setlocale(LC_ALL, "C");
    } else {
        std::printf("no German locale on this machine: checked under the C locale only\n");
    }
    if (!privateFolder.empty()) {
        // With an error code, remove_all reports a failed removal there instead of throwing
        // filesystem_error out of the test.
        std::error_code ec;
        std::filesystem::remove_all(privateFolder, ec);
        unsetenv("LOCPATH");
    }
}

static void CheckFormatting() {
    const double inf = std::numeric_limits<double>::infinity();
    // Rounding works on the exact binary value, and only true ties go to the even digit: 0.125 is
    // a tie and gives 0.12, while 0.45 is stored slightly above and gives 0.5. A result that
    // rounds to zero loses its minus sign.
    struct Case { double v; int decimals; const char* expected; } cases[] = {
        {0.45, 2, "0.45"},   {0.45, 1, "0.5"},    {1, 2, "1.00"},        {-0.001, 2, "0.00"},
        {-0.0, 1, "0.0"},    {2.5, 0, "2"},       {3.5, 0, "4"},         {0.125, 2, "0.12"},
        {-1.005, 2, "-1.00"}, {-2.25, 1, "-2.2"}, {1234567.0, 0, "1234567"}, {0.1f, 9, "0.100000001"},
        {1e20, 0, "100000000000000000000"}, {std::nan(""), 2, "NaN"}, {inf, 2, "+Infinity"}, {-inf, 0, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.expected) << c.v << " with " << c.decimals;
    EXPECT_EQ(FormatWhole(0), "0");
    EXPECT_EQ(FormatWhole(-42), "-42");
    // The smallest value has no positive counterpart in int64_t, so negating it before printing
    // the digits would overflow.
    EXPECT_EQ(FormatWhole(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

static void CheckWholeReader() {
    const int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
    // Reading skips leading blanks, takes a sign, then a base mark ($ hexadecimal, % binary), and
    // stops at the first character that does not fit: "%102" reads binary 10 and gives 2. No
    // digits give 0, and values too large stop at the limits of int64_t.
    struct Case { const char* text; int64_t expected; } cases[] = {
        {"  -12x", -12}, {"\t+7", 7},   {"$1F", 31},   {"$1f", 31},  {"-$10", -16}, {"%101", 5},
        {"%102", 2},     {"abc", 0},    {"", 0},       {"0,8", 0},   {"- 5", 0},    {"12 34", 12},
        {"007", 7},      {"$", 0},      {"+", 0},
        {"99999999999999999999", max},  {"-9223372036854775808", min}, {"-99999999999999999999", min},
        {"9223372036854775807", max},   {"$FFFFFFFFFFFFFFFFFF", max},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadWhole(c.text), c.expected) << '"' << c.text << '"';
}

// The value and its sign (-0 is no 0).
static void ExpectFloat(float value, float expected, const std::string& text) {
    // This comparison alone would take -0 for 0, hence the separate look at the sign bit.
    EXPECT_EQ(value, expected) << '"' << text << '"';
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << '"' << text << '"';
}

static void CheckDecimalReader() {
    const float inf = std::numeric_limits<float>::infinity();
    // For a float, min() is the smallest positive normal value, not the most negative one.
    const float max = std::numeric_limits<float>::max(), normal = std::numeric_limits<float>::min();
    const float denormal = std::numeric_limits<float>::denorm_min();
    const std::string zeros(60, '0');
    // Range is judged after combining digits and exponent: 60 zeros, a 1 and e65 make 1e-61 times
    // 1e65, which is 10000. An exponent without digits is ignored, and infinity needs its sign.
    // Between 3.4028235677e38 and 3.4028235678e38 lies the midpoint where rounding turns from the
    // largest float to infinity.
    struct Case { std::string text; float expected; } cases[] = {
        {"0,8", 0.0f},     {"0.8", 0.8f},     {"2.5e1", 25.0f},  {"-Infinity", -inf}, {"+infinity", inf},
        {"Infinity", 0.0f}, {" 1.5", 1.5f},   {".5", 0.5f},      {"5.", 5.0f},        {"1e", 1.0f},
        {"1e+", 1.0f},     {"-0.25x", -0.25f}, {"abc", 0.0f},    {"", 0.0f},          {"- 1", 0.0f},
        {"1e999", inf},    {"-1e999", -inf},   {"1e-999", 0.0f}, {"12.5.3", 12.5f},   {"+3", 3.0f},
        // Out of range by the number's magnitude, its digits and exponent together; the sign is kept.
        {"0." + zeros + "1", 0.0f},   {"-0." + zeros + "1", -0.0f},  {"1" + zeros, inf},
        {"0." + zeros + "1e5", 0.0f}, {"1" + zeros + "e-5", inf},    {"-1" + zeros + "e-5", -inf},
        {"0." + zeros + "1e65", 10000.0f}, {"1" + zeros + "e-56", 10000.0f},
        {"1e99999999999999999999", inf},   {"-1e-99999999999999999999", -0.0f}, {"0e99999999999999999999", 0.0f},
        // The ends of the range: the largest float, the smallest normal and denormal, and just past them.
        {"3.4028234664e38", max},    {"3.4028235677e38", max},   {"3.4028235678e38", inf},
        {"-3.4028235678e38", -inf},  {"1.17549435e-38", normal}, {"1.1754942e-38", std::nextafter(normal, 0.0f)},
        {"1.4e-45", denormal},       {"-1.4e-45", -denormal},    {"7.0065e-46", denormal},
        {"7.0064e-46", 0.0f},        {"-7.0064e-46", -0.0f},
    };
    for (const Case& c : cases) ExpectFloat(ReadDecimal(c.text), c.expected, c.text);
    // NaN is unequal even to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(ReadDecimal("NaN")));
    EXPECT_TRUE(std::isnan(ReadDecimal("nan")));
    EXPECT_EQ(ReadDecimal(" NaN"), 0.0f);   // the special words count only as the whole text
}

// The plain readers take what the full ones take, less bases, exponents and special words.
static void CheckPlainReaders() {
    const int64_t max = std::numeric_limits<int64_t>::max();
    // Base marks end the reading before any digit, so "$1F" gives 0. "12.7" gives 12 because
    // reading stops at the point, not by rounding.
    struct Whole { const char* text; int64_t expected; } wholes[] = {
        {"  -12x", -12}, {"\t+7", 7}, {"$1F", 0},  {"-$10", 0}, {"%101", 0}, {"abc", 0},
        {"", 0},         {"- 5", 0},   {"12abc", 12}, {"1e3", 1}, {"-0", 0},  {"12.7", 12},
        {"99999999999999999999", max},
    };
    for (const Whole& c : wholes) EXPECT_EQ(ReadPlainWhole(c.text), c.expected) << '"' << c.text << '"';
    const float inf = std::numeric_limits<float>::infinity();
    const std::string zeros(60, '0');
    // The two 39-digit rows lie 1 below and 1 above the midpoint between the largest float and
    // 2^128. Going through a double would round both onto that midpoint and turn the first into
    // infinity as well, so the digits must be converted straight to float.
    struct Decimal { std::string text; float expected; } decimals[] = {
        {"0.8", 0.8f},   {" 1.5", 1.5f}, {".5", 0.5f},        {"5.", 5.0f},     {"-0.25x", -0.25f},
        {"1e3", 1.0f},   {"2.5e1", 2.5f}, {"1e-1", 1.0f},     {"$20", 0.0f},    {"%101", 0.0f},
        {"NaN", 0.0f},   {"+Infinity", 0.0f}, {"-Infinity", 0.0f}, {"0,8", 0.0f}, {"", 0.0f},
        {".", 0.0f},     {"+3", 3.0f},   {"12.5.3", 12.5f},
        // Out of range by the digits alone, the exponent left unread.
        {"0." + zeros + "1e65", 0.0f}, {"-0." + zeros + "1", -0.0f}, {"1" + zeros + "e-65", inf},
        {"-1" + zeros, -inf},
        {"340282356779733661637539395458142568447", std::numeric_limits<float>::max()},
        {"340282356779733661637539395458142568449.0", inf},
    };
    for (const Decimal& c : decimals) ExpectFloat(ReadPlainDecimal(c.text), c.expected, c.text);
}

TEST(TextNumbers, FormatFixedIsCorrectlyRoundedWithPoint) { ForEachLocale(CheckFormatting); }
TEST(TextNumbers, WholeReaderTable) { ForEachLocale(CheckWholeReader); }
TEST(TextNumbers, DecimalReaderTable) { ForEachLocale(CheckDecimalReader); }
TEST(TextNumbers, PlainReaderTables) { ForEachLocale(CheckPlainReaders); }

TEST(TextNumbers, RoundingModes) {
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 and cutting off would give
    // 1, since the sum itself rounds up to 1.0.
    struct Case { double v; int64_t even, away; } cases[] = {
        {2.5, 2, 3}, {3.5, 4, 4}, {-2.5, -2, -3}, {-3.5, -4, -4}, {0.49999999999999994, 0, 0},
        {1.4, 1, 1}, {-1.6, -2, -2}, {0.5, 0, 1}, {-0.5, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.v), c.even) << c.v;
        EXPECT_EQ(RoundHalfAway(c.v), c.away) << c.v;
    }
    // A plain cast of NaN or 1e300 to int64_t is undefined, so these results have to come from
    // explicit handling.
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    EXPECT_EQ(RoundHalfAway(1e300), std::numeric_limits<int64_t>::max());
}
