/*
 * Holds the setup variables and moves them to and from the device record. One table, kFields, ties
 * each scalar to its offset and serves both directions, while PutTables and GetTables handle the
 * three curves and the injection map. The file form passes through a full record and leaves out
 * the switch times. Decoding writes straight into the shared variables without checking values, so
 * the caller must supply a complete buffer.
 */
#include "link/setup_block.h"

#include <cstring>

namespace orvlink {

// All setup variables start at zero, so encoding before anything is loaded or set produces a
// record of zeros.
int32_t cylinderOffset12 = 0, cylinderOffset23 = 0;
int32_t engineTempPoint1Temp = 0, engineTempPoint1Volts = 0, engineTempPoint2Temp = 0, engineTempPoint2Volts = 0;
int32_t airTempPoint1Temp = 0, airTempPoint1Volts = 0, airTempPoint2Temp = 0, airTempPoint2Volts = 0;
int32_t throttlePoint1Percent = 0, throttlePoint1Volts = 0, throttlePoint2Percent = 0, throttlePoint2Volts = 0;
int32_t coilChargeTime = 0;
uint8_t ignitionDriverType = 0;
int32_t sensorBeforeTdc = 0;
int32_t triggerWheelTeeth = 0;
int32_t injectionStartAngle = 0;
int32_t startInjectionUs = 0;
int32_t startInjectionRevs = 0;
int32_t quickStartRpm = 0;
int32_t limiterRpm = 0;
int32_t limiterAngle = 0;
uint8_t output1LowerRpm = 0, output2LowerRpm = 0;
// Index 0 has no place in the record here, in injectorBalance or in injectorSwitchTimeUs: it is
// neither sent nor loaded.
int32_t injectorCorrection[4] = {};
int16_t injectorBalance[4] = {};
uint8_t airTempCurve[CURVE_POINTS] = {};
uint8_t ignitionCurve[CURVE_POINTS] = {};
// Column first in memory but row by row in the record, so it is converted cell by cell.
uint16_t injectionMap[MAP_COLUMNS][MAP_ROWS] = {};
uint8_t engineTempCurve[CURVE_POINTS] = {};
int32_t sensorEdge = 0;
int32_t tachoPulsesPerRev = 0;
uint8_t limiterHysteresis = 0;
uint8_t dynamicFactor1 = 0, dynamicFactor2 = 0, dynamicFactor1Rpm = 0, dynamicFactor2Rpm = 0;
uint8_t learningActive = 0;
int32_t learnMinEngineTempC = 0, learnRpmLow = 0, learnRpmHigh = 0, learnThrottleLow = 0, learnThrottleHigh = 0;
int16_t learnLambdaTargetMv = 0;
uint8_t learnLambdaMask = 0;
int32_t learnChangeRate = 0;
uint8_t output1Mode = 0, output2Mode = 0;
uint8_t input1Function = 0, input2Function = 0, input3Function = 0;
uint8_t output1UpperRpm = 0, output2UpperRpm = 0;
uint8_t triggerGapCount = 0;
int32_t learnIncrementUs = 0;
uint8_t sensorDamping = 0;
int16_t injectorSwitchTimeUs[4] = {};
int32_t ignitionCutRpm = 0;
int32_t addStartInjection = 0;

namespace {

// One scalar field of the record. Exactly one of the pointers is set.
struct Field {
    int offset;
    bool word;          // 16-bit signed LE, else one unsigned byte
    int32_t* i32;
    uint8_t* u8;
    int16_t* i16;
};

// The pointer type selects which member is filled. There is no B for int16_t and no W for uint8_t,
// so such an entry does not compile; GetField relies on this when it picks the pointer.
constexpr Field B(int o, int32_t* p) { return {o, false, p, nullptr, nullptr}; }
constexpr Field B(int o, uint8_t* p) { return {o, false, nullptr, p, nullptr}; }
constexpr Field W(int o, int32_t* p) { return {o, true, p, nullptr, nullptr}; }
constexpr Field W(int o, int16_t* p) { return {o, true, nullptr, nullptr, p}; }

// Order does not matter, as each entry carries its own offset. A W entry also takes the following
// byte, so W(19) is followed by B(21). Offsets 36 to 392 belong to the curves and the map.
const Field kFields[] = {
    B(0, &cylinderOffset12), B(1, &cylinderOffset23),
    B(2, &engineTempPoint1Temp), B(3, &engineTempPoint1Volts), B(4, &engineTempPoint2Temp), B(5, &engineTempPoint2Volts),
    B(6, &airTempPoint1Temp), B(7, &airTempPoint1Volts), B(8, &airTempPoint2Temp), B(9, &airTempPoint2Volts),
    B(10, &throttlePoint1Percent), B(11, &throttlePoint1Volts), B(12, &throttlePoint2Percent), B(13, &throttlePoint2Volts),
    B(14, &coilChargeTime), B(15, &ignitionDriverType), B(16, &sensorBeforeTdc), B(17, &triggerWheelTeeth),
    B(18, &injectionStartAngle), W(19, &startInjectionUs), B(21, &startInjectionRevs), B(22, &quickStartRpm),
    B(23, &limiterRpm), B(24, &limiterAngle), B(25, &output1LowerRpm), B(26, &output2LowerRpm),
    B(27, &injectorCorrection[1]), B(28, &injectorCorrection[2]), B(29, &injectorCorrection[3]),
    W(30, &injectorBalance[1]), W(32, &injectorBalance[2]), W(34, &injectorBalance[3]),
    B(393, &sensorEdge), B(394, &tachoPulsesPerRev), B(395, &limiterHysteresis),
    B(396, &dynamicFactor1), B(397, &dynamicFactor2), B(398, &dynamicFactor1Rpm), B(399, &dynamicFactor2Rpm),
    B(400, &learningActive), B(401, &learnMinEngineTempC), B(402, &learnRpmLow), B(403, &learnRpmHigh),
    B(404, &learnThrottleLow), B(405, &learnThrottleHigh), W(406, &learnLambdaTargetMv), B(408, &learnLambdaMask),
    B(409, &learnChangeRate), B(410, &output1Mode), B(411, &output2Mode), B(412, &input1Function),
    B(413, &input2Function), B(414, &input3Function), B(415, &output1UpperRpm), B(416, &output2UpperRpm),
    B(417, &triggerGapCount), W(418, &learnIncrementUs), B(420, &sensorDamping),
    W(421, &injectorSwitchTimeUs[1]), W(423, &injectorSwitchTimeUs[2]), W(425, &injectorSwitchTimeUs[3]),
    B(427, &ignitionCutRpm), B(428, &addStartInjection),
};

void PutField(const Field& f, uint8_t* out) {
    // Widening to 32 bits first lets one path serve all three types. A word of -200 is written as
    // 38 FF; 300 in a byte field is cut to 44.
    int32_t v = f.i32 ? *f.i32 : f.u8 ? *f.u8 : *f.i16;
    out[f.offset] = uint8_t(v & 0xFF);
    if (f.word) out[f.offset + 1] = uint8_t((v >> 8) & 0xFF);
}

void GetField(const Field& f, const uint8_t* in) {
    if (f.word) {
        // 38 FF reads back as -200; without the step through int16_t an int32_t variable would
        // receive 65336.
        int16_t v = int16_t(uint16_t(in[f.offset] | (in[f.offset + 1] << 8)));  // sign-extends
        if (f.i32) *f.i32 = v; else *f.i16 = v;
    } else {
        // Bytes come back unsigned, so a -1 held in an int32_t variable returns as 255 after
        // encoding and decoding.
        uint8_t v = in[f.offset];
        if (f.i32) *f.i32 = v; else *f.u8 = v;
    }
}

void PutTables(uint8_t* out) {
    std::memcpy(out + 36, airTempCurve, CURVE_POINTS);
    std::memcpy(out + 53, ignitionCurve, CURVE_POINTS);
    for (int r = 0; r < MAP_ROWS; ++r)
        for (int c = 0; c < MAP_COLUMNS; ++c) {
            // Cell (2, 1) lands at 70 + 34 + 4 = 108, low byte first.
            out[MapOffset(c, r)] = uint8_t(injectionMap[c][r] & 0xFF);
            out[MapOffset(c, r) + 1] = uint8_t(injectionMap[c][r] >> 8);
        }
    std::memcpy(out + 376, engineTempCurve, CURVE_POINTS);
}

// Must mirror PutTables offset for offset. Map words are read unsigned, so FF FF is 65535, not -1.
void GetTables(const uint8_t* in) {
    std::memcpy(airTempCurve, in + 36, CURVE_POINTS);
    std::memcpy(ignitionCurve, in + 53, CURVE_POINTS);
    for (int r = 0; r < MAP_ROWS; ++r)
        for (int c = 0; c < MAP_COLUMNS; ++c)
            injectionMap[c][r] = uint16_t(in[MapOffset(c, r)] | (in[MapOffset(c, r) + 1] << 8));
    std::memcpy(engineTempCurve, in + 376, CURVE_POINTS);
}

// Covers the three words at 421, 423 and 425, including the last one's high byte. The test goes by
// offset, so it has to change if these fields move.
bool IsSwitchTime(const Field& f) { return f.offset >= 421 && f.offset <= 426; }

}  // namespace

void EncodeSetupBlock(uint8_t out[SETUP_BLOCK_BYTES]) {
    // The buffer need not be cleared first: kFields and the tables together write all 429 bytes.
    // Dropping an entry would leave its byte undefined, also in the file form, whose record starts
    // uninitialised.
    for (const Field& f : kFields) PutField(f, out);
    PutTables(out);
}

void DecodeSetupBlock(const uint8_t in[SETUP_BLOCK_BYTES]) {
    for (const Field& f : kFields) GetField(f, in);
    GetTables(in);
}

void EncodeSetupFileBinary(uint8_t out[SETUP_FILE_BINARY_BYTES]) {
    uint8_t record[SETUP_BLOCK_BYTES];
    EncodeSetupBlock(record);
    std::memcpy(out, record, 421);
    // Closes the gap: record bytes 427 and 428 (ignitionCutRpm, addStartInjection) become file
    // bytes 421 and 422, giving 423 in all.
    std::memcpy(out + 421, record + 427, 2);
}

void DecodeSetupFileBinary(const uint8_t in[SETUP_FILE_BINARY_BYTES]) {
    // Offsets 421 to 426 get nothing from the file, so they are zeroed rather than left undefined.
    uint8_t record[SETUP_BLOCK_BYTES] = {};
    std::memcpy(record, in, 421);
    std::memcpy(record + 427, in + 421, 2);
    // Without the filter, the zeros in the gap would overwrite the injector switch times now in
    // memory.
    for (const Field& f : kFields)
        if (!IsSwitchTime(f)) GetField(f, record);
    GetTables(record);
}

}  // namespace orvlink
