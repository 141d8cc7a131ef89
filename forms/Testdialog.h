// Test window form: the window with its scroll area and every control of its seven frames
// ("Allgemeines", "Ausgänge", "Sensorposition", "Sensorstabilität", "Einspritzdüsen",
// "Einspritzdüsenschätzung", "Zündspulenschätzung") and the restart button.
#pragma once

namespace forms {

extern int testWindow;                 // window number
extern int testScrollArea;             // inner size 900 x 575

// [SECTION] Frame "Allgemeines"
// Column "verbundene ORV" (identity of the connected controller)
extern int testDeviceTypeText, testDeviceRestartsText, testDeviceHwText, testDeviceSwText, testDeviceBlText;
// Column "geladnes Setup" (identity stored in the last loaded setup file)
extern int testSetupTypeText, testSetupRestartsText, testSetupHwText, testSetupSwText, testSetupBlText;

// [SECTION] Frame "Ausgänge"
extern int output1TestButton, output2TestButton;                          // "Ausgang 1", "Ausgang 2"
extern int injector1TestButton, injector2TestButton, injector3TestButton; // "E-Ventil 1".."3"
extern int coil1TestButton, coil2TestButton, coil3TestButton;             // "Zündschalter 1".."3"
extern int repeatOnceOption, repeatTenOption;                             // "1x", "10x"
extern int testCoilChargeTimeField;    // "Spulenladezeit [µs]:", digits only
extern int pumpTestButton;             // "Benzinpumpe"
extern int tachoTestButton;            // "Drehz.-Ausg."
extern int tachoTestRpmField;          // "Drehzahlanzeige [Umin]:", digits only

// [SECTION] Frame "Sensorposition"
extern int testSensorBeforeTdcText;    // after "Sensor v.OT [°KW]:"
extern int sensorPlusButton, sensorMinusButton;
extern int liveIgnitionAngleText;      // after "ZZP v.OT aktuell [°KW]:"
extern int ignitionByCurveOption;      // "Kennlinie"
extern int ignitionConstantOption;     // "Konstant v.OT [°KW]:"
extern int testIgnitionAngleField;     // constant test angle, °KW

// [SECTION] Frame "Sensorstabilität"
extern int gapDetectionText, signalDetectedText, teethDetectedText, revolutionDetectedText;
extern int triggerCheckCanvas;         // 60 x 60: green tick or red cross

// [SECTION] Frame "Einspritzdüsen" (rows: injectors 1..3)
extern int flowTestLong1Button, flowTestLong2Button, flowTestLong3Button;     // "Test" of test 1 (lang)
extern int flowTestLong1Field, flowTestLong2Field, flowTestLong3Field;        // test 1 weight, g
extern int flowTestShort1Button, flowTestShort2Button, flowTestShort3Button;  // "Test" of test 2 (kurz)
extern int flowTestShort1Field, flowTestShort2Field, flowTestShort3Field;     // test 2 weight, g
extern int measuredFlow1Text, measuredFlow2Text, measuredFlow3Text;                     // ml/min
extern int measuredBalance1Text, measuredBalance2Text, measuredBalance3Text;            // per mille
extern int measuredSwitchTime1Text, measuredSwitchTime2Text, measuredSwitchTime3Text;   // µs
extern int fullLoadConsumptionText;    // after "Verbrauch bei Volllast Einspritzdüse 1 [l/h]:"
extern int resetFlowTestButton;        // "Werte rücksetzten"
extern int takeOverFlowTestButton;     // "Werte übernehmen"

// [SECTION] Frame "Einspritzdüsenschätzung"
extern int injectorRatedFlowField, injectorMaxRpmField, cylinderVolumeField, cylinderFillField, injectorMaxDutyField;
extern int injectorGramsPerMinText, injectorRequiredOpenText, injectorAvailableOpenText;

// [SECTION] Frame "Zündspulenschätzung"
extern int coilMaxRpmField, coilVoltageField, coilResistanceField, coilInductanceField;
extern int coilMaxCurrentText, coilChargeTimeText, coilAvailableChargeText;

extern int restartDeviceButton;        // "ORV Neustart"

void OpenTestWindow(int x, int y, int width, int height);

}  // namespace forms
