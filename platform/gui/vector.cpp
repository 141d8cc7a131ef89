// Vector drawing with QPainter (antialiased) on a canvas picture or on the printer page.
// Every call is also written to the test journal of its target when the journal is on.
//
// On the printer page every call paints at once. On a canvas the calls are also kept as bytes,
// and while they repeat the canvas's previous drawing (over a picture nothing else touched
// since) the painting is held back as steps; at the first call that differs the held steps are
// painted and the rest paints at once. When the whole drawing repeated the previous one and
// began its painting over the whole picture in an opaque colour, the picture already shows it:
// nothing is painted and no repaint is scheduled.
//
// A resize of the canvas during a drawing paints what was held back into the old picture, which
// the new one takes over, and the painter goes on in the new one with its transform and hints.
// A drawing whose canvas goes is dropped with it.
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include "platform/gui/gui_internal.h"

namespace pf::gui {
namespace {

struct VectorContext {
    int target = 0;                  // canvas number or PRINTER_TARGET; 0 when no drawing runs
    QPainter* painter = nullptr;     // the print job's painter; null on a canvas (steps are recorded)
    QImage* image = nullptr;         // the canvas's picture, null on the printer page
    QPaintDevice* device = nullptr;  // where the drawing goes (fonts and metrics)
    QTransform base;                 // unit transform (points on the page)
    double width = 0, height = 0;    // output size in the chosen unit
    QPainterPath path;               // path under construction
    QPointF point;                   // current point
    QBrush source{QColor(0, 0, 0)};  // colour or gradient
    QFont font;                      // current text font (size in target units)
};
VectorContext vc;
QPainter canvasPainter;

// What was last painted on a canvas: its calls as bytes, the fonts they resolved, and the
// canvas's change count right after it.
struct Painted {
    std::string calls;
    std::vector<QFont> fonts;
    int changes = -1;
};
std::map<int, Painted> painted;

// A canvas drawing in progress. `settled` once an opaque fill of the whole picture is among its
// steps, after which no step depends on the picture the drawing began on.
struct Recording {
    Painted* last = nullptr;      // the canvas's previous drawing
    bool repeating = false;       // the calls so far begin the previous drawing; steps held back
    std::string calls;
    std::vector<QFont> fonts;
    std::vector<std::function<void(QPainter&)>> steps;
    bool settled = false;
    bool replaced = false;                // the picture was replaced (resized) during the drawing
    QTransform transform;                 // the painter's state while the picture is replaced
    QPainter::RenderHints hints;
    void clear() {
        last = nullptr;
        repeating = false;
        calls.clear();
        fonts.clear();
        steps.clear();
        settled = false;
        replaced = false;
    }
};
Recording recording;

// Ends holding back: the painter starts on the canvas and paints the held steps.
void StopRepeating() {
    recording.repeating = false;
    canvasPainter.begin(vc.image);
    for (const auto& step : recording.steps) step(canvasPainter);
    recording.steps.clear();
}

// Appends a call to the recording (canvas drawings only).
void Call(char op, std::initializer_list<double> args, const Text& text = Text()) {
    if (!vc.image) return;
    const size_t from = recording.calls.size();
    const uint32_t n = uint32_t(text.size());
    recording.calls.resize(from + 1 + args.size() * sizeof(double) + sizeof n + n);
    char* at = recording.calls.data() + from;
    *at++ = op;
    for (double a : args) {
        std::memcpy(at, &a, sizeof a);
        at += sizeof a;
    }
    std::memcpy(at, &n, sizeof n);
    if (n) std::memcpy(at + sizeof n, text.data(), n);
    if (recording.repeating &&
        recording.last->calls.compare(from, recording.calls.size() - from, recording.calls, from) != 0)
        StopRepeating();
}

void KeepFont(const QFont& font) {
    if (!vc.image) return;
    recording.fonts.push_back(font);
    const size_t i = recording.fonts.size() - 1;
    if (recording.repeating && (i >= recording.last->fonts.size() || !(recording.last->fonts[i] == font)))
        StopRepeating();
}

// Paints now, or holds the step back while the drawing repeats the previous one.
template <class Step>
void Paint(Step&& step) {
    if (vc.image && recording.repeating) recording.steps.emplace_back(std::forward<Step>(step));
    else if (vc.image) step(canvasPainter);
    else if (vc.painter) step(*vc.painter);
}

bool Drawing(const char* what) {
    if (vc.target) return true;
    Fail(Text(what) + " outside BeginVectorDrawing/EndVectorDrawing");
    return false;
}

#define J(line) PF_JOURNAL(vc.target, line)

// Stroking and filling empty the path unless PF_PRESERVE.
void Consume(int flags) {
    if (!(flags & PF_PRESERVE)) vc.path = QPainterPath();
}

QPen MakePen(double width, int flags) {
    QPen pen(vc.source, width);
    pen.setCapStyle((flags & PF_ROUND_END) ? Qt::RoundCap : (flags & PF_SQUARE_END) ? Qt::SquareCap : Qt::FlatCap);
    pen.setJoinStyle((flags & PF_ROUND_CORNER) ? Qt::RoundJoin : (flags & PF_BEVEL_CORNER) ? Qt::BevelJoin : Qt::MiterJoin);
    return pen;
}

void StrokeWith(const QPen& pen) {
    Paint([pen, path = vc.path](QPainter& p) {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    });
}

// Font whose pixel size on the target device is `size` units before the transform.
QFont SizedFont(const QFont& family, double size) {
    QFont f(family);
    const int dpi = vc.device ? vc.device->logicalDpiY() : 96;
    f.setPointSizeF(qMax(size, 0.01) * 72.0 / dpi);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFontMetricsF Metrics() { return QFontMetricsF(vc.font, vc.device); }

}  // namespace

void VectorPictureReplacing(int canvas) {
    if (canvas == 0 || canvas != vc.target || !vc.image) return;
    if (recording.repeating) StopRepeating();
    recording.replaced = true;
    recording.transform = canvasPainter.transform();
    recording.hints = canvasPainter.renderHints();
    canvasPainter.end();
}

void VectorPictureReplaced(int canvas) {
    if (canvas == 0 || canvas != vc.target || !vc.image) return;
    canvasPainter.begin(vc.image);
    canvasPainter.setRenderHints(canvasPainter.renderHints(), false);
    canvasPainter.setRenderHints(recording.hints);
    canvasPainter.setTransform(recording.transform);
}

void VectorCanvasGoing(int canvas) {
    if (canvas != 0 && canvas == vc.target && vc.image) {
        if (canvasPainter.isActive()) canvasPainter.end();
        recording.clear();
        vc.image = nullptr;
        vc.device = nullptr;
        vc.width = vc.height = 0;
    }
    painted.erase(canvas);
}

}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

bool BeginVectorDrawing(int target, int unit) {
    if (vc.target) EndVectorDrawing();
    vc = VectorContext();
    recording.clear();
    if (target == PRINTER_TARGET) {
        QPainter* p = PrinterPainter();
        if (!p) return false;
        p->save();
        const double s = unit == UNIT_POINT ? PrinterPointScale() : 1.0;
        vc.base = QTransform::fromScale(s, s);
        p->setTransform(vc.base);
        const QSizeF page = PrinterPageSizePt();
        const double toUnit = unit == UNIT_POINT ? 1.0 : PrinterPointScale();
        vc.width = page.width() * toUnit;
        vc.height = page.height() * toUnit;
        vc.painter = p;
        vc.device = p->device();
    } else {
        QImage* image = CanvasImage(target);
        if (!image) return false;
        vc.image = image;
        vc.device = image;
        vc.width = image->width();
        vc.height = image->height();
        recording.last = &painted[target];
        recording.repeating = recording.last->changes == CanvasChanges(target);
        if (!recording.repeating) canvasPainter.begin(image);
    }
    vc.target = target;
    Paint([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
    });
    vc.font = SizedFont(ControlFontDefault(), 12);
    KeepFont(vc.font);
    Call('B', {double(unit)});
    J("BeginVectorDrawing " + Num(unit));
    return true;
}

void EndVectorDrawing() {
    if (!vc.target) return;
    J("EndVectorDrawing");
    if (vc.image) {
        Painted& last = *recording.last;
        const bool shown = recording.repeating && recording.settled && last.calls.size() == recording.calls.size() &&
                           last.fonts.size() == recording.fonts.size();
        if (!shown) {
            if (recording.repeating) StopRepeating();
            canvasPainter.end();
            CanvasChanged(vc.target);
            // Painted across a resize, the calls no longer tell what the picture shows.
            last.changes = recording.replaced ? -1 : CanvasChanges(vc.target);
            std::swap(last.calls, recording.calls);
            std::swap(last.fonts, recording.fonts);
        }
        recording.clear();
    } else if (vc.painter) {   // else its canvas went
        vc.painter->restore();
    }
    vc = VectorContext();
}

double VecWidth() { return vc.width; }
double VecHeight() { return vc.height; }

void VecAntialias(bool on) {
    J(Text("VecAntialias ") + (on ? "1" : "0"));
    if (!vc.target) return;
    Call('a', {on ? 1.0 : 0.0});
    Paint([on](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, on); });
}

void VecColour(Colour rgba) {
    J("VecColour " + Hex(rgba));
    Call('c', {double(rgba)});
    vc.source = QBrush(QCol(rgba));
}

void VecLinearGradient(double x1, double y1, double x2, double y2, Colour from, Colour to) {
    J("VecLinearGradient " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Hex(from) + " " + Hex(to));
    Call('g', {x1, y1, x2, y2, double(from), double(to)});
    QLinearGradient g(x1, y1, x2, y2);
    g.setColorAt(0, QCol(from));
    g.setColorAt(1, QCol(to));
    g.setSpread(QGradient::PadSpread);
    vc.source = QBrush(g);
}

void VecFillAll() {
    if (!Drawing("VecFillAll")) return;
    J("VecFillAll");
    Call('F', {});
    const QRect all = vc.device ? QRect(0, 0, vc.device->width(), vc.device->height()) : QRect();
    Paint([all, source = vc.source](QPainter& p) {
        p.save();
        p.resetTransform();
        p.fillRect(all, source);
        p.restore();
    });
    if (vc.source.style() == Qt::SolidPattern && vc.source.color().alpha() == 255) recording.settled = true;
}

void VecMoveTo(double x, double y) {
    J("VecMoveTo " + Num(x) + " " + Num(y));
    Call('m', {x, y});
    vc.path.moveTo(x, y);
    vc.point = QPointF(x, y);
}

void VecLineTo(double x, double y) {
    J("VecLineTo " + Num(x) + " " + Num(y));
    Call('l', {x, y});
    vc.path.lineTo(x, y);
    vc.point = QPointF(x, y);
}

void VecArc(double cx, double cy, double r, double startDeg, double endDeg, int flags) {
    J("VecArc " + Num(cx) + " " + Num(cy) + " " + Num(r) + " " + Num(startDeg) + " " + Num(endDeg) + " " + Num(flags));
    Call('r', {cx, cy, r, startDeg, endDeg, double(flags)});
    const double diff = endDeg - startDeg;
    double span = std::fmod(diff, 360.0);
    if (span < 0) span += 360.0;
    if (span == 0 && diff != 0) span = 360.0;   // a whole number of turns is a full circle
    const double a0 = startDeg * M_PI / 180.0, a1 = (startDeg + span) * M_PI / 180.0;
    const QPointF start(cx + r * std::cos(a0), cy + r * std::sin(a0));
    if (flags & PF_JOINED) vc.path.lineTo(start);
    else vc.path.moveTo(start);
    // Qt's angles run counter-clockwise on a y-down output: negate for clockwise.
    if (span > 0) vc.path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), -startDeg, -span);
    vc.point = QPointF(cx + r * std::cos(a1), cy + r * std::sin(a1));
}

void VecCircle(double cx, double cy, double r) {
    J("VecCircle " + Num(cx) + " " + Num(cy) + " " + Num(r));
    Call('o', {cx, cy, r});
    vc.path.addEllipse(QPointF(cx, cy), r, r);
}

void VecRect(double x, double y, double w, double h) {
    J("VecRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
    Call('q', {x, y, w, h});
    vc.path.addRect(QRectF(x, y, w, h));
}

void VecClosePath() {
    J("VecClosePath");
    Call('z', {});
    vc.path.closeSubpath();
}

void VecStroke(double width, int flags) {
    if (!Drawing("VecStroke")) return;
    J("VecStroke " + Num(width) + " " + Num(flags));
    Call('S', {width, double(flags)});
    StrokeWith(MakePen(width, flags));
    Consume(flags);
}

// Qt counts dash lengths in pen widths; offset d starts d units into the first dash.
void VecStrokeDashed(double width, double dash, double gap, double offset, int flags) {
    if (!Drawing("VecStrokeDashed")) return;
    J("VecStrokeDashed " + Num(width) + " " + Num(dash) + " " + Num(gap) + " " + Num(offset) + " " + Num(flags));
    Call('D', {width, dash, gap, offset, double(flags)});
    QPen pen = MakePen(width, flags);
    const double w = width > 0 ? width : 1.0;
    if (dash > 0 && gap > 0) {
        pen.setDashPattern({dash / w, gap / w});
        pen.setDashOffset(offset / w);
    }
    StrokeWith(pen);
    Consume(flags);
}

void VecStrokeDotted(double width, double spacing, int flags) {
    if (!Drawing("VecStrokeDotted")) return;
    J("VecStrokeDotted " + Num(width) + " " + Num(spacing) + " " + Num(flags));
    Call('O', {width, spacing, double(flags)});
    QPen pen = MakePen(width, flags & ~(PF_ROUND_END | PF_SQUARE_END));   // square dots one unit long
    const double w = width > 0 ? width : 1.0;
    if (spacing > 1) pen.setDashPattern({1.0 / w, (spacing - 1.0) / w});
    StrokeWith(pen);
    Consume(flags);
}

void VecFill(int flags) {
    if (!Drawing("VecFill")) return;
    J("VecFill " + Num(flags));
    Call('P', {double(flags)});
    Paint([path = vc.path, source = vc.source](QPainter& p) { p.fillPath(path, source); });
    Consume(flags);
}

void VecResetTransform() {
    J("VecResetTransform");
    if (!vc.target) return;
    Call('T', {});
    Paint([base = vc.base](QPainter& p) { p.setTransform(base); });
}

void VecTranslate(double dx, double dy) {
    J("VecTranslate " + Num(dx) + " " + Num(dy));
    if (!vc.target) return;
    Call('t', {dx, dy});
    Paint([dx, dy](QPainter& p) { p.translate(dx, dy); });
}

void VecScale(double sx, double sy) {
    J("VecScale " + Num(sx) + " " + Num(sy));
    if (!vc.target) return;
    Call('s', {sx, sy});
    Paint([sx, sy](QPainter& p) { p.scale(sx, sy); });
}

void VecRotateAbout(double x, double y, double degrees) {
    J("VecRotateAbout " + Num(x) + " " + Num(y) + " " + Num(degrees));
    if (!vc.target) return;
    Call('R', {x, y, degrees});
    Paint([x, y, degrees](QPainter& p) {
        p.translate(x, y);
        p.rotate(degrees);   // positive: clockwise on a y-down output
        p.translate(-x, -y);
    });
}

void VecFont(int font, double size) {
    J("VecFont " + FontFamily(font) + " " + Num(size));
    vc.font = SizedFont(FontOf(font), size);
    Call('f', {double(font), size});
    KeepFont(vc.font);
}

void VecText(const Text& text) {
    if (!Drawing("VecText")) return;
    J("VecText " + Num(vc.point.x()) + " " + Num(vc.point.y()) + " " + text);
    Call('x', {vc.point.x(), vc.point.y()}, text);
    const QFontMetricsF m = Metrics();
    const QString s = Q(text);
    Paint([font = vc.font, source = vc.source, at = vc.point + QPointF(0, m.ascent()), s](QPainter& p) {
        p.setFont(font);
        p.setPen(QPen(source, 0));
        p.drawText(at, s);
    });
    vc.point += QPointF(m.horizontalAdvance(s), 0);
}

// Wraps at width w; only lines whose bottom lies inside the box height are drawn.
void VecTextBox(double x, double y, double w, double h, const Text& text, int align) {
    if (!Drawing("VecTextBox")) return;
    QString s = Q(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    Call('X', {x, y, w, h, double(align)}, text);
    auto kept = std::make_shared<QTextLayout>(s, vc.font, vc.device);   // the lines point into it
    QTextLayout& layout = *kept;
    QTextOption option(align == AL_CENTRE ? Qt::AlignHCenter : align == AL_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double top = 0;
    int drawn = 0;
    std::vector<QTextLine> lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(w);
        line.setPosition(QPointF(0, top));
        top += line.height();
        if (top <= h + 1e-6) {
            lines.push_back(line);
            ++drawn;
        }
    }
    layout.endLayout();
    Paint([kept, lines, source = vc.source, at = QPointF(x, y)](QPainter& p) {
        p.setPen(QPen(source, 0));
        for (const QTextLine& line : lines) line.draw(&p, at);
    });
    J("VecTextBox " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Num(align) + " lines " +
      Num(drawn) + " " + text);
}

double VecTextWidth(const Text& text) { return Metrics().horizontalAdvance(Q(text)); }
double VecTextHeight() { return Metrics().height(); }

}  // namespace pf
