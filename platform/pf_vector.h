// Vector drawing (antialiased unless a drawing turns it off) on a canvas in pixels or on the
// printer page in points.
// Angles are degrees clockwise from the positive x axis on a y-down output; arcs always run
// clockwise from the start to the end angle.
#pragma once

#include "platform/pf_types.h"

namespace pf {

enum Unit { UNIT_PIXEL = 0, UNIT_POINT = 1 };
enum PathFlag {
    PF_ROUND_END = 1, PF_SQUARE_END = 2, PF_ROUND_CORNER = 4, PF_BEVEL_CORNER = 8,
    PF_PRESERVE = 16, PF_JOINED = 32
};   // default: flat ends, mitred corners, path emptied by stroke/fill
enum Align { AL_LEFT = 0, AL_CENTRE = 1, AL_RIGHT = 2 };

bool   BeginVectorDrawing(int target, int unit);   // target: CanvasTarget(c) or PrinterTarget(); transform reset
void   EndVectorDrawing();                         // canvas: a drawing that repeats the last one over an unchanged
                                                   // picture, after an opaque VecFillAll, changes nothing
double VecWidth();                                 // output size in the chosen unit
double VecHeight();
void   VecAntialias(bool on);                      // strokes and fills; on again at every BeginVectorDrawing
void   VecColour(Colour rgba);
void   VecLinearGradient(double x1, double y1, double x2, double y2, Colour from, Colour to);
void   VecFillAll();                               // whole output, ignoring the transform
void   VecMoveTo(double x, double y);
void   VecLineTo(double x, double y);
// Clockwise from startDeg to endDeg (an end below the start runs over 360 less the difference;
// a zero span draws no arc; a non-zero multiple of 360 is a full turn). PF_JOINED: a line from
// the current point to the arc start, else the arc starts a new sub-path.
void   VecArc(double cx, double cy, double r, double startDeg, double endDeg, int flags);
void   VecCircle(double cx, double cy, double r);
void   VecRect(double x, double y, double w, double h);
void   VecClosePath();
void   VecStroke(double width, int flags);
void   VecStrokeDashed(double width, double dash, double gap, double offset, int flags);  // offset: units into the first dash
void   VecStrokeDotted(double width, double spacing, int flags);   // dots of length 1 every `spacing` units
void   VecFill(int flags);
void   VecResetTransform();
void   VecTranslate(double dx, double dy);
void   VecScale(double sx, double sy);
void   VecRotateAbout(double x, double y, double degrees);          // positive = clockwise on screen; -90 reads upwards
void   VecFont(int font, double size);                              // family of `font`, size in target units
void   VecText(const Text& text);                                   // top-left at the current point; moves it to the text's end
void   VecTextBox(double x, double y, double w, double h, const Text& text, int align);  // wraps; lines beyond h not drawn
double VecTextWidth(const Text& text);
double VecTextHeight();

}  // namespace pf
