// Power measurement: the data every part of the power run shares (recording state, sample
// and curve tables, the ten run parameters, the evaluation options, the run's file
// information, the graph state) and its procedures. The evaluation is power/power_eval.h,
// the comparison files power/comparison_file.h.
#pragma once

#include <cstdint>

#include "platform/pf_types.h"

namespace power {

// [SECTION] Sizes
constexpr int POWER_RUN_MAX_SAMPLES = 700;   // samples 1..700 of one run
constexpr int POWER_CURVE_BINS = 320;        // 50-rpm bins 1..320
constexpr int POWER_BIN_RPM = 50;            // bin k stands for 50 x k rpm (50..16000)
constexpr int POWER_GRAPH_PAGE = 1;          // DrawPowerGraph target: the page of the running print job
constexpr int POWER_GRAPH_CANVAS = 2;        // DrawPowerGraph target: the window's graph canvas

// [SECTION] Run state
extern int32_t isPowerRecording;             // 1 while a run records
extern int32_t powerRunMaxTimeMs;            // maximum recording time, ms (60000)
extern int32_t powerRunStartMs;              // tick count at the run's start, ms
extern int32_t powerRunRemainingMs;          // written by the loop's countdown
extern int32_t powerRunSampleCount;          // samples of the current run (0..700)
extern int32_t powerRunDecimationCounter;    // polls since the last sample

// [SECTION] Tables (all elements 0 at start; row 0, column 0 and index 0 are never written)
// powerRunSamples rows: 1 time since sample 1 [ms], 2 engine speed [rpm] (300 or less as 0),
// 3 speed (roller: revolutions/s, road: m/s), 4 crankshaft torque [Nm], 5 power [kW];
// column 0 is the all-zero predecessor of sample 1.
extern float powerRunSamples[6][POWER_RUN_MAX_SAMPLES + 1];
// powerCurves[curve][row][bin]: curve 1 the current run, 2 and 3 loaded comparison runs;
// rows 1 bin speed [rpm] (50 x k, 0 = no point), 2 torque [Nm], 3 power [kW].
extern float powerCurves[4][4][POWER_CURVE_BINS + 1];

// [SECTION] Colours of curves 1..3
extern pf::Colour curveColour1, curveColour2, curveColour3;

// [SECTION] Run parameters
// The ten parameters of a run. Out-of-range entries are set to the nearer bound; a file
// loaded as the current run may carry any values.
struct PowerRunParameters {
    int32_t ambientTemperatureC;             // °C, -25..80
    int32_t airPressureHpa;                  // hPa, 700..1100
    int32_t relativeHumidityPercent;         // %, 0..99
    int32_t vehicleMassKg;                   // kg, 0..3000 (road runs)
    float wheelCrankRatio;                   // driven-wheel per crankshaft revolutions, 0.01..20
    int32_t wheelCircumferenceCm;            // cm, 1..200
    int32_t rollerCircumferenceCm;           // cm, 1..200 (roller runs)
    float flywheelInertiaKgm2;               // kg m², 0.01..100 (roller runs)
    float dragCoefficient;                   // cw, 0.01..2 (road runs)
    float frontalAreaM2;                     // m², 0.01..10 (road runs)
};
constexpr PowerRunParameters POWER_RUN_DEFAULTS = {25, 1013, 50, 1000, 1.0f, 100, 100, 15.0f, 0.35f, 2.5f};
extern PowerRunParameters powerRunParameters;

// The parameters in the order the window validates them.
enum PowerParameter {
    PARAM_TEMPERATURE, PARAM_AIR_PRESSURE, PARAM_HUMIDITY, PARAM_VEHICLE_MASS, PARAM_RATIO,
    PARAM_WHEEL_CIRCUMFERENCE, PARAM_ROLLER_CIRCUMFERENCE, PARAM_INERTIA, PARAM_DRAG_COEFFICIENT,
    PARAM_FRONTAL_AREA, POWER_PARAMETER_COUNT
};
int PowerParameterField(int parameter);      // the window's entry field of a PowerParameter
// Entry rule: integers take the text's leading whole number, reals its leading decimal v as
// Int(v x 100 + 0.5) / 100; the result is set to the upper bound when above it, else to the
// lower bound when below it, and stored.
void EnterPowerParameter(int parameter, const pf::Text& text);
pf::Text ShownPowerParameter(int parameter); // integers in decimal; ratio, cw, area 2 decimals, inertia 1
// Leading whole number of a text: blanks and tabs, one optional sign, decimal digits up to
// the first other character; 0 without digits; saturated to the 32-bit range.
int32_t ReadLeadingWhole(const pf::Text& text);

// [SECTION] Evaluation options (held by the window's controls)
enum MeasuringSystem { MEASURING_NONE = 0, MEASURING_LINEAR = 1, MEASURING_ROTATIONAL = 2 };
struct PowerEvaluationOptions {
    int32_t measuringSystem;                 // MeasuringSystem; "rotatorisch" at start
    bool ewgCorrection;                      // "EWG 80/1269"
    bool dinCorrection;                      // "DIN 70200"; wins when both are on
    bool addDragValues;                      // "Add. Schlepp.": falling crossings count too
};
PowerEvaluationOptions ReadPowerEvaluationOptions();                 // from the window's controls
void SetPowerEvaluationOptions(const PowerEvaluationOptions& options);   // into the controls

// [SECTION] Run information (current run)
extern pf::Text powerFilePath;               // folder of the last saved or loaded file, ends in "/"
extern pf::Text powerFileName;               // that file's name with extension
extern pf::Text powerRunDate;                // "%dd.%mm.%yyyy"
extern pf::Text powerRunTime;                // "%hh:%ii:%ss"
extern pf::Text powerRunHardwareVersion;     // controller versions at saving (3 characters)
extern pf::Text powerRunSoftwareVersion;
extern pf::Text powerRunDescription;         // at most 200 characters, no LF, CR or comma

// [SECTION] Graph state
extern int32_t powerMaxRpm;                  // highest sample speed of the last evaluation, then the graph's rpm axis
extern int32_t powerGraphCursorRpm;          // rpm under the graph cursor, 0 = none

void InitPowerTables();                      // the starting values and zeroed tables above

constexpr int MENU_POWER_START = 11;         // F11 in the power comparison window
constexpr int MENU_POWER_STOP = 12;          // F12

// [SECTION] Procedures
// The window's event procedure and its steps: power_window.h.
void HandlePowerComparisonWindowEvents();
void StartPowerRecording();                  // zeroed samples, count 0, recording from now (restarts a running run)
void StopPowerRecording();                   // recording off, progress 0, remaining-time canvas cleared, refresh
// The refresh sequence of every change to the run: rpm-time graph, evaluation, power graph
// (each graph draws only while its view option is selected).
void RefreshPowerGraphs();
void ResetPowerMeasurement();                // start-up state of the data and the window, graphs drawn (power_reset.cpp)
void ShowPowerRunParameters();               // run information and parameters into the window, "Messung", progress 0
void FillCanvas(int canvas, pf::Colour colour);   // the whole canvas in one colour (power_reset.cpp)
void EvaluatePowerRun();                     // power_eval.cpp
// The graphs (power_graph.cpp, scales and state in power_graph.h):
// Draws while "Messung" is selected: scales, grid, raw samples, curves, cursor line; sets
// powerMaxRpm, clamps powerGraphCursorRpm and writes the seven "Werte" texts. Target
// POWER_GRAPH_CANVAS also sets powerGraphLeft and powerGraphWidth; POWER_GRAPH_PAGE draws on
// the page of the running print job in its own pass.
void DrawPowerGraph(int target);
// Draws while "Drehzahl" is selected: axes, scales and one segment per sample.
void DrawRpmTimeGraph();

}  // namespace power
