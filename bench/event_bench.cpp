// CPU cost of one COM tick: a real timer-1 tick through the platform queue (arm, wait,
// disarm), the timer jobs with no controller to poll, and the redraw check of the loop; and of
// one poll of an empty queue.
// The figure is the CPU time; the wall time is mostly the 1-ms period spent waiting.
#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "forms/Hauptdialog.h"
#include "platform/pf.h"

namespace {

// The program's windows on Qt's offscreen screen, created once.
void StartProgramOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    std::string screen = std::string(ORV_TEST_SCREEN_DIR) + "/screen-1280x1024.json";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 0);
    setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
    pf::InitPlatform();
    pf::TestEnable();                        // boxes never block
    pf::SetProgramDirectoryOverride(std::string(ORV_BUILD_DIR) + "/");
    app::InitGlobals();
    app::OpenAllWindows();
    pf::ShowWindow(forms::mainWindow);
    while (pf::WaitEvent(0) != pf::EV_NONE) {}
}

void BM_ComTickThroughQueue(benchmark::State& state) {
    StartProgramOnce();
    app::comTimerMs = 1;
    for (auto _ : state) {
        app::RunEventLoopPass();
        if (app::currentTimerId != app::COM_TIMER_ID) state.SkipWithError("not a COM tick");
    }
}
BENCHMARK(BM_ComTickThroughQueue);

void BM_RunTimerJobsNothingToPoll(benchmark::State& state) {
    StartProgramOnce();
    app::currentEvent = pf::EV_TIMER;
    app::currentTimerId = app::COM_TIMER_ID;
    for (auto _ : state) app::RunTimerJobs();
}
BENCHMARK(BM_RunTimerJobsNothingToPoll);

// One poll of an empty queue, as the injector flow test makes before each of its pulses.
void BM_PollEmptyQueue(benchmark::State& state) {
    StartProgramOnce();
    for (auto _ : state)
        if (pf::WaitEvent(0) != pf::EV_NONE) state.SkipWithError("an event came");
}
BENCHMARK(BM_PollEmptyQueue);

}  // namespace

BENCHMARK_MAIN();
