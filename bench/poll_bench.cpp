// Cost of the live poll against the simulated controller without pacing:
// - BM_PollLiveDataWork: one full PollLiveData with "D", "A", "P" and "G" (settings and expert
//   windows open, learning with its map display). The reported time is the poll's own work:
//   its wall time minus the time spent waiting for the controller (answer waits and "G"'s
//   fixed pause, orvlink::wireWaitTotalNs). Counters: medians of the work, of the thread's CPU
//   time (own work plus the busy waits), of the waits and of the whole poll.
// - BM_AnswerWaitEnd<WaitForLiveAnswer>: the delay from the controller writing the last byte of
//   a "d" answer to the end of WaitForAnswer; <SpinUntilLiveAnswer> is the same measurement with
//   a bare count loop, the floor of the pseudo-terminal's delivery. Unpaced, the answer arrives
//   faster than 57600 baud could carry it, and the wait sleeps through the answer's wire time
//   first, so its figure here is about that time (7.4 ms for "d") less the simulator's latency.
// Against the simulator paced at the real byte time (57600 8N2, one byte every 0.19 ms), with
// only the main window open (one "D" per COM tick):
// - BM_PollCpuShare/<paced>: the polling thread's CPU time as a share of one core while
//   PollLiveData runs every 100 ms (the thread sleeps between the ticks, as the event loop
//   idles); counter cpu_share_pct.
// - BM_PacedAnswerWaitEnd: the delay from the simulator writing the last byte of the "d" answer
//   to the end of the wait (median_us, p90_us) and the thread's CPU time per exchange (cpu_us),
//   beside the same figures of the bare count loop (spin_*) in alternate iterations.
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

// Only the main window open, pacing as asked; the link stays identified.
void PollMainWindowOnly(bool paced) {
    sim->Command(paced ? "set pace on" : "set pace off");
    app::isSettingsWindowOpen = 0;
    app::isExpertWindowOpen = 0;
    orvlink::learningActive = 0;
    pf::SetControlState(forms::showLearnedMapCheck, 0);
}

void SleepUntilNs(int64_t monoNs) {
    timespec t{};
    t.tv_sec = time_t(monoNs / 1000000000);
    t.tv_nsec = long(monoNs % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) != 0) {
    }
}

constexpr int64_t kComTickNs = 100 * 1000000LL;

void BM_PollCpuShare(benchmark::State& state) {
    if (!Connect()) {
        state.SkipWithError("no link to the simulator");
        return;
    }
    PollMainWindowOnly(state.range(0) == 1);
    int64_t cpuTotal = 0, wallTotal = 0;
    std::vector<double> pollCpuNs;
    int64_t tick = MonoNs();
    for (auto _ : state) {
        int64_t cpu0 = ThreadCpuNs();
        orvlink::PollLiveData();
        int64_t cpu = ThreadCpuNs() - cpu0;
        if (orvlink::linkStatus != orvlink::LINK_OK || orvlink::isIdentified != 1) {
            state.SkipWithError("poll failed");
            break;
        }
        tick += kComTickNs;
        SleepUntilNs(tick);
        state.SetIterationTime(double(cpu) * 1e-9);
        cpuTotal += cpu;
        wallTotal += kComTickNs;
        pollCpuNs.push_back(double(cpu));
    }
    if (wallTotal > 0) state.counters["cpu_share_pct"] = 100.0 * double(cpuTotal) / double(wallTotal);
    state.counters["poll_cpu_median_us"] = Median(pollCpuNs) / 1e3;
    PollMainWindowOnly(false);
}
BENCHMARK(BM_PollCpuShare)->Arg(1)->Arg(0)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

// Delay from the paced simulator's last byte of the "d" answer to the end of the wait. The
// iterations alternate between WaitForAnswer and the bare count loop (what the wait did before
// it slept), so both see the same load of the machine.
void BM_PacedAnswerWaitEnd(benchmark::State& state) {
    if (!Connect()) {
        state.SkipWithError("no link to the simulator");
        return;
    }
    PollMainWindowOnly(true);
    uint8_t data[64];
    std::vector<double> waitDelays, spinDelays;
    int64_t waitCpu = 0, spinCpu = 0;
    bool spin = false;
    for (auto _ : state) {
        orvlink::linkStatus = orvlink::LINK_OK;
        int64_t cpu0 = ThreadCpuNs();
        orvlink::WriteRequest('D');
        if (spin) SpinUntilLiveAnswer();
        else WaitForLiveAnswer();
        int64_t endNs = MonoNs();
        (spin ? spinCpu : waitCpu) += ThreadCpuNs() - cpu0;
        pf::SerialRead(orvlink::controllerSerialPort, data, orvlink::LIVE_ANSWER_BYTES - 1);
        if (orvlink::linkStatus != orvlink::LINK_OK) {
            state.SkipWithError("exchange failed");
            break;
        }
        double delayNs = double(endNs - sim->LastTxMonoNs());
        state.SetIterationTime(delayNs * 1e-9);
        (spin ? spinDelays : waitDelays).push_back(delayNs);
        spin = !spin;
    }
    auto quantile = [](std::vector<double> v, double q) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[size_t(double(v.size() - 1) * q)] / 1e3;
    };
    state.counters["median_us"] = quantile(waitDelays, 0.5);
    state.counters["p90_us"] = quantile(waitDelays, 0.9);
    state.counters["cpu_us"] = waitDelays.empty() ? 0.0 : double(waitCpu) / double(waitDelays.size()) / 1e3;
    state.counters["spin_median_us"] = quantile(spinDelays, 0.5);
    state.counters["spin_p90_us"] = quantile(spinDelays, 0.9);
    state.counters["spin_cpu_us"] = spinDelays.empty() ? 0.0 : double(spinCpu) / double(spinDelays.size()) / 1e3;
    PollMainWindowOnly(false);
}
BENCHMARK(BM_PacedAnswerWaitEnd)->UseManualTime()->Iterations(400)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
