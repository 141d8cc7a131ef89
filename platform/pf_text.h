// Text and number conversions, locale-free ("." is always the decimal separator).
// Text is UTF-8: lengths and cuts count characters (code points), never bytes.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "platform/pf_types.h"

namespace pf {

// [SECTION] characters
int  TextLength(const Text& s);                            // characters (code points)
Text TextLeft(const Text& s, int n);                       // first n characters (all when n >= length, "" when n <= 0)
Text TextRight(const Text& s, int n);                      // last n characters
Text TextMid(const Text& s, int start /*1-based*/, int n = INT_MAX);
Text TextRepeat(const Text& s, int n);                     // s n times ("" for n <= 0)
Text TextPadRight(const Text& s, int width, const Text& pad = " ");   // pads or cuts to exactly `width` characters
Text TextTrim(const Text& s);                              // blanks at both ends
Text TextFromCodes(const unsigned char* bytes, int n);     // byte value = character code (0..255), zero bytes skipped
void AppendUtf8(Text& out, uint32_t codePoint);            // one code point, UTF-8 encoded
Text ValidUtf8(const unsigned char* bytes, int n);         // bytes as UTF-8 text; every invalid byte becomes U+FFFD

// [SECTION] numbers
Text    FormatWhole(int64_t v);                            // "-" for negatives, no grouping, no leading zeros
Text    FormatFixed(double v, int decimals);               // "." separator, correctly rounded, never "-0.00";
                                                           // "NaN", "+Infinity", "-Infinity"
int64_t ReadWhole(const Text& s);     // blanks/tabs, one optional sign, decimal digits, or "$" hex / "%" binary digits;
                                      // saturates at the 64-bit limits; 0 when there is no digit
float   ReadDecimal(const Text& s);   // whole text "NaN"/"+Infinity"/"-Infinity" (any case) gives that value; else the
                                      // longest leading decimal number after white space (sign, digits, "." fraction,
                                      // exponent); 0 when there is none
float   ReadDecimal(const char* text, size_t length);   // the same on a piece of text (no copy)
// The plain forms (entry fields of the tool windows), decimal only: no "$" / "%" bases, no exponent, no
// special words.
int64_t ReadPlainWhole(const Text& s);     // blanks/tabs, one optional sign, decimal digits; saturates;
                                           // 0 without a digit
float   ReadPlainDecimal(const Text& s);   // white space, one optional sign, digits, optional "." fraction;
                                           // 0 without a digit
int64_t RoundHalfEven(double v);      // storing a real into a whole number; drawing positions (2.5 -> 2, 3.5 -> 4)
int64_t RoundHalfAway(double v);      // the program's explicit rounding (2.5 -> 3, -2.5 -> -3)

}  // namespace pf
