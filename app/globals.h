// Shell globals shared by every subsystem: program identity, the canvas colour and control
// font, the current event fields written by the loop, the quit state, and the open flags of
// the ten windows. The window table itself is in app/registry.h; window and control numbers
// are forms:: variables of each form.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace app {

// [SECTION] Program identity
extern const pf::Text programName;          // "ORVstudio": titles, box titles, settings file name
extern const pf::Text programVersion;       // "1.D": titles, first line of the settings file
extern pf::Text programVersionSuffix;       // "" : placed after the version in window titles
extern pf::Text programDirectory;           // folder of the program's own files, ends in "/"

// [SECTION] Look
extern pf::Colour canvasBackgroundColour;   // every canvas is cleared with it; set once at start
extern int gadgetFont;                      // font of all controls and of the map/curve texts

// [SECTION] Start logo
extern int32_t startLogoMs;                 // how long the start logo stays, ms (1000, or the sound's length <= 2000)

// [SECTION] Current event (written by the loop at the start of every pass)
extern int32_t currentEvent;                // pf::EventCode of the event being handled
extern int32_t currentMenuItem;             // menu/shortcut item; timer number for timer events
extern int32_t currentEventType;            // control sub-type (0 left click, 512 focus lost, ...); -1 for non-control events
extern int32_t currentEventWindow;          // window number of the event (0: no window)
extern int32_t currentTimerId;              // timer number of the last timer event (1 or 10)

// [SECTION] Quit
extern int32_t quitState;                   // 0 running, 1 quit requested, 2 quit confirmed

// [SECTION] Open flags of the windows (1 while shown, 0 at start; the main and help windows have none)
extern int32_t isSettingsWindowOpen;
extern int32_t isTestWindowOpen;
extern int32_t isExpertWindowOpen;
extern int32_t isSystemWindowOpen;
extern int32_t isLearnWindowOpen;
extern int32_t isBigDisplayOpen;
extern int32_t isPowerComparisonWindowOpen;
extern int32_t isLoggerWindowOpen;

// Timer numbers of the main window's two timers.
constexpr int COM_TIMER_ID = 1;             // armed before every wait with comTimerMs
constexpr int LOGGER_TIMER_ID = 10;         // armed by the data logger with loggerTimerMs

}  // namespace app
