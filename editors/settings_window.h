// Settings window procedures: the setup display, the window's event procedure with the field
// validation and the option clicks. Nothing here is sent to the controller; the values leave
// with the next whole-setup transfer or setup file.
#pragma once

namespace editors {

// Writes every setup field into its control with its display scaling, the three balance texts
// and the main window's limiter speed, and selects the options and the check box.
void ShowSetupInSettingsWindow();
// Event procedure of the settings window (reads the current event fields of the loop).
void HandleSettingsWindowEvents();
// All 42 entry fields in table order: read, scale, clamp, store, write the kept value back; then
// the output limits are put in order and the mirrors in the main and test windows follow.
void ValidateSetupFields();
// A plain click on an option button of the window stores that option's value.
void ApplySetupOptionButtons();

}  // namespace editors
