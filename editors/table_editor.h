// Keyboard table editor (minimal form until the setup editors are built): the table in edit,
// the edit points and the key operations of the main window's editor items.
#pragma once

#include <cstdint>

namespace editors {

// [SECTION] State
extern int32_t editMode;               // 0 none, 1 injection map, 2 intake-air, 3 ignition, 4 engine-temperature curve
extern int32_t mapEditCol;             // 0..16
extern int32_t mapEditRow;             // 0..8
extern int32_t airTempEditIndex;       // 0..16
extern int32_t ignitionEditIndex;      // 0..16
extern int32_t engineTempEditIndex;    // 0..16
extern int32_t editStep;               // step of the value key being handled
extern int32_t editCursorX, editCursorY;   // edit point in the canvas of the table in edit, px

void ResetEditorState();               // all of the above to 0

// [SECTION] Key operations (read app::currentMenuItem)
void SelectEditTable();                // F5 F6 F7 F8
void EndTableEdit();                   // Esc
void MoveEditPoint();                  // arrows
void IncreaseTableValue();             // plus keys
void DecreaseTableValue();             // minus keys
void ChangeMapBlock();                 // F3 F4
void EnterMapValue();                  // F9
void ClearInactiveCursorTexts();       // blanks the read-outs of every table not in edit
void DrawEditCursor();                 // edit-point mark into the open drawing

}  // namespace editors
