// Test window procedures and values (minimal form until the device tools are built), and the
// short commands the test and learning windows send.
#pragma once

#include <cstdint>

namespace tools {

// [SECTION] Values (start values come from the settings reader's defaults)
extern float   testValue;                  // value of the output test being set up
extern int32_t testIgnitionAngle;          // constant test angle, °KW (-50..50)
extern int32_t injectorTestPulseCount;     // pulses of one flow test (500)
extern int32_t injectorTestLongPulseMs;    // long flow-test pulse, ms (15)
extern int32_t injectorTestShortPulseMs;   // short flow-test pulse, ms (6)
extern int32_t tachoTestRpm;               // tachometer test speed, rpm (1000)
extern float   measuredFlowsMlMin[4];      // flow-test result per injector 1..3, ml/min
extern int16_t measuredBalancePermille[4]; // flow-test balance per injector 1..3
extern int16_t measuredSwitchTimesUs[4];   // flow-test switching time per injector 1..3, µs

void ResetTestValues();                    // all of the above to 0

// [SECTION] Window
void HandleTestWindowEvents();            // common rules, validation (items 1, 2, focus lost), buttons
void ValidateTestFields();                 // coil charge time: field / 250 within 1..32 into both windows
void StepSensorPosition(int direction);    // "+" (1) up to 180, "-" (-1) down to 10; "W" 6 while the port is open
void TakeOverInjectorTestResults();        // "Werte übernehmen": flow-test balance and switch times into the setup
void RefreshTestWindowValues();            // value fields from their variables; clears triggerCheckCanvas
void ShowFullLoadConsumption();            // measuredFlow1Text (ml/min) as l/h with one decimal
void EstimateInjector();
void EstimateIgnitionCoil();

// [SECTION] Commands (written straight to the open port; nothing is read; never during a
// firmware update)
// "V", 20 ms, code byte, 16-bit value high byte first: coils 4..6 value ms x 65536 / 524,
// injectors 7..9 value ms x 65536 / 131, else the value itself. Only while the port is open.
void SendTestCommand(int test, float value);
// "W", 20 ms, index byte, value rounded half to even as one byte. Only while identified.
void SendDeviceByteParameter(int index, float value);
// "N" while identified (button "ORV Neustart").
void RestartDevice();

// Command indexes of SendDeviceByteParameter.
constexpr int PARAM_SENSOR_POSITION = 6;
constexpr int PARAM_TEST_IGNITION_MODE = 7;
constexpr int PARAM_LEARNING_ACTIVE = 8;

}  // namespace tools
