// Program options (not the controller's): defaults, the binary settings file
// "<programName>.cfg" in the program directory, read once at start-up and written once at
// the orderly end. The check-box options live in the system window's check boxes, the
// stored serial port in the selection of the main window's port list.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace app {

// [SECTION] Options stored in the settings file
extern int32_t comTimerMs;                 // COM timer period, ms (default 100)
extern int32_t loggerTimerMs;              // logger timer period, ms (default 500)
extern int32_t maxLogRecords;              // log capacity, records (default 3600; 100 before the reader runs)
extern int32_t tachoMaxRpm;                // big display red-line speed, rpm (default 8000)
extern float   lambdaBandThresholds[5];    // [1..4] lambda band limits, mV (800, 600, 400, 200); [0] unused
extern int32_t mapZoomLimitUs;             // map value axis limit while "kapp" is ticked, µs (default 200)
extern int32_t injectionRateWarnPercent;   // injection-rate warning, % of one revolution (default 85)
extern int32_t powerRunResolution;         // power-run sample every (n + 1)-th poll (default 3)
extern int32_t powerRunMinRpm;             // power evaluation lower speed, rpm (default 500)
extern pf::Text printoutText;              // extra text on the power printout, at most 100 characters
extern int32_t injectorRatedFlowMlMin;     // injector estimate: rated flow, ml/min (200)
extern int32_t injectorEstimateMaxRpm;     // injector estimate: maximum speed, rpm (8000)
extern int32_t cylinderVolumeCcm;          // injector estimate: cylinder volume, ccm (250)
extern int32_t cylinderFillPercent;        // injector estimate: cylinder fill, % (70)
extern int32_t injectorMaxDutyPercent;     // injector estimate: maximum duty, % (85)
extern int32_t coilEstimateMaxRpm;         // coil estimate: maximum speed, rpm (8000)
extern float   coilSupplyVolts;            // coil estimate: supply, V (12.0)
extern float   coilResistanceOhm;          // coil estimate: resistance, Ohm (3.5)
extern float   coilInductanceMh;           // coil estimate: inductance, mH (12.5)

extern pf::Text storedComPortPath;         // port line as read from the file ("" without one); the
                                           // selection of comPortCombo is what is written back

// [SECTION] Program defaults not stored in the file
extern int32_t mapValueLimitUs;            // 60000 µs: bounds the map's + key, value axis and zoom limit

// [SECTION] Ranges of the options as the system window enforces them; the settings reader
// clamps stored values to them too, so that no file can stop the COM timer.
constexpr int32_t kComTimerMinMs = 5, kComTimerMaxMs = 500, kComTimerStepMs = 5;
constexpr int32_t kLoggerTimerMinMs = 100, kLoggerTimerMaxMs = 2000, kLoggerTimerStepMs = 100;
constexpr int32_t kMaxLogRecordsMin = 100, kMaxLogRecordsMax = 9999999;
constexpr int32_t kDefaultMaxLogRecords = 3600;
constexpr float kDefaultCoilSupplyVolts = 12.0f;     // coil estimate inputs
constexpr float kDefaultCoilResistanceOhm = 3.5f;
constexpr float kDefaultCoilInductanceMh = 12.5f;
constexpr int32_t kTachoMaxRpmMin = 4000, kTachoMaxRpmMax = 16000, kTachoMaxRpmStep = 100;
constexpr float   kLambdaThresholdMinMv = 0.0f, kLambdaThresholdMaxMv = 1500.0f;
constexpr int32_t kMapZoomLimitMinUs = 200, kMapZoomStepUs = 200;
constexpr int32_t kInjectionRateWarnMin = 75, kInjectionRateWarnMax = 100;
constexpr int32_t kPowerRunResolutionMin = 1, kPowerRunResolutionMax = 10;
constexpr int32_t kPowerRunMinRpmMin = 50, kPowerRunMinRpmMax = 2000, kPowerRunMinRpmStep = 50;
constexpr int kPrintoutTextMaxChars = 100;
constexpr int64_t kLogRecordBytes = 65;    // bytes of one log-file line, for size figures

// [SECTION] Procedures
pf::Text ProgramSettingsPath();            // programDirectory + programName + ".cfg"
void LoadProgramSettings();                // start-up: defaults, then the file (may tick "COM")
void SaveProgramSettings();                // orderly end: writes the file anew (atomic replace)

}  // namespace app
