/*
 * Keeps the state of the controller link in plain globals and moves waiting serial bytes into
 * memory. The poll writes the live values and other code reads them, so between two good answers
 * they hold the figures of the last one. One reset closes the port and puts these values and the
 * diagnostic figures back to their start. Of the two byte readers, one fills the shared
 * receiveBuffer with what is waiting, the other a caller's array with a fixed count; both stop at
 * the first read that yields nothing.
 */
#include "link/link.h"

#include <cstring>

#include "link/diag_poll.h"
#include "platform/pf.h"

namespace orvlink {

int isPortOpen = 0;
int isIdentified = 0;
int isFirmwareUpdating = 0;
int linkStatus = LINK_OK;
int lastComCheckState = 0;
pf::Text comPortPath;
int controllerSerialPort = 0;

pf::Text orvDeviceType;
pf::Text orvHardwareVersion;
pf::Text orvSoftwareVersion;
pf::Text orvBootLoaderVersion;
int orvRestartCount = 0;

int32_t rpm = 0;
int32_t rpmClamped = 0;
uint8_t throttlePercent = 0;
float engineTempC = 0;
float airTempC = 0;
int32_t ignitionBaseAngle = 0;
int32_t ignitionAngleRaw = 0;
int32_t injectionBaseUs = 0;
int32_t airTempCorrectionPercent = 0;
int32_t engineTempCorrectionPercent = 0;
int32_t injectionTimeUs = 0;
int32_t output1State = 0, output2State = 0;
int32_t input1State = 0, input2State = 0, input3State = 0;
float lambdaMillivolts[4] = {};
int32_t testIgnitionMode = 0;
uint8_t triggerSignalOk = 0;
uint8_t triggerTeethCounted = 0;
int32_t triggerRevolutionTeeth = 0;
int32_t triggerToothTime = 0;
int32_t triggerGapTime = 0;
int64_t deviceTime10us = 0;
uint8_t isAngleLimiterActive = 0;
uint8_t isIgnitionCutActive = 0;
float engineTempSensorVolts = 0;
float airTempSensorVolts = 0;
float throttleSensorVolts = 0;

int isClockSyncRequested = 0;
int64_t deviceClockOffsetMs = 0;
float powerRunFirstSampleMs = 0;

uint8_t receiveBuffer[RECEIVE_BUFFER_BYTES] = {};
int receiveBufferCount = 0;

void ClearReceiveBuffer() {
    std::memset(receiveBuffer, 0, sizeof receiveBuffer);
    receiveBufferCount = 0;
}

void ResetLinkState() {
    // The close needs the port number, so it is zeroed only afterwards; a second reset then finds
    // 0 and closes nothing.
    if (controllerSerialPort != 0) pf::SerialClose(controllerSerialPort);
    controllerSerialPort = 0;
    isPortOpen = isIdentified = isFirmwareUpdating = lastComCheckState = 0;
    linkStatus = LINK_OK;
    comPortPath.clear();
    orvDeviceType.clear();
    orvHardwareVersion.clear();
    orvSoftwareVersion.clear();
    orvBootLoaderVersion.clear();
    orvRestartCount = 0;

    rpm = rpmClamped = 0;
    throttlePercent = 0;
    engineTempC = airTempC = 0;
    ignitionBaseAngle = ignitionAngleRaw = injectionBaseUs = 0;
    airTempCorrectionPercent = engineTempCorrectionPercent = injectionTimeUs = 0;
    output1State = output2State = input1State = input2State = input3State = 0;
    for (float& mv : lambdaMillivolts) mv = 0;
    testIgnitionMode = 0;
    triggerSignalOk = triggerTeethCounted = 0;
    triggerRevolutionTeeth = triggerToothTime = triggerGapTime = 0;
    deviceTime10us = 0;
    isAngleLimiterActive = isIgnitionCutActive = 0;
    engineTempSensorVolts = airTempSensorVolts = throttleSensorVolts = 0;
    isClockSyncRequested = 0;
    deviceClockOffsetMs = 0;
    powerRunFirstSampleMs = 0;
    ClearReceiveBuffer();

    triggerChecksPassed = 0;
    // sizeof spans the whole array here because the declarations in link/diag_poll.h carry the
    // lengths; element 0 is cleared too.
    std::memset(comPeriodSamples, 0, sizeof comPeriodSamples);
    std::memset(clockDriftSamples, 0, sizeof clockDriftSamples);
    lastPollDeviceTime10us = lastPollPcMs = 0;
    std::memset(expertInjectionStartAngles, 0, sizeof expertInjectionStartAngles);
    std::memset(expertInjectionTimes, 0, sizeof expertInjectionTimes);
    std::memset(expertCylinderAngles, 0, sizeof expertCylinderAngles);
    accelCorrectionTimerDiff = 0;
}

int CopyWaitingInputToReceiveBuffer() {
    ClearReceiveBuffer();
    if (controllerSerialPort == 0) return 0;
    // Only what waits now: a controller that keeps sending cannot keep this loop alive.
    int waiting = pf::SerialInputCount(controllerSerialPort);
    // A count of 0 or less skips both loops, and the function returns 0.
    int toStore = waiting < RECEIVE_BUFFER_BYTES ? waiting : RECEIVE_BUFFER_BYTES;
    while (receiveBufferCount < toStore) {
        int got = pf::SerialRead(controllerSerialPort, receiveBuffer + receiveBufferCount,
                                 toStore - receiveBufferCount);
        if (got <= 0) break;
        receiveBufferCount += got;
    }
    // Bytes beyond the buffer that were already waiting are read and dropped.
    int rest = waiting - receiveBufferCount;
    // With 1200 bytes waiting, 1000 are stored and the remaining 200 fit one sink request. If
    // storing stopped early, rest also counts the bytes it did not get, and those are dropped
    // rather than stored.
    uint8_t sink[256];
    while (rest > 0) {
        int got = pf::SerialRead(controllerSerialPort, sink, rest < 256 ? rest : 256);
        if (got <= 0) break;
        rest -= got;
    }
    return receiveBufferCount;
}

// Reads exactly n waiting bytes into out; missing bytes read as 0.
void ReadAnswerBytes(uint8_t* out, int n) {
    int have = 0;
    while (have < n) {
        int got = pf::SerialRead(controllerSerialPort, out + have, n - have);
        if (got <= 0) break;
        have += got;
    }
    // The caller's array may be uninitialised, so the tail must be filled before it is decoded: if
    // 36 of 40 bytes arrive, out[36] to out[39] become 0. The shortage is not reported.
    for (int i = have; i < n; ++i) out[i] = 0;
}

}  // namespace orvlink
