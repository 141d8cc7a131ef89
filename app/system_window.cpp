// System window procedure: option fields with their silent clamping, derived log texts,
// threshold-order warning, window reset buttons and the firmware/EEPROM buttons.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Derived texts
//   [SECTION] Refresh
//   [SECTION] Log table
//   [SECTION] Validation
//   [SECTION] Window reset buttons
//   [SECTION] Event procedure
#include "app/system_window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/big_display.h"
#include "app/globals.h"
#include "app/messages.h"
#include "app/registry.h"
#include "app/settings.h"
#include "forms/logger.h"
#include "forms/systemdialog.h"
#include "link/firmware.h"
#include "link/setup_transfer.h"
#include "logger/log_table.h"
#include "logger/logger_window.h"
#include "platform/pf.h"

namespace app {

namespace {

// [SECTION] Helpers
int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return std::min(std::max(v, lo), hi); }

// Whole number read, truncated to a multiple of step (toward zero), clamped.
int32_t ReadStepped(int field, int64_t step, int64_t lo, int64_t hi) {
    int64_t v = pf::ReadWhole(pf::ControlText(field));
    // With step 50 a typed 1234 becomes 24 * 50 = 1200. Clamping comes last, so a COM timer entry
    // of 3 with step 5 first drops to 0 and is then raised to 5. The limits themselves must be
    // multiples of step, or a clamped result would be off the grid.
    v = v / step * step;
    // The clamp works in 64 bits before the cast, so an oversized entry ends at the upper limit
    // instead of wrapping around.
    return static_cast<int32_t>(Clamp64(v, lo, hi));
}

void WriteWhole(int field, int64_t v) { pf::SetControlText(field, pf::FormatWhole(v)); }

// Threshold typed in V, stored in whole mV (halves away from zero), 0..1500.
float ReadThresholdMv(int field) {
    const double volts = pf::ReadDecimal(pf::ControlText(field));
    // NaN compares false with both limits below and would slip through to the rounding, so it is
    // caught first and gives 0 mV.
    if (std::isnan(volts)) return kLambdaThresholdMinMv;
    const double mv = volts * 1000.0;
    // Both limits are tested before rounding, so infinities and huge entries never reach the
    // conversion. In between, 0.7506 V gives 750.6 and is stored as 751 mV.
    if (mv <= kLambdaThresholdMinMv) return kLambdaThresholdMinMv;
    if (mv >= kLambdaThresholdMaxMv) return kLambdaThresholdMaxMv;
    return static_cast<float>(pf::RoundHalfAway(mv));
}

void WriteThreshold(int field, float mv) { pf::SetControlText(field, pf::FormatFixed(mv / 1000.0, 2)); }

// Slots 1 to 4 line up with lambdaBandThresholds, and slot 0 is not filled. The array is static so
// that the returned pointer stays valid, and it is refilled on each call to follow the current
// control handles.
const int* ThresholdFields() {
    static int fields[5];
    fields[1] = forms::lambdaVeryRichField;
    fields[2] = forms::lambdaRichField;
    fields[3] = forms::lambdaLeanField;
    fields[4] = forms::lambdaVeryLeanField;
    return fields;
}

// Call this after both maxLogRecords and loggerTimerMs are final, since the time text depends on
// the two together.
void WriteDerivedLogTexts() {
    pf::SetControlText(forms::maxLogTimeText, MaxLogTimeText(maxLogRecords, loggerTimerMs));
    pf::SetControlText(forms::logFileSizeText, LogFileSizeText(maxLogRecords));
}

// Returns null for a name that is not registered; callers must test for it.
const WindowEntry* RegistryEntry(const char* name) {
    for (const WindowEntry& e : windowRegistry)
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

}  // namespace

// [SECTION] Derived texts
std::string MaxLogTimeText(int32_t records, int32_t loggerPeriodMs) {
    // The product needs 64 bits: 9999999 records at 2000 ms make about 20 billion ms. The
    // defaults, 3600 records at 500 ms, give 1800 s, half an hour.
    const int64_t seconds = int64_t(records) * int64_t(loggerPeriodMs) / 1000;
    return pf::FormatTime("%hh:%ii:%ss", seconds);
}

std::string LogFileSizeText(int32_t records) {
    // A kB is 1000 bytes here and fractions are dropped: 3600 records of 65 bytes give 234 kB.
    return pf::FormatWhole(int64_t(records) * kLogRecordBytes / 1000) + " kB";
}

// [SECTION] Refresh
void RefreshSystemWindowInfo() {
    // Copies the variables into the fields, the reverse of ValidateProgramOptions. After an option
    // changes elsewhere this has to run before the next validation, which would otherwise read the
    // old field text back into the variable.
    WriteWhole(forms::tachoMaxRpmField, tachoMaxRpm);
    WriteWhole(forms::comTimerField, comTimerMs);
    WriteWhole(forms::loggerTimerField, loggerTimerMs);
    WriteWhole(forms::powerRunResolutionField, powerRunResolution);
    WriteWhole(forms::powerRunMinRpmField, powerRunMinRpm);
    WriteWhole(forms::maxLogRecordsField, maxLogRecords);
    WriteWhole(forms::injectionRateWarnField, injectionRateWarnPercent);
    const int* fields = ThresholdFields();
    for (int i = 1; i <= 4; ++i) WriteThreshold(fields[i], lambdaBandThresholds[i]);
    pf::SetControlText(forms::printoutTextField, printoutText);
    WriteDerivedLogTexts();
}

// [SECTION] Log table
namespace {
// Re-dimensions the log table for maxLogRecords. The allocation is skipped when the table
// already has that size; a failed allocation leaves the table as it was and keeps the
// previous capacity. The logger's cursor, count, progress bar and charts are reset after every
// successful step (also without a change).
void ApplyLogCapacity(int32_t previous) {
    const bool unchanged = logger::LogTableSize() == maxLogRecords;
    if (unchanged || logger::ResizeLogTable(maxLogRecords)) {
        // Cursor, count, bar range and position text all describe the same capacity and have to
        // change together. The cursor starts at 1, not 0.
        logger::logCursor = 1;
        logger::logRecordCount = maxLogRecords;
        pf::SetControlRange(forms::logProgressBar, 0, maxLogRecords);
        pf::SetControlText(forms::logRecordsText, "1 / " + pf::FormatWhole(maxLogRecords));
        logger::DrawLoggerCharts();
        return;
    }
    pf::AskMessage("Achtung",
                   " Das Datenfeld konnte in dieser Größe nicht angelegt werden.\r\r"
                   "Ggf. ist der Arbeitsspeicher zu klein.\r\r\rEs wird die vorherige Größe benutzt.",
                   pf::BTN_OK);
    // The caller has already stored the new number in maxLogRecords, so it must be taken back
    // here; otherwise the option and the saved settings would claim a capacity the table does not
    // have.
    maxLogRecords = previous;
    // A table left without storage (never by this logger, but cheap to make sure) gets the
    // previous size again, or the default one.
    if (logger::LogTableSize() < 0 && !logger::ResizeLogTable(maxLogRecords)) {
        maxLogRecords = kDefaultMaxLogRecords;
        logger::ResizeLogTable(maxLogRecords);
    }
    ShowMessage("Loggerdateigröße nicht vorhanden. Standardgröße verwendet");
}
}  // namespace

// [SECTION] Validation
void ValidateProgramOptions() {
    // Each option below is read from its field, limited, stored and written back, so the user sees
    // the value in force: a warning level typed as 120 turns into 100.
    injectionRateWarnPercent = static_cast<int32_t>(Clamp64(pf::ReadWhole(pf::ControlText(forms::injectionRateWarnField)),
                                                            kInjectionRateWarnMin, kInjectionRateWarnMax));
    WriteWhole(forms::injectionRateWarnField, injectionRateWarnPercent);

    comTimerMs = ReadStepped(forms::comTimerField, kComTimerStepMs, kComTimerMinMs, kComTimerMaxMs);
    WriteWhole(forms::comTimerField, comTimerMs);

    powerRunResolution = static_cast<int32_t>(Clamp64(pf::ReadWhole(pf::ControlText(forms::powerRunResolutionField)),
                                                      kPowerRunResolutionMin, kPowerRunResolutionMax));
    WriteWhole(forms::powerRunResolutionField, powerRunResolution);

    powerRunMinRpm = ReadStepped(forms::powerRunMinRpmField, kPowerRunMinRpmStep, kPowerRunMinRpmMin, kPowerRunMinRpmMax);
    WriteWhole(forms::powerRunMinRpmField, powerRunMinRpm);

    printoutText = pf::TextLeft(pf::ControlText(forms::printoutTextField), kPrintoutTextMaxChars);
    pf::SetControlText(forms::printoutTextField, printoutText);

    loggerTimerMs = ReadStepped(forms::loggerTimerField, kLoggerTimerStepMs, kLoggerTimerMinMs, kLoggerTimerMaxMs);
    WriteWhole(forms::loggerTimerField, loggerTimerMs);

    // The old capacity is saved before the overwrite because ApplyLogCapacity needs it as the
    // fallback when the allocation fails.
    const int32_t previousRecords = maxLogRecords;
    maxLogRecords = static_cast<int32_t>(Clamp64(pf::ReadWhole(pf::ControlText(forms::maxLogRecordsField)),
                                                 kMaxLogRecordsMin, kMaxLogRecordsMax));
    ApplyLogCapacity(previousRecords);
    // Written after ApplyLogCapacity, which may have put another number back. The derived texts
    // follow for the same reason, and they also use the logger period settled above.
    WriteWhole(forms::maxLogRecordsField, maxLogRecords);
    WriteDerivedLogTexts();

    tachoMaxRpm = ReadStepped(forms::tachoMaxRpmField, kTachoMaxRpmStep, kTachoMaxRpmMin, kTachoMaxRpmMax);
    WriteWhole(forms::tachoMaxRpmField, tachoMaxRpm);

    const int* fields = ThresholdFields();
    for (int i = 1; i <= 4; ++i) {
        lambdaBandThresholds[i] = ReadThresholdMv(fields[i]);
        WriteThreshold(fields[i], lambdaBandThresholds[i]);
    }
    const float* t = lambdaBandThresholds;
    // The limits must not rise from 1 to 4; equal neighbours are accepted. 800, 600, 400, 200
    // passes, while 800, 900 fails at the first test. A wrong order merely shows the warning: the
    // values stay stored as typed.
    if (t[2] > t[1] || t[3] > t[2] || t[4] > t[3]) {
        pf::SetTextColour(forms::lambdaOrderWarningText, pf::Rgb(255, 0, 0));
        pf::SetControlText(forms::lambdaOrderWarningText, "Lambdaanzeigewerte prüfen!");
    } else {
        pf::SetControlText(forms::lambdaOrderWarningText, "");
    }
    // Comes last so that the redraw finds the new red-line speed and thresholds in place.
    DrawBigDisplayStatic();
}

void ToggleBigDisplayOptions() {
    if (currentEvent != pf::EV_CONTROL || currentEventType != pf::SUB_LEFT_CLICK) return;
    const int c = pf::EventControl();
    // The check boxes hold these options themselves, so nothing is stored here and a redraw is
    // enough.
    if (c == forms::showLearnLimitsCheck || c == forms::showLambda1Check || c == forms::showLambda2Check ||
        c == forms::showLambda3Check)
        DrawBigDisplayStatic();
}

// [SECTION] Window reset buttons
namespace {
// Maximise (the window's own procedure answers with its design size, centred), centre, and
// show only while the window is open.
void ResetViaMaximise(const char* name, int width) {
    const WindowEntry* e = RegistryEntry(name);
    // The registry holds a pointer to the window handle, read at the moment of the click; a handle
    // of 0 means there is no window to reset.
    if (e == nullptr || e->window == nullptr || *e->window == 0) return;
    const int w = *e->window;
    pf::SetWindowState(w, pf::WS_MAXIMISED);
    // The width is set after maximising, which would otherwise replace it, and before centring,
    // which depends on the final size. A width of 0 keeps the size that maximising gave.
    if (width > 0) pf::SetWindowGeometry(w, pf::KEEP, pf::KEEP, width, pf::KEEP);
    pf::CentreWindow(w);
    // A window without an open flag counts as open and is shown.
    if (e->openFlag == nullptr || *e->openFlag == 1) pf::ShowWindow(w);
    else pf::HideWindow(w);
}
}  // namespace

void ResetWindowPositions() {
    const int c = pf::EventControl();
    // Without this test a control number of 0 would match any button whose handle is still 0.
    if (c == 0) return;
    if (c == forms::resetMainWindowButton) {
        ResetViaMaximise("mainWindow", 0);
    } else if (c == forms::resetBigDisplayButton) {
        const WindowEntry* e = RegistryEntry("bigDisplayWindow");
        if (e == nullptr || e->window == nullptr || *e->window == 0) return;
        const int w = *e->window;
        // This window does not go through ResetViaMaximise: it is set to normal state and given a
        // fixed 640 x 480, then centred and shown or hidden by its flag.
        pf::SetWindowState(w, pf::WS_NORMAL);
        pf::SetWindowGeometry(w, pf::KEEP, pf::KEEP, 640, 480);
        pf::CentreWindow(w);
        if (isBigDisplayOpen == 1) pf::ShowWindow(w);
        else pf::HideWindow(w);
    } else if (c == forms::resetLoggerWindowButton) {
        ResetViaMaximise("loggerWindow", 920);
    } else if (c == forms::resetPowerComparisonWindowButton) {
        ResetViaMaximise("powerComparisonWindow", 0);
    } else if (c == forms::resetLearnWindowButton) {
        ResetViaMaximise("learnWindow", 0);
    } else if (c == forms::resetSettingsWindowButton) {
        ResetViaMaximise("settingsWindow", 0);
    } else if (c == forms::resetTestWindowButton) {
        ResetViaMaximise("testWindow", 0);
    } else if (c == forms::resetSystemWindowButton) {
        ResetViaMaximise("systemWindow", 0);
    }
}

// [SECTION] Event procedure
void HandleSystemWindowEvents() {
    // Gets the address of the open flag and so can change it; the flag is evaluated at the very
    // end of this procedure.
    ApplyCommonWindowRules(forms::systemWindow, forms::systemScrollArea, &isSystemWindowOpen);

    const bool isControl = currentEvent == pf::EV_CONTROL;
    // Leaving any one field validates all options, not just the one edited.
    if ((currentEvent == pf::EV_MENU && (currentMenuItem == 1 || currentMenuItem == 2)) ||
        (isControl && currentEventType == pf::SUB_LOST_FOCUS))
        ValidateProgramOptions();

    ToggleBigDisplayOptions();

    if (isControl && currentEventType == pf::SUB_LEFT_CLICK) {
        // Clicks on other controls, the check boxes included, fall through to
        // ResetWindowPositions, which ignores handles it does not know.
        const int c = pf::EventControl();
        if (c == forms::chooseFirmwareButton) orvlink::ChooseFirmwareFile();
        else if (c == forms::firmwareUpdateButton) orvlink::StartOrCancelFirmwareUpdate();
        else if (c == forms::eraseEepromButton) orvlink::ClearDeviceEeprom();
        else ResetWindowPositions();
    }

    // Hiding comes last, so entries are validated by the same event before the window disappears.
    HideWindowIfClosed(forms::systemWindow, isSystemWindowOpen);
}

}  // namespace app
