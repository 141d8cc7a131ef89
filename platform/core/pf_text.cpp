// Text helpers counting UTF-8 characters, and locale-free number conversions.
#include "platform/pf_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace pf {

// [SECTION] characters

static bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of the character with index n (0-based); s.size() when n >= length.
static size_t OffsetOfChar(const Text& s, int n) {
    // Steps over one whole character per turn. For "aé€" and n = 2 it passes the one byte of "a"
    // and the two of "é" and returns 3.
    size_t i = 0;
    while (i < s.size() && n > 0) {
        // The first byte is passed without a test, so the loop advances even when it stands on a
        // stray continuation byte.
        ++i;
        while (i < s.size() && IsContinuation((unsigned char)s[i])) ++i;
        --n;
    }
    return i;
}

// Counts the bytes that start a character: "é" is C3 A9, and only C3 counts.
int TextLength(const Text& s) {
    int n = 0;
    for (unsigned char c : s)
        if (!IsContinuation(c)) ++n;
    return n;
}

Text TextLeft(const Text& s, int n) {
    if (n <= 0) return {};
    return s.substr(0, OffsetOfChar(s, n));
}

// Turns a count from the end into an index from the start: of 5 characters the last 2 begin at
// index 3.
Text TextRight(const Text& s, int n) {
    if (n <= 0) return {};
    int length = TextLength(s);
    if (n >= length) return s;
    return s.substr(OffsetOfChar(s, length - n));
}

// start counts from 1, and a smaller one is moved to 1 without shortening n. TextMid("abcde", 2,
// 3) takes the tail "bcde" and keeps "bcd"; a start past the end gives an empty text.
Text TextMid(const Text& s, int start, int n) {
    if (start < 1) start = 1;
    if (n <= 0) return {};
    size_t from = OffsetOfChar(s, start - 1);
    size_t rest = s.size() - from;
    if (rest == 0) return {};
    Text tail = s.substr(from);
    return tail.substr(0, OffsetOfChar(tail, n));
}

Text TextRepeat(const Text& s, int n) {
    Text out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The result has exactly width characters, cut or filled, unless pad is empty. "ab" to width 7
// with "xyz" lacks 5: one whole pad, then its first 2 characters, giving "abxyzxy".
Text TextPadRight(const Text& s, int width, const Text& pad) {
    if (width <= 0) return {};
    int length = TextLength(s);
    if (length >= width) return TextLeft(s, width);
    Text out = s;
    int missing = width - length;
    int padLength = TextLength(pad);
    // An empty pad would never lower missing, and the loop below would not end.
    if (padLength == 0) return out;
    while (missing >= padLength) { out += pad; missing -= padLength; }
    out += TextLeft(pad, missing);
    return out;
}

// Trims blanks only; tabs and line ends stay.
Text TextTrim(const Text& s) {
    size_t a = s.find_first_not_of(' ');
    if (a == Text::npos) return {};
    size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Takes each byte as the code point of the same value and drops zero bytes. E9 becomes C3 A9, the
// UTF-8 form of "é".
Text TextFromCodes(const unsigned char* bytes, int n) {
    Text out;
    for (int i = 0; i < n; ++i) {
        unsigned char c = bytes[i];
        if (c == 0) continue;
        if (c < 0x80) {
            out += char(c);
        } else {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// [SECTION] numbers

Text FormatWhole(int64_t v) {
    // The longest value, the int64_t minimum, takes 20 characters. to_chars writes no terminating
    // zero, so the text ends at result.ptr.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return Text(buffer, result.ptr);
}

Text FormatFixed(double v, int decimals) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "+Infinity" : "-Infinity";
    if (decimals < 0) decimals = 0;
    // The largest double has 309 digits before the point; with sign, point and decimals it still
    // fits.
    Text buffer(size_t(330 + decimals), '\0');
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::fixed, decimals);
    buffer.resize(size_t(result.ptr - buffer.data()));
    // A value that rounds to zero is written without its sign.
    if (!buffer.empty() && buffer[0] == '-' && buffer.find_first_not_of("-0.") == Text::npos) buffer.erase(0, 1);
    return buffer;
}

static int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // 99 is above each base in use, so a character that is no digit ends the number.
    return 99;
}

// `bases`: a "$" (hex) or "%" (binary) after the sign selects another base.
static int64_t ReadWholeText(const Text& s, bool bases) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) { negative = s[i] == '-'; ++i; }
    int base = 10;
    if (bases && i < s.size() && s[i] == '$') { base = 16; ++i; }
    else if (bases && i < s.size() && s[i] == '%') { base = 2; ++i; }
    // Magnitude limit: 2^63 - 1 for positive, 2^63 for negative values.
    const uint64_t limit = negative ? uint64_t(1) << 63 : uint64_t(std::numeric_limits<int64_t>::max());
    // Gathered unsigned, because 2^63, the magnitude of the smallest value, does not fit int64_t.
    uint64_t magnitude = 0;
    bool saturated = false;
    for (; i < s.size(); ++i) {
        int d = DigitValue(s[i]);
        // "12ab" reads as 12, and a text without digits as 0.
        if (d >= base) break;
        if (saturated) continue;
        // Tests before multiplying, so nothing overflows. For positive decimals,
        // 922337203685477580 followed by 7 just reaches the limit; followed by 8 it saturates, and
        // the remaining digits are skipped.
        if (magnitude > (limit - uint64_t(d)) / uint64_t(base)) { magnitude = limit; saturated = true; continue; }
        magnitude = magnitude * uint64_t(base) + uint64_t(d);
    }
    if (!negative) return int64_t(magnitude);
    // This magnitude has no positive int64_t to negate, so the minimum is returned directly.
    if (magnitude == uint64_t(1) << 63) return std::numeric_limits<int64_t>::min();
    return -int64_t(magnitude);
}

// "-$10" gives -16 here; ReadPlainWhole stops at the "$" and gives 0.
int64_t ReadWhole(const Text& s) { return ReadWholeText(s, true); }
int64_t ReadPlainWhole(const Text& s) { return ReadWholeText(s, false); }

static bool EqualsIgnoringCase(std::string_view a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
    }
    return i == a.size() && b[i] == 0;
}

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `full`: the special words and an exponent are taken as well.
static float ReadDecimalText(std::string_view s, bool full) {
    // The words must be the entire text, sign included: "Infinity" without a sign goes on to the
    // number scan, finds no digit and reads as 0.
    if (full && EqualsIgnoringCase(s, "NaN")) return std::numeric_limits<float>::quiet_NaN();
    if (full && EqualsIgnoringCase(s, "+Infinity")) return std::numeric_limits<float>::infinity();
    if (full && EqualsIgnoringCase(s, "-Infinity")) return -std::numeric_limits<float>::infinity();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n' || s[i] == '\f' || s[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) { negative = s[i] == '-'; ++i; }
    // from_chars accepts no leading "+", so the number starts after the sign, which is applied at
    // the return.
    size_t start = i;
    size_t digits = 0;
    // Decimal place of the first non-zero digit, the exponent added below: an out-of-range
    // number is too large when it is at least 1 (place >= 0), too small otherwise.
    int64_t place = 0;
    bool nonZero = false;
    while (i < s.size() && IsDigit(s[i])) {
        // For "0012" the 1 sets nonZero and the 2 raises place to 1, as the first digit stands for
        // tens.
        if (nonZero) ++place;
        else nonZero = s[i] != '0';
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        size_t fraction = 0;
        while (j < s.size() && IsDigit(s[j])) {
            ++fraction;
            // In "0.05" the 5 is the second decimal, so place becomes -2.
            if (!nonZero && s[j] != '0') { nonZero = true; place = -int64_t(fraction); }
            ++j;
        }
        // "5." and ".5" are numbers; a point alone is not consumed and leaves digits at 0.
        if (digits + fraction > 0) { i = j; digits += fraction; }
    }
    if (digits == 0) return 0.0f;
    if (full && i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool minus = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) { minus = s[j] == '-'; ++j; }
        // An exponent counts only with a digit: "2e+" reads as 2.
        if (j < s.size() && IsDigit(s[j])) {
            // Stops growing past 10^12: far beyond the float range, and clear of overflow when added.
            int64_t exponent = 0;
            for (; j < s.size() && IsDigit(s[j]); ++j)
                if (exponent < 1000000000000) exponent = exponent * 10 + (s[j] - '0');
            i = j;
            place += minus ? -exponent : exponent;
        }
    }
    float value = 0.0f;
    // The range ends where the scan stopped, so with full off an exponent never reaches
    // from_chars.
    auto result = std::from_chars(s.data() + start, s.data() + i, value, std::chars_format::general);
    // from_chars leaves value untouched here, so place decides: "0.001e60" has place 57 and gives
    // infinity, "1e-60" has -60 and gives 0.
    if (result.ec == std::errc::result_out_of_range)
        value = place < 0 ? 0.0f : std::numeric_limits<float>::infinity();
    else if (result.ec != std::errc())
        value = 0.0f;
    return negative ? -value : value;
}

float ReadDecimal(const char* text, size_t length) { return ReadDecimalText(std::string_view(text, length), true); }
float ReadDecimal(const Text& s) { return ReadDecimalText(s, true); }
float ReadPlainDecimal(const Text& s) { return ReadDecimalText(s, false); }

static int64_t SaturatedWhole(double r) {
    if (std::isnan(r)) return 0;
    // As a double this constant is 2^63, the first value whose cast would overflow.
    if (r >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

// 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, odd) gives -2.
int64_t RoundHalfEven(double v) {
    // Halves to even without depending on the current floating-point rounding mode.
    double floor = std::floor(v);
    double difference = v - floor;
    // For NaN and infinities the difference is NaN, both comparisons fail, and SaturatedWhole
    // receives v's own kind of value.
    double r = floor;
    if (difference > 0.5) r = floor + 1.0;
    else if (difference == 0.5) r = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    return SaturatedWhole(r);
}

int64_t RoundHalfAway(double v) { return SaturatedWhole(std::round(v)); }

// Encodes cp without checking it; ValidUtf8 does its own range checks. U+20AC becomes E2 82 AC.
void AppendUtf8(Text& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Copies well-formed sequences and puts U+FFFD for each byte that starts none.
Text ValidUtf8(const unsigned char* p, int n) {
    Text out;
    int i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) { out += char(c); ++i; continue; }
        int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        uint32_t cp = extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the input is refused before its missing bytes are read.
        bool ok = extra > 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        static const uint32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        // ok is tested first, since extra may be -1 and must not index the table. The minimum
        // refuses overlong forms: C0 80 decodes to 0, below 0x80.
        if (ok && (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        // Only one byte is skipped, so in E2 41 the "A" after the broken lead byte survives.
        if (!ok) { AppendUtf8(out, 0xFFFD); ++i; continue; }
        out.append(reinterpret_cast<const char*>(p + i), size_t(extra) + 1);
        i += extra + 1;
    }
    return out;
}

}  // namespace pf
