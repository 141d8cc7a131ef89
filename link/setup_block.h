// The controller's setup: one program-lifetime variable per field and the codec of the
// 429-byte record in device order. 16-bit fields little-endian; single bytes unsigned; the
// 16-bit fields signed except the injection map. Encoding sends a wider variable's low byte
// (or low 16 bits); nothing is clamped. The setup file's binary part is the record without
// offsets 421..426 (injectorSwitchTimeUs), 423 bytes.
#pragma once

#include <cstdint>

namespace orvlink {

constexpr int SETUP_BLOCK_BYTES = 429;
constexpr int SETUP_FILE_BINARY_BYTES = 423;
constexpr int MAP_COLUMNS = 17;  // c x 1000 rpm, c = 0..16
constexpr int MAP_ROWS = 9;      // r x 12.5 % throttle, r = 0..8
constexpr int CURVE_POINTS = 17;

// [SECTION] Setup variables (offset in the record)
extern int32_t cylinderOffset12;        // 0 °KW
extern int32_t cylinderOffset23;        // 1 °KW
extern int32_t engineTempPoint1Temp;    // 2 °C + 20
extern int32_t engineTempPoint1Volts;   // 3 V x 100
extern int32_t engineTempPoint2Temp;    // 4
extern int32_t engineTempPoint2Volts;   // 5
extern int32_t airTempPoint1Temp;       // 6
extern int32_t airTempPoint1Volts;      // 7
extern int32_t airTempPoint2Temp;       // 8
extern int32_t airTempPoint2Volts;      // 9
extern int32_t throttlePoint1Percent;   // 10 %
extern int32_t throttlePoint1Volts;     // 11 V x 100
extern int32_t throttlePoint2Percent;   // 12
extern int32_t throttlePoint2Volts;     // 13
extern int32_t coilChargeTime;          // 14 units of 250 µs
extern uint8_t ignitionDriverType;      // 15 0 coil, 1 external driver
extern int32_t sensorBeforeTdc;         // 16 °KW
extern int32_t triggerWheelTeeth;       // 17 teeth incl. gap
extern int32_t injectionStartAngle;     // 18 °KW after TDC
extern int32_t startInjectionUs;        // 19-20 s16 µs
extern int32_t startInjectionRevs;      // 21 count
extern int32_t quickStartRpm;           // 22 units of 20 rpm
extern int32_t limiterRpm;              // 23 units of 100 rpm
extern int32_t limiterAngle;            // 24 °KW
extern uint8_t output1LowerRpm;         // 25 units of 100 rpm
extern uint8_t output2LowerRpm;         // 26 units of 100 rpm
extern int32_t injectorCorrection[4];   // 27-29, indices 1..3, per mille
extern int16_t injectorBalance[4];      // 30-35 s16, indices 1..3, per mille
extern uint8_t airTempCurve[CURVE_POINTS];     // 36-52
extern uint8_t ignitionCurve[CURVE_POINTS];    // 53-69
extern uint16_t injectionMap[MAP_COLUMNS][MAP_ROWS];  // 70-375, (c, r) at 70 + 34 r + 2 c, µs
extern uint8_t engineTempCurve[CURVE_POINTS];  // 376-392
extern int32_t sensorEdge;              // 393 0 falling, 1 rising
extern int32_t tachoPulsesPerRev;       // 394
extern uint8_t limiterHysteresis;       // 395 units of 20 rpm
extern uint8_t dynamicFactor1;          // 396
extern uint8_t dynamicFactor2;          // 397
extern uint8_t dynamicFactor1Rpm;       // 398 units of 100 rpm
extern uint8_t dynamicFactor2Rpm;       // 399 units of 100 rpm
extern uint8_t learningActive;          // 400 flag
extern int32_t learnMinEngineTempC;     // 401 °C + 20
extern int32_t learnRpmLow;             // 402 units of 100 rpm
extern int32_t learnRpmHigh;            // 403 units of 100 rpm
extern int32_t learnThrottleLow;        // 404 %
extern int32_t learnThrottleHigh;       // 405 %
extern int16_t learnLambdaTargetMv;     // 406-407 s16 mV
extern uint8_t learnLambdaMask;         // 408 bits 0..2 = probes 1..3
extern int32_t learnChangeRate;         // 409
extern uint8_t output1Mode;             // 410
extern uint8_t output2Mode;             // 411
extern uint8_t input1Function;          // 412
extern uint8_t input2Function;          // 413
extern uint8_t input3Function;          // 414
extern uint8_t output1UpperRpm;         // 415 units of 100 rpm
extern uint8_t output2UpperRpm;         // 416 units of 100 rpm
extern uint8_t triggerGapCount;         // 417
extern int32_t learnIncrementUs;        // 418-419 s16 µs
extern uint8_t sensorDamping;           // 420
extern int16_t injectorSwitchTimeUs[4]; // 421-426 s16, indices 1..3, µs (not in setup files)
extern int32_t ignitionCutRpm;          // 427 units of 100 rpm
extern int32_t addStartInjection;       // 428 flag

// [SECTION] Codec
void EncodeSetupBlock(uint8_t out[SETUP_BLOCK_BYTES]);        // variables -> record ("S" payload)
void DecodeSetupBlock(const uint8_t in[SETUP_BLOCK_BYTES]);   // record -> all variables
// Setup file binary part: record bytes 0..420 and 427..428; decoding leaves
// injectorSwitchTimeUs as it was.
void EncodeSetupFileBinary(uint8_t out[SETUP_FILE_BINARY_BYTES]);
void DecodeSetupFileBinary(const uint8_t in[SETUP_FILE_BINARY_BYTES]);

// Record offset of the injection-map word (c, r).
constexpr int MapOffset(int col, int row) { return 70 + 34 * row + 2 * col; }

}  // namespace orvlink
