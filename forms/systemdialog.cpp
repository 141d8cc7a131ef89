// System window layout. Positions are content pixels of systemScrollArea (600 x 520); the
// frames only draw their captions and borders, the controls lie over them.
#include "forms/systemdialog.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

// These numbers, and those below, stay 0 until OpenSystemWindow has run, which sets each of them;
// code that addresses a control must come after that call.
int systemWindow = 0, systemScrollArea = 0;
int tachoMaxRpmField = 0, lambdaVeryRichField = 0, lambdaRichField = 0, lambdaLeanField = 0,
    lambdaVeryLeanField = 0, showLambda1Check = 0, showLambda2Check = 0, showLambda3Check = 0,
    lambdaOrderWarningText = 0, showLearnLimitsCheck = 0, showSlideBarsCheck = 0;
int firmwarePathText = 0, firmwareFileNameText = 0, chooseFirmwareButton = 0, firmwareUpdateButton = 0,
    firmwareProgress = 0, firmwareStatusText = 0, eraseEepromButton = 0;
int injectionRateWarnField = 0, loggerTimerField = 0, maxLogRecordsField = 0, maxLogTimeText = 0,
    logFileSizeText = 0, comTimerField = 0, comOnStartCheck = 0, autoReadSetupCheck = 0,
    logMessagesCheck = 0, powerRunResolutionField = 0, powerRunMinRpmField = 0, printoutTextField = 0;
int resetMainWindowButton = 0, resetBigDisplayButton = 0, resetLoggerWindowButton = 0,
    resetPowerComparisonWindowButton = 0, resetLearnWindowButton = 0, resetSettingsWindowButton = 0,
    resetTestWindowButton = 0, resetSystemWindowButton = 0;

namespace {

// Shared by six of the eight reset buttons; the main window and the big display have texts of
// their own because they are reset differently.
const char* const kCentreOnMainTip = "Setzt Fenster mittig zum Hauptfenster";

// Entry field with the fixed height of 20 pixels, registered under its name and tool tip. The text
// is empty unless the caller passes one, so real values have to be filled in after the window is
// built.
int Field(int x, int y, int w, const char* name, const char* tip, const char* text = "") {
    return Named(pf::NewEntry(x, y, w, 20, text, 0), name, tip);
}

// Read-only counterpart of Field for results and states: 18 pixels high like the captions, without
// a tool tip, and empty at first.
int ValueText(int x, int y, int w, const char* name) { return Named(pf::NewText(x, y, w, 18, "", 0), name); }

}  // namespace

// The frames touch each other: the left column has borders at y = 10, 240 and 360, the right one
// at 10, 195, 245 and 360, and both meet above the two full-width frames at 360 and 435. Making
// one frame taller therefore means moving everything below it. The last frame ends at 510, which
// leaves a margin of 10 in the 520 high content.
void OpenSystemWindow(int x, int y, int width, int height) {
    systemWindow = pf::NewWindow(x, y, width, height, "ORVtuning - System",
                                 pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(systemWindow, "systemWindow");
    pf::BeginControls(systemWindow);
    // The visible size follows the parameters while the content stays 600 x 520, so a smaller
    // window scrolls instead of cutting controls off. At 600 x 520 everything just fits.
    systemScrollArea = Named(pf::NewScrollArea(0, 0, width, height, 600, 520, 1, pf::AF_NO_BORDER),
                             "systemScrollArea");
    pf::EndControls();
    // The second list belongs to the scroll area; controls added to the window's list instead
    // would not scroll with the rest.
    pf::BeginControls(systemScrollArea);

    // "Grossbild"
    pf::NewFrame(10, 10, 280, 230, "Grossbild");
    Caption(18, 32, 200, 18, "Max.-Wert Drehzahlmesser [Umin]:");
    // Entry fields with a caption beside them mostly start 3 pixels higher than it, here 29
    // against 32, so that the text lines match.
    tachoMaxRpmField = Field(225, 29, 55, "tachoMaxRpmField", "Ab dieser Motordrehzahl wird die Drehzahl in ROT angezeigt.");
    Caption(18, 56, 110, 18, "Lambdaanzeige");
    Caption(138, 56, 40, 18, "[V]");
    Caption(190, 56, 90, 18, "Zeige an:");
    // Tops of the four threshold rows, 23 pixels apart: a field of 20 and a gap of 3. Field,
    // caption and check box of a row all use the same entry, so a row is moved by changing one
    // number.
    const int rowY[4] = {76, 99, 122, 145};
    // The caption is 18 high beside a field of 20; the offset of 2 brings their text to about one
    // level.
    Caption(18, rowY[0] + 2, 118, 18, "sehr fett (++)");
    lambdaVeryRichField = Field(134, rowY[0], 48, "lambdaVeryRichField",
                                "oberhalb dieser Lambdaspannung wird im Grossbild ein '++' angezeigt.");
    // The check boxes only borrow the threshold rows for their position: "Lambda 1" stands beside
    // "sehr fett" but selects a probe, not that threshold. With three probes and four rows, the
    // last row has no check box.
    showLambda1Check = Named(pf::NewCheckBox(190, rowY[0], 95, 20, "Lambda 1"), "showLambda1Check",
                             "Lambdaspannung 1 in Grossbild anzeigen");
    Caption(18, rowY[1] + 2, 118, 18, "fett (+)");
    lambdaRichField = Field(134, rowY[1], 48, "lambdaRichField",
                            "oberhalb dieser Lambdaspannung wird im Grossbild ein '+' angezeigt.");
    showLambda2Check = Named(pf::NewCheckBox(190, rowY[1], 95, 20, "Lambda 2"), "showLambda2Check",
                             "Lambdaspannung 2 in Grossbild anzeigen");
    Caption(18, rowY[2] + 2, 118, 18, "mager (-)");
    lambdaLeanField = Field(134, rowY[2], 48, "lambdaLeanField",
                            "unterhalb dieser Lambdaspannung wird im Grossbild ein '-' angezeigt.");
    showLambda3Check = Named(pf::NewCheckBox(190, rowY[2], 95, 20, "Lambda 3"), "showLambda3Check",
                             "Lambdaspannung 3 in Grossbild anzeigen");
    Caption(18, rowY[3] + 2, 118, 18, "sehr mager (--)");
    lambdaVeryLeanField = Field(134, rowY[3], 48, "lambdaVeryLeanField",
                                "unterhalb dieser Lambdaspannung wird im Grossbild ein '--' angezeigt.");
    // Empty when created and placed directly below the thresholds it refers to; the last row ends
    // at 165, this text starts at 170.
    lambdaOrderWarningText = ValueText(18, 170, 265, "lambdaOrderWarningText");
    showLearnLimitsCheck = Named(pf::NewCheckBox(18, 192, 265, 20, "Lern-Modus: Grenzen anzeigen"),
                                 "showLearnLimitsCheck", "Die Grenzen für den aktiven Lern-Modus werden angezeigt");
    showSlideBarsCheck = Named(pf::NewCheckBox(18, 214, 265, 20, "Schiebeanzeigen aktivieren"),
                               "showSlideBarsCheck", "Schiebeanzeigen werden aktiviert");

    // "Firmware"
    pf::NewFrame(300, 10, 290, 185, "Firmware");
    // The shortened folder (up to 45 characters) gets a line of its own, the frame's width.
    Caption(308, 30, 80, 18, "Dateipfad:");
    // 278 pixels from 308 end at 586, just inside the frame's right border at 590. The file name
    // below is shorter but ends at the same place.
    firmwarePathText = ValueText(308, 46, 278, "firmwarePathText");
    Caption(308, 64, 80, 18, "Dateiname:");
    firmwareFileNameText = ValueText(388, 64, 198, "firmwareFileNameText");
    // Two buttons of 134 with a gap of 6 make 274, which is also the width of the progress bar and
    // the status text below.
    chooseFirmwareButton = Named(pf::NewButton(308, 84, 134, 24, "firmware wählen"), "chooseFirmwareButton",
                                 "Auswahl der zu übertragenden firmware-Datei");
    // One button both starts and aborts the update, so whoever handles it has to know whether an
    // update is running.
    firmwareUpdateButton = Named(pf::NewButton(448, 84, 134, 24, "update ORV"), "firmwareUpdateButton",
                                 "Start oder Abbruch des firmware-update-Prozesses");
    // Created with the range 0 to 0; the maximum has to be set before progress can show.
    firmwareProgress = Named(pf::NewProgressBar(308, 114, 274, 14, 0, 0), "firmwareProgress");
    firmwareStatusText = ValueText(308, 134, 274, "firmwareStatusText");
    eraseEepromButton = Named(pf::NewButton(308, 160, 134, 24, "EEPROM löschen"), "eraseEepromButton",
                              "Löscht das EEPROM in der ORV");

    // "Kennfeld"
    pf::NewFrame(300, 195, 290, 50, "Kennfeld");
    Caption(306, 219, 240, 18, "Warngrenze Einspritzrate [% 1 Umdr.]:");
    // The one field that gets a starting text, "100", so it holds a usable limit even before any
    // stored options are loaded.
    injectionRateWarnField = Field(546, 216, 38, "injectionRateWarnField",
                                   "Im Kennfeld wird oberhalb dieser Düsenöffnungsrate rot gezeichnet", "100");

    // "Logger"
    pf::NewFrame(10, 240, 280, 120, "Logger");
    Caption(18, 262, 190, 18, "Logger-Timer [ms]");
    loggerTimerField = Field(210, 259, 72, "loggerTimerField", "Rhythmus des Aufzeichnens");
    Caption(18, 286, 190, 18, "max. Anzahl Datensätze ");
    maxLogRecordsField = Field(210, 283, 72, "maxLogRecordsField", "Vorgabe der max. Datensätze für eine Aufzeichnung");
    Caption(18, 310, 190, 18, "Ergibt eine max. Log-Zeit(s):");
    // Time and file size are results of the entries above, hence ValueText and not Field: the user
    // cannot type here.
    maxLogTimeText = ValueText(210, 310, 76, "maxLogTimeText");
    Caption(18, 334, 190, 18, "... und eine Dateigröße von ca.");
    logFileSizeText = ValueText(210, 334, 76, "logFileSizeText");

    // "ORV allgemein"
    pf::NewFrame(300, 245, 290, 115, "ORV allgemein");
    Caption(308, 268, 100, 18, "COM-Timer:");
    comTimerField = Field(410, 265, 60, "comTimerField", "Wert für den Rhythmus der COM-verbindung (klein=schnell)");
    comOnStartCheck = Named(pf::NewCheckBox(308, 290, 276, 20, "COM beim Start aktivieren"), "comOnStartCheck",
                            "letzter bekannter COM-port wird automatisch eingeschaltet");
    autoReadSetupCheck = Named(pf::NewCheckBox(308, 312, 276, 20, "Setup automatisch von ORV einlesen"),
                               "autoReadSetupCheck", "Setup aus ORV wird eingelesen, sobald ORV identifiziert wurde");
    logMessagesCheck = Named(pf::NewCheckBox(308, 334, 276, 20, "ORV Meldungen mitschreiben"), "logMessagesCheck",
                             "Meldungen der ORVtuning werden in einer *.txt-Datei mitgeschrieben");

    // "Leistungsmessung"
    pf::NewFrame(10, 360, 580, 75, "Leistungsmessung");
    Caption(18, 382, 200, 18, "Auflösung Datenintervall:");
    // Counted in COM-timer periods, not in milliseconds, so changing the COM timer also changes
    // the real sampling interval.
    powerRunResolutionField = Field(220, 379, 50, "powerRunResolutionField",
                                    "Rhythmus der datenaufzeichnung in Beztug auf den COM-Timer (klein=schnell)");
    Caption(300, 382, 180, 18, "Mindestdrehzahl [Umin]:");
    powerRunMinRpmField = Field(484, 379, 60, "powerRunMinRpmField", "Unterhalb dieser Drhezahl wird nicht ausgewertet");
    Caption(18, 408, 160, 18, "Individualtext auf Ausdruck:");
    printoutTextField = Field(182, 405, 400, "printoutTextField", "Textzusatz auf Ausdruck des leistungsvergleiches");

    // "Fensterposition rücksetzten"
    pf::NewFrame(10, 435, 580, 75, "Fensterposition rücksetzten");
    // Left edges of the four button columns, 142 apart: 130 for the button and 12 for the gap. The
    // last one ends at 576, inside the frame's border at 590. Both button rows use the same
    // columns.
    const int bx[4] = {20, 162, 304, 446};
    resetMainWindowButton = Named(pf::NewButton(bx[0], 456, 130, 20, "Hauptfenster"), "resetMainWindowButton",
                                  "Setzt Fenster mittig zum Hautbildschirm");
    resetBigDisplayButton = Named(pf::NewButton(bx[1], 456, 130, 20, "Grossbild"), "resetBigDisplayButton",
                                  "Setzt Fenster mittig zum Hauptfenster und Standardgrösse");
    // This button and the next are created without a tool tip and get theirs at the end of the
    // function.
    resetLoggerWindowButton = Named(pf::NewButton(bx[2], 456, 130, 20, "Logger"), "resetLoggerWindowButton");
    resetPowerComparisonWindowButton =
        Named(pf::NewButton(bx[3], 456, 130, 20, "Leistungsvergleich"), "resetPowerComparisonWindowButton");
    resetLearnWindowButton = Named(pf::NewButton(bx[0], 482, 130, 20, "Lernmodus"), "resetLearnWindowButton",
                                   kCentreOnMainTip);
    resetSettingsWindowButton = Named(pf::NewButton(bx[1], 482, 130, 20, "Einstellungen"),
                                      "resetSettingsWindowButton", kCentreOnMainTip);
    resetTestWindowButton = Named(pf::NewButton(bx[2], 482, 130, 20, "Test"), "resetTestWindowButton",
                                  kCentreOnMainTip);
    resetSystemWindowButton = Named(pf::NewButton(bx[3], 482, 130, 20, "System"), "resetSystemWindowButton",
                                    kCentreOnMainTip);
    // Tool tips are attached by control number, so these calls must follow the creation of both
    // buttons.
    pf::SetToolTip(resetLoggerWindowButton, kCentreOnMainTip);
    pf::SetToolTip(resetPowerComparisonWindowButton, kCentreOnMainTip);
    pf::EndControls();
}

}  // namespace forms
