// Test window form (minimal form until the device tools are built): the window with its
// scroll area and the controls that the link and the setup editors write or read.
#pragma once

namespace forms {

extern int testWindow;                 // window number
extern int testScrollArea;             // inner size 900 x 575

// Column "verbundene ORV" (identity of the connected controller)
extern int testDeviceTypeText, testDeviceRestartsText, testDeviceHwText, testDeviceSwText, testDeviceBlText;
// Column "geladnes Setup" (identity stored in the last loaded setup file)
extern int testSetupTypeText, testSetupRestartsText, testSetupHwText, testSetupSwText, testSetupBlText;

// Ignition test
extern int liveIgnitionAngleText;      // after "ZZP v.OT aktuell [°KW]:"
extern int ignitionByCurveOption;      // "Kennlinie"
extern int ignitionConstantOption;     // "Konstant v.OT [°KW]:"
extern int testIgnitionAngleField;     // constant test angle, °KW
extern int testCoilChargeTimeField;    // "Spulenladezeit [µs]:", digits only
extern int testSensorBeforeTdcText;    // after "Sensor v.OT [°KW]:"
extern int sensorPlusButton, sensorMinusButton;

// Frame "Sensorstabilität"
extern int gapDetectionText, signalDetectedText, teethDetectedText, revolutionDetectedText;
extern int triggerCheckCanvas;         // 60 x 60: green tick or red cross

// Output tests and flow test
extern int repeatOnceOption, repeatTenOption;   // "1x", "10x"
extern int tachoTestRpmField;
extern int measuredFlow1Text, measuredFlow2Text, measuredFlow3Text;                     // ml/min
extern int measuredBalance1Text, measuredBalance2Text, measuredBalance3Text;            // per mille
extern int measuredSwitchTime1Text, measuredSwitchTime2Text, measuredSwitchTime3Text;   // µs
extern int takeOverFlowTestButton;     // "Werte übernehmen"
extern int fullLoadConsumptionText;    // after "Verbrauch bei Volllast Einspritzdüse 1 [l/h]:"
extern int restartDeviceButton;        // "ORV Neustart"

void OpenTestWindow(int x, int y, int width, int height);

}  // namespace forms
