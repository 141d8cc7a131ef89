// Power comparison window form: the run buttons, the file information of the current run,
// the ten run parameters, the display and evaluation options, the two loaded comparison
// curves, the cursor values and the graph canvas. Creates the window hidden with all its
// controls; holds no logic (power/ does).
#pragma once

namespace forms {

// [SECTION] Window
extern int powerComparisonWindow;        // window number
extern int powerComparisonScrollArea;    // holds every control; inner size 905 x 760

// [SECTION] Buttons at the top left
extern int powerLoadButton;              // "Laden": a comparison file as the current run
extern int powerSaveButton;              // "Sichern"
extern int powerPrintButton;             // "Druck"

// [SECTION] Frame "Messungs-Datei" (the current run)
extern int powerFilePathText;            // shortened folder of the file
extern int powerFileNameText;            // file name with extension
extern int powerRunDateText;             // "%dd.%mm.%yyyy"
extern int powerRunTimeText;             // "%hh:%ii:%ss"
extern int powerRunHardwareText;         // controller hardware version
extern int powerRunSoftwareText;         // controller software version
extern int powerDescriptionField;        // entry: run description

// [SECTION] Frame "Messung"
extern int powerStartButton;             // "Start  (F11)"
extern int powerStopButton;              // "Stopp (F12)"
extern int powerRunProgress;             // elapsed recording time, ms (0..powerRunMaxTimeMs)
extern int powerRunRemainingCanvas;      // 110 x 60: remaining whole seconds

// [SECTION] Frame "Einstellungen" (vehicle and bench)
extern int vehicleMassField;             // [kg]
extern int wheelCrankRatioField;         // wheel : crankshaft revolutions
extern int wheelCircumferenceField;      // [cm]
extern int dragCoefficientField;         // cw
extern int rollerCircumferenceField;     // [cm]
extern int frontalAreaField;             // [m^2]
extern int flywheelInertiaField;         // [kgm^2]

// [SECTION] Frame "Umwelt"
extern int temperatureField;             // [°C]; digits and one leading "-"
extern int airPressureField;             // [hPa]; digits only
extern int humidityField;                // [%]; digits only

// [SECTION] Frame "Anzeige Kurven"
extern int showCurve1Check;              // "akt. Messung"
extern int curve1ColourCanvas;           // 15 x 15 swatch
extern int showCurve2Check;              // "Kurve 2"
extern int curve2ColourCanvas;
extern int showCurve3Check;              // "Kurve 3"
extern int curve3ColourCanvas;
extern int showPowerCheck;               // "Leistung [kW]"
extern int powerLegendCanvas;            // 35 x 15: solid line sample
extern int showTorqueCheck;              // "Drehmoment [Nm]"
extern int torqueLegendCanvas;           // 35 x 15: dashed line sample
extern int showRawValuesCheck;           // "Rohwerte (akt. M.)"
extern int rawValuesLegendCanvas;        // 15 x 15: black square

// [SECTION] Frame "Geladene Kurven" (filled by the file reader)
extern int curve2FileText, curve2DateText, curve2TimeText, curve2CorrectionText, curve2SystemText;
extern int curve2LoadButton;             // "Laden"
extern int curve2DescriptionField;       // read-only
extern int curve2DragText;
extern int curve3FileText, curve3DateText, curve3TimeText, curve3CorrectionText, curve3SystemText;
extern int curve3LoadButton;
extern int curve3DescriptionField;
extern int curve3DragText;

// [SECTION] Frames "Auswertung", "Messsystem", "Messanzeige"
extern int ewgCorrectionCheck;           // "EWG 80/1269"
extern int dinCorrectionCheck;           // "DIN 70200"
extern int addDragCheck;                 // "Add. Schlepp."
extern int rotationalOption;             // "rotatorisch" (group with linearOption)
extern int linearOption;                 // "linear"
extern int showRpmOption;                // "Drehzahl" (group with showMeasurementOption)
extern int showMeasurementOption;        // "Messung"

// [SECTION] Frame "Werte" (values at the graph cursor, right-aligned)
extern int cursorRpmText;                // [Umin]
extern int curve1PowerText, curve1TorqueText;
extern int curve2PowerText, curve2TorqueText;
extern int curve3PowerText, curve3TorqueText;

// [SECTION] Graph
extern int powerGraphCanvas;             // 765 x 430, thin border, keyboard focus, wheel and clicks

// Creates the window hidden and centred, resizable, with close and minimise buttons, titled
// "Leistungsmessung", and all its controls inside powerComparisonScrollArea (905 x 760).
// Start-up calls it with 0, 0, 905, 760.
void OpenPowerComparisonWindow(int x, int y, int width, int height);

}  // namespace forms
