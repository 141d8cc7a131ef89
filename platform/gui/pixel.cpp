// Pixel drawing: the platform's own integer rasteriser on the canvas picture (RGB32), so
// boxes, lines and circles are exact; text goes through QPainter.
//
// A drawing is recorded as a list of operations (absolute coordinates, state resolved) and
// rasterised at EndPixelDrawing, or earlier when ReadPixel asks for a pixel. When the list is
// the canvas's previous one, nothing else touched the picture since, and the list's result does
// not depend on what it draws over, the picture already shows it: nothing is rasterised and no
// repaint is scheduled.
//
// A resize of the canvas during a drawing rasterises what was recorded so far into the old
// picture, which the new one takes over; the rest goes into the new one. A drawing whose canvas
// goes is dropped with it.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/gui/gui_internal.h"

namespace pf::gui {
namespace {

enum OpKind { OP_BOX, OP_BOX_OUTLINE, OP_LINE, OP_DISC, OP_RING, OP_TEXT };

// One recorded operation; coordinates are absolute picture pixels.
struct PixelOp {
    int kind = OP_BOX;
    int a = 0, b = 0, c = 0, d = 0;   // box x1 y1 x2 y2 (inclusive); line ends; circle centre, radius; text x y
    QRgb colour = 0;                  // pen, or the text's foreground
    int text = 0;                     // OP_TEXT: index into the drawing's texts
    bool operator==(const PixelOp& o) const {
        return kind == o.kind && a == o.a && b == o.b && c == o.c && d == o.d && colour == o.colour && text == o.text;
    }
};

struct TextOp {
    Text text;
    QFont font;
    QRgb back = 0;
    bool opaque = true;
    int width = 0, height = 0, ascent = 0;   // from the font's metrics
    bool operator==(const TextOp& o) const {
        return opaque == o.opaque && back == o.back && text == o.text && font == o.font;
    }
};

// The operations of one drawing.
struct OpList {
    std::vector<PixelOp> ops;
    std::vector<TextOp> texts;
    bool operator==(const OpList& o) const { return ops == o.ops && texts == o.texts; }
    void clear() { ops.clear(); texts.clear(); }
};

struct PixelContext {
    int canvas = 0;              // target canvas, 0 when no drawing runs
    QImage* image = nullptr;     // its picture
    int ox = 0, oy = 0;          // origin
    bool outline = false;        // boxes and circles as outlines
    Colour pen = 0xFF000000u;    // current colour
    int font = 0;                // 0 = default control font
    bool opaque = true;          // text box painted in the background colour
    uchar* bits = nullptr;       // the picture's pixels, detached once per drawing
    qsizetype stride = 0;        // bytes per picture line
    int width = 0, height = 0;   // the picture's size
    size_t done = 0;             // operations of the list already rasterised
    bool covered = false;        // a solid box over the whole picture was recorded
    bool blends = false;         // a text with no such box before it (nor after it) mixes with the old picture
    bool replaced = false;       // the picture was replaced (resized) during the drawing
};
PixelContext px;
OpList pending;                  // the drawing in progress

// What was last rasterised on a canvas, and the canvas's change count right after it.
struct Drawn {
    OpList list;
    int changes = -1;
};
std::map<int, Drawn> drawn;

void TakeBits() {
    px.bits = px.image->bits();
    px.stride = px.image->bytesPerLine();
    px.width = px.image->width();
    px.height = px.image->height();
}

inline QRgb* Row(int y) { return reinterpret_cast<QRgb*>(px.bits + qsizetype(y) * px.stride); }

inline void Plot(int x, int y, QRgb c) {   // absolute image coordinates, clipped
    if (x < 0 || y < 0 || x >= px.width || y >= px.height) return;
    Row(y)[x] = c;
}

inline QRgb Pixel(Colour c) { return 0xFF000000u | (c & 0x00FFFFFFu); }

void Span(int x1, int x2, int y, QRgb c) {   // inclusive, absolute
    if (y < 0 || y >= px.height) return;
    if (x1 < 0) x1 = 0;
    if (x2 >= px.width) x2 = px.width - 1;
    if (x1 <= x2) std::fill(Row(y) + x1, Row(y) + x2 + 1, c);
}

void Bresenham(int x1, int y1, int x2, int y2, QRgb c) {   // absolute, both end points
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Plot(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x1 += sx; }
        if (e2 <= dx) { err += dx; y1 += sy; }
    }
}

// Filled: every pixel with dx²+dy² <= r². Ring: the pixels of that disc outside the disc of
// radius r-1.
void Circle(int ax, int ay, int r, bool ring, QRgb c) {
    const long r2 = long(r) * r, inner = long(r - 1) * (r - 1);
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const long d = long(dx) * dx + long(dy) * dy;
            if (d > r2) continue;
            if (ring && r > 0 && d <= inner) continue;
            Plot(ax + dx, ay + dy, c);
        }
    }
}

void DrawText(const PixelOp& op, const TextOp& t) {
    QPainter p(px.image);
    p.setFont(t.font);
    if (t.opaque) p.fillRect(op.a, op.b, t.width, t.height, QColor(t.back));
    p.setPen(QColor(op.colour));
    p.drawText(op.a, op.b + t.ascent, Q(t.text));
    p.end();
    TakeBits();
}

void Rasterise(const PixelOp& op) {
    switch (op.kind) {
    case OP_BOX:   // row by row, the whole picture too: QImage::fill measured slower overall
        for (int y = std::max(op.b, 0); y <= std::min(op.d, px.height - 1); ++y) Span(op.a, op.c, y, op.colour);
        break;
    case OP_BOX_OUTLINE:
        Span(op.a, op.c, op.b, op.colour);
        Span(op.a, op.c, op.d, op.colour);
        for (int y = op.b; y <= op.d; ++y) { Plot(op.a, y, op.colour); Plot(op.c, y, op.colour); }
        break;
    case OP_LINE: Bresenham(op.a, op.b, op.c, op.d, op.colour); break;
    case OP_DISC: Circle(op.a, op.b, op.c, false, op.colour); break;
    case OP_RING: Circle(op.a, op.b, op.c, true, op.colour); break;
    case OP_TEXT: DrawText(op, pending.texts[size_t(op.text)]); break;
    default: break;
    }
}

void RasterisePending() {
    for (; px.done < pending.ops.size(); ++px.done) Rasterise(pending.ops[px.done]);
}

void Keep(const PixelOp& op) { pending.ops.push_back(op); }

bool Drawing(const char* what) {
    if (px.image) return true;
    if (!px.canvas) Fail(Text(what) + " outside BeginPixelDrawing/EndPixelDrawing");   // else its canvas went
    return false;
}

QFont PixelFont() { return FontOf(px.font); }

// Width, height and ascent of a text in a font; widths are kept, since measuring shapes the
// text again on every draw of the same labels.
struct TextSize {
    QFont font;
    int width = 0, height = 0, ascent = 0;
};
std::unordered_map<Text, TextSize> textSizes;

const TextSize& SizeOf(const Text& text, const QFont& font) {
    auto it = textSizes.find(text);
    if (it != textSizes.end() && it->second.font == font) return it->second;
    if (textSizes.size() >= 1024) textSizes.clear();   // labels repeat; other texts must not pile up
    const QFontMetrics m(font);
    TextSize& s = textSizes[text];
    s.font = font;
    s.width = m.horizontalAdvance(Q(text));
    s.height = m.height();
    s.ascent = m.ascent();
    return s;
}

}  // namespace

void PixelPictureReplacing(int canvas) {
    if (canvas == 0 || canvas != px.canvas || !px.image) return;
    RasterisePending();
    px.replaced = true;
}

void PixelPictureReplaced(int canvas) {
    if (canvas != 0 && canvas == px.canvas && px.image) TakeBits();
}

void PixelCanvasGoing(int canvas) {
    if (canvas != 0 && canvas == px.canvas) {
        pending.clear();
        px.image = nullptr;
        px.bits = nullptr;
    }
    drawn.erase(canvas);
}

}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

int CanvasTarget(int canvas) { return CanvasImage(canvas) ? canvas : 0; }

bool BeginPixelDrawing(int target) {
    if (px.canvas) EndPixelDrawing();   // a drawing left open still shows what it drew
    px = PixelContext();
    pending.clear();
    px.image = CanvasImage(target);
    if (!px.image) return false;
    px.canvas = target;
    TakeBits();
    Journal(target, "BeginPixelDrawing");
    return true;
}

void EndPixelDrawing() {
    if (px.canvas) Journal(px.canvas, "EndPixelDrawing");
    if (px.image) {
        Drawn& last = drawn[px.canvas];
        const bool shown = px.done == 0 && !px.blends && last.changes == CanvasChanges(px.canvas) && last.list == pending;
        if (!shown) {
            RasterisePending();
            CanvasChanged(px.canvas);
            // Drawn across a resize, the list no longer tells what the picture shows.
            last.changes = px.replaced ? -1 : CanvasChanges(px.canvas);
            std::swap(last.list, pending);
        }
    }
    pending.clear();
    px = PixelContext();
}

int TargetWidth() { return px.image ? px.width : 0; }
int TargetHeight() { return px.image ? px.height : 0; }

void SetPixelOrigin(int x, int y) {
    px.ox = x;
    px.oy = y;
    PF_JOURNAL(px.canvas, "SetPixelOrigin " + Num(x) + " " + Num(y));
}

void SetOutlineMode(bool outlined) {
    px.outline = outlined;
    PF_JOURNAL(px.canvas, Text("SetOutlineMode ") + (outlined ? "1" : "0"));
}

void SetPenColour(Colour colour) {
    px.pen = colour;
    PF_JOURNAL(px.canvas, "SetPenColour " + Hex(colour));
}
Colour PenColour() { return px.pen; }

void FillRect(int x, int y, int w, int h, Colour colour) {
    if (!Drawing("FillRect")) return;
    PF_JOURNAL(px.canvas, "FillRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Hex(colour));
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    if (w == 0 || h == 0) return;
    const int x1 = px.ox + x, y1 = px.oy + y, x2 = x1 + w - 1, y2 = y1 + h - 1;
    Keep(PixelOp{px.outline ? OP_BOX_OUTLINE : OP_BOX, x1, y1, x2, y2, Pixel(colour)});
    if (!px.outline && x1 <= 0 && y1 <= 0 && x2 >= px.width - 1 && y2 >= px.height - 1) {
        px.covered = true;   // what was drawn before no longer shows
        px.blends = false;
    }
}

void DrawLine(int x1, int y1, int x2, int y2, Colour colour) {
    if (!Drawing("DrawLine")) return;
    PF_JOURNAL(px.canvas, "DrawLine " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Hex(colour));
    Keep(PixelOp{OP_LINE, px.ox + x1, px.oy + y1, px.ox + x2, px.oy + y2, Pixel(colour)});
}

void DrawLine(int x1, int y1, int x2, int y2) { DrawLine(x1, y1, x2, y2, px.pen); }

void DrawLineExtent(int x, int y, int w, int h, Colour colour) {
    const int sw = w > 0 ? 1 : (w < 0 ? -1 : 0), sh = h > 0 ? 1 : (h < 0 ? -1 : 0);
    DrawLine(x, y, x + w - sw, y + h - sh, colour);
}

// Filled: every pixel with dx²+dy² <= r². Outline: the pixels of that disc outside the disc
// of radius r-1, so rings r and r-1 together close into a 2-px ring without holes.
void DrawCircle(int cx, int cy, int r, Colour colour) {
    if (!Drawing("DrawCircle")) return;
    PF_JOURNAL(px.canvas, "DrawCircle " + Num(cx) + " " + Num(cy) + " " + Num(r) + " " + Hex(colour) +
                       (px.outline ? " outline" : ""));
    if (r < 0) return;
    Keep(PixelOp{px.outline ? OP_RING : OP_DISC, px.ox + cx, px.oy + cy, r, 0, Pixel(colour)});
}

void SetPixelFont(int font) { px.font = font; }
void SetTextOpaque(bool opaque) { px.opaque = opaque; }

int DrawTextAt(int x, int y, const Text& text, Colour fg, Colour bg) {
    if (!Drawing("DrawTextAt")) return x;
    PF_JOURNAL(px.canvas, "DrawTextAt " + Num(x) + " " + Num(y) + " " + Hex(fg) + " " + Hex(bg) + " " + text);
    const QFont f = PixelFont();
    const TextSize& size = SizeOf(text, f);
    const int width = size.width;
    pending.texts.push_back(TextOp{text, f, Pixel(bg), px.opaque, width, size.height, size.ascent});
    Keep(PixelOp{OP_TEXT, px.ox + x, px.oy + y, 0, 0, Pixel(fg), int(pending.texts.size()) - 1});
    // Antialiased glyphs mix with the pixels under them, also just outside the text box.
    if (!px.covered) px.blends = true;
    return x + width;
}

int PixelTextWidth(const Text& text) { return SizeOf(text, PixelFont()).width; }
int PixelTextHeight() { return QFontMetrics(PixelFont()).height(); }

Colour ReadPixel(int x, int y) {
    if (!px.image) return 0;
    RasterisePending();
    const int ax = px.ox + x, ay = px.oy + y;
    if (ax < 0 || ay < 0 || ax >= px.width || ay >= px.height) return 0;
    return Colour(Row(ay)[ax]);
}

}  // namespace pf
