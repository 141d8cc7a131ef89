// Power measurement state and procedures (minimal form until the power measurement is
// built): the run variables the loop and the live poll use, the sample and curve tables,
// and the window's event procedure.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace power {

constexpr int POWER_RUN_MAX_SAMPLES = 700;   // samples 1..700 of one run
constexpr int POWER_CURVE_BINS = 320;        // 50-rpm bins 1..320
constexpr int POWER_GRAPH_CANVAS = 2;        // DrawPowerGraph target: the window's graph canvas

// [SECTION] Run state
extern int32_t isPowerRecording;             // 1 while a run records
extern int32_t powerRunMaxTimeMs;            // maximum recording time, ms (60000)
extern int32_t powerRunStartMs;              // tick count at the run's start, ms
extern int32_t powerRunRemainingMs;          // written by the loop's countdown
extern int32_t powerRunSampleCount;          // samples of the current run (0..700)
extern int32_t powerRunDecimationCounter;    // polls since the last sample
extern pf::Text powerRunDescription;

// [SECTION] Tables (all elements 0 at start)
extern float powerRunSamples[6][POWER_RUN_MAX_SAMPLES + 1];   // rows 1 time ms, 2 rpm, 3..5 evaluation
extern float powerCurves[4][4][POWER_CURVE_BINS + 1];         // curves 0..3 x rows 0..3 x bins

// [SECTION] Colours of curves 1..3
extern pf::Colour curveColour1, curveColour2, curveColour3;

void InitPowerTables();                      // the starting values and zeroed tables above

constexpr int MENU_POWER_START = 11;         // F11 in the power comparison window
constexpr int MENU_POWER_STOP = 12;          // F12

// [SECTION] Procedures
void HandlePowerComparisonWindowEvents();
void StartPowerRecording();                  // zeroed samples, count 0, recording from now (restarts a running run)
void StopPowerRecording();                   // recording off, progress 0, remaining-time canvas cleared, graphs redrawn
void ResetPowerMeasurement();                // run parameters to defaults, empty graphs
void DrawRpmTimeGraph();
void EvaluatePowerRun();
void DrawPowerGraph(int target);

}  // namespace power
