// Cost of the map and curve views against the simulated controller (no pacing), with the
// controller's setup read over the link and every "auto" and "pos" box ticked, the map in edit:
// - BM_ComTickWithAllViews: the work of one loop pass on a COM tick (lamps, live poll "D",
//   edit-point follow, supervision, then all four views redrawn), without the wait for the tick. The reported time is the
//   program's own work: wall time minus the time spent waiting for the controller
//   (orvlink::wireWaitTotalNs). Counters: medians of that work, of the thread's CPU time less
//   the waits (the answer wait spins), and of the waits.
// - BM_DrawInjectionMap, BM_DrawAirTempCurve, BM_DrawEngineTempCurve, BM_DrawIgnitionCurve:
//   one redraw of a single view, its live markers moved each time.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "bench/bench_support.h"
#include "editors/map_view.h"
#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "link/setup_transfer.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "tests/sim/orv_sim.h"

namespace {

OrvSim* sim = nullptr;

using benchsupport::Median;
using benchsupport::MonoNs;
using benchsupport::ThreadCpuNs;

// A map with the shape of a real one: rising with throttle, fullest in the middle speeds.
std::string ShapedMapCommand() {
    std::string cmd = "set setup";
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 17; ++c) {
            const double v = 900 + 420 * r + 1400 * std::sin(c / 16.0 * 3.1416) * r / 8.0;
            const int us = int(v), offset = 70 + 34 * r + 2 * c;
            cmd += " " + std::to_string(offset) + "=" + std::to_string(us & 0xFF) + " " + std::to_string(offset + 1) +
                   "=" + std::to_string(us >> 8);
        }
    }
    return cmd;
}

// Platform headless, the program's windows, the simulator as the only port, identified, its
// setup read, every view box ticked and the map in edit.
bool Connect() {
    if (sim) return orvlink::isIdentified == 1;
    benchsupport::StartProgramHeadless("orv-views-bench");
    sim = new OrvSim;
    std::string path = sim->Start();
    if (path.empty() || sim->Command(ShapedMapCommand()) != "OK") return false;
    if (!benchsupport::ConnectToSimulator(path)) return false;
    orvlink::ReadSetupFromDevice();
    for (int box : {forms::mapAutoCheck, forms::mapPosCheck, forms::airTempAutoCheck, forms::airTempPosCheck,
                    forms::engineTempAutoCheck, forms::engineTempPosCheck, forms::ignitionAutoCheck,
                    forms::ignitionPosCheck, forms::mapStartCheck})
        pf::SetControlState(box, 1);
    editors::editMode = 1;
    pf::ShowWindow(forms::mainWindow);
    while (pf::WaitEvent(0) != pf::EV_NONE) {
    }
    return orvlink::isIdentified == 1 && orvlink::injectionMap[8][8] > 3000;
}

void BM_ComTickWithAllViews(benchmark::State& state) {
    if (!Connect()) {
        state.SkipWithError("no link to the simulator");
        return;
    }
    std::vector<double> workNs, ownCpuNs, waitNs;
    for (auto _ : state) {
        // A pass on a COM tick without its wait for the tick: the event fields as WaitNextEvent
        // leaves them, the timer jobs, the redraw.
        const int64_t wait0 = orvlink::wireWaitTotalNs, cpu0 = ThreadCpuNs(), wall0 = MonoNs();
        app::currentEvent = pf::EV_TIMER;
        app::currentMenuItem = app::currentTimerId = app::COM_TIMER_ID;
        app::currentEventWindow = forms::mainWindow;
        app::RunTimerJobs();
        app::RedrawMapsAndCurves();
        const int64_t wall = MonoNs() - wall0, cpu = ThreadCpuNs() - cpu0, wait = orvlink::wireWaitTotalNs - wait0;
        if (orvlink::isIdentified != 1 || wait == 0) {
            state.SkipWithError("the tick polled nothing");
            break;
        }
        state.SetIterationTime(double(wall - wait) * 1e-9);
        workNs.push_back(double(wall - wait));
        ownCpuNs.push_back(double(std::max<int64_t>(cpu - wait, 0)));
        waitNs.push_back(double(wait));
    }
    state.counters["work_median_us"] = Median(workNs) / 1e3;
    state.counters["cpu_less_wait_median_us"] = Median(ownCpuNs) / 1e3;
    state.counters["wait_median_us"] = Median(waitNs) / 1e3;
}
BENCHMARK(BM_ComTickWithAllViews)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

template <void (*Draw)()>
void BM_DrawView(benchmark::State& state) {
    if (!Connect()) {
        state.SkipWithError("no link to the simulator");
        return;
    }
    orvlink::throttlePercent = 40;
    // The live markers move every iteration: a drawing that repeats the last one is not
    // rasterised again.
    bool even = false;
    for (auto _ : state) {
        even = !even;
        orvlink::rpmClamped = even ? 6500 : 7500;
        orvlink::airTempC = orvlink::engineTempC = even ? 20.0f : 40.0f;
        Draw();
    }
}
void BM_DrawInjectionMap(benchmark::State& state) { BM_DrawView<editors::DrawInjectionMap>(state); }
void BM_DrawAirTempCurve(benchmark::State& state) { BM_DrawView<editors::DrawAirTempCurve>(state); }
void BM_DrawEngineTempCurve(benchmark::State& state) { BM_DrawView<editors::DrawEngineTempCurve>(state); }
void BM_DrawIgnitionCurve(benchmark::State& state) { BM_DrawView<editors::DrawIgnitionCurve>(state); }
BENCHMARK(BM_DrawInjectionMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawAirTempCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawEngineTempCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawIgnitionCurve)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
