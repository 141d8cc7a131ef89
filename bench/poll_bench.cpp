// Cost of the live poll against the simulated controller without pacing:
// - BM_PollLiveDataWork: one full PollLiveData with "D", "A", "P" and "G" (settings and expert
//   windows open, learning with its map display). The reported time is the poll's own work:
//   its wall time minus the time spent waiting for the controller (answer waits and "G"'s
//   fixed pause, orvlink::wireWaitTotalNs). Counters: medians of the work, of the thread's CPU
//   time (own work plus the busy waits), of the waits and of the whole poll.
// - BM_AnswerWaitEnd<WaitForLiveAnswer>: the delay from the controller writing the last byte of
//   a "d" answer to the end of WaitForAnswer; <SpinUntilLiveAnswer> is the same measurement with
//   a bare count loop, the floor of the pseudo-terminal's delivery.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "bench/bench_support.h"
#include "forms/Hauptdialog.h"
#include "forms/lernen.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/live_poll.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "tests/sim/orv_sim.h"

namespace {

OrvSim* sim = nullptr;

using benchsupport::Median;
using benchsupport::MonoNs;
using benchsupport::ThreadCpuNs;

// Platform headless, the program's windows, the simulator as the only port, identified.
bool Connect() {
    if (sim) return orvlink::isIdentified == 1;
    benchsupport::StartProgramHeadless("orv-poll-bench");
    sim = new OrvSim;
    std::string path = sim->Start();
    if (path.empty()) return false;
    benchsupport::ConnectToSimulator(path);
    app::isSettingsWindowOpen = 1;
    app::isExpertWindowOpen = 1;
    orvlink::learningActive = 1;
    pf::SetControlState(forms::showLearnedMapCheck, 1);
    return orvlink::isIdentified == 1;
}

void BM_PollLiveDataWork(benchmark::State& state) {
    if (!Connect()) {
        state.SkipWithError("no link to the simulator");
        return;
    }
    std::vector<double> workNs, cpuNs, waitNs, wallNs;
    for (auto _ : state) {
        int64_t wait0 = orvlink::wireWaitTotalNs;
        int64_t cpu0 = ThreadCpuNs();
        int64_t wall0 = MonoNs();
        orvlink::PollLiveData();
        int64_t wall = MonoNs() - wall0;
        int64_t cpu = ThreadCpuNs() - cpu0;
        int64_t wait = orvlink::wireWaitTotalNs - wait0;
        if (orvlink::linkStatus != orvlink::LINK_OK || orvlink::isIdentified != 1) {
            state.SkipWithError("poll failed");
            break;
        }
        // Own work: everything but the answer waits and the learned map's pause.
        state.SetIterationTime(double(wall - wait) * 1e-9);
        workNs.push_back(double(wall - wait));
        cpuNs.push_back(double(cpu));
        waitNs.push_back(double(wait));
        wallNs.push_back(double(wall));
    }
    state.counters["work_median_us"] = Median(workNs) / 1e3;
    state.counters["cpu_median_us"] = Median(cpuNs) / 1e3;
    state.counters["wait_median_us"] = Median(waitNs) / 1e3;
    state.counters["wall_median_ms"] = Median(wallNs) / 1e6;
}
BENCHMARK(BM_PollLiveDataWork)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);

// Waits like WaitForAnswer for 41 bytes but with nothing else in the loop: the floor that the
// pseudo-terminal's own delivery sets.
void SpinUntilLiveAnswer() {
    int64_t deadline = pf::TickMs() + orvlink::ANSWER_WAIT_MS;
    while (pf::SerialInputCount(orvlink::controllerSerialPort) != orvlink::LIVE_ANSWER_BYTES &&
           pf::TickMs() <= deadline) {
    }
    uint8_t echo = 0;
    pf::SerialRead(orvlink::controllerSerialPort, &echo, 1);
}

void WaitForLiveAnswer() { orvlink::WaitForAnswer(orvlink::LIVE_ANSWER_BYTES, "d"); }

// Delay from the simulator writing the 41-byte "d" answer to the end of the wait.
template <void (*Wait)()>
void BM_AnswerWaitEnd(benchmark::State& state) {
    if (!Connect()) {
        state.SkipWithError("no link to the simulator");
        return;
    }
    // Simulator clock (ms since its start) to CLOCK_MONOTONIC, from the bytes it received.
    sim->ClearReceived();
    orvlink::WriteRequest('D');
    WaitForLiveAnswer();
    uint8_t data[64];
    pf::SerialRead(orvlink::controllerSerialPort, data, sizeof data);
    if (!sim->WaitForReceived(1, 500)) {
        state.SkipWithError("simulator saw nothing");
        return;
    }
    OrvSim::RxByte first = sim->ReceivedBytes().front();
    double simZeroNs = double(first.monoNs) - first.tMs * 1e6;

    std::vector<double> delays;
    for (auto _ : state) {
        sim->ClearLog();
        sim->ClearReceived();
        orvlink::linkStatus = orvlink::LINK_OK;
        orvlink::WriteRequest('D');
        Wait();
        int64_t endNs = MonoNs();
        pf::SerialRead(orvlink::controllerSerialPort, data, orvlink::LIVE_ANSWER_BYTES - 1);
        if (orvlink::linkStatus != orvlink::LINK_OK || !sim->WaitForLog("TX d 41", 500)) {
            state.SkipWithError("exchange failed");
            break;
        }
        double txMs = -1;
        for (const OrvSim::Event& e : sim->Events())
            if (e.text.rfind("TX d 41", 0) == 0) txMs = e.tMs;
        double delayNs = double(endNs) - (simZeroNs + txMs * 1e6);
        state.SetIterationTime(delayNs * 1e-9);
        delays.push_back(delayNs);
    }
    if (!delays.empty()) {
        state.counters["median_us"] = Median(delays) / 1e3;
        state.counters["worst_us"] = *std::max_element(delays.begin(), delays.end()) / 1e3;
    }
}
BENCHMARK_TEMPLATE(BM_AnswerWaitEnd, WaitForLiveAnswer)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_AnswerWaitEnd, SpinUntilLiveAnswer)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
