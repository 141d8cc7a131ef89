// Strip charts of the logger window.
//
// Where more than one record falls on a pixel column (the scale is below one pixel per
// record step) the column is drawn from its extremes: the record steps inside one column
// are vertical segments of one chain, so together they cover exactly the pixels from the
// column's smallest to its largest point. The steps between two columns are drawn as they
// are. The injection band draws a blue and an orange line per step, the orange after the
// blue, so there each column's pixels take the colour of the last step that covers them;
// walking the column's steps backwards, a pixel is settled by the first step that reaches
// it. Every variant gives the same picture as drawing one line per record step.
//
// Index:
//   [SECTION] Scales and positions
//   [SECTION] One record step per line (reference and sparse scales)
//   [SECTION] Columns of many records
//   [SECTION] Texts and scroll bar
//   [SECTION] DrawLoggerCharts
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/globals.h"
#include "forms/logger.h"
#include "link/setup_block.h"
#include "logger/log_file.h"
#include "logger/log_table.h"
#include "logger/logger_window.h"
#include "platform/pf.h"

namespace logger {

bool logChartDecimation = true;

namespace {

const pf::Colour kWhite = pf::Rgb(255, 255, 255);
const pf::Colour kBlue = pf::Rgb(0, 0, 255);
const pf::Colour kOrange = pf::Rgb(255, 153, 0);
const pf::Colour kRed = pf::Rgb(255, 0, 0);
// Drawing positions are kept within this many pixels of the canvas origin: a value far
// outside every band (a damaged file) can neither overflow an integer nor make a line of
// billions of pixels.
constexpr float kPositionLimit = 32767.0f;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// [SECTION] Scales and positions

struct Chart {
    int32_t first = 0, last = 0, span = 0, count = 0;
    int width = 0, height = 0;          // canvas, px
    float xs = 0.0f;                    // pixels per record step
    float maxInjection = 100.0f;        // M, µs
    float baseline[DISPLAY_CHANNELS + 1] = {};
    float bandHeight[DISPLAY_CHANNELS + 1] = {};
    float switchTimeMs = 0.0f;          // injectorSwitchTimeUs(1) / 1000
    float quickStartRpm = 0.0f;         // 20 x quickStartRpm
    const float* data[DISPLAY_CHANNELS + 1] = {};
    int32_t written = 0;                // records above this one are 0
};

float Fraction(int c, float v, float maxInjection) {
    switch (c) {
        case 1: return v / 16000.0f;
        case 2: return v / 100.0f;
        case 3:
        case 4: return (v + 20.0f) / 255.0f;
        case 5:
        case 6:
        case 7: return v / 1.5f;
        case 13: return (v + 50.0f) / 90.0f;
        case 14: return std::min(v / (1.2f * maxInjection), 1.0f);   // NaN stays NaN
        default: return v;                                          // outputs and inputs
    }
}

// Unrounded y of a value; NaN for a point that is not drawn.
float CurveY(const Chart& ch, int c, float v) {
    const float y = ch.baseline[c] - Fraction(c, v, ch.maxInjection) * ch.bandHeight[c];
    if (!std::isfinite(y)) return kNaN;
    return std::clamp(y, -kPositionLimit, kPositionLimit);
}

// Unrounded y of the injection limit for a record of engine speed rpm.
float LimitY(const Chart& ch, float rpm) {
    const float h = ch.bandHeight[DISPLAY_CHANNELS];
    const float n = rpm == 0.0f ? ch.quickStartRpm : rpm;
    const float limitMs = 60.0f / n * 1000.0f - ch.switchTimeMs;
    float height = limitMs * 1000.0f / (1.2f * ch.maxInjection) * h;
    if (height > h) height = h;
    const float y = ch.baseline[DISPLAY_CHANNELS] - height;
    if (!std::isfinite(y)) return kNaN;
    return std::clamp(y, -kPositionLimit, kPositionLimit);
}

int Pixel(float y) { return int(pf::RoundHalfEven(double(y))); }

int ColumnOf(const Chart& ch, int32_t q) { return Pixel(float(q - ch.first) * ch.xs); }

float Value(const Chart& ch, int c, int32_t q) { return q > ch.written ? 0.0f : ch.data[c][q]; }

float BlueY(const Chart& ch, int c, int32_t q) { return CurveY(ch, c, Value(ch, c, q)); }
float OrangeY(const Chart& ch, int32_t q) { return LimitY(ch, Value(ch, 1, q)); }

// A line between two points; one wholly above or below the canvas draws no pixel and is left out.
void Segment(const Chart& ch, int x1, float y1, int x2, float y2, pf::Colour colour) {
    if (std::isnan(y1) || std::isnan(y2)) return;
    const int p1 = Pixel(y1), p2 = Pixel(y2);
    if ((p1 < 0 && p2 < 0) || (p1 >= ch.height && p2 >= ch.height)) return;
    pf::DrawLine(x1, p1, x2, p2, colour);
}

// A vertical run; only its part on the canvas is handed on, which draws the same pixels.
void Vertical(const Chart& ch, int x, int y1, int y2, pf::Colour colour) {
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max(y1, -1);
    y2 = std::min(y2, ch.height);
    if (y1 > y2) return;
    pf::DrawLine(x, y1, x, y2, colour);
}

// [SECTION] One record step per line (reference and sparse scales)

void DrawStep(const Chart& ch, int c, int32_t r) {
    const int x1 = ColumnOf(ch, r - 1), x2 = ColumnOf(ch, r);
    Segment(ch, x1, BlueY(ch, c, r - 1), x2, BlueY(ch, c, r), kBlue);
    if (c == DISPLAY_CHANNELS) Segment(ch, x1, OrangeY(ch, r - 1), x2, OrangeY(ch, r), kOrange);
}

void DrawEveryStep(const Chart& ch) {
    for (int c = 1; c <= DISPLAY_CHANNELS; ++c)
        for (int32_t r = ch.first + 1; r <= ch.last; ++r) DrawStep(ch, c, r);
}

// [SECTION] Columns of many records

struct Column {
    int x;
    int32_t a, b;        // records a..b lie on column x
};

// Records per column, from the same x(q) as the reference: x grows with q.
std::vector<Column> Columns(const Chart& ch) {
    std::vector<Column> out;
    out.reserve(size_t(ch.width) + 1);
    int32_t q = ch.first;
    while (q <= ch.last) {
        const int x = ColumnOf(ch, q);
        // First guess of the column's last record, then corrected in single steps.
        int32_t b = ch.first + int32_t(std::floor((double(x) + 0.5) / double(ch.xs)));
        b = std::clamp(b, q, ch.last);
        while (b > q && ColumnOf(ch, b) > x) --b;
        while (b < ch.last && ColumnOf(ch, b + 1) == x) ++b;
        out.push_back({x, q, b});
        q = b + 1;
    }
    return out;
}

struct Extremes {
    float low, high;
    bool finite;
};

// Four-float vectors of the compiler (GCC and Clang), for the scan of long columns.
typedef float Floats4 __attribute__((vector_size(16)));
typedef int32_t Ints4 __attribute__((vector_size(16)));

// Smallest and largest value of records a..b of one channel. Two vector lanes keep the loop
// free of a serial dependency.
Extremes Scan(const Chart& ch, int c, int32_t a, int32_t b) {
    Extremes e{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), true};
    const int32_t end = std::min(b, ch.written);
    if (b > ch.written) e.low = e.high = 0.0f;
    if (a > end) return e;
    const float* v = ch.data[c];
    Floats4 lo0 = {e.low, e.low, e.low, e.low}, hi0 = {e.high, e.high, e.high, e.high};
    Floats4 lo1 = lo0, hi1 = hi0;
    Ints4 special0 = {0, 0, 0, 0}, special1 = special0;   // exponent all ones: infinite or NaN
    const Ints4 exponent = {0x7F800000, 0x7F800000, 0x7F800000, 0x7F800000};
    int32_t q = a;
    for (; q + 7 <= end; q += 8) {
        Floats4 x0, x1;
        std::memcpy(&x0, v + q, sizeof x0);
        std::memcpy(&x1, v + q + 4, sizeof x1);
        lo0 = x0 < lo0 ? x0 : lo0;
        lo1 = x1 < lo1 ? x1 : lo1;
        hi0 = x0 > hi0 ? x0 : hi0;
        hi1 = x1 > hi1 ? x1 : hi1;
        Ints4 b0, b1;
        std::memcpy(&b0, &x0, sizeof b0);
        std::memcpy(&b1, &x1, sizeof b1);
        special0 |= (b0 & exponent) == exponent;
        special1 |= (b1 & exponent) == exponent;
    }
    bool anySpecial = false;
    for (int j = 0; j < 4; ++j) {
        e.low = std::min({e.low, lo0[j], lo1[j]});
        e.high = std::max({e.high, hi0[j], hi1[j]});
        anySpecial = anySpecial || special0[j] != 0 || special1[j] != 0;
    }
    for (; q <= end; ++q) {
        const float x = v[q];
        e.low = x < e.low ? x : e.low;
        e.high = x > e.high ? x : e.high;
        anySpecial = anySpecial || !std::isfinite(x);
    }
    e.finite = !anySpecial;
    return e;
}

// Channels 1..13: one vertical line per column, the steps between columns as they are.
void DrawPlainColumns(const Chart& ch, int c, const std::vector<Column>& columns) {
    for (size_t k = 0; k < columns.size(); ++k) {
        const Column& col = columns[k];
        if (col.b > col.a) {
            const Extremes e = Scan(ch, c, col.a, col.b);
            if (e.finite) {
                Vertical(ch, col.x, Pixel(CurveY(ch, c, e.high)), Pixel(CurveY(ch, c, e.low)), kBlue);
            } else {
                for (int32_t r = col.a + 1; r <= col.b; ++r) {
                    const float y1 = BlueY(ch, c, r - 1), y2 = BlueY(ch, c, r);
                    if (!std::isnan(y1) && !std::isnan(y2)) Vertical(ch, col.x, Pixel(y1), Pixel(y2), kBlue);
                }
            }
        }
        if (k + 1 < columns.size()) DrawStep(ch, c, columns[k + 1].a);
    }
}

// Final colours of the injection band's steps inside one column, drawn as runs.
class ColumnPainter {
public:
    ColumnPainter(const Chart& ch, int x) : ch_(ch), x_(x), state_(size_t(std::max(ch.height, 0)), 0) {}

    // Pixels y1..y2 that no later step reached get `colour`.
    void Claim(int y1, int y2, pf::Colour colour) {
        if (y1 > y2) std::swap(y1, y2);
        y1 = std::max(y1, 0);
        y2 = std::min(y2, ch_.height - 1);
        const uint8_t mark = colour == kBlue ? 1 : 2;
        for (int y = y1; y <= y2; ++y)
            if (state_[size_t(y)] == 0) state_[size_t(y)] = mark;
    }
    void Paint() const {
        int y = 0;
        while (y < ch_.height) {
            const uint8_t mark = state_[size_t(y)];
            int end = y;
            while (end + 1 < ch_.height && state_[size_t(end + 1)] == mark) ++end;
            if (mark != 0) pf::DrawLine(x_, y, x_, end, mark == 1 ? kBlue : kOrange);
            y = end + 1;
        }
    }

private:
    const Chart& ch_;
    int x_;
    std::vector<uint8_t> state_;   // 0 free, 1 blue, 2 orange
};

// Hull [low, high] of rounded positions, empty while low > high.
struct Hull {
    float low = std::numeric_limits<float>::infinity(), high = -std::numeric_limits<float>::infinity();
    int pixelLow = 1, pixelHigh = 0;
};

// Paints the pixels by which `grown` exceeds `before`, leaving out those of `other`.
void PaintGrowth(const Chart& ch, int x, const Hull& before, const Hull& grown, const Hull& other, pf::Colour colour) {
    auto paintOutside = [&](int y1, int y2) {       // y1..y2 minus other's pixels
        if (y1 > y2) return;
        if (other.pixelLow > other.pixelHigh || other.pixelHigh < y1 || other.pixelLow > y2) {
            Vertical(ch, x, y1, y2, colour);
            return;
        }
        if (y1 < other.pixelLow) Vertical(ch, x, y1, other.pixelLow - 1, colour);
        if (y2 > other.pixelHigh) Vertical(ch, x, other.pixelHigh + 1, y2, colour);
    };
    if (before.pixelLow > before.pixelHigh) {
        paintOutside(grown.pixelLow, grown.pixelHigh);
        return;
    }
    paintOutside(grown.pixelLow, before.pixelLow - 1);
    paintOutside(before.pixelHigh + 1, grown.pixelHigh);
}

bool Extend(Hull& h, float y1, float y2) {
    const float lo = std::min(y1, y2), hi = std::max(y1, y2);
    if (lo >= h.low && hi <= h.high) return false;
    h.low = std::min(h.low, lo);
    h.high = std::max(h.high, hi);
    const int pl = Pixel(h.low), ph = Pixel(h.high);
    const bool changed = pl != h.pixelLow || ph != h.pixelHigh;
    h.pixelLow = pl;
    h.pixelHigh = ph;
    return changed;
}

// The steps above the written records all join two zeros, so the latest of them stands for
// all: the backward walk starts there, not at the column's end.
int32_t LastDistinctStep(const Chart& ch, const Column& col) {
    return std::min(col.b, std::max(col.a + 1, ch.written + 2));
}

// The injection band's steps inside one column, last step first: what the later steps
// cover is their hull (each step shares a point with the next one), so only a growing hull
// settles new pixels.
void DrawInjectionColumn(const Chart& ch, const Column& col) {
    const int c = DISPLAY_CHANNELS;
    // Finite injection times and speeds give finite positions everywhere.
    const Extremes times = Scan(ch, c, col.a, col.b), speeds = Scan(ch, 1, col.a, col.b);
    if (times.finite && speeds.finite && (speeds.low > 0.0f || speeds.low == speeds.high)) {
        // The limit falls with the speed above 0 (and is one point for one speed), the blue
        // line with the time: when the two hulls share no pixel, the order of the steps
        // does not matter.
        const int blueTop = Pixel(CurveY(ch, c, times.high)), blueBottom = Pixel(CurveY(ch, c, times.low));
        const int orangeTop = Pixel(LimitY(ch, speeds.low)), orangeBottom = Pixel(LimitY(ch, speeds.high));
        if (blueBottom < orangeTop || orangeBottom < blueTop) {
            Vertical(ch, col.x, orangeTop, orangeBottom, kOrange);
            Vertical(ch, col.x, blueTop, blueBottom, kBlue);
            return;
        }
        // Otherwise the walk compares values: a position is computed only when a hull grows.
        Hull blue, orange;
        float speedLow = INFINITY, speedHigh = -INFINITY, timeLow = INFINITY, timeHigh = -INFINITY;
        const int32_t top = LastDistinctStep(ch, col);
        float speedNext = Value(ch, 1, top), timeNext = Value(ch, c, top);
        for (int32_t r = top; r > col.a; --r) {
            const float speedHere = Value(ch, 1, r - 1), timeHere = Value(ch, c, r - 1);
            const float sLow = std::min(speedHere, speedNext), sHigh = std::max(speedHere, speedNext);
            if (sLow < speedLow || sHigh > speedHigh) {
                speedLow = std::min(speedLow, sLow);
                speedHigh = std::max(speedHigh, sHigh);
                Hull grown = orange;
                grown.pixelLow = Pixel(LimitY(ch, speedLow));
                grown.pixelHigh = Pixel(LimitY(ch, speedHigh));
                PaintGrowth(ch, col.x, orange, grown, blue, kOrange);
                orange = grown;
            }
            const float tLow = std::min(timeHere, timeNext), tHigh = std::max(timeHere, timeNext);
            if (tLow < timeLow || tHigh > timeHigh) {
                timeLow = std::min(timeLow, tLow);
                timeHigh = std::max(timeHigh, tHigh);
                Hull grown = blue;
                grown.pixelLow = Pixel(CurveY(ch, c, timeHigh));
                grown.pixelHigh = Pixel(CurveY(ch, c, timeLow));
                PaintGrowth(ch, col.x, blue, grown, orange, kBlue);
                blue = grown;
            }
            speedNext = speedHere;
            timeNext = timeHere;
        }
        return;
    }
    if (!times.finite || !speeds.finite) {
        ColumnPainter painter(ch, col.x);
        for (int32_t r = LastDistinctStep(ch, col); r > col.a; --r) {
            const float o1 = OrangeY(ch, r - 1), o2 = OrangeY(ch, r);
            if (!std::isnan(o1) && !std::isnan(o2)) painter.Claim(Pixel(o1), Pixel(o2), kOrange);
            const float b1 = BlueY(ch, c, r - 1), b2 = BlueY(ch, c, r);
            if (!std::isnan(b1) && !std::isnan(b2)) painter.Claim(Pixel(b1), Pixel(b2), kBlue);
        }
        painter.Paint();
        return;
    }
    Hull blue, orange;
    const int32_t top = LastDistinctStep(ch, col);
    float blueNext = BlueY(ch, c, top), orangeNext = OrangeY(ch, top);
    for (int32_t r = top; r > col.a; --r) {
        const float blueHere = BlueY(ch, c, r - 1), orangeHere = OrangeY(ch, r - 1);
        const Hull orangeBefore = orange;
        if (Extend(orange, orangeHere, orangeNext)) PaintGrowth(ch, col.x, orangeBefore, orange, blue, kOrange);
        const Hull blueBefore = blue;
        if (Extend(blue, blueHere, blueNext)) PaintGrowth(ch, col.x, blueBefore, blue, orange, kBlue);
        blueNext = blueHere;
        orangeNext = orangeHere;
    }
}

void DrawInjectionColumns(const Chart& ch, const std::vector<Column>& columns) {
    for (size_t k = 0; k < columns.size(); ++k) {
        if (columns[k].b > columns[k].a) DrawInjectionColumn(ch, columns[k]);
        if (k + 1 < columns.size()) DrawStep(ch, DISPLAY_CHANNELS, columns[k + 1].a);
    }
}

void DrawByColumns(const Chart& ch) {
    const std::vector<Column> columns = Columns(ch);
    for (int c = 1; c < DISPLAY_CHANNELS; ++c) DrawPlainColumns(ch, c, columns);
    DrawInjectionColumns(ch, columns);
}

// [SECTION] Texts and scroll bar

pf::Text LimitText(float rpm) {
    if (rpm == 0.0f) return "max.";
    const double limit = 60.0 / double(rpm) * 1000.0 * 1000.0 - double(orvlink::injectorSwitchTimeUs[1]);
    if (limit < 0) return "0";
    if (limit > 20000) return "max.";
    return LogWholeText(float(limit));
}

pf::Text ValueText(int c, float v) {
    if (c >= 5 && c <= 7) return pf::FormatFixed(double(v), 3);
    if (c >= 8 && c <= 12) return v == 0.0f ? "Aus" : "Ein";
    if (c == DISPLAY_CHANNELS) return LogWholeText(v) + " (" + LimitText(LogSample(1, logCursor)) + ")";
    return LogWholeText(v);
}

// "(hh:ii:ss.mmm)" of a time in ms; times outside 0..10^15 ms show as 0.
pf::Text ClockText(float t) {
    const double ms = std::isfinite(t) && t >= 0.0f && t < 1e15f ? double(t) : 0.0;
    const int64_t seconds = int64_t(ms / 1000.0);
    const pf::Text rest = "000" + pf::FormatWhole(pf::RoundHalfEven(ms - 1000.0 * double(seconds)));
    return "(" + pf::FormatTime("%hh:%ii:%ss", seconds) + "." + rest.substr(rest.size() - 3) + ")";
}

void WriteTexts(const Chart& ch) {
    for (int c = 1; c <= DISPLAY_CHANNELS; ++c)
        pf::SetControlText(logChannels[c][CHANNEL_VALUE_TEXT], ValueText(c, LogSample(c, logCursor)));
    const float t = LogSample(0, logCursor);
    pf::SetControlText(forms::cursorRecordText, pf::FormatWhole(logCursor));
    pf::SetControlText(forms::cursorTimeMsText, LogWholeText(t));
    pf::SetControlText(forms::cursorClockText, ClockText(t));
    pf::SetControlText(forms::visibleRecordsText, pf::FormatWhole(int64_t(ch.span) + 1));
}

void SetScrollBar(const Chart& ch) {
    const int bar = forms::logCursorScrollBar;
    const int low = pf::ControlMinimum(bar);
    if (logZoom == 1.0f) {
        pf::SetControlRange(bar, low, 1);
        pf::SetControlPage(bar, 1);
        pf::SetControlState(bar, 1);
        return;
    }
    const double page = double(ch.count) / (double(logZoom) - 1.0);
    pf::SetControlRange(bar, low, int(pf::RoundHalfEven(double(ch.count) + page - 1.0)));
    pf::SetControlPage(bar, int(pf::RoundHalfEven(page)));
    pf::SetControlState(bar, logCursor);
}

// M: the largest finite injection time of the valid records, rounded, at least 100.
float MaxInjection(const Chart& ch) {
    const float* v = ch.data[DISPLAY_CHANNELS];
    const int32_t end = std::min(ch.count, ch.written);
    const float inf = std::numeric_limits<float>::infinity();
    const Floats4 infinite = {inf, inf, inf, inf};
    Floats4 m4 = {100.0f, 100.0f, 100.0f, 100.0f};
    int32_t q = 1;
    for (; q + 3 <= end; q += 4) {
        Floats4 x;
        std::memcpy(&x, v + q, sizeof x);
        m4 = (x > m4 && x < infinite) ? x : m4;
    }
    float m = std::max({m4[0], m4[1], m4[2], m4[3]});
    for (; q <= end; ++q) m = (v[q] > m && v[q] < inf) ? v[q] : m;
    if (m == 100.0f) return m;
    return m >= 9.0e15f ? m : float(pf::RoundHalfEven(double(m)));
}

}  // namespace

// [SECTION] DrawLoggerCharts

void DrawLoggerCharts() {
    Chart ch;
    ch.count = int32_t(std::min<int64_t>(logRecordCount, std::max<int64_t>(LogTableSize(), 0)));
    if (logZoom > 1.0f) {
        ch.span = int32_t(pf::RoundHalfEven(double(ch.count - 1) / double(logZoom)));
        ch.first = logCursor - ch.span / 2;
        ch.last = ch.first + ch.span;
        if (ch.first < 1) {
            ch.first = 1;
            ch.last = 1 + ch.span;
        } else if (ch.last > ch.count) {
            ch.last = ch.count;
            ch.first = ch.count - ch.span;
        }
    } else {
        ch.first = 1;
        ch.last = ch.count;
        ch.span = ch.count - 1;
    }
    if (ch.count <= 1) return;
    if (!pf::BeginPixelDrawing(pf::CanvasTarget(forms::logChartCanvas))) return;
    ch.width = pf::TargetWidth();
    ch.height = pf::TargetHeight();
    pf::FillRect(0, 0, ch.width, ch.height, kWhite);
    int y = 1;
    for (int c = 1; c <= DISPLAY_CHANNELS - 1; ++c) {
        y += logChannels[c][CHANNEL_CURRENT_HEIGHT];
        pf::FillRect(0, y, ch.width, 3, app::canvasBackgroundColour);
        y += 5;
    }
    ch.xs = float(ch.width - 1) / float(ch.span);
    ch.written = LogWrittenRecords();
    for (int c = 1; c <= DISPLAY_CHANNELS; ++c) ch.data[c] = LogChannelData(c);
    ch.maxInjection = MaxInjection(ch);
    float base = 0.0f;
    for (int c = 1; c <= DISPLAY_CHANNELS; ++c) {
        ch.bandHeight[c] = float(logChannels[c][CHANNEL_CURRENT_HEIGHT]);
        base += ch.bandHeight[c];
        ch.baseline[c] = base;
        base += 5.0f;
    }
    ch.switchTimeMs = float(orvlink::injectorSwitchTimeUs[1]) / 1000.0f;
    ch.quickStartRpm = 20.0f * float(orvlink::quickStartRpm);
    if (ch.span > 0) {
        if (logChartDecimation && ch.xs < 1.0f) DrawByColumns(ch);
        else DrawEveryStep(ch);
    }
    WriteTexts(ch);
    if (ch.span > 0) {
        const float x = std::clamp(ch.xs * float(logCursor - ch.first), -1.0f, float(ch.width));
        pf::DrawLine(Pixel(x), 0, Pixel(x), int(base) - 1, kRed);
    }
    pf::EndPixelDrawing();
    SetScrollBar(ch);
}

}  // namespace logger
