// Program settings: defaults, reading and writing the settings file.
//
// File layout (all numbers 4 bytes little-endian, int32 or float32):
//   0    "1.D" LF                      version line (UTF-8)
//   4    10 x (x, y, w, h)             main, big display, logger, power comparison, learning,
//                                      settings, test, system, expert, system again (unused)
//   164  tachoMaxRpm, 4 lambda thresholds (float), showLearnLimits, showSlideBars,
//        loggerTimerMs, comTimerMs, maxLogRecords, mapZoomLimitUs, injectionRateWarnPercent,
//        logMessages, powerRunResolution, powerRunMinRpm
//   224  printoutText in UTF-16LE + 0A 00, port path in UTF-8 + LF, comOnStart, autoReadSetup,
//        5 injector estimate inputs, coilEstimateMaxRpm, 3 coil inputs (float), 3 lambda switches
//
// [SECTION] Option variables
// [SECTION] Defaults
// [SECTION] Reading
// [SECTION] Writing
#include "app/settings.h"

#include <algorithm>
#include <cmath>

#include "app/globals.h"
#include "app/messages.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/expertdialog.h"
#include "forms/grossbild.h"
#include "forms/leistungsvergleich.h"
#include "forms/lernen.h"
#include "forms/logger.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "link/setup_file.h"
#include "link/supervision.h"
#include "logger/log_table.h"
#include "platform/pf.h"
#include "tools/test_window.h"

namespace app {

// [SECTION] Option variables

int32_t comTimerMs = 100;
int32_t loggerTimerMs = 500;
int32_t maxLogRecords = 100;
int32_t tachoMaxRpm = 8000;
float lambdaBandThresholds[5] = {0.0f, 800.0f, 600.0f, 400.0f, 200.0f};
int32_t mapZoomLimitUs = 200;
int32_t injectionRateWarnPercent = 85;
int32_t powerRunResolution = 3;
int32_t powerRunMinRpm = 500;
pf::Text printoutText;
int32_t injectorRatedFlowMlMin = 200;
int32_t injectorEstimateMaxRpm = 8000;
int32_t cylinderVolumeCcm = 250;
int32_t cylinderFillPercent = 70;
int32_t injectorMaxDutyPercent = 85;
int32_t coilEstimateMaxRpm = 8000;
float coilSupplyVolts = kDefaultCoilSupplyVolts;
float coilResistanceOhm = kDefaultCoilResistanceOhm;
float coilInductanceMh = kDefaultCoilInductanceMh;
int32_t mapValueLimitUs = 60000;
pf::Text storedComPortPath;

namespace {

constexpr float kDefaultLambdaThresholds[5] = {0.0f, 800.0f, 600.0f, 400.0f, 200.0f};

// The nine windows whose rectangles the file keeps, in file order; the tenth rectangle is
// the system window's once more.
int* const kStoredWindows[9] = {
    &forms::mainWindow,   &forms::bigDisplayWindow, &forms::loggerWindow,
    &forms::powerComparisonWindow, &forms::learnWindow, &forms::settingsWindow,
    &forms::testWindow,   &forms::systemWindow,     &forms::expertWindow,
};

int32_t Clamp(int32_t value, int32_t low, int32_t high) { return std::min(std::max(value, low), high); }

// A float within low..high; one that is not finite takes the fallback.
float ClampFloat(float value, float low, float high, float fallback) {
    if (!std::isfinite(value)) return fallback;
    return std::min(std::max(value, low), high);
}

float ClampThreshold(float value, float fallback) {
    return ClampFloat(value, kLambdaThresholdMinMv, kLambdaThresholdMaxMv, fallback);
}

void SetCheck(int checkBox, int32_t value) { pf::SetControlState(checkBox, value != 0 ? 1 : 0); }

// [SECTION] Defaults

void SetDefaults() {
    comTimerMs = 100;
    loggerTimerMs = 500;
    maxLogRecords = kDefaultMaxLogRecords;
    tachoMaxRpm = 8000;
    std::copy(std::begin(kDefaultLambdaThresholds), std::end(kDefaultLambdaThresholds), lambdaBandThresholds);
    mapZoomLimitUs = 200;
    injectionRateWarnPercent = 85;
    powerRunResolution = 3;
    powerRunMinRpm = 500;
    printoutText.clear();
    injectorRatedFlowMlMin = 200;
    injectorEstimateMaxRpm = 8000;
    cylinderVolumeCcm = 250;
    cylinderFillPercent = 70;
    injectorMaxDutyPercent = 85;
    coilEstimateMaxRpm = 8000;
    coilSupplyVolts = kDefaultCoilSupplyVolts;
    coilResistanceOhm = kDefaultCoilResistanceOhm;
    coilInductanceMh = kDefaultCoilInductanceMh;
    pf::SetControlState(forms::showLambda1Check, 1);
    pf::SetControlState(forms::showLambda2Check, 1);
    pf::SetControlState(forms::showLambda3Check, 1);
    pf::SetControlState(forms::logMessagesCheck, 0);
    pf::SetControlState(forms::autoReadSetupCheck, 0);

    // Test window constants (not stored).
    tools::injectorTestPulseCount = 500;
    tools::injectorTestLongPulseMs = 15;
    tools::injectorTestShortPulseMs = 6;
    tools::tachoTestRpm = 1000;
    tools::testIgnitionAngle = 0;
    pf::SetControlText(forms::testIgnitionAngleField, "0");
    pf::SetControlState(forms::repeatOnceOption, 1);
    pf::SetControlState(forms::ignitionByCurveOption, 1);
    for (int i = 1; i <= 3; ++i) tools::measuredFlowsMlMin[i] = 0.0f;

    // Setup fields that a fresh program starts with until a setup is read or loaded.
    for (int i = 1; i <= 3; ++i) orvlink::injectorSwitchTimeUs[i] = 0;
    orvlink::learningActive = 0;
    orvlink::learnMinEngineTempC = 70;
    orvlink::learnChangeRate = 100;
    orvlink::learnRpmLow = 20;
    orvlink::learnRpmHigh = 160;
    orvlink::learnThrottleLow = 10;
    orvlink::learnThrottleHigh = 100;
    orvlink::learnLambdaTargetMv = 750;
    orvlink::learnLambdaMask = 0;
    orvlink::learnIncrementUs = 100;
    orvlink::dynamicFactor1 = 3;
    orvlink::dynamicFactor2 = 3;
    orvlink::dynamicFactor1Rpm = 15;
    orvlink::dynamicFactor2Rpm = 50;
    orvlink::coilChargeTime = 1;
    orvlink::triggerWheelTeeth = 8;
    orvlink::triggerGapCount = 2;
    orvlink::limiterRpm = 10;
    orvlink::limiterHysteresis = 1;
    orvlink::quickStartRpm = 10;
    orvlink::sensorBeforeTdc = 10;
    orvlink::ignitionDriverType = 0;
    orvlink::tachoPulsesPerRev = 1;
    orvlink::sensorDamping = 10;
    orvlink::addStartInjection = 0;

    mapValueLimitUs = 60000;
    logger::logFolder = programDirectory;
    orvlink::setupFolder = programDirectory;
    orvlink::isClockSyncRequested = 1;
    logger::ResizeLogTable(kDefaultMaxLogRecords);
}

// [SECTION] Reading

// One axis of a stored rectangle on the desktop's available span first .. first + extent - 1.
// The size is at most the span; a corner on the span stays as stored, one beyond an end (a
// damaged file) brings the window to that end, wholly on the span where its size allows.
void FitAxis(int32_t* corner, int32_t* size, int first, int extent) {
    *size = Clamp(*size, 0, extent);
    const int64_t last = int64_t(first) + extent - 1;
    if (*corner < first) *corner = first;
    else if (*corner > last) *corner = int32_t(std::min(last, last + 1 - *size));
}

// Every rectangle is kept on the desktop, so no file can open a window that covers it or that
// lies out of reach; no stored value reaches the platform as its KEEP marker.
void ReadRectangles(int file) {
    const pf::ScreenArea desktop = pf::DesktopAvailableArea();
    for (int* window : kStoredWindows) {
        int32_t x = pf::FileReadI32(file);
        int32_t y = pf::FileReadI32(file);
        int32_t w = pf::FileReadI32(file);
        int32_t h = pf::FileReadI32(file);
        FitAxis(&x, &w, desktop.x, desktop.width);
        FitAxis(&y, &h, desktop.y, desktop.height);
        pf::SetWindowGeometry(*window, x, y, w, h);
    }
    for (int i = 0; i < 4; ++i) pf::FileReadI32(file);   // the system window once more: not used
}

// Values outside the system window's ranges (a damaged or foreign file) are clamped, so that
// no file can stop the COM timer or make a later division by zero.
void ReadFields(int file) {
    ReadRectangles(file);
    tachoMaxRpm = Clamp(pf::FileReadI32(file), kTachoMaxRpmMin, kTachoMaxRpmMax);
    for (int i = 1; i <= 4; ++i)
        lambdaBandThresholds[i] = ClampThreshold(pf::FileReadF32(file), kDefaultLambdaThresholds[i]);
    SetCheck(forms::showLearnLimitsCheck, pf::FileReadI32(file));
    SetCheck(forms::showSlideBarsCheck, pf::FileReadI32(file));
    loggerTimerMs = Clamp(pf::FileReadI32(file), kLoggerTimerMinMs, kLoggerTimerMaxMs);
    comTimerMs = Clamp(pf::FileReadI32(file), kComTimerMinMs, kComTimerMaxMs);
    maxLogRecords = Clamp(pf::FileReadI32(file), kMaxLogRecordsMin, kMaxLogRecordsMax);
    mapZoomLimitUs = Clamp(pf::FileReadI32(file), kMapZoomLimitMinUs, mapValueLimitUs);
    injectionRateWarnPercent = Clamp(pf::FileReadI32(file), kInjectionRateWarnMin, kInjectionRateWarnMax);
    SetCheck(forms::logMessagesCheck, pf::FileReadI32(file));
    powerRunResolution = Clamp(pf::FileReadI32(file), kPowerRunResolutionMin, kPowerRunResolutionMax);
    powerRunMinRpm = Clamp(pf::FileReadI32(file), kPowerRunMinRpmMin, kPowerRunMinRpmMax);
    printoutText = pf::TextLeft(pf::FileReadLine(file, pf::ENC_UTF16LE), kPrintoutTextMaxChars);

    const pf::Text storedPort = pf::FileReadLine(file, pf::ENC_UTF8);
    storedComPortPath = storedPort;
    const int32_t comOnStart = pf::FileReadI32(file);
    SetCheck(forms::comOnStartCheck, comOnStart);
    // A stored port missing from the scan (a /dev/serial/by-id link, say) is added when it is
    // a terminal device; a port that no longer exists is not selected.
    if (orvlink::SelectPortInList(storedPort)) {
        // The only automatic connection: the link supervision opens the port on its next tick.
        if (comOnStart == 1) pf::SetControlState(forms::comCheck, 1);
    }

    SetCheck(forms::autoReadSetupCheck, pf::FileReadI32(file));
    // The estimate inputs within the test window's field ranges; a float that is not finite
    // takes its default.
    injectorRatedFlowMlMin = Clamp(pf::FileReadI32(file), tools::kInjectorRatedFlowMin, tools::kInjectorRatedFlowMax);
    injectorEstimateMaxRpm = Clamp(pf::FileReadI32(file), tools::kEstimateRpmMin, tools::kEstimateRpmMax);
    cylinderVolumeCcm = Clamp(pf::FileReadI32(file), tools::kCylinderVolumeMin, tools::kCylinderVolumeMax);
    cylinderFillPercent = Clamp(pf::FileReadI32(file), tools::kCylinderFillMin, tools::kCylinderFillMax);
    injectorMaxDutyPercent = Clamp(pf::FileReadI32(file), tools::kInjectorMaxDutyMin, tools::kInjectorMaxDutyMax);
    coilEstimateMaxRpm = Clamp(pf::FileReadI32(file), tools::kEstimateRpmMin, tools::kEstimateRpmMax);
    coilSupplyVolts = ClampFloat(pf::FileReadF32(file), tools::kCoilSupplyMin, tools::kCoilSupplyMax, kDefaultCoilSupplyVolts);
    coilResistanceOhm = ClampFloat(pf::FileReadF32(file), tools::kCoilWindingMin, tools::kCoilWindingMax, kDefaultCoilResistanceOhm);
    coilInductanceMh = ClampFloat(pf::FileReadF32(file), tools::kCoilWindingMin, tools::kCoilWindingMax, kDefaultCoilInductanceMh);
    SetCheck(forms::showLambda1Check, pf::FileReadI32(file));
    SetCheck(forms::showLambda2Check, pf::FileReadI32(file));
    SetCheck(forms::showLambda3Check, pf::FileReadI32(file));
}

// Sizes the log table for the options read; falls back to the default capacity.
void SizeLogTableFromFile() {
    if (!logger::ResizeLogTable(maxLogRecords)) {
        const int64_t requested = maxLogRecords;
        maxLogRecords = kDefaultMaxLogRecords;
        logger::ResizeLogTable(maxLogRecords);
        pf::AskMessage("Achtung",
                       "Die eingelesenen Voreinstellungen beinhalten eine max. Feldanzahl für den Logger.\r"
                       "Es steht nicht genügend Arbeitsspeicher für die Datenfeldgröße (" +
                           pf::FormatWhole(requested * kLogRecordBytes) +
                           ") zur Verfügung.\r\rGgf. ist der Arbeitsspeicher zu klein.\r\r\r"
                           "Die Feldanzahl wird auf den Standardwert gesetzt",
                       pf::BTN_OK);
        ShowMessage("Logdatei zu groß gefordert. Standard verwendet");
    }
}

bool ReadSettingsFile() {
    const int file = pf::FileOpenRead(ProgramSettingsPath());
    if (file == 0) {
        pf::AskMessage(programName,
                       "Keine Einstellungsdatei im Programmverzeichnis gefunden.\r\r"
                       "Standardeinstellungen werden verwendet.",
                       pf::BTN_OK);
        ShowMessage("Einstellungsdatei nicht gefunden. Standardeinstellungen werden verwendet");
        return false;
    }
    const pf::Text version = pf::FileReadLine(file, pf::ENC_UTF8);
    if (version != programVersion) {
        pf::FileClose(file);
        pf::AskMessage(programName,
                       "Die Einstellungsdatei (für " + version + ") im Programmverzeichnis\r"
                           "passt nicht zu dieser Programmersion (" + programName + programVersion +
                           ").\r\rStandardeinstellungen werden verwendet.",
                       pf::BTN_OK);
        ShowMessage("Einstellungsdfatei: falscher Typ. Standardeinstellungen werden verwendet");
        return false;
    }
    ReadFields(file);
    pf::FileClose(file);
    return true;
}

// [SECTION] Writing

void WriteRectangle(int file, int window) {
    pf::FileWriteI32(file, pf::WindowX(window));
    pf::FileWriteI32(file, pf::WindowY(window));
    pf::FileWriteI32(file, pf::WindowWidth(window));
    pf::FileWriteI32(file, pf::WindowHeight(window));
}

void WriteFields(int file) {
    pf::FileWriteLine(file, programVersion, pf::ENC_UTF8);
    for (int* window : kStoredWindows) WriteRectangle(file, *window);
    WriteRectangle(file, forms::systemWindow);
    pf::FileWriteI32(file, tachoMaxRpm);
    for (int i = 1; i <= 4; ++i) pf::FileWriteF32(file, lambdaBandThresholds[i]);
    pf::FileWriteI32(file, pf::ControlState(forms::showLearnLimitsCheck));
    pf::FileWriteI32(file, pf::ControlState(forms::showSlideBarsCheck));
    pf::FileWriteI32(file, loggerTimerMs);
    pf::FileWriteI32(file, comTimerMs);
    pf::FileWriteI32(file, maxLogRecords);
    pf::FileWriteI32(file, mapZoomLimitUs);
    pf::FileWriteI32(file, injectionRateWarnPercent);
    pf::FileWriteI32(file, pf::ControlState(forms::logMessagesCheck));
    pf::FileWriteI32(file, powerRunResolution);
    pf::FileWriteI32(file, powerRunMinRpm);
    pf::FileWriteLine(file, printoutText, pf::ENC_UTF16LE);
    pf::FileWriteLine(file, pf::ControlText(forms::comPortCombo), pf::ENC_UTF8);
    pf::FileWriteI32(file, pf::ControlState(forms::comOnStartCheck));
    pf::FileWriteI32(file, pf::ControlState(forms::autoReadSetupCheck));
    pf::FileWriteI32(file, injectorRatedFlowMlMin);
    pf::FileWriteI32(file, injectorEstimateMaxRpm);
    pf::FileWriteI32(file, cylinderVolumeCcm);
    pf::FileWriteI32(file, cylinderFillPercent);
    pf::FileWriteI32(file, injectorMaxDutyPercent);
    pf::FileWriteI32(file, coilEstimateMaxRpm);
    pf::FileWriteF32(file, coilSupplyVolts);
    pf::FileWriteF32(file, coilResistanceOhm);
    pf::FileWriteF32(file, coilInductanceMh);
    pf::FileWriteI32(file, pf::ControlState(forms::showLambda1Check));
    pf::FileWriteI32(file, pf::ControlState(forms::showLambda2Check));
    pf::FileWriteI32(file, pf::ControlState(forms::showLambda3Check));
}

void ReportWriteFailure() {
    pf::AskMessage("Info", " Einstellungsdatei konnte im Programmverzeichnis nicht geschrieben werden.", pf::BTN_OK);
    ShowMessage("Einstellungsdatei konnte nicht geschrieben werden");
}

}  // namespace

pf::Text ProgramSettingsPath() { return programDirectory + programName + ".cfg"; }

void LoadProgramSettings() {
    SetDefaults();
    if (ReadSettingsFile()) {
        ShowMessage("");
        ShowMessage("ORV " + programName + programVersion + " gestartet");
        ShowMessage("ORV Einstellungsdatei gelesen");
        SizeLogTableFromFile();
    }
    // Also without a usable file: the bar then counts up to the default capacity, not to the
    // 100 records it was created with.
    pf::SetControlRange(forms::logProgressBar, pf::ControlMinimum(forms::logProgressBar), maxLogRecords);
    logger::loggerWindowWidth = pf::WindowWidth(forms::loggerWindow);
}

// The new file is written beside the old one and renamed over it only when complete, so a
// failed write keeps the previous file.
void SaveProgramSettings() {
    const int file = pf::FileCreateReplacing(ProgramSettingsPath());
    if (file == 0) {
        ReportWriteFailure();
        return;
    }
    WriteFields(file);
    if (!pf::FileCommit(file)) {
        ReportWriteFailure();
        return;
    }
    ShowMessage("Einstellungsdatei geschrieben");
}

}  // namespace app
