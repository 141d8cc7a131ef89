// Vector drawing with QPainter (antialiased) on a canvas picture or on the printer page.
// Every call is also written to the test journal of its target when the journal is on.
#include <cmath>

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
    QPainter* painter = nullptr;     // the canvas's own painter or the print job's
    bool ownPainter = false;         // canvas: ended with the drawing
    QTransform base;                 // unit transform (points on the page)
    double width = 0, height = 0;    // output size in the chosen unit
    QPainterPath path;               // path under construction
    QPointF point;                   // current point
    QBrush source{QColor(0, 0, 0)};  // colour or gradient
    QFont font;                      // current text font (size in target units)
};
VectorContext vc;
QPainter canvasPainter;

bool Drawing(const char* what) {
    if (vc.painter) return true;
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
    vc.painter->setPen(pen);
    vc.painter->setBrush(Qt::NoBrush);
    vc.painter->drawPath(vc.path);
}

// Font whose pixel size on the target device is `size` units before the transform.
QFont SizedFont(const QFont& family, double size) {
    QFont f(family);
    const int dpi = vc.painter ? vc.painter->device()->logicalDpiY() : 96;
    f.setPointSizeF(qMax(size, 0.01) * 72.0 / dpi);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFontMetricsF Metrics() { return QFontMetricsF(vc.font, vc.painter ? vc.painter->device() : nullptr); }

}  // namespace
}  // namespace pf::gui

namespace pf {

using namespace pf::gui;

bool BeginVectorDrawing(int target, int unit) {
    if (vc.painter) EndVectorDrawing();
    vc = VectorContext();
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
    } else {
        QImage* image = CanvasImage(target);
        if (!image) return false;
        canvasPainter.begin(image);
        vc.painter = &canvasPainter;
        vc.ownPainter = true;
        vc.width = image->width();
        vc.height = image->height();
    }
    vc.target = target;
    vc.painter->setRenderHint(QPainter::Antialiasing, true);
    vc.painter->setRenderHint(QPainter::TextAntialiasing, true);
    vc.font = SizedFont(ControlFontDefault(), 12);
    J("BeginVectorDrawing " + Num(unit));
    return true;
}

void EndVectorDrawing() {
    if (!vc.painter) return;
    J("EndVectorDrawing");
    if (vc.ownPainter) {
        vc.painter->end();
        CanvasChanged(vc.target);
    } else {
        vc.painter->restore();
    }
    vc = VectorContext();
}

double VecWidth() { return vc.width; }
double VecHeight() { return vc.height; }

void VecAntialias(bool on) {
    J(Text("VecAntialias ") + (on ? "1" : "0"));
    if (vc.painter) vc.painter->setRenderHint(QPainter::Antialiasing, on);
}

void VecColour(Colour rgba) {
    J("VecColour " + Hex(rgba));
    vc.source = QBrush(QCol(rgba));
}

void VecLinearGradient(double x1, double y1, double x2, double y2, Colour from, Colour to) {
    J("VecLinearGradient " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2) + " " + Hex(from) + " " + Hex(to));
    QLinearGradient g(x1, y1, x2, y2);
    g.setColorAt(0, QCol(from));
    g.setColorAt(1, QCol(to));
    g.setSpread(QGradient::PadSpread);
    vc.source = QBrush(g);
}

void VecFillAll() {
    if (!Drawing("VecFillAll")) return;
    J("VecFillAll");
    vc.painter->save();
    vc.painter->resetTransform();
    const QRect all = vc.painter->device() ? QRect(0, 0, vc.painter->device()->width(), vc.painter->device()->height())
                                           : QRect();
    vc.painter->fillRect(all, vc.source);
    vc.painter->restore();
}

void VecMoveTo(double x, double y) {
    J("VecMoveTo " + Num(x) + " " + Num(y));
    vc.path.moveTo(x, y);
    vc.point = QPointF(x, y);
}

void VecLineTo(double x, double y) {
    J("VecLineTo " + Num(x) + " " + Num(y));
    vc.path.lineTo(x, y);
    vc.point = QPointF(x, y);
}

void VecArc(double cx, double cy, double r, double startDeg, double endDeg, int flags) {
    J("VecArc " + Num(cx) + " " + Num(cy) + " " + Num(r) + " " + Num(startDeg) + " " + Num(endDeg) + " " + Num(flags));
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
    vc.path.addEllipse(QPointF(cx, cy), r, r);
}

void VecRect(double x, double y, double w, double h) {
    J("VecRect " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h));
    vc.path.addRect(QRectF(x, y, w, h));
}

void VecClosePath() {
    J("VecClosePath");
    vc.path.closeSubpath();
}

void VecStroke(double width, int flags) {
    if (!Drawing("VecStroke")) return;
    J("VecStroke " + Num(width) + " " + Num(flags));
    StrokeWith(MakePen(width, flags));
    Consume(flags);
}

// Qt counts dash lengths in pen widths; offset d starts d units into the first dash.
void VecStrokeDashed(double width, double dash, double gap, double offset, int flags) {
    if (!Drawing("VecStrokeDashed")) return;
    J("VecStrokeDashed " + Num(width) + " " + Num(dash) + " " + Num(gap) + " " + Num(offset) + " " + Num(flags));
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
    QPen pen = MakePen(width, flags & ~(PF_ROUND_END | PF_SQUARE_END));   // square dots one unit long
    const double w = width > 0 ? width : 1.0;
    if (spacing > 1) pen.setDashPattern({1.0 / w, (spacing - 1.0) / w});
    StrokeWith(pen);
    Consume(flags);
}

void VecFill(int flags) {
    if (!Drawing("VecFill")) return;
    J("VecFill " + Num(flags));
    vc.painter->fillPath(vc.path, vc.source);
    Consume(flags);
}

void VecResetTransform() {
    J("VecResetTransform");
    if (vc.painter) vc.painter->setTransform(vc.base);
}

void VecTranslate(double dx, double dy) {
    J("VecTranslate " + Num(dx) + " " + Num(dy));
    if (vc.painter) vc.painter->translate(dx, dy);
}

void VecScale(double sx, double sy) {
    J("VecScale " + Num(sx) + " " + Num(sy));
    if (vc.painter) vc.painter->scale(sx, sy);
}

void VecRotateAbout(double x, double y, double degrees) {
    J("VecRotateAbout " + Num(x) + " " + Num(y) + " " + Num(degrees));
    if (!vc.painter) return;
    vc.painter->translate(x, y);
    vc.painter->rotate(degrees);   // positive: clockwise on a y-down output
    vc.painter->translate(-x, -y);
}

void VecFont(int font, double size) {
    J("VecFont " + FontFamily(font) + " " + Num(size));
    vc.font = SizedFont(FontOf(font), size);
}

void VecText(const Text& text) {
    if (!Drawing("VecText")) return;
    J("VecText " + Num(vc.point.x()) + " " + Num(vc.point.y()) + " " + text);
    const QFontMetricsF m = Metrics();
    const QString s = Q(text);
    vc.painter->setFont(vc.font);
    vc.painter->setPen(QPen(vc.source, 0));
    vc.painter->drawText(vc.point + QPointF(0, m.ascent()), s);
    vc.point += QPointF(m.horizontalAdvance(s), 0);
}

// Wraps at width w; only lines whose bottom lies inside the box height are drawn.
void VecTextBox(double x, double y, double w, double h, const Text& text, int align) {
    if (!Drawing("VecTextBox")) return;
    QString s = Q(text);
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(s, vc.font, vc.painter->device());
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
    vc.painter->setPen(QPen(vc.source, 0));
    for (QTextLine& line : lines) line.draw(vc.painter, QPointF(x, y));
    J("VecTextBox " + Num(x) + " " + Num(y) + " " + Num(w) + " " + Num(h) + " " + Num(align) + " lines " +
      Num(drawn) + " " + text);
}

double VecTextWidth(const Text& text) { return Metrics().horizontalAdvance(Q(text)); }
double VecTextHeight() { return Metrics().height(); }

}  // namespace pf
