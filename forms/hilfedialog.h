// Help window form: two label columns (keys, explanations) in one scroll area.
#pragma once

namespace forms {

extern int helpWindow;             // window number
extern int helpScrollArea;         // inner area 640 x 680, scroll step 1, no border
extern int helpKeysText;           // key column, 10,10 140 x 660
extern int helpExplanationsText;   // explanation column, 160,10 470 x 660

// Creates the help window hidden with its controls (start-up: 0, 0, 640, 680).
void OpenHelpWindow(int x, int y, int width, int height);

}  // namespace forms
