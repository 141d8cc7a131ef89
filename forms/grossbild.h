// Big workshop display form: one window with one canvas that fills it.
#pragma once

namespace forms {

extern int bigDisplayWindow;             // window number, 0 until created
extern int bigDisplayCanvas;             // the only control, always the window's inner size

// Creates the window at (x, y) with the content size width x height, hidden, centred,
// resizable, with close and minimise buttons and no size bounds, and the canvas at (0, 0)
// with 640 x 480. Start-up calls it with 0, 0, 640, 480.
void OpenBigDisplayWindow(int x, int y, int width, int height);

}  // namespace forms
