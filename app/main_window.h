// Event procedure of the main window: buttons, shortcuts, map-wheel zoom, size and close.
#pragma once

namespace app {

// Menu items of the main window's shortcuts (bound at start-up).
enum MainWindowItem {
    MENU_EDIT_END = 1,          // Esc
    MENU_EDIT_MAP = 2,          // F5
    MENU_EDIT_AIR_TEMP = 3,     // F6
    MENU_EDIT_IGNITION = 4,     // F8
    MENU_EDIT_ENGINE_TEMP = 41, // F7
    MENU_MAP_BLOCK_UP = 43,     // F3
    MENU_MAP_BLOCK_DOWN = 44,   // F4
    MENU_MAP_ENTER_VALUE = 49,  // F9
    MENU_HELP = 20,             // F1
    MENU_MAIN_RETURN = 21,      // Return
    MENU_MAIN_CONFIRM = 22,     // bound to key code 0
    MENU_EXPERT_MODE = 50,      // Control+Option+E
    MENU_QUIT = 60,             // F10
    MENU_RESET_POSITIONS = 100  // Shift+F1
};

void HandleMainWindowEvents();      // the main window's one event procedure
void HandleMainWindowButtons();     // control events of the main window (part of the above)
void ConfirmSetupDescription();     // items 21/22: description padded/cut to 100 characters
void ZoomMapByWheel(int wheelDelta);   // only while "kapp" is ticked: +-200 within 200..mapValueLimitUs
void ResetMainAndSystemWindowPositions();   // Shift+F1

}  // namespace app
