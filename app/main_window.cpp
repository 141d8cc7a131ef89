// Main window event procedure. Map and curve editing keys go to the keyboard table editor,
// the expert item to the expert prompt; everything else is handled here.
#include "app/main_window.h"

#include "app/big_display.h"
#include "app/globals.h"
#include "app/registry.h"
#include "app/settings.h"
#include "app/system_window.h"
#include "editors/settings_window.h"
#include "editors/table_editor.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/grossbild.h"
#include "forms/hilfedialog.h"
#include "forms/leistungsvergleich.h"
#include "forms/lernen.h"
#include "forms/logger.h"
#include "forms/systemdialog.h"
#include "link/setup_file.h"
#include "link/setup_transfer.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "tools/expert_window.h"
#include "tools/learn_window.h"
#include "tools/test_window.h"

namespace app {

namespace {

constexpr int kDescriptionChars = 100;

// First press shows the window, sets its flag and fills it; later presses only raise it.
void OpenOrActivate(int window, int32_t* openFlag, void (*fill)()) {
    // The open flag decides, not the real visibility, so a handler that hides a window must also
    // clear its flag. Otherwise the next press would only activate a hidden window.
    if (*openFlag == 0) {
        pf::ShowWindow(window);
        pf::ActivateWindow(window);
        *openFlag = 1;
        // The flag is already 1 here, so a fill function that checks it sees the window as open.
        // The logger and power comparison windows pass nullptr and are shown without filling.
        if (fill != nullptr) fill();
    } else {
        pf::ActivateWindow(window);
    }
}

// Joins two refreshes in one function because OpenOrActivate takes a single fill pointer.
void FillSystemWindow() {
    RefreshSystemWindowInfo();
    UpdateBigDisplay();
}

void HandleMainWindowMenu() {
    switch (currentMenuItem) {
        case MENU_HELP:
            // Without an open flag there is no first-press case, so both calls run on each F1,
            // whether the window is hidden or already shown.
            pf::ActivateWindow(forms::helpWindow);
            pf::ShowWindow(forms::helpWindow);
            break;
        case MENU_MAIN_RETURN:
        case MENU_MAIN_CONFIRM:
            ConfirmSetupDescription();
            break;
        case MENU_QUIT:
            quitState = 1;   // the link supervision asks on its next tick
            break;
        case MENU_RESET_POSITIONS:
            ResetMainAndSystemWindowPositions();
            break;
        case MENU_EXPERT_MODE:
            tools::ExpertModePrompt();
            break;
        case MENU_EDIT_END:
            editors::EndTableEdit();
            break;
        case MENU_EDIT_MAP:
        case MENU_EDIT_AIR_TEMP:
        case MENU_EDIT_IGNITION:
        case MENU_EDIT_ENGINE_TEMP:
            // The four items share one call without an argument, so telling them apart is left to
            // the called function.
            editors::SelectEditTable();
            break;
        case MENU_MAP_BLOCK_UP:
        case MENU_MAP_BLOCK_DOWN:
            editors::ChangeMapBlock();
            break;
        case MENU_MAP_ENTER_VALUE:
            editors::EnterMapValue();
            break;
        case 5: case 6: case 7: case 8:        // arrows
            editors::MoveEditPoint();
            break;
        case 9: case 11: case 30: case 32:     // plus keys, with Shift the step of 10
            editors::IncreaseTableValue();
            break;
        case 10: case 12: case 31: case 33:    // minus keys
            editors::DecreaseTableValue();
            break;
        default:
            break;
    }
}

}  // namespace

void ConfirmSetupDescription() {
    // Exactly 100 characters: the setup file stores the description in a fixed-width line.
    orvlink::setupDescription = pf::TextPadRight(pf::ControlText(forms::setupDescriptionField), kDescriptionChars);
    // The field gets the fixed-width text back, so it shows what was stored. A 12-character entry
    // comes back with 88 padding characters, and a longer one than 100 loses its end.
    pf::SetControlText(forms::setupDescriptionField, orvlink::setupDescription);
}

// Only the sign of wheelDelta counts: one event moves the limit by one step however far the wheel
// turned, and 0 changes nothing. The limit is clamped after each step. With step and minimum both
// 200, a limit of 300 turned down becomes 100 and is raised to 200. Nothing is drawn here.
void ZoomMapByWheel(int wheelDelta) {
    if (pf::ControlState(forms::mapZoomCheck) != 1) return;
    if (wheelDelta > 0) {
        mapZoomLimitUs += kMapZoomStepUs;
        if (mapZoomLimitUs > mapValueLimitUs) mapZoomLimitUs = mapValueLimitUs;
    } else if (wheelDelta < 0) {
        mapZoomLimitUs -= kMapZoomStepUs;
        if (mapZoomLimitUs < kMapZoomLimitMinUs) mapZoomLimitUs = kMapZoomLimitMinUs;
    }
}

// The system window goes back to the normal state before it is centred, so the centring works on
// its normal size. Its open flag is only read here, never changed.
void ResetMainAndSystemWindowPositions() {
    pf::SetWindowState(forms::systemWindow, pf::WS_NORMAL);
    pf::CentreWindow(forms::systemWindow);
    // The steps above run even while the system window is closed, so its visibility is set again
    // from the flag at the end. The main window has no flag and is shown in any case.
    if (isSystemWindowOpen == 1)
        pf::ShowWindow(forms::systemWindow);
    else
        pf::HideWindow(forms::systemWindow);
    pf::CentreWindow(forms::mainWindow);
    pf::ShowWindow(forms::mainWindow);
}

void HandleMainWindowButtons() {
    const int control = pf::EventControl();
    // The map canvas comes before the left-click test because wheel events would be dropped there.
    // Its other events end here too, without effect.
    if (control == forms::mapCanvas) {
        if (currentEventType == pf::SUB_WHEEL) ZoomMapByWheel(pf::EventWheelDelta());
        return;
    }
    if (currentEventType != pf::SUB_LEFT_CLICK) return;
    if (control == forms::learnButton) {
        OpenOrActivate(forms::learnWindow, &isLearnWindowOpen, tools::ShowLearningParameters);
    } else if (control == forms::loadSetupButton) {
        orvlink::LoadSetupFile();
        // Runs after the load whatever its outcome, which is not checked here; the same holds for
        // reading from the device below. Saving, sending and storing in the EEPROM need no such
        // step.
        editors::ClearInactiveCursorTexts();
    } else if (control == forms::saveSetupButton) {
        orvlink::SaveSetupFile();
    } else if (control == forms::sendSetupButton) {
        orvlink::WriteSetupToDevice();
    } else if (control == forms::readSetupButton) {
        orvlink::ReadSetupFromDevice();
        editors::ClearInactiveCursorTexts();
    } else if (control == forms::storeEepromButton) {
        orvlink::StoreSetupInEeprom();
    } else if (control == forms::testButton) {
        OpenOrActivate(forms::testWindow, &isTestWindowOpen, tools::RefreshTestWindowValues);
    } else if (control == forms::settingsButton) {
        OpenOrActivate(forms::settingsWindow, &isSettingsWindowOpen, editors::ShowSetupInSettingsWindow);
    } else if (control == forms::refreshPortsButton) {
        orvlink::ListSerialPorts();
    } else if (control == forms::bigDisplayButton) {
        OpenOrActivate(forms::bigDisplayWindow, &isBigDisplayOpen, UpdateBigDisplay);
    } else if (control == forms::systemButton) {
        OpenOrActivate(forms::systemWindow, &isSystemWindowOpen, FillSystemWindow);
    } else if (control == forms::loggerButton) {
        OpenOrActivate(forms::loggerWindow, &isLoggerWindowOpen, nullptr);
    } else if (control == forms::powerComparisonButton) {
        OpenOrActivate(forms::powerComparisonWindow, &isPowerComparisonWindowOpen, nullptr);
    }
}

// Differs from ApplyCommonWindowRules only in closing: there is no open flag to clear, and the
// close event becomes a quit request instead.
void HandleMainWindowEvents() {
    switch (currentEvent) {
        case pf::EV_SIZE:
            FitScrollAreaToWindow(forms::mainWindow, forms::mainScrollArea);
            break;
        case pf::EV_MAXIMISE:
            RestoreDesignSize(forms::mainWindow, forms::mainScrollArea);
            break;
        case pf::EV_MENU:
            HandleMainWindowMenu();
            break;
        case pf::EV_CONTROL:
            HandleMainWindowButtons();
            break;
        case pf::EV_CLOSE:
            quitState = 1;   // the window stays; the quit question follows as for F10
            break;
        default:
            break;
    }
}

}  // namespace app
