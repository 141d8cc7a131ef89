// The window registry: the ten windows of the program in creation order with their form,
// design size, bounds, shortcuts, title suffix, open flag and event procedure, and the
// common rules every event procedure applies to size, maximise and close events.
#pragma once

#include <cstdint>

namespace app {

struct Shortcut {
    int keyCombo;                              // pf::Key | pf::WITH_*; 0 = no key (the item never arrives)
    int item;                                  // menu item number the key produces
};

struct WindowEntry {
    const char* name;                          // variable name of the window ("mainWindow")
    int* window;                               // where the form procedure stores the window number
    void (*openForm)(int x, int y, int width, int height);   // creates the window hidden with its controls
    int designWidth;                           // content size the window is created with
    int designHeight;
    bool hasBounds;                            // min 100 x 100, max the design size (not big display, logger)
    int32_t* openFlag;                         // 1 while shown; nullptr for the main and help windows
    const char* titleSuffix;                   // after programName + programVersion + programVersionSuffix
    void (*handleEvents)();                    // the window's one event procedure
    const Shortcut* shortcuts;                 // bound right after the bounds
    int shortcutCount;
};

constexpr int WINDOW_COUNT = 10;
constexpr int WINDOW_MIN_SIZE = 100;           // smallest content width/height of a bounded window

// Registry order: main, settings, test, help, expert, system, learning, big display,
// power comparison, logger.
extern const WindowEntry windowRegistry[WINDOW_COUNT];

// Index in windowRegistry of a window number, -1 when it is none of the ten.
int RegistryIndexOf(int window);

// [SECTION] Common window rules
// Size event: the scroll area takes the window's content size, keeping its position.
void FitScrollAreaToWindow(int window, int scrollArea);
// Maximise event: normal state, content size = the scroll area's inner size, centred.
void RestoreDesignSize(int window, int scrollArea);
// Applies the size, maximise and close rules to the current event of `window`; close sets
// *openFlag to 0 (openFlag may be nullptr). Returns true when the event was one of the three.
bool ApplyCommonWindowRules(int window, int scrollArea, int32_t* openFlag);
// End of an event procedure: a window whose open flag is 0 is hidden.
void HideWindowIfClosed(int window, int32_t openFlag);

}  // namespace app
