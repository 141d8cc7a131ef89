/*
 * Runs one poll round with an identified controller: it requests the live values, spreads the
 * answer over the link's globals and the read-outs, then lets the power run, trigger checks,
 * learned map and edit point work from them. These steps take no parameters and read the globals,
 * so the answer has to be spread first. Sensor voltages and the expert figures have their own
 * window conditions and are tried even when the live answer failed. A failed exchange leaves the
 * earlier values standing.
 */
#include "link/live_poll.h"

#include <chrono>

#include "app/globals.h"
#include "app/settings.h"
#include "editors/map_view.h"
#include "editors/table_editor.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/lernen.h"
#include "link/diag_poll.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "power/power.h"

namespace orvlink {

namespace {

constexpr pf::Colour kWarnRed = pf::Rgb(255, 0, 0);
constexpr pf::Colour kBlack = pf::Rgb(0, 0, 0);


void SetWhole(int control, int64_t v) { pf::SetControlText(control, pf::FormatWhole(v)); }

// 0 -> "Aus", 1 -> "Ein"; other values leave the text as it is.
void SetOnOff(int control, int state) {
    if (state == 0) pf::SetControlText(control, "Aus");
    else if (state == 1) pf::SetControlText(control, "Ein");
}

// Both ends are inclusive, so callers pass the table size minus 1.
int ClampIndex(int v, int last) { return v < 0 ? 0 : v > last ? last : v; }


// Spreads a good "d" answer over the live variables and the read-outs, in answer order.
void SpreadLiveValues(const LiveValuesAnswer& v) {
    rpm = v.rpm;
    SetWhole(forms::rpmText, rpm);
    rpmClamped = rpm > 16000 ? 16000 : rpm;

    throttlePercent = v.throttle;
    SetWhole(forms::throttleText, throttlePercent);

    // Widened to int before the subtraction, so low bytes give negative degrees: 5 becomes -15,
    // 100 becomes 80.
    engineTempC = float(int(v.engineTemp) - 20);
    SetWhole(forms::engineTempText, int(v.engineTemp) - 20);
    airTempC = float(int(v.airTemp) - 20);
    SetWhole(forms::airTempText, int(v.airTemp) - 20);

    ignitionBaseAngle = v.ignitionBase;
    SetWhole(forms::ignitionBaseText, ignitionBaseAngle);
    // The global keeps its offset of 50 and only the texts remove it: 62 is shown as 12, 45 as -5.
    // Code that reads ignitionAngleRaw must subtract 50 itself.
    ignitionAngleRaw = v.ignitionAngle;
    SetWhole(forms::ignitionAngleText, ignitionAngleRaw - 50);
    SetWhole(forms::liveIgnitionAngleText, ignitionAngleRaw - 50);

    injectionBaseUs = v.injectionBase;
    SetWhole(forms::injectionBaseText, injectionBaseUs);

    airTempCorrectionPercent = v.airCorrection;
    pf::SetControlText(forms::airTempCorrPercentText, pf::FormatWhole(airTempCorrectionPercent) + "%");
    // Shows the correction as a signed difference: 2000 µs at 110 % gives 2200 - 2000 = 200.
    // Multiplying first matters, as 110 / 100 in integers would be 1 and the difference 0.
    SetWhole(forms::airTempCorrUsText, injectionBaseUs * airTempCorrectionPercent / 100 - injectionBaseUs);
    engineTempCorrectionPercent = v.engineCorrection;
    pf::SetControlText(forms::engineTempCorrPercentText, pf::FormatWhole(engineTempCorrectionPercent) + "%");
    SetWhole(forms::engineTempCorrUsText, injectionBaseUs * engineTempCorrectionPercent / 100 - injectionBaseUs);

    // Red when the injection takes more than injectionRateWarnPercent of one revolution
    // (the + 1 keeps 0 rpm finite).
    injectionTimeUs = v.injectionTime;
    // 60 / rpm is the seconds per revolution; x 1000 x 10 turns that into µs per percent. At 5999
    // rpm this is 100 µs per percent, so a warning level of 50 gives 5000 µs. A time equal to the
    // rounded limit stays black.
    float limit = float(60.0 / (rpmClamped + 1) * 1000.0 * 10.0 * app::injectionRateWarnPercent);
    pf::SetTextColour(forms::injectionTimeText, injectionTimeUs > pf::RoundHalfEven(limit) ? kWarnRed : kBlack);
    SetWhole(forms::injectionTimeText, injectionTimeUs);

    output1State = v.output1;
    SetOnOff(forms::output1Text, output1State);
    output2State = v.output2;
    SetOnOff(forms::output2Text, output2State);
    input1State = v.input1;
    SetOnOff(forms::input1Text, input1State);
    input2State = v.input2;
    SetOnOff(forms::input2Text, input2State);
    input3State = v.input3;
    SetOnOff(forms::input3Text, input3State);

    const int lambdaTexts[3] = {forms::lambda1Text, forms::lambda2Text, forms::lambda3Text};
    for (int i = 0; i < 3; ++i) {
        // The answer counts its lambda values from 0, the global from 1. Stored in mV, shown in
        // volts: 850 becomes 0.85.
        lambdaMillivolts[i + 1] = float(v.lambda[i]);
        pf::SetControlText(lambdaTexts[i], pf::FormatFixed(lambdaMillivolts[i + 1] / 1000.0, 2));
    }

    testIgnitionMode = v.testIgnitionMode;
    triggerSignalOk = v.signalOk;
    triggerTeethCounted = v.teethCounted;
    triggerRevolutionTeeth = v.revolutionTeeth;
    triggerToothTime = v.toothTime;
    triggerGapTime = v.gapTime;
    deviceTime10us = v.deviceTime10us;

    if (isClockSyncRequested == 1) {
        // Needs the deviceTime10us stored just above. Dividing by 100 gives whole ms: a PC tick of
        // 500000 and a device time of 12345678 give 500000 - 123456 = 376544. Clearing the request
        // keeps this offset until another sync is asked for.
        deviceClockOffsetMs = pf::TickMs() - deviceTime10us / 100;
        isClockSyncRequested = 0;
    }

    isAngleLimiterActive = v.angleLimiter;
    isIgnitionCutActive = v.ignitionCut;
}

// "D" and its wait; true when 40 good data bytes were read and spread.
bool ReadLiveAnswer() {
    if (!WriteRequest('D')) return false;
    WaitForAnswer(LIVE_ANSWER_BYTES, "d");
    if (linkStatus != LINK_OK) return false;
    // LIVE_ANSWER_BYTES includes the echo letter, which is not part of the data, hence one byte
    // less.
    uint8_t data[LIVE_ANSWER_BYTES - 1];
    ReadAnswerBytes(data, LIVE_ANSWER_BYTES - 1);
    SpreadLiveValues(DecodeLiveValues(data));
    return true;
}

}  // namespace

void PollLiveData() {
    if (isIdentified != 1) return;
    if (ReadLiveAnswer()) {
        // These steps depend on fresh values. After a failed answer SamplePowerRun, for one, would
        // record the old time stamp and speed again as a new sample.
        SamplePowerRun();
        ShowTriggerChecks();
        ReadLearnedMap();
        FollowLiveEditPoint();
    }
    // Whatever "D" gave: a wrong echo has cleared isIdentified, but the supervision acts on it
    // only after the poll.
    ReadSensorVoltages();
    if (app::isExpertWindowOpen == 1) {
        ShowLinkTiming();
        ReadExpertValues();
    }
}

// Runs the exchange and updates the read-outs without the follow-up steps of the poll; success or
// failure is not passed on.
void ReadLiveValues() { ReadLiveAnswer(); }

// Device counter of the current power run's first sample (10 µs units).
static uint32_t powerRunFirstSample10us = 0;

void SamplePowerRun() {
    if (power::isPowerRecording != 1) return;
    // Takes one sample in powerRunResolution + 1 calls: with 2, the counter goes 0, 1, 2 and the
    // third call stores. With 0 every call stores.
    if (power::powerRunDecimationCounter >= app::powerRunResolution) {
        power::powerRunDecimationCounter = 0;
        // A run stores at most 700 samples, whatever the countdown did.
        if (power::powerRunSampleCount < 0 || power::powerRunSampleCount >= power::POWER_RUN_MAX_SAMPLES) return;
        // Incremented before use, so samples are stored from index 1 and the highest index equals
        // the count.
        int n = ++power::powerRunSampleCount;
        const uint32_t counter = uint32_t(deviceTime10us);
        // The first sample sets the time origin, so its own time is 0; a new run therefore needs
        // powerRunSampleCount back at 0. Across a counter wrap, an origin of 4294967290 and a
        // counter of 194 differ by 200, which is 2.0 ms.
        if (n == 1) {
            powerRunFirstSample10us = counter;
            powerRunFirstSampleMs = float(deviceTime10us / 100.0);
        }
        // The difference of the raw counters, unsigned 32-bit, before it becomes a float: exact
        // across the counter's wrap and after hours of controller uptime.
        power::powerRunSamples[1][n] = float(double(uint32_t(counter - powerRunFirstSample10us)) / 100.0);
        // Speeds up to and including 300 rpm are stored as 0; 301 is stored as it is.
        power::powerRunSamples[2][n] = rpmClamped > 300 ? float(rpmClamped) : 0.0f;
    } else {
        power::powerRunDecimationCounter += 1;
    }
}

void ReadLearnedMap() {
    if (learningActive != 1 || !pf::IsTicked(forms::showLearnedMapCheck)) return;
    if (!WriteRequest('G')) return;
    const auto paused = std::chrono::steady_clock::now();
    pf::SleepMs(LEARNED_MAP_PAUSE_MS);
    // Adds the measured pause, not the nominal one, because a sleep can last longer than
    // requested.
    wireWaitTotalNs += std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now() - paused).count();
    uint8_t echo = 0;
    // The echo has to be taken off first, so that receiveBuffer[0] is the first map byte when the
    // map is decoded.
    if (pf::SerialRead(controllerSerialPort, &echo, 1) != 1 || echo != 'g') return;  // the rest stays waiting
    // Only a complete answer replaces the map: a short one would zero the cells it lacks.
    if (CopyWaitingInputToReceiveBuffer() < LEARNED_MAP_DATA_BYTES) return;
    DecodeLearnedMap(receiveBuffer, injectionMap);
    editors::DrawInjectionMap();
}

void FollowLiveEditPoint() {
    // Each mode has its own tick box; while it is unticked, the index stays where it was.
    switch (editors::editMode) {
    case 1:
        if (!pf::IsTicked(forms::mapAutoCheck)) return;
        // Adding half a step rounds to the nearest 1000 rpm: 3499 gives column 3, 3500 column 4.
        // Speeds past the table end stay on the last column.
        editors::mapEditCol = ClampIndex((rpmClamped + 500) / 1000, MAP_COLUMNS - 1);
        // Rows are 12.5 % apart and 6.25 is half a step: 43 % gives row 3, 44 % row 4.
        editors::mapEditRow = ClampIndex(int((throttlePercent + 6.25) / 12.5), MAP_ROWS - 1);
        break;
    case 2:
        if (!pf::IsTicked(forms::airTempAutoCheck)) return;
        // Points lie 10 °C apart, the first at -20 °C, so index 4 covers 15 to 24 °C. The decoded
        // temperature is never below -20, which keeps the sum positive.
        editors::airTempEditIndex = ClampIndex(int((airTempC + 25) / 10), CURVE_POINTS - 1);
        break;
    case 3:
        if (!pf::IsTicked(forms::ignitionAutoCheck)) return;
        editors::ignitionEditIndex = ClampIndex((rpmClamped + 500) / 1000, CURVE_POINTS - 1);
        break;
    case 4:
        if (!pf::IsTicked(forms::engineTempAutoCheck)) return;
        editors::engineTempEditIndex = ClampIndex(int((engineTempC + 25) / 10), CURVE_POINTS - 1);
        break;
    default:
        break;
    }
}

void ReadSensorVoltages() {
    if (app::isSettingsWindowOpen != 1) return;
    if (!WriteLivePollRequest('A')) return;
    WaitForAnswer(SENSOR_ANSWER_BYTES, "a");
    // linkStatus now describes this exchange and no longer the one for the live values. On failure
    // the earlier voltages and texts remain.
    if (linkStatus != LINK_OK) return;
    uint8_t data[SENSOR_ANSWER_BYTES - 1];
    ReadAnswerBytes(data, SENSOR_ANSWER_BYTES - 1);
    SensorCountsAnswer a = DecodeSensorCounts(data);
    engineTempSensorVolts = SensorCountToVolts(a.engineTemp);
    pf::SetControlText(forms::engineTempVoltsText, pf::FormatFixed(engineTempSensorVolts, 2));
    airTempSensorVolts = SensorCountToVolts(a.airTemp);
    pf::SetControlText(forms::airTempVoltsText, pf::FormatFixed(airTempSensorVolts, 2));
    throttleSensorVolts = SensorCountToVolts(a.throttle);
    pf::SetControlText(forms::throttleVoltsText, pf::FormatFixed(throttleSensorVolts, 2));
}

}  // namespace orvlink
