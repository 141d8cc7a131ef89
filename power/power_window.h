// Event procedure of the power comparison window and its steps. The recording itself runs on
// the COM timer (the live poll samples, the loop's countdown ends the run and redraws).
#pragma once

#include "power/power.h"

namespace power {

// HandlePowerComparisonWindowEvents (size, maximise and close; Return or any focus loss
// validates the ten parameters; display and evaluation options; F11/F12 and the start/stop
// buttons; the description, the load, save and print buttons and the graph cursor; hides the
// window when it was closed), StartPowerRecording, StopPowerRecording and RefreshPowerGraphs
// are declared in power/power.h, since the loop and the file reader call them too. The
// other steps:
void ValidatePowerRunSettings();             // ten fields read, clamped, stored, written back; refresh
void TogglePowerDisplayOption(int control);  // EWG and DIN exclude each other; refresh
void CleanRunDescription();                  // first 200 characters without LF, CR and commas; "..." when empty
void MovePowerGraphCursor();                 // mouse wheel steps or a left click on the graph canvas

}  // namespace power
