// Diagnostic steps of the live poll: trigger checks, link timing, expert control values.
// Index:
//   [SECTION] State
//   [SECTION] Figures
//   [SECTION] Trigger checks
//   [SECTION] Link timing
//   [SECTION] Expert values
#include "link/diag_poll.h"

#include <cmath>

#include "app/globals.h"
#include "forms/Testdialog.h"
#include "forms/expertdialog.h"
#include "link/link.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "tools/test_window.h"

namespace orvlink {

// [SECTION] State
int triggerChecksPassed = 0;
// Holds the latest poll frequencies in whole Hz. Slot 0 is unused; a new value enters at the
// highest index and moves down one place per poll. All slots start at 0, so the average reads too
// low until the ring has filled once.
int32_t comPeriodSamples[COM_PERIOD_SAMPLES + 1] = {};
float clockDriftSamples[CLOCK_DRIFT_SAMPLES + 1] = {};
// End of the previous clock-rate interval on both clocks: controller time in 10 us steps, PC time
// in ms since the clocks were matched. The two are a pair and must be updated together.
int64_t lastPollDeviceTime10us = 0;
int64_t lastPollPcMs = 0;
// Cylinders are counted 1 to 3 in these arrays, so index 0 stays unused.
uint16_t expertInjectionStartAngles[4] = {};
uint16_t expertInjectionTimes[4] = {};
// Row 1 holds the charge start angles and row 2 the charge angles, both by cylinder 1 to 3.
int32_t expertCylinderAngles[3][4] = {};
int32_t accelCorrectionTimerDiff = 0;

// [SECTION] Figures
pf::Text RoundedText(double value) {
    // Infinity and NaN have no whole number to convert to, so they are caught before rounding.
    if (!std::isfinite(value)) return "--";
    return pf::FormatWhole(pf::RoundHalfEven(value));
}

// Compares the length of the trigger gap with that of a normal tooth. A gap of n missing teeth
// lasts n + 1 tooth times, hence the - 1: with toothTime 100, gapTime 300 and gapCount 2 the ratio
// is 2.00, between 1.7 and 2.3, and the text becomes "2.00 Ok". A failed check still shows the
// ratio, but without "Ok".
bool GapCheck(int32_t rpmClamped, int32_t gapTime, int32_t toothTime, int gapCount, pf::Text* text) {
    // At standstill or without a tooth time there is nothing to compare, and the division below
    // would have a zero divisor.
    if (rpmClamped <= 0 || toothTime == 0) {
        *text = "--";
        return false;
    }
    float ratio = float(double(gapTime) / double(toothTime) - 1.0);
    // Compared in the ratio's own precision, so a ratio of exactly gapCount +- 0.3 fails
    // (in double, the float nearest to 1.3 lies below 1.3 and would pass).
    float low = float(gapCount - 0.3), high = float(gapCount + 0.3);
    bool passed = low < ratio && ratio < high;
    *text = pf::FormatFixed(ratio, 2) + (passed ? " Ok" : "");
    return passed;
}

// Stamps count 10 us steps, 100000 to the second: 5000 steps apart are 0.05 s, or 20 Hz. Equal
// stamps give 0 instead of a division by zero.
double PollFrequencyHz(int64_t deviceTime10us, int64_t previousDeviceTime10us) {
    double seconds = double(deviceTime10us - previousDeviceTime10us) / 100000.0;
    return seconds != 0.0 ? 1.0 / seconds : 0.0;
}

// Compares the time elapsed on both clocks. PC milliseconds times 100 are 10 us steps, so 1010 ms
// against 100000 controller steps give 101 - 100 = 1 percent, or -1 with driftNegative. On false,
// *rate is left untouched.
bool ClockRatePercent(int64_t pcElapsedMs, int64_t deviceElapsed10us, bool driftNegative, double* rate) {
    if (deviceElapsed10us == 0) return false;
    double r = (double(pcElapsedMs) * 100.0 / double(deviceElapsed10us)) * 100.0 - 100.0;
    if (!std::isfinite(float(r))) return false;   // the ring holds 32-bit floats
    *rate = driftNegative ? -r : r;
    return true;
}

// Share of one revolution during which the injector is open. At 6000 rpm a revolution takes 10000
// us, so 3000 us are 30 percent. At 0 rpm quickStartRpm times 20 stands in for the speed; if that
// is 0 too, the share is 0.
double InjectionSharePercent(int32_t injectionTimeUs, int32_t rpmClamped, int32_t quickStartRpm) {
    double r = rpmClamped != 0 ? double(rpmClamped) : double(quickStartRpm) * 20.0;
    if (r <= 0.0) return 0.0;
    return double(injectionTimeUs) / (60.0 / r * 1000000.0) * 100.0;
}

// Time the crankshaft needs for the charge angle: 90 degrees at 5999 rpm are a quarter of 60 /
// 6000 s, or 2500 us. Unlike InjectionSharePercent, the quick-start speed applies whenever the
// real speed is lower, not just at 0.
float ChargeTimeUs(int32_t chargeAngle, int32_t rpmClamped, int32_t quickStartRpm) {
    int32_t quick = quickStartRpm * 20;
    double r = rpmClamped < quick ? double(quick) : double(rpmClamped);
    // r >= 0 always (both sources are never negative), so r + 1 is never 0.
    return float(double(chargeAngle) / 360.0 * 60.0 / (r + 1.0) * 1000000.0);
}

// One step of coilChargeTime counts as 250 us: with a setting of 10, a charge time of 1250 us is
// 50 percent. On false, *share is unchanged and the caller shows "--".
bool ChargeSharePercent(float chargeTimeUs, int32_t coilChargeTime, double* share) {
    if (coilChargeTime == 0) return false;
    double s = double(chargeTimeUs) / (double(coilChargeTime) * 250.0) * 100.0;
    if (!std::isfinite(s)) return false;
    *share = s;
    return true;
}

// Reads the raw value as a signed 16-bit number first: 65411 becomes -125. At 3000 rpm the divisor
// is 2500, so the result is -125 / 2500 * 360 = -18 degrees.
double AccelCorrectionAngle(int32_t rawTimerDiff, int32_t rpmClamped) {
    int32_t s = rawTimerDiff >= 32768 ? rawTimerDiff - 65536 : rawTimerDiff;
    if (rpmClamped <= 0) return 0.0;
    return double(s) / (7500000.0 / double(rpmClamped)) * 360.0;
}

// [SECTION] Trigger checks
namespace {

// Green tick when all four checks passed, else a red cross, on a background-filled canvas.
void DrawTriggerCheckIndicator(bool allPassed) {
    if (!pf::BeginVectorDrawing(pf::CanvasTarget(forms::triggerCheckCanvas), pf::UNIT_PIXEL)) return;
    double w = pf::VecWidth(), h = pf::VecHeight();
    pf::VecColour(app::canvasBackgroundColour | 0xFF000000u);
    pf::VecFillAll();
    if (allPassed) {
        pf::VecColour(pf::Rgb(0, 192, 0));
        // On a 40 x 40 canvas the tick runs from (5, 20) through (20, 35) to (35, 5).
        pf::VecMoveTo(5, h / 2);
        pf::VecLineTo(w / 2, h - 5);
        pf::VecLineTo(w - 5, 5);
    } else {
        pf::VecColour(pf::Rgb(255, 0, 0));
        pf::VecMoveTo(5, 5);
        pf::VecLineTo(w - 5, h - 5);
        // A second VecMoveTo starts a new line; without it the two strokes of the cross would be
        // joined.
        pf::VecMoveTo(5, h - 5);
        pf::VecLineTo(w - 5, 5);
    }
    pf::VecStroke(7, pf::PF_ROUND_END);
    pf::EndVectorDrawing();
}

}  // namespace

// Counts four checks afresh on each call: gap, signal, tooth count and teeth per revolution. The
// ignition options are only updated in passing and do not count.
void ShowTriggerChecks() {
    triggerChecksPassed = 0;

    pf::Text gapText;
    if (GapCheck(rpmClamped, triggerGapTime, triggerToothTime, triggerGapCount, &gapText)) ++triggerChecksPassed;
    pf::SetControlText(forms::gapDetectionText, gapText);

    // 255 selects ignition by curve. Any other value is a fixed angle with 50 added, so that
    // negative angles fit: 60 means 10 degrees, 40 means -10. With 255 the last fixed angle is
    // kept.
    if (testIgnitionMode == 255) {
        pf::SetControlState(forms::ignitionByCurveOption, 1);
        pf::SetControlState(forms::ignitionConstantOption, 0);
    } else {
        tools::testIgnitionAngle = testIgnitionMode - 50;
        pf::SetControlState(forms::ignitionByCurveOption, 0);
        pf::SetControlState(forms::ignitionConstantOption, 1);
    }

    if (triggerSignalOk == 0) {
        pf::SetControlText(forms::signalDetectedText, "--");
    } else if (triggerSignalOk == 1) {
        pf::SetControlText(forms::signalDetectedText, "Ok");
        ++triggerChecksPassed;
    }

    // Without counted teeth both remaining checks stay undecided, so the total cannot reach 4.
    if (triggerTeethCounted == 0) {
        pf::SetControlText(forms::teethDetectedText, "--");
        pf::SetControlText(forms::revolutionDetectedText, "--");
    } else {
        // Teeth of one revolution with the gap positions.
        int32_t n = int32_t(triggerTeethCounted) + int32_t(triggerGapCount) + 1;
        // For a wheel of 60 with 2 teeth missing, 57 counted teeth + 2 + 1 give 60 and pass.
        if (n == triggerWheelTeeth) {
            pf::SetControlText(forms::teethDetectedText, pf::FormatWhole(n) + " Ok");
            ++triggerChecksPassed;
        } else {
            pf::SetControlText(forms::teethDetectedText, pf::FormatWhole(n) + " falsch");
        }
        // Compared with n, not with the configured wheel, so a steady count can pass here although
        // the tooth number itself is wrong.
        if (triggerRevolutionTeeth == n) {
            pf::SetControlText(forms::revolutionDetectedText, "Ok");
            ++triggerChecksPassed;
        } else {
            pf::SetControlText(forms::revolutionDetectedText, "falsch");
        }
    }

    DrawTriggerCheckIndicator(triggerChecksPassed == 4);
}

// [SECTION] Link timing
void ShowLinkTiming() {
    // The stored stamps stand still while the expert window is closed, so the first rate after
    // opening it covers the whole pause.
    if (app::isExpertWindowOpen != 1) return;
    // The previous time stamp is the one shown.
    int64_t previous = pf::ReadWhole(pf::ControlText(forms::deviceTimeText));
    // Overwrites the text that served as the previous stamp, so it must come after the read above.
    pf::SetControlText(forms::deviceTimeText, pf::FormatWhole(deviceTime10us));
    pf::SetControlText(forms::deviceClockText, "(" + pf::FormatTime("%hh:%ii:%ss", deviceTime10us / 100000) + ")");

    double f = PollFrequencyHz(deviceTime10us, previous);
    pf::SetControlText(forms::comFrequencyText, pf::FormatFixed(f, 2));
    comPeriodSamples[COM_PERIOD_SAMPLES] = int32_t(pf::RoundHalfEven(f));
    // Adds this poll's exact value to the older, rounded ones while shifting them down. Each slot
    // is read before it is overwritten, so no value is lost or counted twice.
    double sum = f;
    for (int i = 1; i < COM_PERIOD_SAMPLES; ++i) {
        sum += comPeriodSamples[i];
        comPeriodSamples[i] = comPeriodSamples[i + 1];
    }
    pf::SetControlText(forms::comFrequencyAverageText, pf::FormatFixed(sum / COM_PERIOD_SAMPLES, 2));

    int64_t pc = pf::TickMs();
    int64_t pcSinceSync = pc - deviceClockOffsetMs;
    // Controller time minus PC time in ms: 1000500 steps are 10005 ms, which against 10000 ms on
    // the PC is a drift of 5.
    int64_t drift = deviceTime10us / 100 - pcSinceSync;
    pf::SetControlText(forms::clockDriftMsText, pf::FormatWhole(drift));
    // The sign comes from the text just written, so the drift must be shown before this line.
    bool driftNegative = pf::ReadWhole(pf::ControlText(forms::clockDriftMsText)) < 0;
    double rate = 0;
    bool rateOk = ClockRatePercent(pcSinceSync - lastPollPcMs, deviceTime10us - lastPollDeviceTime10us,
                                   driftNegative, &rate);
    // Updated even when no rate could be formed, so the next interval always starts at this poll.
    lastPollDeviceTime10us = deviceTime10us;
    lastPollPcMs = pcSinceSync;

    if (!rateOk) {
        // The controller's time stamp did not move: no rate this time, the ring stays as it is.
        pf::SetControlText(forms::clockDriftPercentText, "--");
        return;
    }
    clockDriftSamples[CLOCK_DRIFT_SAMPLES] = float(rate);
    double driftSum = rate;
    for (int i = 1; i < CLOCK_DRIFT_SAMPLES; ++i) {
        driftSum += clockDriftSamples[i];
        clockDriftSamples[i] = clockDriftSamples[i + 1];
    }
    pf::SetControlText(forms::clockDriftPercentText, pf::FormatFixed(driftSum / CLOCK_DRIFT_SAMPLES, 2));
}

// [SECTION] Expert values
void ReadExpertValues() {
    // Asks for the expert values with 'P' and shows them. If the window is closed, the request
    // fails or the link is not OK, the function returns early and the old values stay on display.
    if (app::isExpertWindowOpen != 1) return;
    if (!WriteLivePollRequest('P')) return;
    WaitForAnswer(EXPERT_ANSWER_BYTES, "p");
    if (linkStatus != LINK_OK) return;
    uint8_t data[EXPERT_ANSWER_BYTES - 1] = {};
    int got = 0;
    // The serial port may deliver the data in pieces, so reads are added up until the buffer is
    // full. A result of 0 or less ends the loop, which otherwise might never finish.
    while (got < EXPERT_ANSWER_BYTES - 1) {
        int n = pf::SerialRead(controllerSerialPort, data + got, EXPERT_ANSWER_BYTES - 1 - got);
        if (n <= 0) break;
        got += n;
    }
    ExpertValuesAnswer v = DecodeExpertValues(data);

    // These tables are filled on each call because the control numbers are 0 until the expert
    // window has been created; making them static could freeze those zeros.
    const int startTexts[3] = {forms::expertInjStartAngle1Text, forms::expertInjStartAngle2Text,
                               forms::expertInjStartAngle3Text};
    const int timeTexts[3] = {forms::expertInjTime1Text, forms::expertInjTime2Text, forms::expertInjTime3Text};
    const int shareTexts[3] = {forms::expertInjShare1Text, forms::expertInjShare2Text, forms::expertInjShare3Text};
    const int chargeStartTexts[3] = {forms::expertChargeStart1Text, forms::expertChargeStart2Text,
                                     forms::expertChargeStart3Text};
    const int chargeAngleTexts[3] = {forms::expertChargeAngle1Text, forms::expertChargeAngle2Text,
                                     forms::expertChargeAngle3Text};
    const int chargeTimeTexts[3] = {forms::expertChargeTime1Text, forms::expertChargeTime2Text,
                                    forms::expertChargeTime3Text};
    const int chargeShareTexts[3] = {forms::expertChargeShare1Text, forms::expertChargeShare2Text,
                                     forms::expertChargeShare3Text};

    for (int k = 1; k <= 3; ++k) {
        expertInjectionStartAngles[k] = v.injectionStartAngles[k - 1];
        pf::SetControlText(startTexts[k - 1], pf::FormatWhole(expertInjectionStartAngles[k]));
    }
    for (int k = 1; k <= 3; ++k) {
        expertInjectionTimes[k] = v.injectionTimes[k - 1];
        pf::SetControlText(timeTexts[k - 1], pf::FormatWhole(expertInjectionTimes[k]));
        pf::SetControlText(shareTexts[k - 1],
                           RoundedText(InjectionSharePercent(expertInjectionTimes[k], rpmClamped, quickStartRpm)));
    }
    for (int k = 1; k <= 3; ++k) {
        expertCylinderAngles[1][k] = v.chargeStartAngles[k - 1];
        pf::SetControlText(chargeStartTexts[k - 1], pf::FormatWhole(expertCylinderAngles[1][k]));
    }
    for (int k = 1; k <= 3; ++k) {
        // The charge-time loop at the end reads this row, so it has to be filled first.
        expertCylinderAngles[2][k] = v.chargeAngles[k - 1];
        pf::SetControlText(chargeAngleTexts[k - 1], pf::FormatWhole(expertCylinderAngles[2][k]));
    }
    pf::SetControlText(forms::expertAngleLimitText, pf::FormatWhole(v.angleLimit));
    pf::SetControlText(forms::expertDynAngle1Text, pf::FormatWhole(v.dynAngle1));
    pf::SetControlText(forms::expertDynAngle2Text, pf::FormatWhole(v.dynAngle2));

    // Stored raw because AccelCorrectionAngle converts the sign itself.
    accelCorrectionTimerDiff = v.accelTimerDiff;
    pf::SetControlText(forms::expertAccelDiffRawText, pf::FormatWhole(accelCorrectionTimerDiff));
    pf::SetControlText(forms::expertAccelDiffText, pf::FormatWhole(AsSigned16(v.accelTimerDiff)));
    pf::SetControlText(forms::expertAccelAngleText,
                       RoundedText(AccelCorrectionAngle(accelCorrectionTimerDiff, rpmClamped)));
    pf::SetControlText(forms::expertSetRevolutionsText, pf::FormatWhole(v.setRevolutions));
    pf::SetControlText(forms::expertControlValueText, pf::FormatWhole(v.controlValue));

    // Uses the charge angles just received with the current engine speed. A coilChargeTime of 0
    // gives no share, so "--" appears beside a valid time.
    for (int k = 1; k <= 3; ++k) {
        float t = ChargeTimeUs(expertCylinderAngles[2][k], rpmClamped, quickStartRpm);
        pf::SetControlText(chargeTimeTexts[k - 1], RoundedText(t));
        double share = 0;
        pf::SetControlText(chargeShareTexts[k - 1],
                           ChargeSharePercent(t, coilChargeTime, &share) ? RoundedText(share) : pf::Text("--"));
    }
}

}  // namespace orvlink
