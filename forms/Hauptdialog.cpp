// Main window layout. Positions are content pixels of mainScrollArea (830 x 780); the frames
// only draw their captions and borders, the controls lie over them.
#include "forms/Hauptdialog.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

// Lays out the main window and stores the numbers of the controls that other code fills, reads or
// reacts to. OpenMainWindow creates the window and one scroll area, then adds every frame with its
// contents to that area from top to bottom. Repeated structures come from tables or from
// CurveFrame, which write the new numbers through pointers into the variables below. These stay 0
// until the call has run. No events are handled and no values are entered here, so texts start
// empty and canvases undrawn.
int mainWindow = 0;
int mainScrollArea = 0;
int setupFileText = 0, setupDescriptionField = 0;
int injectionBaseText = 0, airTempCorrPercentText = 0, airTempCorrUsText = 0;
int engineTempCorrPercentText = 0, engineTempCorrUsText = 0, injectionTimeText = 0;
int ignitionBaseText = 0, limiterRpmText = 0, limiterAngleText = 0, ignitionAngleText = 0;
int output1Text = 0, output2Text = 0, input1Text = 0, input2Text = 0, input3Text = 0;
int rpmText = 0, throttleText = 0, engineTempText = 0, airTempText = 0;
int lambda1Text = 0, lambda2Text = 0, lambda3Text = 0;
int mapRpmText = 0, mapThrottleText = 0, mapValueText = 0;
int mapStartCheck = 0, mapZoomCheck = 0, mapX100Check = 0, mapAutoCheck = 0, mapPosCheck = 0;
int mapCanvas = 0;
int airTempCurveTempText = 0, airTempCurveValueText = 0, airTempAutoCheck = 0, airTempPosCheck = 0;
int airTempCurveCanvas = 0;
int engineTempCurveTempText = 0, engineTempCurveValueText = 0, engineTempAutoCheck = 0, engineTempPosCheck = 0;
int engineTempCurveCanvas = 0;
int ignitionCurveRpmText = 0, ignitionCurveValueText = 0, ignitionAutoCheck = 0, ignitionPosCheck = 0;
int ignitionCurveCanvas = 0;
int comPortCombo = 0, comCheck = 0, statusLampCanvas = 0, refreshPortsButton = 0;
int deviceHwText = 0, deviceSwText = 0, statusText = 0;
int readSetupButton = 0, sendSetupButton = 0, storeEepromButton = 0, loggerButton = 0, bigDisplayButton = 0;
int loadSetupButton = 0, settingsButton = 0, testButton = 0, learnButton = 0, powerComparisonButton = 0;
int systemButton = 0, saveSetupButton = 0;

namespace {

// Shared by the map and the three curves. The position tip below serves the curves only, because
// the map has its own wording.
const char* const kAutoTip = "automatisches Justieren des Bearbeitungspunktes";
const char* const kCurvePosTip = "Zeigt die Position in der Kennlinie an";

// Creates an empty text whose number is kept, unlike the fixed captions. The height is an argument
// because rows differ between 14 and 20 pixels. Pass true for right alignment where numbers stand
// in a column or before a unit.
int ReadOut(int x, int y, int w, int h, const char* name, bool right) {
    return Named(pf::NewText(x, y, w, h, "", right ? pf::TF_RIGHT : 0), name);
}

// One curve frame: read-out row, check-box row, canvas (310 x 115 at canvasY).
void CurveFrame(int frameY, const char* title, const char* xCaption, int* xText, const char* xName,
                const char* valueCaption, int* valueText, const char* valueName, int* autoCheck,
                const char* autoName, int* posCheck, const char* posName, int* canvas, const char* canvasName) {
    // With a height of 170 the three curve frames adjoin without gaps at 210, 380 and 550 and end
    // at 720, level with the communication frame on the left.
    pf::NewFrame(490, frameY, 330, 170, title);
    // The same offsets as in the map frame: for frameY = 210 they give 227 and 240, and the canvas
    // starts at 255 in both. Change them there too, or the top row of the window no longer lines
    // up.
    const int row = frameY + 17, checks = frameY + 30;
    Caption(500, row, 96, 14, xCaption);
    *xText = ReadOut(598, row, 42, 14, xName, false);
    Caption(646, row, 96, 14, valueCaption);
    *valueText = ReadOut(744, row, 60, 14, valueName, false);
    *autoCheck = Named(pf::NewCheckBox(500, checks, 60, 15, "auto"), autoName, kAutoTip);
    *posCheck = Named(pf::NewCheckBox(565, checks, 60, 15, "pos"), posName, kCurvePosTip);
    *canvas = Named(pf::NewCanvas(500, frameY + 45, 310, 115, 0), canvasName);
}

}  // namespace

// Has to run once before the control numbers are used; another call would build a second window
// and replace them all. The window is created hidden, so showing it is a separate step.
void OpenMainWindow(int x, int y, int width, int height) {
    mainWindow = pf::NewWindow(x, y, width, height, "ORVtuning - Zünd- und Einspritzsteuerung",
                               pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(mainWindow, "mainWindow");
    pf::BeginControls(mainWindow);
    // The content size is fixed, while the visible part takes the size passed in. The lowest
    // buttons end at 775 and the right-hand frames at 820, so 830 x 780 leaves a narrow margin.
    // New rows need a larger content height to be reachable.
    mainScrollArea = Named(pf::NewScrollArea(0, 0, width, height, 830, 780, 1, pf::AF_NO_BORDER), "mainScrollArea");
    pf::EndControls();
    // Everything up to the closing call becomes part of the scroll area, and the positions count
    // from its content, not from the window.
    pf::BeginControls(mainScrollArea);

    // "Motor"
    pf::NewFrame(10, 10, 580, 70, "Motor");
    Caption(20, 28, 88, 18, "Datei:");
    setupFileText = ReadOut(110, 28, 470, 18, "setupFileText", false);
    Caption(20, 51, 88, 18, "Beschreibung:");
    // The one text on this window that the user can edit; the file name above it is display only.
    // The entry is 20 high and starts one pixel above its 18 pixel caption to stay centred on it.
    setupDescriptionField = Named(pf::NewEntry(110, 50, 470, 20, "", 0), "setupDescriptionField",
                                  "Beschreibung der geladenen Einstellungsdatei");

    // "Einspritzung berechnet": captions, % column 150..190, µs column 192..240
    pf::NewFrame(10, 80, 240, 130, "Einspritzung berechnet");
    // The base value and the total have no percentage, so their rows leave the middle column
    // empty. All microsecond values share x = 192 and right alignment, which lets them be read as
    // a sum.
    Caption(20, 98, 128, 16, "Grundwert (Kennfeld):");
    injectionBaseText = ReadOut(192, 98, 48, 16, "injectionBaseText", true);
    Caption(20, 116, 128, 16, "Korr. Ansaugluft-Temp:");
    airTempCorrPercentText = ReadOut(150, 116, 38, 16, "airTempCorrPercentText", true);
    airTempCorrUsText = ReadOut(192, 116, 48, 16, "airTempCorrUsText", true);
    Caption(20, 134, 128, 16, "Korr. Motor-Temp:");
    engineTempCorrPercentText = ReadOut(150, 134, 38, 16, "engineTempCorrPercentText", true);
    engineTempCorrUsText = ReadOut(192, 134, 48, 16, "engineTempCorrUsText", true);
    // The dividing line is a row of characters in a text control, placed between the corrections
    // and the total.
    Caption(20, 152, 222, 14, "----------------------------------------");
    Caption(20, 168, 128, 16, "Einspritzung: (µs)");
    injectionTimeText = ReadOut(192, 168, 48, 16, "injectionTimeText", true);

    // "Zündwinkel berechnet"
    pf::NewFrame(260, 80, 180, 130, "Zündwinkel berechnet");
    Caption(270, 98, 124, 16, "Grundwert (Kennlinie):");
    ignitionBaseText = ReadOut(396, 98, 36, 16, "ignitionBaseText", true);
    Caption(270, 116, 62, 16, "Begrenzer (");
    // The speed is set inside brackets made of two separate captions. It is left-aligned and
    // starts where the opening caption ends, at 332; its 34 pixels reach exactly to the closing
    // bracket at 366. A wider number needs all three moved.
    limiterRpmText = ReadOut(332, 116, 34, 16, "limiterRpmText", false);
    Caption(366, 116, 14, 16, "):");
    limiterAngleText = ReadOut(396, 116, 36, 16, "limiterAngleText", true);
    // The row at 134 stays empty, so that this line and the total below are level with those in
    // the injection frame.
    Caption(270, 152, 162, 14, "----------------------------------------");
    Caption(270, 168, 124, 16, "Zündwinkel: (°KW)");
    ignitionAngleText = ReadOut(396, 168, 36, 16, "ignitionAngleText", true);

    // "Ein- / Ausgänge"
    pf::NewFrame(450, 80, 140, 130, "Ein- / Ausgänge");
    // Three parallel arrays, outputs first and then inputs. The same index must mean the same
    // signal in all of them, otherwise a state appears beside the wrong caption.
    const char* const ioCaptions[5] = {"Ausgang 1:", "Ausgang 2:", "Eingang 1:", "Eingang 2:", "Eingang 3:"};
    const char* const ioNames[5] = {"output1Text", "output2Text", "input1Text", "input2Text", "input3Text"};
    int* const ioTexts[5] = {&output1Text, &output2Text, &input1Text, &input2Text, &input3Text};
    for (int i = 0; i < 5; ++i) {
        Caption(460, 98 + 20 * i, 70, 16, ioCaptions[i]);
        *ioTexts[i] = ReadOut(532, 98 + 20 * i, 48, 16, ioNames[i], false);
    }

    // "Vitaldaten": caption, right-aligned value, unit
    pf::NewFrame(600, 10, 220, 200, "Vitaldaten");
    // Captions, units, names and addresses share one index. The three lambda rows have identical
    // captions, so only their position tells them apart: index 4 is lambda1Text, 5 is lambda2Text
    // and 6 is lambda3Text.
    const char* const vitalCaptions[7] = {"Drehzahl:", "Drosselklappe:", "Motortemperatur:", "Ansauglufttemp.:",
                                          "Lambdaspannung:", "Lambdaspannung:", "Lambdaspannung:"};
    const char* const vitalUnits[7] = {"U/min", "%", "°C", "°C", "V", "V", "V"};
    const char* const vitalNames[7] = {"rpmText", "throttleText", "engineTempText", "airTempText",
                                       "lambda1Text", "lambda2Text", "lambda3Text"};
    int* const vitalTexts[7] = {&rpmText, &throttleText, &engineTempText, &airTempText,
                                &lambda1Text, &lambda2Text, &lambda3Text};
    for (int i = 0; i < 7; ++i) {
        // Seven rows from 30 to 174. The last one ends at 190, inside the frame that reaches down
        // to 210, so an eighth row would not fit at this spacing.
        const int rowY = 30 + 24 * i;
        Caption(610, rowY, 96, 16, vitalCaptions[i]);
        *vitalTexts[i] = ReadOut(708, rowY, 56, 16, vitalNames[i], true);
        Caption(768, rowY, 40, 16, vitalUnits[i]);
    }

    // Injection map: read-out row, check-box row, canvas
    pf::NewFrame(10, 210, 470, 430, "Einspritzung zu Drehzahl und Drosselklappe (F5)");
    // Three pairs of caption and value in one line. The values are left-aligned because each
    // follows its caption directly rather than standing in a column.
    Caption(20, 227, 52, 14, "Drehzahl:");
    mapRpmText = ReadOut(74, 227, 44, 14, "mapRpmText", false);
    Caption(124, 227, 64, 14, "Drosselkl.:");
    mapThrottleText = ReadOut(190, 227, 44, 14, "mapThrottleText", false);
    Caption(240, 227, 74, 14, "Einspr. (µs):");
    mapValueText = ReadOut(316, 227, 60, 14, "mapValueText", false);
    // These five check boxes are independent of each other, 65 pixels apart. The start box is the
    // one without a tip.
    mapStartCheck = Named(pf::NewCheckBox(20, 240, 60, 15, "Start"), "mapStartCheck");
    mapZoomCheck = Named(pf::NewCheckBox(85, 240, 60, 15, "kapp"), "mapZoomCheck",
                         "Kennfeld-zoom für niedrige Drehzahlen aktiviert");
    mapX100Check = Named(pf::NewCheckBox(150, 240, 60, 15, "x100"), "mapX100Check", "Kennfeldveränderung x100");
    mapAutoCheck = Named(pf::NewCheckBox(215, 240, 60, 15, "auto"), "mapAutoCheck", kAutoTip);
    mapPosCheck = Named(pf::NewCheckBox(280, 240, 60, 15, "pos"), "mapPosCheck", "Zeigt die Position im Kennfeld an");
    // The only canvas created with the keyboard and wheel flags; the curves and the status lamp
    // pass 0. Keep both flags if the map is to go on receiving such input.
    mapCanvas = Named(pf::NewCanvas(20, 255, 450, 375, pf::CF_KEYBOARD | pf::CF_WHEEL), "mapCanvas");

    // Captions, addresses and names go in by position. Each address must be followed by its own
    // name, as a mix-up between curves still compiles.
    CurveFrame(210, "Einspritzkorrektur zu Ansauglufttemperatur (F6)", "Ansaugtemperatur:", &airTempCurveTempText,
               "airTempCurveTempText", "Korrektur (%):", &airTempCurveValueText, "airTempCurveValueText",
               &airTempAutoCheck, "airTempAutoCheck", &airTempPosCheck, "airTempPosCheck", &airTempCurveCanvas,
               "airTempCurveCanvas");
    CurveFrame(380, "Einspritzkorrektur zu Motortemperatur (F7)", "Motortemperatur:", &engineTempCurveTempText,
               "engineTempCurveTempText", "Korrenkur (%):", &engineTempCurveValueText, "engineTempCurveValueText",
               &engineTempAutoCheck, "engineTempAutoCheck", &engineTempPosCheck, "engineTempPosCheck",
               &engineTempCurveCanvas, "engineTempCurveCanvas");
    // Unlike the two correction curves, this one has speed on its horizontal axis and an ignition
    // angle as its value.
    CurveFrame(550, "Zündung zu Drehzahl (F8)", "Drehzahl:", &ignitionCurveRpmText, "ignitionCurveRpmText",
               "Zündwinkel v.OT:", &ignitionCurveValueText, "ignitionCurveValueText", &ignitionAutoCheck,
               "ignitionAutoCheck", &ignitionPosCheck, "ignitionPosCheck", &ignitionCurveCanvas,
               "ignitionCurveCanvas");

    // "Kommunikation"
    pf::NewFrame(10, 640, 470, 80, "Kommunikation");
    // Created without entries, so the list of ports has to be filled before a choice is possible.
    comPortCombo = Named(pf::NewDropDown(20, 660, 125, 22), "comPortCombo", "Auswahl des zu nutzenden COM-Anschlusses");
    // A small canvas serves as the lamp, so its state has to be drawn; it has no text or tip.
    statusLampCanvas = Named(pf::NewCanvas(150, 665, 15, 15, 0), "statusLampCanvas");
    comCheck = Named(pf::NewCheckBox(171, 663, 46, 17, "COM"), "comCheck", "Aktivieren der Kommunikation.");
    refreshPortsButton = Named(pf::NewButton(219, 660, 84, 22, "verf. Ports ?"), "refreshPortsButton",
                               "Aktualisiert die verfügbaren COM-Anschlüsse");
    Caption(307, 663, 105, 16, "Verbundene ORV: HW:");
    deviceHwText = ReadOut(413, 663, 20, 16, "deviceHwText", false);
    Caption(436, 663, 18, 16, "SW:");
    deviceSwText = ReadOut(456, 663, 18, 16, "deviceSwText", false);
    // Takes a line of its own across the frame, as messages need more room than the other
    // read-outs.
    statusText = ReadOut(20, 690, 450, 20, "statusText", false);

    // Command buttons, two rows at the foot
    struct ButtonDef { int x, y, w; const char* caption; int* control; const char* name; const char* tip; };
    // Six buttons per row on common x positions. The fourth column is 125 wide for its longest
    // caption, so the fifth starts at 325 + 125 + 5 = 455 instead of 430. The rows touch, since
    // 725 + 25 = 750.
    const ButtonDef buttons[12] = {
        {10, 725, 100, "->PC", &readSetupButton, "readSetupButton", "Überträgt das setup in der ORV zur ORVtuning"},
        {115, 725, 100, "->ORV", &sendSetupButton, "sendSetupButton", "Überträgt das setup in der ORVtuning zur ORV"},
        {220, 725, 100, "->EEPROM", &storeEepromButton, "storeEepromButton",
         "Speichert das setup in der ORV in deren EEPROM"},
        {325, 725, 125, "Logger", &loggerButton, "loggerButton", "Aktiviert den Datenlogger-Fenster"},
        {455, 725, 100, "Grossbild", &bigDisplayButton, "bigDisplayButton", "Aktiviert das Grossbild"},
        {560, 725, 100, "Laden", &loadSetupButton, "loadSetupButton",
         "Läd ein setup von einem Datenträger in die ORVtuning"},
        {10, 750, 100, "Einstellungen", &settingsButton, "settingsButton", "Öffnet das Fenster 'Einstellungen'"},
        {115, 750, 100, "Test", &testButton, "testButton", "Öffnet das Fenster 'Test'"},
        {220, 750, 100, "Lernmodus", &learnButton, "learnButton", "Öffnet das Fenster Lern-Modus"},
        {325, 750, 125, "Leistungsvergleich", &powerComparisonButton, "powerComparisonButton",
         "Öffnet das Fenster für den Leistungsvergleich"},
        {455, 750, 100, "System", &systemButton, "systemButton", "Öffnet das Fenster 'System'"},
        {560, 750, 100, "Speichern", &saveSetupButton, "saveSetupButton",
         "Speichert das setup in der ORVtuning auf einen Datenträger"},
    };
    // Stores each new number through the table's pointer. The table itself may vanish afterwards,
    // because the addresses belong to namespace variables and the texts are literals.
    for (const ButtonDef& b : buttons) *b.control = Named(pf::NewButton(b.x, b.y, b.w, 25, b.caption), b.name, b.tip);

    pf::EndControls();
}

}  // namespace forms
