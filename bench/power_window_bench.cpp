// Cost of the power comparison window's drawing, as CPU time of the GUI thread:
// - BM_DrawPowerGraph: the power graph on the 765 x 430 canvas with a full run of 700 raw
//   samples and three curves shown, power and torque each (the worst case of a redraw).
// - BM_DrawRpmTimeGraph: the rpm-time graph with 700 segments.
// - BM_ComTickDuringRun: one COM tick of a recording run without its serial exchange: the
//   live poll's sampling step, then the timer jobs (lamps, countdown with the remaining
//   seconds, rpm-time graph, evaluation over 700 samples, power graph, link supervision).
#include <cmath>
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "forms/leistungsvergleich.h"
#include "link/link.h"
#include "link/live_poll.h"
#include "platform/pf.h"
#include "power/power.h"
#include "power/power_graph.h"

namespace {

void StartProgramOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    benchsupport::StartProgramHeadless("orv-power-window-bench");
    power::ResetPowerMeasurement();
    app::isPowerComparisonWindowOpen = 1;
    pf::ShowWindow(forms::powerComparisonWindow);
    while (pf::WaitEvent(0) != pf::EV_NONE) {}
}

// A run of 700 samples 50 ms apart, rising from 1500 to 8490 rpm with a little ripple,
// evaluated into curve 1; curves 2 and 3 as loaded comparison runs.
void FillRun() {
    for (int s = 1; s <= power::POWER_RUN_MAX_SAMPLES; ++s) {
        power::powerRunSamples[1][s] = 50.0f * float(s - 1);
        power::powerRunSamples[2][s] = 1500.0f + 10.0f * float(s - 1) + 30.0f * float(std::sin(s * 0.7));
    }
    power::EvaluatePowerRun();
    for (int c = 2; c <= 3; ++c)
        for (int k = 1; k <= power::POWER_CURVE_BINS; ++k) {
            power::powerCurves[c][1][k] = k >= 30 && k <= 170 ? 50.0f * k : 0.0f;
            power::powerCurves[c][2][k] = power::powerCurves[1][2][k] * (c == 2 ? 0.9f : 1.1f);
            power::powerCurves[c][3][k] = power::powerCurves[1][3][k] * (c == 2 ? 0.9f : 1.1f);
        }
    for (int check : {forms::showCurve1Check, forms::showCurve2Check, forms::showCurve3Check, forms::showPowerCheck,
                      forms::showTorqueCheck, forms::showRawValuesCheck})
        pf::SetControlState(check, 1);
    power::powerGraphCursorRpm = 4000;
}

// The program started, the full run filled in, and the canvas on "Messung" or "Drehzahl".
void StartWithRun(bool measurement) {
    StartProgramOnce();
    FillRun();
    pf::SetControlState(forms::showMeasurementOption, measurement ? 1 : 0);
    pf::SetControlState(forms::showRpmOption, measurement ? 0 : 1);
}

void BM_DrawPowerGraph(benchmark::State& state) {
    StartWithRun(true);
    for (auto _ : state) {
        benchsupport::AlternateCanvasBackground();
        power::DrawPowerGraph(power::POWER_GRAPH_CANVAS);
    }
}
BENCHMARK(BM_DrawPowerGraph)->Unit(benchmark::kMillisecond);

void BM_DrawRpmTimeGraph(benchmark::State& state) {
    StartWithRun(false);
    for (auto _ : state) {
        benchsupport::AlternateCanvasBackground();
        power::DrawRpmTimeGraph();
    }
}
BENCHMARK(BM_DrawRpmTimeGraph)->Unit(benchmark::kMillisecond);

void BM_ComTickDuringRun(benchmark::State& state) {
    StartWithRun(true);
    app::currentEvent = pf::EV_TIMER;
    app::currentTimerId = app::COM_TIMER_ID;
    power::isPowerRecording = 1;
    orvlink::rpmClamped = 8000;
    uint32_t deviceTime = 0;
    for (auto _ : state) {
        // A long run: 600 samples taken, the time limit not reached.
        power::powerRunStartMs = static_cast<int32_t>(pf::TickMs());
        power::powerRunSampleCount = 600;
        power::powerRunDecimationCounter = app::powerRunResolution;
        deviceTime += 5000;
        orvlink::deviceTime10us = deviceTime;
        orvlink::SamplePowerRun();
        app::RunTimerJobs();
        if (power::isPowerRecording != 1) state.SkipWithError("the run ended");
    }
    power::isPowerRecording = 0;
}
BENCHMARK(BM_ComTickDuringRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
