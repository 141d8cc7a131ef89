/*
 * Turns raw answer bytes into structs, and encodes and sends the commands to the controller. The
 * decoders and encoders work only on their arguments and take no length, so the caller must have
 * every byte in place first. Each writer checks a gate over the shared link flags, builds a small
 * payload on the stack and passes it to WriteCommand, which keeps the order letter, pause,
 * payload; only the boot loader's raw bytes go around it. A true result means that the gate was
 * open, not that the controller took the command.
 */
#include "link/protocol.h"

#include <cmath>

#include "link/link.h"
#include "platform/pf.h"

namespace orvlink {

namespace {

// The bytes 12 34 (hex) give 0x1234 here and 0x3412 in Le16.
uint16_t Be16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
void PutBe16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }

// Writes the letter, lets it leave the PC, pauses, then writes the payload.
void WriteCommand(char letter, int pauseMs, const uint8_t* payload, int count) {
    uint8_t b = uint8_t(letter);
    pf::SerialWrite(controllerSerialPort, &b, 1);
    if (pauseMs > 0) {
        // The pause has to run from the moment the letter is out. Without the drain it could pass
        // while the letter still waits in the send buffer, and the payload would follow too
        // closely.
        pf::SerialDrain(controllerSerialPort, 50);
        pf::SleepMs(pauseMs);
    }
    if (count > 0) pf::SerialWrite(controllerSerialPort, payload, count);
}

}  // namespace

// [SECTION] Answer decoders
IdentificationAnswer DecodeIdentification(const uint8_t* data) {
    IdentificationAnswer a;
    pf::Text text = pf::TextFromCodes(data, 21);
    a.deviceType = pf::TextMid(text, 1, 12);
    a.hardwareVersion = pf::TextMid(text, 13, 3);
    a.softwareVersion = pf::TextMid(text, 16, 3);
    a.bootLoaderVersion = pf::TextMid(text, 19, 3);
    // Read from the raw bytes, not from the text, so zero bytes that shorten the text cannot shift
    // the count.
    a.restartCount = Be16(data + 21);
    return a;
}

// Fields are picked byte by byte because the words at 9 and 13 lie on odd offsets, where a struct
// copy would not match. Offsets must stay in step with EncodeLiveValues.
LiveValuesAnswer DecodeLiveValues(const uint8_t* d) {
    LiveValuesAnswer v{};
    v.rpm = Be16(d + 0);
    v.unused = Be16(d + 2);
    v.throttle = d[4];
    v.engineTemp = d[5];
    v.airTemp = d[6];
    v.ignitionBase = d[7];
    v.ignitionAngle = d[8];
    v.injectionBase = Be16(d + 9);
    v.airCorrection = d[11];
    v.engineCorrection = d[12];
    v.injectionTime = Be16(d + 13);
    v.output1 = d[15];
    v.output2 = d[16];
    v.input1 = d[17];
    v.input2 = d[18];
    v.input3 = d[19];
    for (int i = 0; i < 3; ++i) v.lambda[i] = Be16(d + 20 + 2 * i);
    v.testIgnitionMode = d[26];
    v.signalOk = d[27];
    v.teethCounted = d[28];
    v.revolutionTeeth = d[29];
    v.toothTime = Be16(d + 30);
    v.gapTime = Be16(d + 32);
    // The casts come before the shifts because a plain byte widens to signed int, where a top byte
    // of 0x80 or more would reach the sign bit. Bytes 00 01 86 A0 give 100000, which is one
    // second.
    v.deviceTime10us = (uint32_t(d[34]) << 24) | (uint32_t(d[35]) << 16) | (uint32_t(d[36]) << 8) | d[37];
    v.angleLimiter = d[38];
    v.ignitionCut = d[39];
    return v;
}

// Exact inverse of DecodeLiveValues: all 40 bytes are written, the unused word too, so a decoded
// answer encodes back to the same bytes.
void EncodeLiveValues(const LiveValuesAnswer& v, uint8_t* d) {
    PutBe16(d + 0, v.rpm);
    PutBe16(d + 2, v.unused);
    d[4] = v.throttle;
    d[5] = v.engineTemp;
    d[6] = v.airTemp;
    d[7] = v.ignitionBase;
    d[8] = v.ignitionAngle;
    PutBe16(d + 9, v.injectionBase);
    d[11] = v.airCorrection;
    d[12] = v.engineCorrection;
    PutBe16(d + 13, v.injectionTime);
    d[15] = v.output1;
    d[16] = v.output2;
    d[17] = v.input1;
    d[18] = v.input2;
    d[19] = v.input3;
    for (int i = 0; i < 3; ++i) PutBe16(d + 20 + 2 * i, v.lambda[i]);
    d[26] = v.testIgnitionMode;
    d[27] = v.signalOk;
    d[28] = v.teethCounted;
    d[29] = v.revolutionTeeth;
    PutBe16(d + 30, v.toothTime);
    PutBe16(d + 32, v.gapTime);
    d[34] = uint8_t(v.deviceTime10us >> 24);
    d[35] = uint8_t(v.deviceTime10us >> 16);
    d[36] = uint8_t(v.deviceTime10us >> 8);
    d[37] = uint8_t(v.deviceTime10us);
    d[38] = v.angleLimiter;
    d[39] = v.ignitionCut;
}

SensorCountsAnswer DecodeSensorCounts(const uint8_t* d) {
    return SensorCountsAnswer{Be16(d), Be16(d + 2), Be16(d + 4)};
}

// 2048 gives 1.0 V and 4096 would give 2.0 V; counts beyond that are not limited.
float SensorCountToVolts(int count) { return float(count) / 4096.0f * 2.0f; }

ExpertValuesAnswer DecodeExpertValues(const uint8_t* d) {
    ExpertValuesAnswer e{};
    // Four groups of three words, each group 6 bytes long; k = 1 reads offsets 2, 8, 14 and 20.
    for (int k = 0; k < 3; ++k) {
        e.injectionStartAngles[k] = Be16(d + 0 + 2 * k);
        e.injectionTimes[k] = Be16(d + 6 + 2 * k);
        e.chargeStartAngles[k] = Be16(d + 12 + 2 * k);
        e.chargeAngles[k] = Be16(d + 18 + 2 * k);
    }
    e.angleLimit = Be16(d + 24);
    e.dynAngle1 = d[26];
    e.dynAngle2 = d[27];
    e.accelTimerDiff = Be16(d + 28);
    e.setRevolutions = Be16(d + 30);
    e.controlValue = Be16(d + 32);
    return e;
}

// 65535 becomes -1 and 32768 becomes -32768. Subtracting in int keeps the value in range before it
// is narrowed.
int16_t AsSigned16(uint16_t v) { return v >= 32768 ? int16_t(int(v) - 65536) : int16_t(v); }

void DecodeLearnedMap(const uint8_t* data, uint16_t map[17][9]) {
    // The answer runs row by row while the array is indexed column first, so a block copy would
    // transpose the map. The last cell (16, 8) takes bytes 304 and 305.
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 17; ++c) map[c][r] = Le16(data + r * 34 + c * 2);
}

// [SECTION] Payload encoders
void EncodeMapPoint(int col, int row, int valueUs, uint8_t out[4]) {
    // Column 2, row 3, 1500 µs (0x05DC) becomes 03 04 DC 05. Nothing is range-checked, and bits
    // above the 16th are lost.
    out[0] = uint8_t(col + 1);
    out[1] = uint8_t(row + 1);
    out[2] = uint8_t(valueUs & 0xFF);
    out[3] = uint8_t((valueUs >> 8) & 0xFF);
}

void EncodeCurvePoint(int index, int value, uint8_t out[2]) {
    out[0] = uint8_t(index + 1);
    out[1] = uint8_t(value);
}

// Code 4 with 5 ms gives 625.3, cut to 625 units of 8 µs; code 7 with 2 ms gives 1000 units of 2
// µs. Codes 1 to 3 and 10 pass x on without its fraction.
uint16_t OutputTestValue(int code, float x) {
    double v;
    if (code >= 4 && code <= 6)
        v = std::trunc(double(x) / 524.0 * 65536.0);  // units of 8 µs
    else if (code >= 7 && code <= 9)
        v = std::trunc(double(x) / 131.0 * 65536.0);  // units of 2 µs
    else if ((code >= 1 && code <= 3) || code == 10)
        v = std::trunc(double(x));
    else
        v = 0;  // no such output
    // Written as a negated test because comparisons with NaN are false, so "v < 0" would let it
    // through to the integer cast below, which is undefined for NaN.
    if (!(v >= 0)) v = 0;  // also NaN
    if (v > 65535) v = 65535;
    return uint16_t(v);
}

// A code outside 1..10 is still sent, with the value 0.
void EncodeOutputTest(int code, float x, uint8_t out[3]) {
    uint16_t v = OutputTestValue(code, x);
    out[0] = uint8_t(code);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v & 0xFF);
}

void EncodeParameter(int index, float value, uint8_t out[2]) {
    // Unlike map and curve points, the index goes out without adding 1. Values of 2.5 and 3.5 are
    // sent as 2 and 4.
    out[0] = uint8_t(index);
    out[1] = uint8_t(pf::RoundHalfEven(value) & 0xFF);
}

// [SECTION] Gates
bool CanIdentify() {
    // Requires isIdentified = 0 where CanRequest requires 1, so the two gates are never open
    // together.
    return isPortOpen == 1 && isFirmwareUpdating == 0 && isIdentified == 0 && controllerSerialPort != 0;
}
bool CanRequest() {
    return isPortOpen == 1 && isIdentified == 1 && isFirmwareUpdating == 0 && controllerSerialPort != 0;
}
bool CanWriteOpenPort() {
    return isPortOpen == 1 && isFirmwareUpdating == 0 && controllerSerialPort != 0;
}

// [SECTION] Command writers
bool WriteRequest(char letter) {
    // Only "I" is treated specially; the letter is not checked otherwise, so callers must pass one
    // that needs no payload.
    bool open = letter == 'I' ? CanIdentify() : CanRequest();
    if (!open) return false;
    WriteCommand(letter, 0, nullptr, 0);
    return true;
}

bool WriteLivePollRequest(char letter) {
    // This gate ignores isIdentified, so the letters are limited to the two the live poll needs.
    if ((letter != 'A' && letter != 'P') || !CanWriteOpenPort()) return false;
    WriteCommand(letter, 0, nullptr, 0);
    return true;
}

bool WriteSetupCommand(const uint8_t setup[429]) {
    if (!CanRequest()) return false;
    WriteCommand('S', SETUP_PAUSE_MS, setup, 429);
    return true;
}

bool WriteEepromCommand() {
    if (!CanWriteOpenPort()) return false;
    // With no payload the pause still runs, so the caller is held back before it can send anything
    // else.
    WriteCommand('E', SETTING_PAUSE_MS, nullptr, 0);
    return true;
}

bool WriteMapPointCommand(int col, int row, int valueUs) {
    if (!CanRequest()) return false;
    uint8_t p[4];
    EncodeMapPoint(col, row, valueUs, p);
    WriteCommand('K', SETTING_PAUSE_MS, p, 4);
    return true;
}

bool WriteCurvePointCommand(char letter, int index, int value) {
    // An unknown letter is refused before the gate is looked at; index and value are not checked.
    if (letter != 'T' && letter != 'Z' && letter != 'M') return false;
    if (!CanRequest()) return false;
    uint8_t p[2];
    EncodeCurvePoint(index, value, p);
    WriteCommand(letter, SETTING_PAUSE_MS, p, 2);
    return true;
}

bool WriteOutputTestCommand(int code, float x) {
    if (!CanWriteOpenPort()) return false;
    uint8_t p[3];
    EncodeOutputTest(code, x, p);
    WriteCommand('V', SETTING_PAUSE_MS, p, 3);
    return true;
}

bool WriteParameterCommand(int index, float value) {
    if (!CanRequest()) return false;
    uint8_t p[2];
    EncodeParameter(index, value, p);
    WriteCommand('W', SETTING_PAUSE_MS, p, 2);
    return true;
}

bool WriteRestartCommand() {
    if (!CanRequest()) return false;
    // The link flags stay as they were; this only sends the letter.
    WriteCommand('N', 0, nullptr, 0);
    return true;
}

bool WriteEraseEepromCommand() {
    if (!CanRequest()) return false;
    uint8_t p = 3;
    WriteCommand('X', SETTING_PAUSE_MS, &p, 1);
    return true;
}

bool WriteBootLoaderStartCommand() {
    // Needs isIdentified = 1 during an update, so the update must set isFirmwareUpdating while the
    // identification still stands. WriteBootLoaderBytes drops that condition and keeps working
    // once the identification is cleared.
    if (isPortOpen != 1 || isFirmwareUpdating != 1 || isIdentified != 1 || controllerSerialPort == 0)
        return false;
    WriteCommand('U', BOOT_START_PAUSE_MS, nullptr, 0);
    return true;
}

bool WriteBootLoaderBytes(const uint8_t* bytes, int count) {
    if (isPortOpen != 1 || isFirmwareUpdating != 1 || controllerSerialPort == 0) return false;
    pf::SerialWrite(controllerSerialPort, bytes, count);
    return true;
}

}  // namespace orvlink
