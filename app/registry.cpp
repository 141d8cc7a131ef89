/*
 * Describes the ten windows in one constant table and supplies the size, maximise and close
 * behaviour they share. Start-up can create the windows by walking the table, and a window number
 * leads back to its row through RegistryIndexOf. Closing takes two steps: ApplyCommonWindowRules
 * clears the open flag, and HideWindowIfClosed hides the window at the end of the handler.
 */
#include "app/registry.h"

#include "app/big_display.h"
#include "app/globals.h"
#include "app/help.h"
#include "app/main_window.h"
#include "app/system_window.h"
#include "editors/settings_window.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/expertdialog.h"
#include "forms/grossbild.h"
#include "forms/hilfedialog.h"
#include "forms/leistungsvergleich.h"
#include "forms/lernen.h"
#include "forms/logger.h"
#include "forms/systemdialog.h"
#include "logger/logger_window.h"
#include "platform/pf.h"
#include "power/power.h"
#include "tools/expert_window.h"
#include "tools/learn_window.h"
#include "tools/test_window.h"

namespace app {

namespace {
using namespace pf;

const Shortcut mainKeys[] = {
    {KEY_ESCAPE, MENU_EDIT_END},      {KEY_F5, MENU_EDIT_MAP},
    {KEY_F6, MENU_EDIT_AIR_TEMP},     {KEY_F8, MENU_EDIT_IGNITION},
    {KEY_F7, MENU_EDIT_ENGINE_TEMP},  {KEY_F1, MENU_HELP},
    {KEY_RETURN, MENU_MAIN_RETURN},   {KEY_NONE, MENU_MAIN_CONFIRM},
    {KEY_E | WITH_CONTROL | WITH_ALT, MENU_EXPERT_MODE},
    {KEY_F9, MENU_MAP_ENTER_VALUE},   {KEY_F10, MENU_QUIT},
    {KEY_F1 | WITH_SHIFT, MENU_RESET_POSITIONS},
    {KEY_F3, MENU_MAP_BLOCK_UP},      {KEY_F4, MENU_MAP_BLOCK_DOWN},
};
// Return validates the window's fields (item 1); item 2 has no key and never arrives.
const Shortcut dialogKeys[] = {{KEY_RETURN, 1}, {KEY_NONE, 2}};
const Shortcut testKeys[] = {{KEY_RETURN, 1}, {KEY_NONE, 2}, {KEY_ESCAPE, 3}};
// F11 and F12 are bound in this table and not in mainKeys.
const Shortcut powerKeys[] = {{KEY_RETURN, 1}, {KEY_NONE, 2}, {KEY_F11, power::MENU_POWER_START}, {KEY_F12, power::MENU_POWER_STOP}};

// N is deduced from the array itself, so the count follows when a shortcut is added; mainKeys
// gives 14. A plain pointer would not compile.
template <int N>
constexpr int CountOf(const Shortcut (&)[N]) { return N; }
}  // namespace

// Rows hold the addresses of the window numbers and open flags, not their values, because the
// numbers are stored only when openForm runs. The row order is also the index RegistryIndexOf
// returns. The largest width, 950, and the largest height, 780, come from different rows: expert
// and main.
const WindowEntry windowRegistry[WINDOW_COUNT] = {
    {"mainWindow", &forms::mainWindow, forms::OpenMainWindow, 830, 780, true, nullptr,
     " - Zünd- & Einspritzsteuerung", HandleMainWindowEvents, mainKeys, CountOf(mainKeys)},
    {"settingsWindow", &forms::settingsWindow, forms::OpenSettingsWindow, 750, 720, true, &isSettingsWindowOpen,
     " - Einstellungen", editors::HandleSettingsWindowEvents, dialogKeys, CountOf(dialogKeys)},
    {"testWindow", &forms::testWindow, forms::OpenTestWindow, 900, 575, true, &isTestWindowOpen, " - Test",
     tools::HandleTestWindowEvents, testKeys, CountOf(testKeys)},
    {"helpWindow", &forms::helpWindow, forms::OpenHelpWindow, 640, 680, true, nullptr, " - Hilfe",
     HandleHelpWindowEvents, nullptr, 0},
    {"expertWindow", &forms::expertWindow, forms::OpenExpertWindow, 950, 535, true, &isExpertWindowOpen,
     " - Expertfenster... FINGER WEG!", tools::HandleExpertWindowEvents, dialogKeys, CountOf(dialogKeys)},
    {"systemWindow", &forms::systemWindow, forms::OpenSystemWindow, 600, 520, true, &isSystemWindowOpen,
     " - Systemeinstellungen", HandleSystemWindowEvents, dialogKeys, CountOf(dialogKeys)},
    {"learnWindow", &forms::learnWindow, forms::OpenLearningWindow, 505, 305, true, &isLearnWindowOpen,
     " - Lern-Modus", tools::HandleLearnWindowEvents, dialogKeys, CountOf(dialogKeys)},
    {"bigDisplayWindow", &forms::bigDisplayWindow, forms::OpenBigDisplayWindow, 640, 480, false, &isBigDisplayOpen,
     " - Grossbild", HandleBigDisplayWindowEvents, nullptr, 0},
    {"powerComparisonWindow", &forms::powerComparisonWindow, forms::OpenPowerComparisonWindow, 905, 760, true,
     &isPowerComparisonWindowOpen, " - Leistungsvergleich", power::HandlePowerComparisonWindowEvents, powerKeys,
     CountOf(powerKeys)},
    {"loggerWindow", &forms::loggerWindow, forms::OpenLoggerWindow, 920, 605, false, &isLoggerWindowOpen, " - Logger",
     logger::HandleLoggerWindowEvents, dialogKeys, CountOf(dialogKeys)},
};

int RegistryIndexOf(int window) {
    // 0 means no window. Without this test it would match the first row whose window number is
    // still 0.
    if (window == 0) return -1;
    for (int i = 0; i < WINDOW_COUNT; ++i)
        if (*windowRegistry[i].window == window) return i;
    return -1;
}

// Only the outer size of the scroll area follows the window. Its inner size is left alone, and
// RestoreDesignSize relies on that to get the design size back.
void FitScrollAreaToWindow(int window, int scrollArea) {
    pf::SetControlGeometry(scrollArea, pf::KEEP, pf::KEEP, pf::WindowWidth(window), pf::WindowHeight(window));
}

void RestoreDesignSize(int window, int scrollArea) {
    // The maximised state is left first so that the new size applies to a normal window. Centring
    // comes last because it depends on that size.
    pf::SetWindowState(window, pf::WS_NORMAL);
    pf::SetWindowGeometry(window, pf::KEEP, pf::KEEP, pf::InnerWidth(scrollArea), pf::InnerHeight(scrollArea));
    pf::CentreWindow(window);
}

bool ApplyCommonWindowRules(int window, int scrollArea, int32_t* openFlag) {
    switch (currentEvent) {
        case pf::EV_SIZE:
            FitScrollAreaToWindow(window, scrollArea);
            return true;
        case pf::EV_MAXIMISE:
            RestoreDesignSize(window, scrollArea);
            return true;
        case pf::EV_CLOSE:
            // The window stays visible for now, so the calling handler can still finish its work
            // before HideWindowIfClosed. A nullptr flag skips the clearing, but the event still
            // counts as handled.
            if (openFlag) *openFlag = 0;
            return true;
        default:
            return false;
    }
}

// The flag is passed by value, so the caller must hand it over after ApplyCommonWindowRules has
// run; a copy taken earlier would still be 1 and leave the window on screen.
void HideWindowIfClosed(int window, int32_t openFlag) {
    if (openFlag == 0) pf::HideWindow(window);
}

}  // namespace app
