// Settings window form: the window, its scroll area (content 750 x 720) and every control
// that the setup display and validation fill and read. Labels and frames keep no handle.
// Entry fields are digits only unless marked free.
#pragma once

namespace forms {

extern int settingsWindow;             // window number
extern int settingsScrollArea;         // inner size 750 x 720, scroll step 1 pixel

// Frame "Motor"
extern int triggerTeethField;          // "Triggerrad [Zähne inkl. Lücke]:"
extern int triggerGapCountField;       // "Anzahl Lücken:"
extern int sensorBeforeTdcField;       // "Sensor v. OT [°KW]:"; the test window writes it too
extern int fallingEdgeOption, risingEdgeOption;       // "Flanke:" group
extern int cylinderOffset12Field, cylinderOffset23Field;
extern int dynamicFactor1Field, dynamicFactor2Field;  // free entry
extern int dynamicFactor1RpmField, dynamicFactor2RpmField;   // "bis Umin:"

// Frame "Einspritzung"
extern int injectionStartAngleField;   // "Einspritz-Startwinkel n.OT [°KW]:"
extern int injectorCorrection1Field, injectorCorrection2Field, injectorCorrection3Field;   // per mille
extern int injectorBalance1Text, injectorBalance2Text, injectorBalance3Text;   // right-aligned, per mille
extern int injectorSwitchTime1Field, injectorSwitchTime2Field, injectorSwitchTime3Field;   // µs

// Frame "Start"
extern int quickStartRpmField;         // "Schnellstartdrehz. [U/min]:"
extern int startInjectionTimeField;    // "Start-Einspr. [µs]:"
extern int startInjectionRevsField;    // "Start-Einspr. Umdr.[Anz.]:"
extern int addStartInjectionCheck;     // "Einspritzwert addieren"

// Frame "Begrenzer"
extern int limiterRpmField;            // "Zündwinkel-Rü. [U/min]:"
extern int limiterAngleField;          // "Winkel [°KW]:"
extern int ignitionCutRpmField;        // "Zündung Aus [U/min]:"
extern int limiterHysteresisField;     // "Hysterese [U/min]:"

// Frame "Zündung"
extern int coilChargeTimeField;        // "Spulenladezeit [µs]:"; the test window writes it too
extern int coilOption, externalDriverOption;          // coil type group

// Frame "Sensoren": set points are free entries (V with decimals, °C may be negative)
extern int engineTempPoint1VoltsField, engineTempPoint1TempField, engineTempPoint2VoltsField, engineTempPoint2TempField;
extern int airTempPoint1VoltsField, airTempPoint1TempField, airTempPoint2VoltsField, airTempPoint2TempField;
extern int throttlePoint1VoltsField, throttlePoint1PercentField, throttlePoint2VoltsField, throttlePoint2PercentField;
extern int engineTempVoltsText, airTempVoltsText, throttleVoltsText;   // after "Messwert:", V (live poll)
extern int sensorDampingField;         // "Dämpfung:", free entry

// Frame "Schalteingänge": one group per input
extern int input1NoneOption;
extern int input2NoneOption, input2LimiterOffOption;
extern int input3NoneOption, input3LearnSaveOption;

// Frame "Schaltausgänge"
extern int tachoPulsesField;           // "Impulse pro Umdrehung:"
extern int output1OffOption, output1AboveOption, output1BetweenOption;
extern int output1LowerRpmField, output1UpperRpmField;
extern int output2OffOption, output2AboveOption, output2BetweenOption, output2LearnModeOption;
extern int output2LowerRpmField, output2UpperRpmField;

void OpenSettingsWindow(int x, int y, int width, int height);

}  // namespace forms
