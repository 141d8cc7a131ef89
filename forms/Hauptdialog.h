// Main window form: creates the window hidden with all its controls and keeps their numbers.
#pragma once

namespace forms {

// [SECTION] Window
extern int mainWindow;                 // window number
extern int mainScrollArea;             // holds every control; inner size 830 x 780

// [SECTION] "Motor"
extern int setupFileText;              // name of the loaded setup file
extern int setupDescriptionField;      // description entry, at most 100 characters

// [SECTION] "Einspritzung berechnet"
extern int injectionBaseText, airTempCorrPercentText, airTempCorrUsText;
extern int engineTempCorrPercentText, engineTempCorrUsText, injectionTimeText;

// [SECTION] "Zündwinkel berechnet"
extern int ignitionBaseText, limiterRpmText, limiterAngleText, ignitionAngleText;

// [SECTION] "Ein- / Ausgänge"
extern int output1Text, output2Text, input1Text, input2Text, input3Text;

// [SECTION] "Vitaldaten"
extern int rpmText, throttleText, engineTempText, airTempText, lambda1Text, lambda2Text, lambda3Text;

// [SECTION] Injection map
extern int mapRpmText, mapThrottleText, mapValueText;
extern int mapStartCheck, mapZoomCheck, mapX100Check, mapAutoCheck, mapPosCheck;
extern int mapCanvas;                  // 450 x 375, keyboard focus and wheel events

// [SECTION] Curves
extern int airTempCurveTempText, airTempCurveValueText, airTempAutoCheck, airTempPosCheck, airTempCurveCanvas;
extern int engineTempCurveTempText, engineTempCurveValueText, engineTempAutoCheck, engineTempPosCheck,
    engineTempCurveCanvas;
extern int ignitionCurveRpmText, ignitionCurveValueText, ignitionAutoCheck, ignitionPosCheck, ignitionCurveCanvas;

// [SECTION] "Kommunikation"
extern int comPortCombo, comCheck, statusLampCanvas, refreshPortsButton;
extern int deviceHwText, deviceSwText, statusText;

// [SECTION] Command buttons
extern int readSetupButton, sendSetupButton, storeEepromButton, loggerButton, bigDisplayButton, loadSetupButton;
extern int settingsButton, testButton, learnButton, powerComparisonButton, systemButton, saveSetupButton;

// Creates the main window hidden at (x, y) with content size width x height, all its
// controls, tool tips and object names.
void OpenMainWindow(int x, int y, int width, int height);

}  // namespace forms
