// Power comparison window form (minimal form until the power measurement is built): the
// window with its scroll area, the run progress bar, the remaining-time canvas and the graph.
#pragma once

namespace forms {

extern int powerComparisonWindow;      // window number
extern int powerComparisonScrollArea;  // inner size 905 x 760
extern int powerRunProgress;           // elapsed time of the recording run, ms
extern int powerRunRemainingCanvas;    // 110 x 60: remaining whole seconds
extern int powerGraphCanvas;           // power and torque graph

void OpenPowerComparisonWindow(int x, int y, int width, int height);

}  // namespace forms
