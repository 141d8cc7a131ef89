/*
 * Holds the shell's shared state with its starting values: no event, no quit request, no window
 * open. Other modules read and write these variables directly, so a change made in one handler is
 * seen by the next.
 */
#include "app/globals.h"

namespace app {

const pf::Text programName = "ORVstudio";
const pf::Text programVersion = "1.D";
pf::Text programVersionSuffix;
pf::Text programDirectory;

pf::Colour canvasBackgroundColour = pf::Rgb(128, 128, 128);
int gadgetFont = 0;

int32_t startLogoMs = 1000;

int32_t currentEvent = 0;
int32_t currentMenuItem = 0;
int32_t currentEventType = -1;
int32_t currentEventWindow = 0;
int32_t currentTimerId = 0;

int32_t quitState = 0;

int32_t isSettingsWindowOpen = 0;
int32_t isTestWindowOpen = 0;
int32_t isExpertWindowOpen = 0;
int32_t isSystemWindowOpen = 0;
int32_t isLearnWindowOpen = 0;
int32_t isBigDisplayOpen = 0;
int32_t isPowerComparisonWindowOpen = 0;
int32_t isLoggerWindowOpen = 0;

}  // namespace app
