// Shared set-up of the benchmarks: the program headless with its windows, the simulated
// controller as the only serial port, and the clocks and medians the figures use.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "tests/sim/orv_sim.h"

namespace benchsupport {

inline int64_t ThreadCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline int64_t MonoNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A canvas drawing that repeats the canvas's last one is not painted again: a benchmark of one
// drawing moves the background by one step in each colour before every iteration.
inline void AlternateCanvasBackground() { app::canvasBackgroundColour ^= 0x010101u; }

// Platform headless in test mode, the program's windows, a program directory of its own
// (temp/<folder>), no message log; returns that directory without its trailing "/".
inline std::string StartProgramHeadless(const std::string& folder) {
    std::string screen = std::string(ORV_TEST_SCREEN_DIR) + "/screen-1280x1024.json";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screen).c_str(), 1);
    setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
    pf::InitPlatform();
    pf::TestEnable();
    std::string dir = (std::filesystem::temp_directory_path() / folder).string();
    std::filesystem::create_directories(dir);
    pf::SetProgramDirectoryOverride(dir);
    app::InitGlobals();
    app::OpenAllWindows();
    app::programDirectory = dir + "/";
    pf::SetControlState(forms::logMessagesCheck, 0);
    return dir;
}

// Lists the simulator's port as the only one, ticks "COM" and runs one supervision; true when
// the controller was identified.
inline bool ConnectToSimulator(const std::string& simPath) {
    pf::SetSerialCandidatesOverride({simPath});
    orvlink::ListSerialPorts();
    pf::SetControlState(forms::comCheck, 1);
    orvlink::SuperviseSerialLink();
    return orvlink::isIdentified == 1;
}

}  // namespace benchsupport
