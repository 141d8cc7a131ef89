// Pixel drawing on canvases: the platform's own integer rasteriser on the canvas picture,
// so every pixel is exact (no antialiasing); only text goes through the toolkit's painter.
#pragma once

#include "platform/pf_types.h"

namespace pf {

int    CanvasTarget(int canvas);             // drawing target of a canvas (0 when it is none)
bool   BeginPixelDrawing(int target);        // fresh context: filled mode, origin 0,0, colour black, default font, opaque text
void   EndPixelDrawing();                    // schedules the canvas repaint; a drawing that repeats the last one over
                                             // an unchanged picture (text only after a whole-picture box) changes nothing
int    TargetWidth();
int    TargetHeight();
void   SetPixelOrigin(int x, int y);
void   SetOutlineMode(bool outlined);        // boxes and circles as outlines; stays on until the drawing ends
void   SetPenColour(Colour colour);
Colour PenColour();
void   FillRect(int x, int y, int w, int h, Colour colour);            // w x h pixels (outline mode: 1-px border)
void   DrawLine(int x1, int y1, int x2, int y2, Colour colour);        // both end points drawn
void   DrawLine(int x1, int y1, int x2, int y2);                       // current pen colour
void   DrawLineExtent(int x, int y, int w, int h, Colour colour);      // from (x,y) covering |w| columns and |h| rows
void   DrawCircle(int cx, int cy, int r, Colour colour);               // filled: all (px,py) with dx²+dy² <= r²; outline: ring
void   SetPixelFont(int font);
void   SetTextOpaque(bool opaque);                                     // default true: text box painted in the background colour
int    DrawTextAt(int x, int y, const Text& text, Colour fg, Colour bg);   // top-left at (x,y); returns x after the text
int    PixelTextWidth(const Text& text);
int    PixelTextHeight();
Colour ReadPixel(int x, int y);                                        // relative to the origin; outside -> 0

}  // namespace pf
