// Wire protocol with the controller: answer layouts (encode/decode as plain functions) and the
// gated writers of every command. Byte orders: the PC sends 16-bit values low byte first, except
// the output-test value of "V" (high byte first); the answers "i", "d", "a", "p" carry their
// 16/32-bit values high byte first, "l" and "g" low byte first.
// Index comment:
//   [SECTION] Letters, lengths, pauses
//   [SECTION] Answer decoders
//   [SECTION] Payload encoders
//   [SECTION] Gates
//   [SECTION] Command writers
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace orvlink {

// [SECTION] Letters, lengths, pauses
// Total answer lengths, echo included.
constexpr int IDENT_ANSWER_BYTES = 24;
constexpr int LIVE_ANSWER_BYTES = 41;
constexpr int SENSOR_ANSWER_BYTES = 7;
constexpr int EXPERT_ANSWER_BYTES = 35;
constexpr int SETUP_ANSWER_BYTES = 430;
constexpr int LEARNED_MAP_DATA_BYTES = 306;  // after the echo "g"; not counted by the answer wait

constexpr int SETUP_PAUSE_MS = 10;        // "S": after the letter, before the 429 bytes
constexpr int SETTING_PAUSE_MS = 20;      // "E", "K", "T", "Z", "M", "V", "W", "X"
constexpr int BOOT_START_PAUSE_MS = 200;  // "U"
constexpr int LEARNED_MAP_PAUSE_MS = 100; // "G": before its answer is read



// [SECTION] Answer decoders (data = the bytes after the echo)
struct IdentificationAnswer {
    pf::Text deviceType;         // up to 12 characters
    pf::Text hardwareVersion;    // up to 3
    pf::Text softwareVersion;    // up to 3
    pf::Text bootLoaderVersion;  // up to 3
    int restartCount = 0;        // u16 BE
};
// 23 data bytes. Zero bytes contribute no character; the fields are cut from the shorter text
// by position (1-12, 13-15, 16-18, 19-21).
IdentificationAnswer DecodeIdentification(const uint8_t* data);

struct LiveValuesAnswer {  // raw fields of the 40 data bytes of "d"
    uint16_t rpm;                   // 0
    uint16_t unused;                // 2
    uint8_t throttle;               // 4
    uint8_t engineTemp;             // 5, °C + 20
    uint8_t airTemp;                // 6, °C + 20
    uint8_t ignitionBase;           // 7
    uint8_t ignitionAngle;          // 8, °KW + 50
    uint16_t injectionBase;         // 9, µs
    uint8_t airCorrection;          // 11, %
    uint8_t engineCorrection;       // 12, %
    uint16_t injectionTime;         // 13, µs
    uint8_t output1, output2;       // 15, 16
    uint8_t input1, input2, input3; // 17, 18, 19
    uint16_t lambda[3];             // 20, 22, 24, mV
    uint8_t testIgnitionMode;       // 26
    uint8_t signalOk;               // 27
    uint8_t teethCounted;           // 28
    uint8_t revolutionTeeth;        // 29
    uint16_t toothTime;             // 30
    uint16_t gapTime;               // 32
    uint32_t deviceTime10us;        // 34
    uint8_t angleLimiter;           // 38
    uint8_t ignitionCut;            // 39
};
LiveValuesAnswer DecodeLiveValues(const uint8_t* data);        // 40 bytes, BE
void EncodeLiveValues(const LiveValuesAnswer& v, uint8_t* out); // 40 bytes, BE (fixtures)

struct SensorCountsAnswer {  // 6 data bytes of "a", u16 BE each
    uint16_t engineTemp, airTemp, throttle;
};
SensorCountsAnswer DecodeSensorCounts(const uint8_t* data);
float SensorCountToVolts(int count);  // count / 4096 x 2, as a 32-bit float

struct ExpertValuesAnswer {  // 34 data bytes of "p", u16 BE unless noted
    uint16_t injectionStartAngles[3];  // 0, 2, 4: °KW
    uint16_t injectionTimes[3];        // 6, 8, 10: µs
    uint16_t chargeStartAngles[3];     // 12, 14, 16: °KW
    uint16_t chargeAngles[3];          // 18, 20, 22: °KW
    uint16_t angleLimit;               // 24
    uint8_t dynAngle1;                 // 26 (byte)
    uint8_t dynAngle2;                 // 27 (byte)
    uint16_t accelTimerDiff;           // 28: raw; two's complement s16 on the controller
    uint16_t setRevolutions;           // 30
    uint16_t controlValue;             // 32
};
ExpertValuesAnswer DecodeExpertValues(const uint8_t* data);
int16_t AsSigned16(uint16_t v);  // two's complement view

// 306 data bytes of "g": 9 rows of 17 u16 LE; cell (c, r) at r x 34 + c x 2.
void DecodeLearnedMap(const uint8_t* data, uint16_t map[17][9]);

// [SECTION] Payload encoders (bytes after the letter)
// "K": column + 1, row + 1, value LE. col 0..16, row 0..8.
void EncodeMapPoint(int col, int row, int valueUs, uint8_t out[4]);
// "T", "Z", "M": index + 1, value byte.
void EncodeCurvePoint(int index, int value, uint8_t out[2]);
// "V": code, value high byte, low byte; value from x by the test code (ms for coils/injectors;
// 0 for a code outside 1..10), saturated to 0..65535.
uint16_t OutputTestValue(int code, float x);
void EncodeOutputTest(int code, float x, uint8_t out[3]);
// "W": index, value rounded half to even, low byte.
void EncodeParameter(int index, float value, uint8_t out[2]);

// [SECTION] Gates (the link flags as the commands need them)
bool CanIdentify();        // port open, no update, not identified ("I")
bool CanRequest();         // port open, identified, no update ("D", "A", "P", "G", "L", "S", "W", "N", "X", "K", "T", "Z", "M")
bool CanWriteOpenPort();   // port open, no update ("E", "V")

// [SECTION] Command writers
// Each writes straight to the link's port when its gate is open and returns whether it wrote;
// write results are ignored. No command but the update's own reaches the port while an update
// runs. A pause after the letter is taken after the letter has left the PC.
bool WriteRequest(char letter);           // "I" (CanIdentify) or "D", "A", "P", "G", "L" (CanRequest)
// "A" or "P" of a live poll: the poll checked CanRequest when it began, and a wrong echo of its
// "D" (which clears isIdentified inside that wait) does not stop them. Port open, no update.
bool WriteLivePollRequest(char letter);
bool WriteSetupCommand(const uint8_t setup[429]);   // "S", 10 ms, 429 bytes
bool WriteEepromCommand();                // "E", 20 ms
bool WriteMapPointCommand(int col, int row, int valueUs);          // "K"
bool WriteCurvePointCommand(char letter, int index, int value);    // "T", "Z" or "M"
bool WriteOutputTestCommand(int code, float x);                    // "V"
bool WriteParameterCommand(int index, float value);                // "W"
bool WriteRestartCommand();               // "N"
bool WriteEraseEepromCommand();           // "X", 20 ms, 3
// The update's own: only while isFirmwareUpdating = 1 and the port is open.
bool WriteBootLoaderStartCommand();       // "U", 200 ms (also needs isIdentified)
bool WriteBootLoaderBytes(const uint8_t* bytes, int count);

}  // namespace orvlink
