// Big workshop display: full redraw of the static layer and the cheap live layer.
// All drawing is vector drawing in design units of a 640 x 480 space scaled uniformly by
// bigDisplayScale; angles run clockwise from the positive x axis (y grows downwards).
#pragma once

#include <cstdint>

namespace app {

// [SECTION] State
extern float   bigDisplayScale;          // canvas height / 480, set by every full redraw
extern int32_t dialCentreX;              // dial centre, design units (170)
extern int32_t dialCentreY;              // (170)
extern int32_t isBigDisplayFreshlyDrawn; // 1 until the first live update after a full redraw
extern int32_t peakRpm;                  // peak hold [rpm] since start or the last right click
extern float   needleTipX;               // tip of the needle drawn last, design units
extern float   needleTipY;
extern float   peakMarkX;                // centre of the peak mark drawn last, design units
extern float   peakMarkY;

// [SECTION] Procedures
void HandleBigDisplayWindowEvents();     // the window's event procedure (current event fields)
void DrawBigDisplayStatic();             // full redraw incl. the 4:3 size rule; ends with UpdateBigDisplay
void UpdateBigDisplay();                 // live layer; does nothing unless isBigDisplayOpen is 1

// [SECTION] Geometry helpers (design units)
// Dial angle of a speed for the needle, the peak mark and the limiter marks:
// 270 / (1.1 x T) x rpm degrees, limited to 0..270.
double RpmToDialAngle(double rpm, int32_t tachoMaxRpm);

}  // namespace app
