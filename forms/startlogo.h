// Start logo form: a small centred window with a title bar only, visible from its creation
// on, shown while the program starts.
#pragma once

namespace forms {

extern int startLogoWindow;            // window number; 0 while no logo exists
extern int startLogoProgress;          // progress bar, range 0..1000 when created

// Creates the logo window (title "ORVtuning startet...") at content size width x height,
// centred and visible, with its four texts and the progress bar.
void OpenStartLogoWindow(int x, int y, int width, int height);

}  // namespace forms
