// Power measurement data. The window's events are power/power_window.cpp, the graphs
// power/power_graph.cpp, the printout power/power_print.cpp.
#include "power/power.h"

#include "app/globals.h"
#include "platform/pf.h"

namespace power {

int32_t isPowerRecording = 0;
int32_t powerRunMaxTimeMs = 0;
int32_t powerRunStartMs = 0;
int32_t powerRunRemainingMs = 0;
int32_t powerRunSampleCount = 0;
int32_t powerRunDecimationCounter = 0;
pf::Text powerRunDescription;

PowerRunParameters powerRunParameters = POWER_RUN_DEFAULTS;
pf::Text powerFilePath, powerFileName, powerRunDate, powerRunTime, powerRunHardwareVersion, powerRunSoftwareVersion;
// DrawPowerGraph replaces the evaluated speed with its axis end, which is at least 1000.
int32_t powerMaxRpm = 0;
int32_t powerGraphCursorRpm = 0;

// BinCrossings reads sample i - 1 from i = 1 on, so column 0 must stay zero: a first sample at 120
// rpm then crosses bins 50 and 100.
float powerRunSamples[6][POWER_RUN_MAX_SAMPLES + 1] = {};
float powerCurves[4][4][POWER_CURVE_BINS + 1] = {};

pf::Colour curveColour1 = 0, curveColour2 = 0, curveColour3 = 0;

// Sample count, run parameters and file information keep their values; a full reset must set them
// separately.
void InitPowerTables() {
    isPowerRecording = 0;
    powerRunDescription.clear();
    curveColour1 = pf::Rgba(0, 0, 255, 255);
    curveColour2 = pf::Rgba(0, 159, 0, 255);
    curveColour3 = pf::Rgba(255, 0, 255, 255);
    for (auto& row : powerRunSamples)
        for (float& v : row) v = 0;
    // A bin speed of 0 makes DrawPowerGraph skip that bin, so cleared curves draw no line.
    for (auto& curve : powerCurves)
        for (auto& row : curve)
            for (float& v : row) v = 0;
}

}  // namespace power
