// Data logger figures: loading a log of 10^6 records beside `wc -l` on the same file, the
// chart redraw of 10^6 records at zoom 1, one recording tick, the table's memory (in use and
// for an empty table of 9,999,999 records), and a system-window validation at that size.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "app/system_window.h"
#include "forms/Hauptdialog.h"
#include "forms/logger.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "logger/log_file.h"
#include "logger/log_table.h"
#include "logger/logger_window.h"
#include "platform/pf.h"

namespace {

constexpr int32_t kRecords = 1000000;

std::string Folder() { return std::string(ORV_BUILD_DIR) + "/"; }
std::string BigLogPath() { return Folder() + "bench_1M.olg"; }

// Resident set of the process in bytes.
int64_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    int64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * 4096;
}

// The windows on Qt's offscreen screen with the logger laid out, and the 10^6-record file.
void PrepareLogger() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    const std::string screen = std::string(ORV_TEST_SCREEN_DIR) + "/screen-1280x1024.json";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 0);
    setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
    pf::InitPlatform();
    pf::TestEnable();
    pf::SetProgramDirectoryOverride(Folder());
    app::InitGlobals();
    app::OpenAllWindows();
    app::maxLogRecords = app::kDefaultMaxLogRecords;
    logger::ResizeLogTable(app::maxLogRecords);
    logger::loggerWindowWidth = pf::WindowWidth(forms::loggerWindow);
    logger::BuildLoggerChannelList();
    logger::LayoutLoggerChannels();
    logger::logFolder = Folder();
    while (pf::WaitEvent(0) != pf::EV_NONE) {}

    // An engine run: speed, throttle and injection move, lambda wanders, outputs switch.
    if (pf::FileSizeOf(BigLogPath()) > 0) return;
    app::maxLogRecords = kRecords;
    logger::ResizeLogTable(kRecords);
    uint32_t seed = 1;
    for (int32_t n = 1; n <= kRecords; ++n) {
        seed = seed * 1664525u + 1013904223u;
        const float wobble = float(seed >> 16) / 65536.0f;
        const float rpm = 3000.0f + 2500.0f * float((n / 700) % 5) + 300.0f * wobble;
        const float v[15] = {float(n) * 100.0f, rpm, float((n / 50) % 101), 85, 30, 0.8f * wobble, 0.45f, 0.9f,
                             float((n / 300) % 2), 0, 1, 0, 0, 20.0f + 10.0f * wobble, 1500.0f + rpm / 4.0f};
        for (int c = 0; c < 15; ++c) logger::SetLogSample(c, n, v[c]);
    }
    logger::logRecordCount = kRecords;
    logger::logFileName = "bench_1M.olg";
    logger::CreateLogFile(true);
    logger::isLogging = 0;
    logger::SaveAllLogRecords();
    pf::DisarmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID);
}

// A fresh table of the default size, then the file as "Log laden" reads it.
void LoadBigLog() {
    app::maxLogRecords = app::kDefaultMaxLogRecords;
    logger::ResizeLogTable(app::maxLogRecords);
    logger::logFolder = Folder();
    logger::logFileName = "bench_1M.olg";
    const int file = pf::FileOpenRead(BigLogPath());
    logger::ReadLogFile(file);
    pf::FileClose(file);
    pf::DisarmWindowTimer(forms::mainWindow, app::LOGGER_TIMER_ID);
}

void BM_LoadLog1M(benchmark::State& state) {
    PrepareLogger();
    for (auto _ : state) LoadBigLog();
    state.counters["records"] = logger::logRecordCount;
    state.counters["file_MB"] = double(pf::FileSizeOf(BigLogPath())) / 1e6;
    state.counters["table_bytes_per_record"] = double(logger::LogTableBytes()) / double(logger::logRecordCount);
}
BENCHMARK(BM_LoadLog1M)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WcLinesSameFile(benchmark::State& state) {
    PrepareLogger();
    const std::string command = "wc -l < " + BigLogPath() + " > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("wc failed");
}
BENCHMARK(BM_WcLinesSameFile)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_DrawCharts1MZoom1(benchmark::State& state) {
    PrepareLogger();
    if (logger::logRecordCount != kRecords) LoadBigLog();
    logger::logZoom = 1.0f;
    logger::logChartDecimation = true;
    bool even = false;
    for (auto _ : state) {   // the cursor moves, so every drawing differs from the last
        even = !even;
        logger::logCursor = even ? kRecords / 2 : kRecords / 4;
        logger::DrawLoggerCharts();
    }
}
BENCHMARK(BM_DrawCharts1MZoom1)->Unit(benchmark::kMillisecond);

void BM_RecordingTick(benchmark::State& state) {
    PrepareLogger();
    app::maxLogRecords = 3600;
    logger::ResizeLogTable(app::maxLogRecords);
    logger::logFolder = Folder();
    logger::logFileName = "bench_tick.olg";
    orvlink::rpmClamped = 4321;
    orvlink::lambdaMillivolts[1] = 812;
    logger::logSampleCount = 0;
    logger::CreateLogFile();
    for (auto _ : state) {
        if (logger::logSampleCount >= app::maxLogRecords - 1) {
            state.PauseTiming();
            logger::logSampleCount = 0;
            state.ResumeTiming();
        }
        logger::TakeLogSample();
    }
    logger::StopLogging();
}
BENCHMARK(BM_RecordingTick)->Unit(benchmark::kMicrosecond);

// An empty table of 9,999,999 records: what it adds to the resident set.
void BM_EmptyTable9999999(benchmark::State& state) {
    PrepareLogger();
    int64_t added = 0;
    for (auto _ : state) {
        app::maxLogRecords = 100;
        logger::ResizeLogTable(100);
        const int64_t before = ResidentBytes();
        app::maxLogRecords = app::kMaxLogRecordsMax;
        logger::ResizeLogTable(app::maxLogRecords);
        added = ResidentBytes() - before;
    }
    state.counters["table_MB"] = double(logger::LogTableBytes()) / 1e6;
    state.counters["resident_added_MB"] = double(added) / 1e6;
}
BENCHMARK(BM_EmptyTable9999999)->Unit(benchmark::kMillisecond)->Iterations(3);

// The system window's Return as a new user meets it: 3600 records and a short recording in
// the table, then 9,999,999 typed in; the first Return resizes, the later ones validate the
// same size again.
void BM_SystemValidation9999999(benchmark::State& state) {
    PrepareLogger();
    const bool first = state.range(0) == 1;
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            app::maxLogRecords = app::kDefaultMaxLogRecords;
            logger::ResizeLogTable(app::maxLogRecords);
            for (int32_t n = 1; n <= 600; ++n) logger::SetLogSample(1, n, float(n));
            state.ResumeTiming();
        }
        pf::SetControlText(forms::maxLogRecordsField, "9999999");
        app::ValidateProgramOptions();
    }
    state.counters["records"] = app::maxLogRecords;
}
BENCHMARK(BM_SystemValidation9999999)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
