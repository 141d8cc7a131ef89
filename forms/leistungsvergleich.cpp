// Power comparison window layout. Positions are content pixels of powerComparisonScrollArea
// (905 x 760); the frames only draw their captions and borders, the controls lie over them.
// Each frame is created before its controls, so that it lies under them; the frames
// "Messsystem" and "Messanzeige" also separate the two option groups.
#include "forms/leistungsvergleich.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

// All handles in this block are 0 until OpenPowerComparisonWindow runs, which fills each one once.
// A second call would overwrite them with the numbers of a new window and lose those of the first.
int powerComparisonWindow = 0, powerComparisonScrollArea = 0;
int powerLoadButton = 0, powerSaveButton = 0, powerPrintButton = 0;
int powerFilePathText = 0, powerFileNameText = 0, powerRunDateText = 0, powerRunTimeText = 0,
    powerRunHardwareText = 0, powerRunSoftwareText = 0, powerDescriptionField = 0;
int powerStartButton = 0, powerStopButton = 0, powerRunProgress = 0, powerRunRemainingCanvas = 0;
int vehicleMassField = 0, wheelCrankRatioField = 0, wheelCircumferenceField = 0, dragCoefficientField = 0,
    rollerCircumferenceField = 0, frontalAreaField = 0, flywheelInertiaField = 0;
int temperatureField = 0, airPressureField = 0, humidityField = 0;
int showCurve1Check = 0, curve1ColourCanvas = 0, showCurve2Check = 0, curve2ColourCanvas = 0, showCurve3Check = 0,
    curve3ColourCanvas = 0, showPowerCheck = 0, powerLegendCanvas = 0, showTorqueCheck = 0, torqueLegendCanvas = 0,
    showRawValuesCheck = 0, rawValuesLegendCanvas = 0;
// The curve 2 and curve 3 handles are not assigned by name in the open function.
// CreateLoadedCurveRow writes them through the pointers of a LoadedCurveRow.
int curve2FileText = 0, curve2DateText = 0, curve2TimeText = 0, curve2CorrectionText = 0, curve2SystemText = 0,
    curve2LoadButton = 0, curve2DescriptionField = 0, curve2DragText = 0;
int curve3FileText = 0, curve3DateText = 0, curve3TimeText = 0, curve3CorrectionText = 0, curve3SystemText = 0,
    curve3LoadButton = 0, curve3DescriptionField = 0, curve3DragText = 0;
int ewgCorrectionCheck = 0, dinCorrectionCheck = 0, addDragCheck = 0, rotationalOption = 0, linearOption = 0,
    showRpmOption = 0, showMeasurementOption = 0;
int cursorRpmText = 0, curve1PowerText = 0, curve1TorqueText = 0, curve2PowerText = 0, curve2TorqueText = 0,
    curve3PowerText = 0, curve3TorqueText = 0;
// The graph is the only canvas here created with keyboard, wheel and border flags; the legend,
// colour and countdown canvases get flags 0.
int powerGraphCanvas = 0;

namespace {

// Text of fixed height 20 whose number is kept, without a tool tip. It starts empty unless a
// placeholder is given; flags carries the alignment and is used only by CursorValue.
int ValueText(int x, int y, int w, const char* name, const char* text = "", int flags = 0) {
    return Named(pf::NewText(x, y, w, 20, text, flags), name);
}

// One-line entry of height 20 that starts empty. With flags left at 0 the form sets no character
// filter, so whoever reads the field has to deal with whatever was typed; only the three "Umwelt"
// fields pass a filter.
int Field(int x, int y, int w, const char* name, const char* tip, int flags = 0) {
    return Named(pf::NewEntry(x, y, w, 20, "", flags), name, tip);
}

// One row of the frame "Geladene Kurven" pair: file, date, time, correction, system, the
// load button, and below them the description and the drag text.
struct LoadedCurveRow {
    // Targets for the new control numbers. Each pointer is written without a null check, so all
    // eight must be set.
    int *file, *date, *time, *correction, *system, *load, *description, *drag;
    // Object names in the same order as the pointers above. The rows are filled by position and
    // all members of a group share one type, so two swapped entries still compile and simply
    // attach a handle or name to the wrong control.
    const char *fileName, *dateName, *timeName, *correctionName, *systemName, *loadName, *descriptionName,
        *dragName;
};

// Builds one curve's block of two 20-pixel lines with its top at y and stores the control numbers
// through r. The struct is only read during the call, so a temporary is enough.
void CreateLoadedCurveRow(int y, const char* caption, const LoadedCurveRow& r) {
    // The columns are fixed and only y varies. File ends at 355 + 140 = 495, exactly where the
    // date starts, so widening one column means moving those to its right.
    Caption(210, y, 50, 20, caption);
    Caption(270, y, 45, 20, "Datei:");
    *r.file = ValueText(355, y, 140, r.fileName);
    *r.date = ValueText(495, y, 65, r.dateName);
    *r.time = ValueText(565, y, 65, r.timeName);
    *r.correction = ValueText(645, y, 90, r.correctionName);
    *r.system = ValueText(740, y, 90, r.systemName);
    *r.load = Named(pf::NewButton(835, y, 50, 20, "Laden"), r.loadName);
    // Second line of the block. For y = 225 it lies at 245 and ends at 265, which is where the
    // curve 3 block begins. The description is read-only here, unlike powerDescriptionField of the
    // current run.
    Caption(270, y + 20, 85, 20, "Beschreibung:");
    *r.description = Named(pf::NewEntry(355, y + 20, 380, 20, "", pf::EF_READ_ONLY), r.descriptionName);
    *r.drag = ValueText(740, y + 20, 90, r.dragName);
}

// A right-aligned value text at x 20 (50 x 20) with its unit label at x 75.
int CursorValue(int y, const char* name, const char* unit, int unitWidth) {
    // The value ends at 20 + 50 = 70, so right-aligned figures stand 5 pixels before the unit at
    // 75, whatever their length.
    int text = ValueText(20, y, 50, name, "", pf::TF_RIGHT);
    Caption(75, y, unitWidth, 20, unit);
    // Only the value's number goes back to the caller; the unit label is never changed later and
    // its number is dropped.
    return text;
}

}  // namespace

// Builds the window in two levels: first the scroll area inside the window, then everything else
// inside the scroll area. Width and height set only the starting size of the window and of the
// visible area; the content stays 905 x 760 and is scrolled when the view is smaller.
void OpenPowerComparisonWindow(int x, int y, int width, int height) {
    // A click on a button or option validates the field being typed in before the click acts.
    powerComparisonWindow = pf::NewWindow(x, y, width, height, "Leistungsmessung",
                                          pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN |
                                              pf::WF_CENTRED | pf::WF_CLICK_FOCUS);
    // Named serves controls only, so the window gets its object name through its own call.
    pf::SetWindowName(powerComparisonWindow, "powerComparisonWindow");
    pf::BeginControls(powerComparisonWindow);
    powerComparisonScrollArea = Named(pf::NewScrollArea(0, 0, width, height, 905, 760, 1, pf::AF_NO_BORDER),
                                      "powerComparisonScrollArea");
    // The New... calls take no parent; they add to whatever BeginControls opened last. The
    // window's list is closed here and the scroll area's opened next, otherwise the controls below
    // would belong to the window and not scroll.
    pf::EndControls();
    pf::BeginControls(powerComparisonScrollArea);

    // Buttons at the top left
    powerLoadButton = Named(pf::NewButton(10, 15, 55, 30, "Laden"), "powerLoadButton", "Leistungsvergleichsdatei laden");
    powerSaveButton = Named(pf::NewButton(70, 15, 65, 30, "Sichern"), "powerSaveButton",
                            "Leistungsvergleichsdatei sichern");
    powerPrintButton = Named(pf::NewButton(140, 15, 55, 30, "Druck"), "powerPrintButton", "Aktuelle Daten drucken");

    // "Messungs-Datei"
    pf::NewFrame(200, 10, 485, 110, "Messungs-Datei");
    Caption(210, 35, 50, 20, "Pfad:");
    // "Pfad..." here and "Datei:" in the file name text are placeholders, visible until a real
    // path and name are written.
    powerFilePathText = ValueText(265, 35, 415, "powerFilePathText", "Pfad...");
    Caption(210, 55, 50, 20, "Datei:");
    powerFileNameText = ValueText(265, 55, 140, "powerFileNameText", "Datei:");
    Caption(435, 55, 50, 20, "Datum:");
    powerRunDateText = ValueText(490, 55, 65, "powerRunDateText");
    Caption(435, 75, 50, 20, "Uhrzeit:");
    powerRunTimeText = ValueText(490, 75, 65, "powerRunTimeText");
    Caption(585, 55, 35, 20, "HW:");
    powerRunHardwareText = ValueText(625, 55, 35, "powerRunHardwareText");
    Caption(585, 75, 35, 20, "SW:");
    powerRunSoftwareText = ValueText(625, 75, 35, "powerRunSoftwareText");
    Caption(210, 95, 85, 20, "Beschreibung:");
    powerDescriptionField = Field(300, 95, 380, "powerDescriptionField", "Beschreibung der Leistungsaufzeichnung");

    // "Messung"
    pf::NewFrame(690, 10, 205, 110, "Messung");
    // F11 and F12 appear only as caption text; this function binds no keys to the two buttons.
    powerStartButton = Named(pf::NewButton(695, 30, 80, 25, "Start  (F11)"), "powerStartButton",
                             "Startet datenaufnahme");
    powerStopButton = Named(pf::NewButton(695, 60, 80, 25, "Stopp (F12)"), "powerStopButton", "Stoppt datenaufnahme");
    // The bar's range is fixed at 0 to 30000, so progress has to be set on that scale; 15000 shows
    // a half-full bar.
    powerRunProgress = Named(pf::NewProgressBar(695, 90, 195, 25, 0, 30000), "powerRunProgress",
                             "Fortschritt bis zur max. Aufzeichnungszeit");
    powerRunRemainingCanvas = Named(pf::NewCanvas(780, 25, 110, 60, 0), "powerRunRemainingCanvas",
                                    "Verbleibende Aufnahmezeit in Sekunden");

    // "Einstellungen"
    pf::NewFrame(200, 120, 695, 85, "Einstellungen");
    Caption(210, 140, 140, 20, "Gewicht Fahrzeug [kg]:");
    vehicleMassField = Field(355, 140, 40, "vehicleMassField", "Testgewicht des Fahrzeugs, also inkl. Fahrer, etc.");
    Caption(210, 160, 140, 20, "Übersetzung (Rad:KW):");
    wheelCrankRatioField = Field(355, 160, 40, "wheelCrankRatioField", "Übersetzungsverhältnis Abtriebsrad / Kurbelwelle");
    Caption(210, 180, 110, 20, "Radumfang [cm]:");
    wheelCircumferenceField = Field(355, 180, 40, "wheelCircumferenceField", "Abtriebsrad des Fahrzeugs");
    Caption(420, 140, 60, 20, "cw-Wert:");
    dragCoefficientField = Field(530, 140, 40, "dragCoefficientField",
                                 "Hinweis: Autos ca. 0.35, Motorräder (naked/verkleidet) ca. 0.7 / 0.3 ");
    Caption(420, 180, 110, 20, "Umfang Rolle [cm]:");
    rollerCircumferenceField = Field(530, 180, 40, "rollerCircumferenceField",
                                     "Die Rolle des Rollenprüfstandes auf der das Rad läuft");
    // Caption only makes left-aligned labels, so this one is created directly. Right-aligned, it
    // ends at 650 + 180 = 830, 5 pixels before its field at 835; the flywheel label below ends
    // there too, at 585 + 245.
    pf::NewText(650, 140, 180, 20, "Windwiderstandsfläche [m^2]:", pf::TF_RIGHT);
    frontalAreaField = Field(835, 140, 50, "frontalAreaField",
                             "Die Fläche des Fahrzeugs von vorn gesehen, also die Schattenfläche");
    pf::NewText(585, 180, 245, 20, "Trägheitsmoment Schwungmasse [kgm^2]:", pf::TF_RIGHT);
    flywheelInertiaField = Field(835, 180, 50, "flywheelInertiaField",
                                 "Wert der gesamten vom Rd angetriebenen Schwungmasse");

    // "Umwelt"
    pf::NewFrame(5, 55, 190, 85, "Umwelt");
    Caption(15, 75, 105, 20, "Temperatur [°C]:");
    // The temperature may be below zero and therefore accepts a sign; pressure and humidity take
    // digits only. None of the three accepts a decimal separator.
    temperatureField = Field(135, 75, 35, "temperatureField", "Umgebungstemperatur bei der Datenaufnahme",
                             pf::EF_SIGNED_DIGITS);
    Caption(15, 95, 105, 20, "Luftdruck [hPa]:");
    airPressureField = Field(130, 95, 40, "airPressureField", "Umgebungsluftdruck bei der Datenaufnahme",
                             pf::EF_DIGITS_ONLY);
    Caption(15, 115, 105, 20, "Luftfeuchte [%]:");
    humidityField = Field(135, 115, 35, "humidityField", "Umgebungsluftfeuchte (relative LF) bei der datenaufnahme",
                          pf::EF_DIGITS_ONLY);

    // "Anzeige Kurven"
    pf::NewFrame(5, 145, 190, 165, "Anzeige Kurven");
    // Each colour canvas sits 5 pixels below the top of its check box and ends at x 190, as do the
    // wider legends at 155 + 35. No box is ticked by this function.
    showCurve1Check = Named(pf::NewCheckBox(15, 165, 110, 20, "akt. Messung"), "showCurve1Check");
    curve1ColourCanvas = Named(pf::NewCanvas(175, 170, 15, 15, 0), "curve1ColourCanvas");
    showCurve2Check = Named(pf::NewCheckBox(15, 185, 90, 20, "Kurve 2"), "showCurve2Check");
    curve2ColourCanvas = Named(pf::NewCanvas(175, 190, 15, 15, 0), "curve2ColourCanvas");
    showCurve3Check = Named(pf::NewCheckBox(15, 205, 85, 20, "Kurve 3"), "showCurve3Check");
    curve3ColourCanvas = Named(pf::NewCanvas(175, 210, 15, 15, 0), "curve3ColourCanvas");
    showPowerCheck = Named(pf::NewCheckBox(15, 235, 135, 20, "Leistung [kW]"), "showPowerCheck");
    powerLegendCanvas = Named(pf::NewCanvas(155, 240, 35, 15, 0), "powerLegendCanvas");
    showTorqueCheck = Named(pf::NewCheckBox(15, 255, 130, 20, "Drehmoment [Nm]"), "showTorqueCheck");
    torqueLegendCanvas = Named(pf::NewCanvas(155, 260, 35, 15, 0), "torqueLegendCanvas");
    showRawValuesCheck = Named(pf::NewCheckBox(15, 285, 130, 20, "Rohwerte (akt. M.)"), "showRawValuesCheck",
                               "Alle Werte des leistungsvergleichs, auch Werte der quasi-Schleppleistung sowie "
                               "unterhalb der Mindestauswertedrehzahl");
    rawValuesLegendCanvas = Named(pf::NewCanvas(175, 290, 15, 15, 0), "rawValuesLegendCanvas");

    // "Geladene Kurven"
    pf::NewFrame(200, 205, 695, 105, "Geladene Kurven");
    CreateLoadedCurveRow(225, "Kurve 2:",
                         {&curve2FileText, &curve2DateText, &curve2TimeText, &curve2CorrectionText, &curve2SystemText,
                          &curve2LoadButton, &curve2DescriptionField, &curve2DragText, "curve2FileText",
                          "curve2DateText", "curve2TimeText", "curve2CorrectionText", "curve2SystemText",
                          "curve2LoadButton", "curve2DescriptionField", "curve2DragText"});
    // Starts 40 pixels below curve 2, the height of one block. Its second line ends at 265 + 40 =
    // 305, inside the frame that ends at 310, so a third block would need a taller frame and
    // everything below moved down.
    CreateLoadedCurveRow(265, "Kurve 3:",
                         {&curve3FileText, &curve3DateText, &curve3TimeText, &curve3CorrectionText, &curve3SystemText,
                          &curve3LoadButton, &curve3DescriptionField, &curve3DragText, "curve3FileText",
                          "curve3DateText", "curve3TimeText", "curve3CorrectionText", "curve3SystemText",
                          "curve3LoadButton", "curve3DescriptionField", "curve3DragText"});

    // "Auswertung", "Messsystem", "Messanzeige"
    pf::NewFrame(5, 315, 115, 90, "Auswertung");
    // The two corrections are check boxes, not options, so the controls themselves do not exclude
    // each other.
    ewgCorrectionCheck = Named(pf::NewCheckBox(15, 335, 100, 20, "EWG 80/1269"), "ewgCorrectionCheck",
                               "Korrektur wird verwendet");
    dinCorrectionCheck = Named(pf::NewCheckBox(15, 355, 100, 20, "DIN 70200"), "dinCorrectionCheck",
                               "Korrektur wird verwendet");
    addDragCheck = Named(pf::NewCheckBox(15, 380, 100, 15, "Add. Schlepp."), "addDragCheck",
                         "Quasi-Schleppleistung wird addiert");
    pf::NewFrame(5, 405, 115, 60, "Messsystem");
    rotationalOption = Named(pf::NewOption(15, 425, 85, 15, "rotatorisch"), "rotationalOption",
                             "Typ Rollenprüfstand, Luftwiderstand wird nicht berücksichtigt");
    // Has to be created before the "Messanzeige" frame; placed after it, this option would fall
    // into the group of the display options and no longer exclude "rotatorisch".
    linearOption = Named(pf::NewOption(15, 445, 85, 15, "linear"), "linearOption",
                         "Ebene Straße, Luftwiderstand wird berücksichtigt");
    pf::NewFrame(5, 465, 115, 60, "Messanzeige");
    showRpmOption = Named(pf::NewOption(15, 480, 75, 20, "Drehzahl"), "showRpmOption",
                          "Drehzahlverlauf wird im Diagramm angezeigt");
    showMeasurementOption = Named(pf::NewOption(15, 500, 85, 20, "Messung"), "showMeasurementOption",
                                  "Messwerte (kW,Nm) werden im Diagramm angezeigt");

    // "Werte"
    pf::NewFrame(5, 525, 115, 225, "Werte");
    // The frame ends at 525 + 225 = 750. The values of curve 3 follow their caption after 15
    // pixels instead of 20, which lets the last row, 725 + 20 = 745, end inside it.
    cursorRpmText = CursorValue(545, "cursorRpmText", "Umin", 40);
    Caption(15, 570, 85, 20, "akt. Messung:");
    curve1PowerText = CursorValue(590, "curve1PowerText", "kW", 30);
    curve1TorqueText = CursorValue(610, "curve1TorqueText", "Nm", 30);
    Caption(15, 630, 50, 20, "Kurve 2:");
    curve2PowerText = CursorValue(650, "curve2PowerText", "kW", 30);
    curve2TorqueText = CursorValue(670, "curve2TorqueText", "Nm", 30);
    Caption(15, 690, 50, 20, "Kurve 3:");
    curve3PowerText = CursorValue(705, "curve3PowerText", "kW", 30);
    curve3TorqueText = CursorValue(725, "curve3TorqueText", "Nm", 30);

    // Graph
    powerGraphCanvas = Named(pf::NewCanvas(130, 320, 765, 430, pf::CF_KEYBOARD | pf::CF_WHEEL | pf::CF_BORDER),
                             "powerGraphCanvas");
    // Closes the scroll area's list, so that controls created afterwards by another form do not
    // land in it.
    pf::EndControls();
}

}  // namespace forms
