// Pixel drawing: the platform's own integer rasteriser on the canvas picture (RGB32), so
// boxes, lines and circles are exact; text goes through QPainter.
#include <cstdlib>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/gui/gui_internal.h"

namespace pf::gui {
namespace {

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
};
PixelContext px;

void TakeBits() {
    px.bits = px.image->bits();
    px.stride = px.image->bytesPerLine();
    px.width = px.image->width();
    px.height = px.image->height();
}

inline void Plot(int x, int y, QRgb c) {   // absolute image coordinates, clipped
    if (x < 0 || y < 0 || x >= px.width || y >= px.height) return;
    reinterpret_cast<QRgb*>(px.bits + qsizetype(y) * px.stride)[x] = c;
}

inline QRgb Pixel(Colour c) { return 0xFF000000u | (c & 0x00FFFFFFu); }

void Span(int x1, int x2, int y, QRgb c) {   // inclusive, absolute
    if (y < 0 || y >= px.image->height()) return;
    if (x1 < 0) x1 = 0;
    if (x2 >= px.image->width()) x2 = px.image->width() - 1;
    QRgb* row = reinterpret_cast<QRgb*>(px.image->scanLine(y));
    for (int x = x1; x <= x2; ++x) row[x] = c;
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

bool Drawing(const char* what) {
    if (px.image) return true;
    Fail(Text(what) + " outside BeginPixelDrawing/EndPixelDrawing");
    return false;
}

QFont PixelFont() { return FontOf(px.font); }

}  // namespace
}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

int CanvasTarget(int canvas) { return CanvasImage(canvas) ? canvas : 0; }

bool BeginPixelDrawing(int target) {
    px = PixelContext();
    px.image = CanvasImage(target);
    if (!px.image) return false;
    px.canvas = target;
    TakeBits();
    Journal(target, "BeginPixelDrawing");
    return true;
}

void EndPixelDrawing() {
    if (px.canvas) {
        Journal(px.canvas, "EndPixelDrawing");
        CanvasChanged(px.canvas);
    }
    px = PixelContext();
}

int TargetWidth() { return px.image ? px.image->width() : 0; }
int TargetHeight() { return px.image ? px.image->height() : 0; }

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
    const QRgb c = Pixel(colour);
    if (px.outline) {
        Span(x1, x2, y1, c);
        Span(x1, x2, y2, c);
        for (int yy = y1; yy <= y2; ++yy) { Plot(x1, yy, c); Plot(x2, yy, c); }
        return;
    }
    for (int yy = y1; yy <= y2; ++yy) Span(x1, x2, yy, c);
}

void DrawLine(int x1, int y1, int x2, int y2, Colour colour) {
    if (!Drawing("DrawLine")) return;
    PF_JOURNAL(px.canvas, "DrawLine " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Hex(colour));
    Bresenham(px.ox + x1, px.oy + y1, px.ox + x2, px.oy + y2, Pixel(colour));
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
    const QRgb c = Pixel(colour);
    const int ax = px.ox + cx, ay = px.oy + cy;
    const long r2 = long(r) * r, inner = long(r - 1) * (r - 1);
    for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
            const long d = long(dx) * dx + long(dy) * dy;
            if (d > r2) continue;
            if (px.outline && r > 0 && d <= inner) continue;
            Plot(ax + dx, ay + dy, c);
        }
    }
}

void SetPixelFont(int font) { px.font = font; }
void SetTextOpaque(bool opaque) { px.opaque = opaque; }

int DrawTextAt(int x, int y, const Text& text, Colour fg, Colour bg) {
    if (!Drawing("DrawTextAt")) return x;
    PF_JOURNAL(px.canvas, "DrawTextAt " + Num(x) + " " + Num(y) + " " + Hex(fg) + " " + Hex(bg) + " " + text);
    const QFont f = PixelFont();
    const QFontMetrics m(f);
    const QString s = Q(text);
    const int width = m.horizontalAdvance(s);
    QPainter p(px.image);
    p.setFont(f);
    if (px.opaque) p.fillRect(px.ox + x, px.oy + y, width, m.height(), QColor(Pixel(bg)));
    p.setPen(QColor(Pixel(fg)));
    p.drawText(px.ox + x, px.oy + y + m.ascent(), s);
    p.end();
    TakeBits();
    return x + width;
}

int PixelTextWidth(const Text& text) { return QFontMetrics(PixelFont()).horizontalAdvance(Q(text)); }
int PixelTextHeight() { return QFontMetrics(PixelFont()).height(); }

Colour ReadPixel(int x, int y) {
    if (!px.image) return 0;
    const int ax = px.ox + x, ay = px.oy + y;
    if (ax < 0 || ay < 0 || ax >= px.image->width() || ay >= px.image->height()) return 0;
    return Colour(reinterpret_cast<const QRgb*>(px.image->constScanLine(ay))[ax]);
}

}  // namespace pf
