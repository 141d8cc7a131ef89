// Cost of one DrawTriggerWheel on the expert window's 400 x 395 canvas, as every timer event
// pays it while the window is open:
// - BM_DrawTriggerWheelAllOverlays/60/8: all 13 boxes ticked, the busiest wheel the setup
//   allows (60 teeth with one missing: 118 segments), 8 tachometer pulses (16 segments), every
//   cylinder wedge, both dynamic-factor lines, the gap wedge and the acceleration arc;
//   /36/2: the same overlays on a 36-1 wheel with 2 pulses.
// - BM_DrawTriggerWheelBareDial: no box ticked (background, dial circle, label).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/expertdialog.h"
#include "link/diag_poll.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "tools/trigger_wheel.h"

namespace {

bool started = false;

void StartHeadless() {
    if (started) return;
    started = true;
    benchsupport::StartProgramHeadless("orv-wheel-bench");
    app::isExpertWindowOpen = 1;

    using namespace orvlink;
    sensorBeforeTdc = 60;
    triggerWheelTeeth = 60;
    triggerGapCount = 1;
    tachoPulsesPerRev = 8;
    quickStartRpm = 10;
    dynamicFactor1 = 5;
    dynamicFactor2 = 12;
    dynamicFactor1Rpm = 40;
    dynamicFactor2Rpm = 100;
    rpmClamped = 6000;
    triggerToothTime = 21;
    triggerGapTime = 42;
    for (int k = 1; k <= 3; ++k) {
        expertInjectionStartAngles[k] = uint16_t(120 * k - 30);
        expertInjectionTimes[k] = 2500;
        expertCylinderAngles[1][k] = 120 * k - 60;
        expertCylinderAngles[2][k] = 36;
    }
    accelCorrectionTimerDiff = 0xFFF6;
}

void SetAllBoxes(int state) {
    for (int check : {forms::wheelInjection1Check, forms::wheelInjection2Check, forms::wheelInjection3Check,
                      forms::wheelCharge1Check, forms::wheelCharge2Check, forms::wheelCharge3Check,
                      forms::wheelSensorCheck, forms::wheelTeethCheck, forms::wheelAccelCheck,
                      forms::wheelTachoPulsesCheck, forms::wheelDynFactor1Check, forms::wheelDynFactor2Check,
                      forms::wheelGapCheck})
        pf::SetControlState(check, state);
}

// Arguments: teeth (one missing), tachometer pulses per revolution.
void BM_DrawTriggerWheelAllOverlays(benchmark::State& state) {
    StartHeadless();
    SetAllBoxes(1);
    orvlink::triggerWheelTeeth = int32_t(state.range(0));
    orvlink::tachoPulsesPerRev = int32_t(state.range(1));
    for (auto _ : state) {
        benchsupport::AlternateCanvasBackground();
        tools::DrawTriggerWheel();
    }
}

void BM_DrawTriggerWheelBareDial(benchmark::State& state) {
    StartHeadless();
    SetAllBoxes(0);
    for (auto _ : state) {
        benchsupport::AlternateCanvasBackground();
        tools::DrawTriggerWheel();
    }
}

}  // namespace

BENCHMARK(BM_DrawTriggerWheelAllOverlays)->Args({60, 8})->Args({36, 2})->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_DrawTriggerWheelBareDial)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
