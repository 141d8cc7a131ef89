// Power measurement core: EvaluatePowerRun over a full run of 700 samples (roller with DIN
// 70200, road with drag values), and saving and loading a comparison file of that run (the
// dialogs answered by the test script; loading as the current run includes its evaluation).
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/leistungsvergleich.h"
#include "platform/pf.h"
#include "power/comparison_file.h"
#include "power/power.h"
#include "power/power_eval.h"

namespace {

std::string folder;

// The program's windows on Qt's offscreen screen and a full run, once.
void StartOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    folder = benchsupport::StartProgramHeadless("orv-power-bench");
    power::ResetPowerMeasurement();
    // 700 samples 80 ms apart, 2000 rpm rising with a varying slope to about 14000 rpm.
    for (int i = 1; i <= power::POWER_RUN_MAX_SAMPLES; ++i) {
        power::powerRunSamples[1][i] = float((i - 1) * 80);
        power::powerRunSamples[2][i] = float(2000 + 17 * (i - 1) + 300 * ((i / 40) % 2));
    }
}

void BM_EvaluateRoller700(benchmark::State& state) {
    StartOnce();
    const power::PowerEvaluationOptions o = {power::MEASURING_ROTATIONAL, false, true, false};
    for (auto _ : state)
        benchmark::DoNotOptimize(power::EvaluateRun(power::powerRunSamples, power::powerCurves[1],
                                                    power::powerRunParameters, o));
}
BENCHMARK(BM_EvaluateRoller700)->Unit(benchmark::kMicrosecond);

void BM_EvaluateRoadWithDrag700(benchmark::State& state) {
    StartOnce();
    const power::PowerEvaluationOptions o = {power::MEASURING_LINEAR, true, false, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(power::EvaluateRun(power::powerRunSamples, power::powerCurves[1],
                                                    power::powerRunParameters, o));
}
BENCHMARK(BM_EvaluateRoadWithDrag700)->Unit(benchmark::kMicrosecond);

void BM_SaveComparisonFile(benchmark::State& state) {
    StartOnce();
    power::EvaluatePowerRun();
    const std::string path = folder + "/bench.olv";
    for (auto _ : state) {
        pf::TestAnswerFile("Leistungsvergleich speichern", path);
        if (std::filesystem::exists(path)) pf::TestAnswerMessage("Speichern", pf::ANS_YES);
        power::SavePowerComparisonFile();
    }
    if (pf::FileSizeOf(path) <= 0) state.SkipWithError("not saved");
}
BENCHMARK(BM_SaveComparisonFile)->Unit(benchmark::kMicrosecond);

void BM_LoadComparisonFile(benchmark::State& state) {
    StartOnce();
    const std::string path = folder + "/bench.olv";
    const int curve = int(state.range(0));
    for (auto _ : state) {
        pf::TestAnswerFile("Leistungsvergleichsdatei laden", path);
        power::LoadPowerComparisonFile(curve);
    }
    if (power::powerCurves[curve][1][100] == 0) state.SkipWithError("not loaded");
}
BENCHMARK(BM_LoadComparisonFile)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
