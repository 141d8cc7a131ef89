// Link state, controller identity and live values of the serial link to the controller.
// All variables are program-lifetime, owned by the link and read by every subsystem.
// Index comment:
//   [SECTION] Link state        flags that gate every command, the open port
//   [SECTION] Identity          texts of the "i" answer
//   [SECTION] Live values       spread of the "d" and "a" answers
//   [SECTION] Poll state        clock sync, power-run time origin, receive buffer
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace orvlink {

// [SECTION] Link state
// linkStatus values: result of the last answer wait or port open.
constexpr int LINK_OK = 0;
constexpr int LINK_PORT_NOT_AVAILABLE = 1;
constexpr int LINK_WRONG_ANSWER = 2;
constexpr int LINK_TIMEOUT = 5;

extern int isPortOpen;            // 0/1: the link's port is open (written by SuperviseSerialLink only)
extern int isIdentified;          // 0/1: a valid "i" answer was read since the port opened / last drop
extern int isFirmwareUpdating;    // 0/1: a firmware update runs (written by the update)
extern int linkStatus;            // LINK_* of the last answer wait or port open
extern int lastComCheckState;     // 0/1: "COM" box state as last seen by the supervision
extern pf::Text comPortPath;      // device path chosen when the "COM" box last changed
extern int controllerSerialPort;  // pf serial port number of the open link, 0 when closed

// [SECTION] Identity (from the "i" answer; empty / 0 when cleared)
extern pf::Text orvDeviceType;         // up to 12 characters
extern pf::Text orvHardwareVersion;    // up to 3 characters
extern pf::Text orvSoftwareVersion;    // up to 3 characters
extern pf::Text orvBootLoaderVersion;  // up to 3 characters
extern int orvRestartCount;            // 0..65535

// [SECTION] Live values (kept while an answer fails; 0 at start)
extern int32_t rpm;                          // engine speed as sent, rpm
extern int32_t rpmClamped;                   // rpm limited to 16000: what every consumer but the read-outs uses
extern uint8_t throttlePercent;              // %
extern float engineTempC;                    // °C = byte - 20
extern float airTempC;                       // °C = byte - 20
extern int32_t ignitionBaseAngle;            // value from the ignition curve
extern int32_t ignitionAngleRaw;             // °KW before TDC = value - 50
extern int32_t injectionBaseUs;              // µs, from the injection map
extern int32_t airTempCorrectionPercent;     // % of the base value (100 = none)
extern int32_t engineTempCorrectionPercent;  // % of the base value
extern int32_t injectionTimeUs;              // µs, final
extern int32_t output1State, output2State;   // 0 off, 1 on
extern int32_t input1State, input2State, input3State;  // 0 off, 1 on
extern float lambdaMillivolts[4];            // mV, indices 1..3 used
extern int32_t testIgnitionMode;             // 255 = by the curve, else constant angle + 50
extern uint8_t triggerSignalOk;              // 0/1
extern uint8_t triggerTeethCounted;          // teeth counted between gaps; 0 = none
extern int32_t triggerRevolutionTeeth;       // tooth count of the last recognised revolution
extern int32_t triggerToothTime;             // controller timer units (8 µs)
extern int32_t triggerGapTime;               // controller timer units (8 µs)
extern int64_t deviceTime10us;               // controller time stamp, 10 µs units (u32 on the wire)
extern uint8_t isAngleLimiterActive;         // 0/1
extern uint8_t isIgnitionCutActive;          // 0/1
extern float engineTempSensorVolts;          // V, from "a"
extern float airTempSensorVolts;             // V, from "a"
extern float throttleSensorVolts;            // V, from "a"

// [SECTION] Poll state
extern int isClockSyncRequested;       // 0/1: the next good "d" answer stores deviceClockOffsetMs
extern int64_t deviceClockOffsetMs;    // PC ms minus device ms at the last clock sync
extern float powerRunFirstSampleMs;    // device time (ms) of the current power run's first sample

constexpr int RECEIVE_BUFFER_BYTES = 1000;
extern uint8_t receiveBuffer[RECEIVE_BUFFER_BYTES];  // bytes after the echo of "l" / "g"
extern int receiveBufferCount;                       // bytes stored by the last copy (0..1000)

// Clears receiveBuffer to zeros ("a fresh block") and its count.
void ClearReceiveBuffer();

// The state above and the diagnostic figures back to their start values: port closed,
// flags and identity cleared, live values 0, receive buffer empty. The setup fields stay.
void ResetLinkState();

// Copies the bytes waiting at the link's port into a fresh receiveBuffer, at most the number
// that was waiting when the copy started and at most RECEIVE_BUFFER_BYTES; bytes beyond the
// buffer that were waiting at the start are read and dropped. Returns the bytes stored.
int CopyWaitingInputToReceiveBuffer();
// Reads exactly n waiting answer bytes into out (the caller waited for them); missing bytes read as 0.
void ReadAnswerBytes(uint8_t* out, int n);

}  // namespace orvlink
