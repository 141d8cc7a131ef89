// Test window: its event procedure and field validation, the output tests, the injector flow
// test with its evaluation, the injector and coil estimates, the refresh of the shown values,
// and the short commands "V", "W" and "N" that the test and learning windows send.
//
// Every test sequence runs to its end inside the event procedure. Its pauses are pf::SleepMs,
// which repaints the windows but lets no input through and runs no program code, so no poll,
// timer job or other handler runs during a test and clicks made meanwhile are handled after it
// (the flow test alone reads one event per pulse and drops it). Bytes written before a pause
// are drained to the line first, so the pause is seen on the wire.
//
// Files: test_window.cpp (events, validation, refresh), test_outputs.cpp (commands and output
// tests), test_flow.cpp (flow test), test_estimates.cpp (estimates).
#pragma once

#include <cstdint>

namespace tools {

// [SECTION] Values (start values come from the settings reader's defaults)
extern float   testValue;                  // value of the coil or tachometer test being run (ms or rpm)
extern int32_t testIgnitionAngle;          // constant test angle, °KW (-50..50)
extern int32_t injectorTestPulseCount;     // pulses of one flow test (500)
extern int32_t injectorTestLongPulseMs;    // long flow-test pulse, ms (15)
extern int32_t injectorTestShortPulseMs;   // short flow-test pulse, ms (6)
extern int32_t tachoTestRpm;               // tachometer test speed, rpm (1000; 500..16000)
// FlowTestResult, elements 1..3 per injector.
extern float   measuredFlowsMlMin[4];      // fuel flow of the open injector, ml/min
extern int16_t measuredBalancePermille[4]; // how much longer it must open than the strongest one, per mille
extern int16_t measuredSwitchTimesUs[4];   // time from the start of a pulse until fuel flows, µs, >= 0
// InjectorEstimate results (inputs: app:: estimate options).
extern int32_t injectorGramsPerMin;        // rated flow as petrol, g/min
extern float   injectorRequiredOpenUs;     // opening time needed per revolution, µs
extern float   injectorAvailableOpenUs;    // one revolution at the highest speed, µs
// CoilEstimate results.
extern float   coilChargeTimeUs;           // two time constants L/R, µs
extern float   coilMaxCurrentA;            // primary current after that charge time, A
extern int32_t coilAvailableChargeUs;      // one revolution at the highest speed less 1000 µs

void ResetTestValues();                    // all of the above to 0

// Ranges of the estimate inputs (also applied by the settings reader).
constexpr int32_t kInjectorRatedFlowMin = 10, kInjectorRatedFlowMax = 1000;
constexpr int32_t kEstimateRpmMin = 100, kEstimateRpmMax = 16000;
constexpr int32_t kCylinderVolumeMin = 10, kCylinderVolumeMax = 2000;
constexpr int32_t kCylinderFillMin = 1, kCylinderFillMax = 300;
constexpr int32_t kInjectorMaxDutyMin = 1, kInjectorMaxDutyMax = 100;
constexpr float   kCoilSupplyMin = 1.0f, kCoilSupplyMax = 24.0f;
constexpr float   kCoilWindingMin = 0.1f, kCoilWindingMax = 1000.0f;   // resistance Ohm, inductance mH
constexpr int32_t kTachoTestRpmMin = 500, kTachoTestRpmMax = 16000;

// [SECTION] Window (test_window.cpp)
void HandleTestWindowEvents();             // size/maximise/close, validation (items 1, 2, focus lost), controls
void ValidateTestFields();                 // every field clamped and written back, then estimates and refresh
void ResetInjectorTestValues();            // "Werte rücksetzten": weights emptied, results recomputed
void TakeOverInjectorTestResults();        // "Werte übernehmen": shown balances and switch times into the setup
void StepSensorPosition(int direction);    // "+" (1) up to 180, "-" (-1) down to 10; "W" 6 while the port is open
void SelectTestIgnitionMode(int option);   // "Kennlinie" / "Konstant v.OT [°KW]:" clicked: "W" 7 on a change
void RefreshTestWindowValues();            // value fields from their variables; clears triggerCheckCanvas

// [SECTION] Commands and output tests (test_outputs.cpp)
// "V", 20 ms, code byte, 16-bit value high byte first (saturated to 0..65535): coils 4..6 value
// ms x 65536 / 524, injectors 7..9 value ms x 65536 / 131, 1..3 and 10 the value itself, other
// codes 0. Only while the port is open and no firmware update runs.
void SendTestCommand(int test, float value);
// "W", 20 ms, index byte, value rounded half to even as one byte. Only while identified and
// no firmware update runs.
void SendDeviceByteParameter(int index, float value);
// "N" while identified and no firmware update runs (button "ORV Neustart").
void RestartDevice();
// One output test for its button (pump, outputs, injectors, coils, tachometer), with its
// countdown on the button. Returns false when `button` is none of the output-test buttons.
bool RunOutputTest(int button);
// Pause of a test sequence: drains what was written, then sleeps (repainting, no input).
void TestPause(int ms);

// Command indexes of SendDeviceByteParameter.
constexpr int PARAM_SENSOR_POSITION = 6;
constexpr int PARAM_TEST_IGNITION_MODE = 7;
constexpr int PARAM_LEARNING_ACTIVE = 8;
constexpr int IGNITION_BY_CURVE = 255;     // testIgnitionMode: ignition by the curve

// [SECTION] Injector flow test (test_flow.cpp)
// One of the six "Test" buttons: runs its flow test with the button showing the progress.
// Returns false when `button` is none of them.
bool RunInjectorFlowTestButton(int button);
// One run: test code 7..9 (injector 1..3), pulse length in ms; aborted by any menu event.
void InjectorFlowTest(int test, int pulseMs, int button);
void EvaluateInjectorFlowTests();          // six weight texts -> FlowTestResult
void ShowFullLoadConsumption();            // measuredFlow1Text (ml/min) as l/h with one decimal

// [SECTION] Estimates (test_estimates.cpp); every division is guarded (a zero divisor gives 0)
void EstimateInjector();
void EstimateIgnitionCoil();

}  // namespace tools
