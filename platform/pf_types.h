// Basic platform types: UTF-8 text, 0xAARRGGBB colours, the KEEP marker.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

using Text   = std::string;             // UTF-8 everywhere; count characters with pf_text.h, never size()
using Colour = std::uint32_t;           // 0xAARRGGBB

constexpr Colour Rgb(int r, int g, int b) {
    return 0xFF000000u | (Colour(r & 0xFF) << 16) | (Colour(g & 0xFF) << 8) | Colour(b & 0xFF);
}
constexpr Colour Rgba(int r, int g, int b, int a) {
    return (Colour(a & 0xFF) << 24) | (Colour(r & 0xFF) << 16) | (Colour(g & 0xFF) << 8) | Colour(b & 0xFF);
}
constexpr int RedOf(Colour c)   { return int((c >> 16) & 0xFF); }
constexpr int GreenOf(Colour c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(Colour c)  { return int(c & 0xFF); }
constexpr int AlphaOf(Colour c) { return int((c >> 24) & 0xFF); }

constexpr int KEEP = INT32_MIN;         // "leave this value as it is" in geometry and bounds calls

}  // namespace pf
