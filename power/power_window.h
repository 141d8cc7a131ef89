// Event procedure of the power comparison window and its steps. The recording itself runs on
// the COM timer (the live poll samples, the loop's countdown ends the run and redraws).
#pragma once

namespace power {

// Size, maximise and close; Return or any focus loss validates the ten parameters; display
// and evaluation options; F11/F12 and the start/stop buttons; the description, the load,
// save and print buttons and the graph cursor; hides the window when it was closed.
void HandlePowerComparisonWindowEvents();

// The refresh sequence of every change to the run: rpm-time graph, evaluation, power graph
// (each graph draws only while its view option is selected).
void RefreshPowerGraphs();

void ValidatePowerRunSettings();             // ten fields read, clamped, stored, written back; refresh
void TogglePowerDisplayOption(int control);  // EWG and DIN exclude each other; refresh
void StartPowerRecording();                  // zeroed samples, count 0, recording from now (restarts a running run)
void StopPowerRecording();                   // recording off, progress 0, remaining-time canvas cleared, refresh
void CleanRunDescription();                  // first 200 characters without LF, CR and commas; "..." when empty
void MovePowerGraphCursor();                 // mouse wheel steps or a left click on the graph canvas

}  // namespace power
