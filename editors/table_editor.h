// Keyboard table editor: the table in edit, the edit points and the key operations of the
// main window's editor items. Every change is made in the program's setup at once and, while
// sending is allowed (identified, no firmware update, port open), sent as one point command.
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

// Main-window items of the twelve edit keys (bound by F5-F8, unbound by Esc).
enum EditKeyItem {
    ITEM_LEFT = 5, ITEM_RIGHT = 6, ITEM_UP = 7, ITEM_DOWN = 8,
    ITEM_PLUS = 9, ITEM_MINUS = 10, ITEM_OEM_PLUS = 11, ITEM_OEM_MINUS = 12,
    ITEM_SHIFT_PLUS = 30, ITEM_SHIFT_MINUS = 31, ITEM_SHIFT_OEM_PLUS = 32, ITEM_SHIFT_OEM_MINUS = 33
};

// Upper bound of map values set by F3 and F9, µs (the + key stops below mapValueLimitUs).
constexpr int32_t MAP_VALUE_MAX_US = 65000;

// [SECTION] Key operations (read app::currentMenuItem)
void SelectEditTable();                // F5 F6 F7 F8
void EndTableEdit();                   // Esc
void MoveEditPoint();                  // arrows
void IncreaseTableValue();             // plus keys
void DecreaseTableValue();             // minus keys
void ChangeMapBlock();                 // F3 F4
void EnterMapValue();                  // F9
void ClearInactiveCursorTexts();       // blanks the read-outs of every table not in edit
void DrawEditCursor();                 // red 2-px ring at editCursorX/Y into the open drawing

}  // namespace editors
