// System window form: the program options, the firmware frame and the window reset buttons.
// Creates the window hidden with all its controls; holds no logic (app/system_window.h does).
#pragma once

namespace forms {

// [SECTION] Window
extern int systemWindow;                 // window number
extern int systemScrollArea;             // holds every control; inner size 600 x 520

// [SECTION] Frame "Grossbild"
extern int tachoMaxRpmField;             // red-line speed of the dial [rpm]
extern int lambdaVeryRichField;          // threshold "sehr fett (++)" [V]
extern int lambdaRichField;              // threshold "fett (+)" [V]
extern int lambdaLeanField;              // threshold "mager (-)" [V]
extern int lambdaVeryLeanField;          // threshold "sehr mager (--)" [V]
extern int showLambda1Check;             // "Lambda 1" shown on the big display
extern int showLambda2Check;             // "Lambda 2"
extern int showLambda3Check;             // "Lambda 3"
extern int lambdaOrderWarningText;       // red warning when the thresholds do not descend
extern int showLearnLimitsCheck;         // "Lern-Modus: Grenzen anzeigen"
extern int showSlideBarsCheck;           // "Schiebeanzeigen aktivieren"

// [SECTION] Frame "Firmware"
extern int firmwarePathText;             // folder of the chosen image (shortened)
extern int firmwareFileNameText;         // file name of the chosen image
extern int chooseFirmwareButton;         // "firmware wählen"
extern int firmwareUpdateButton;         // "update ORV" / "Abbruch"
extern int firmwareProgress;             // blocks sent
extern int firmwareStatusText;           // state of the update
extern int eraseEepromButton;            // "EEPROM löschen"

// [SECTION] Frames "Kennfeld", "Logger", "ORV allgemein", "Leistungsmessung"
extern int injectionRateWarnField;       // [% of one revolution]
extern int loggerTimerField;             // [ms]
extern int maxLogRecordsField;           // records
extern int maxLogTimeText;               // derived: hh:ii:ss
extern int logFileSizeText;              // derived: "<n> kB"
extern int comTimerField;                // [ms]
extern int comOnStartCheck;              // "COM beim Start aktivieren"
extern int autoReadSetupCheck;           // "Setup automatisch von ORV einlesen"
extern int logMessagesCheck;             // "ORV Meldungen mitschreiben"
extern int powerRunResolutionField;      // polls per power-run sample
extern int powerRunMinRpmField;          // [rpm]
extern int printoutTextField;            // text on the printout

// [SECTION] Frame "Fensterposition rücksetzten"
extern int resetMainWindowButton;
extern int resetBigDisplayButton;
extern int resetLoggerWindowButton;
extern int resetPowerComparisonWindowButton;
extern int resetLearnWindowButton;
extern int resetSettingsWindowButton;
extern int resetTestWindowButton;
extern int resetSystemWindowButton;

// Creates the window hidden and centred, resizable, with close and minimise buttons, and all
// its controls inside systemScrollArea (600 x 520). Start-up calls it with 0, 0, 600, 520.
void OpenSystemWindow(int x, int y, int width, int height);

}  // namespace forms
