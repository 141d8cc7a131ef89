// Test window form. Index: [SECTION] Handles  [SECTION] Helpers  [SECTION] Frames on the left
// [SECTION] Frames on the right
#include "forms/Testdialog.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

// [SECTION] Handles

int testWindow = 0;
// Every handle here is 0 until OpenTestWindow has run, because the frame functions below assign
// them one by one while they build the window. Code that uses a handle earlier works with control
// number 0.
int testScrollArea = 0;
int testDeviceTypeText = 0, testDeviceRestartsText = 0, testDeviceHwText = 0, testDeviceSwText = 0,
    testDeviceBlText = 0;
int testSetupTypeText = 0, testSetupRestartsText = 0, testSetupHwText = 0, testSetupSwText = 0, testSetupBlText = 0;
int output1TestButton = 0, output2TestButton = 0;
int injector1TestButton = 0, injector2TestButton = 0, injector3TestButton = 0;
int coil1TestButton = 0, coil2TestButton = 0, coil3TestButton = 0;
int repeatOnceOption = 0, repeatTenOption = 0;
int testCoilChargeTimeField = 0;
int pumpTestButton = 0;
int tachoTestButton = 0;
int tachoTestRpmField = 0;
int testSensorBeforeTdcText = 0;
int sensorPlusButton = 0, sensorMinusButton = 0;
int liveIgnitionAngleText = 0;
int ignitionByCurveOption = 0;
int ignitionConstantOption = 0;
int testIgnitionAngleField = 0;
int gapDetectionText = 0, signalDetectedText = 0, teethDetectedText = 0, revolutionDetectedText = 0;
int triggerCheckCanvas = 0;
int flowTestLong1Button = 0, flowTestLong2Button = 0, flowTestLong3Button = 0;
int flowTestLong1Field = 0, flowTestLong2Field = 0, flowTestLong3Field = 0;
int flowTestShort1Button = 0, flowTestShort2Button = 0, flowTestShort3Button = 0;
int flowTestShort1Field = 0, flowTestShort2Field = 0, flowTestShort3Field = 0;
int measuredFlow1Text = 0, measuredFlow2Text = 0, measuredFlow3Text = 0;
int measuredBalance1Text = 0, measuredBalance2Text = 0, measuredBalance3Text = 0;
int measuredSwitchTime1Text = 0, measuredSwitchTime2Text = 0, measuredSwitchTime3Text = 0;
int fullLoadConsumptionText = 0;
int resetFlowTestButton = 0;
int takeOverFlowTestButton = 0;
int injectorRatedFlowField = 0, injectorMaxRpmField = 0, cylinderVolumeField = 0, cylinderFillField = 0,
    injectorMaxDutyField = 0;
int injectorGramsPerMinText = 0, injectorRequiredOpenText = 0, injectorAvailableOpenText = 0;
int coilMaxRpmField = 0, coilVoltageField = 0, coilResistanceField = 0, coilInductanceField = 0;
int coilMaxCurrentText = 0, coilChargeTimeText = 0, coilAvailableChargeText = 0;
int restartDeviceButton = 0;

namespace {

// [SECTION] Helpers

constexpr int ROW_HEIGHT = 20;
// Height used by Button() alone. Buttons that have to fit tighter rows pass their own height to
// pf::NewButton instead, for example 23 in the injector table and 24 beside the sensor position.
constexpr int BUTTON_HEIGHT = 25;

// Creates the button at the shared height, then passes it through Named for its object name and
// tool tip. The number comes back to the caller, which has to store it in the matching global, as
// nothing else in this form keeps it.
int Button(int x, int y, int w, const char* caption, const char* name, const char* tip) {
    return Named(pf::NewButton(x, y, w, BUTTON_HEIGHT, caption), name, tip);
}

// A left-aligned label and its plain entry field, the field ending at fieldRight.
int InputRow(int x, int y, int fieldRight, int fieldWidth, const char* label, const char* name, const char* tip) {
    // The entry is placed from its right edge, so entries of one column line up however long their
    // labels are. With fieldRight 575 and fieldWidth 60 it starts at 515.
    const int fieldX = fieldRight - fieldWidth;
    // The label takes what is left, minus a gap of 4 pixels: from x 340 to an entry at 515 that is
    // 171 pixels, ending at 511. A fieldRight too close to x would make this width negative. The
    // label sits 2 pixels lower than the entry beside it.
    pf::NewText(x, y + 2, fieldX - x - 4, ROW_HEIGHT, label, 0);
    // Flags 0 leave out pf::EF_DIGITS_ONLY, so these fields accept any text and start empty. Code
    // that reads them as numbers has to cope with both.
    return Named(pf::NewEntry(fieldX, y, fieldWidth, ROW_HEIGHT, "", 0), name, tip);
}

// A right-aligned label and its right-aligned result text, the text ending at textRight.
int ResultRow(int x, int y, int textRight, int textWidth, const char* label, const char* name) {
    // Same idea as in InputRow: with textRight 882 and textWidth 60 the value starts at 822, and a
    // label beginning at 580 gets 238 pixels, ending 4 pixels before it.
    const int textX = textRight - textWidth;
    pf::NewText(x, y + 2, textX - x - 4, ROW_HEIGHT, label, pf::TF_RIGHT);
    // Only the value text is named and returned. The label's number is dropped, so its caption
    // cannot be changed later through a handle.
    return Named(pf::NewText(textX, y + 2, textWidth, ROW_HEIGHT, "", pf::TF_RIGHT), name);
}

// [SECTION] Frames on the left

void GeneralFrame() {
    // Positions in all frame functions are absolute within the scroll area, not relative to the
    // frame. This one covers y 10 to 155, and the next frame starts exactly there, so making it
    // taller means moving the frames below it.
    pf::NewFrame(10, 10, 315, 145, "Allgemeines");
    pf::NewText(105, 32, 105, ROW_HEIGHT, "verbundene ORV", 0);
    pf::NewText(215, 32, 105, ROW_HEIGHT, "geladnes Setup", 0);
    const char* rows[5] = {"Gerätetyp:", "Neustarts:", "HW:", "SW:", "BL:"};
    // The five arrays of this function are read with one shared index, so entry i must mean the
    // same row in each: index 2 is "HW:", testDeviceHwText and testSetupHwText. Holding addresses
    // lets the loop store new control numbers straight into the globals.
    int* device[5] = {&testDeviceTypeText, &testDeviceRestartsText, &testDeviceHwText, &testDeviceSwText,
                      &testDeviceBlText};
    int* setup[5] = {&testSetupTypeText, &testSetupRestartsText, &testSetupHwText, &testSetupSwText, &testSetupBlText};
    const char* deviceNames[5] = {"testDeviceTypeText", "testDeviceRestartsText", "testDeviceHwText",
                                  "testDeviceSwText", "testDeviceBlText"};
    const char* setupNames[5] = {"testSetupTypeText", "testSetupRestartsText", "testSetupHwText", "testSetupSwText",
                                 "testSetupBlText"};
    for (int i = 0; i < 5; ++i) {
        // Rows start at 53, 73, 93, 113 and 133. The last one ends at 153, just above the frame's
        // bottom edge at 155, so a sixth row needs a taller frame.
        const int y = 53 + 20 * i;
        pf::NewText(20, y, 85, ROW_HEIGHT, rows[i], 0);
        *device[i] = Named(pf::NewText(105, y, 105, ROW_HEIGHT, "", 0), deviceNames[i]);
        *setup[i] = Named(pf::NewText(215, y, 105, ROW_HEIGHT, "", 0), setupNames[i]);
    }
}

// Only creates the controls: no output is switched and no event is bound here. The buttons form
// three columns at x 20, 115 and 210 that share the heights in rowY, and the settings for the
// tests follow below them.
void OutputsFrame() {
    pf::NewFrame(10, 155, 315, 205, "Ausgänge");
    // The pitch of 27 leaves 2 pixels between buttons that are 25 high. The first column fills
    // only two of the three rows, as there are two general outputs but three injectors and three
    // coils.
    const int rowY[3] = {180, 207, 234};
    output1TestButton = Button(20, rowY[0], 90, "Ausgang 1", "output1TestButton", "Der Ausgang 1 wird geschaltet.");
    output2TestButton = Button(20, rowY[1], 90, "Ausgang 2", "output2TestButton", "Der Ausgang 2 wird geschaltet.");
    injector1TestButton = Button(115, rowY[0], 90, "E-Ventil 1", "injector1TestButton",
                                 "Der Ausgang für das Einspritzventil 1 wird geschaltet.");
    injector2TestButton = Button(115, rowY[1], 90, "E-Ventil 2", "injector2TestButton",
                                 "Der Ausgang für das Einspritzventil 2 wird geschaltet.");
    injector3TestButton = Button(115, rowY[2], 90, "E-Ventil 3", "injector3TestButton",
                                 "Der Ausgang für das Einspritzventil 3 wird geschaltet.");
    coil1TestButton = Button(210, rowY[0], 105, "Zündschalter 1", "coil1TestButton",
                             "Der Ausgang für die Zündspule 1 wird geschaltet.");
    coil2TestButton = Button(210, rowY[1], 105, "Zündschalter 2", "coil2TestButton",
                             "Der Ausgang für die Zündspule 2 wird geschaltet.");
    coil3TestButton = Button(210, rowY[2], 105, "Zündschalter 3", "coil3TestButton",
                             "Der Ausgang für die Zündspule 3 wird geschaltet.");

    // Neither of the two repeat options is selected in this function, so whoever shows the window
    // has to set the starting choice.
    repeatOnceOption = Named(pf::NewOption(20, 267, 45, ROW_HEIGHT, "1x"), "repeatOnceOption",
                             "Die Ausgänge werden 1x automatisch geschaltet");
    repeatTenOption = Named(pf::NewOption(65, 267, 50, ROW_HEIGHT, "10x"), "repeatTenOption",
                            "Die Ausgänge werden 10x automatisch geschaltet");
    pf::NewText(115, 269, 135, ROW_HEIGHT, "Spulenladezeit [µs]:", pf::TF_RIGHT);
    // Digits only keeps out signs and decimal separators, so the charge time is entered in whole
    // microseconds. The field starts empty, which the reader of the value must handle.
    testCoilChargeTimeField = Named(pf::NewEntry(255, 267, 60, ROW_HEIGHT, "", pf::EF_DIGITS_ONLY),
                                    "testCoilChargeTimeField", "Ladezeit der Zündspule");

    // The 3 seconds appear here as tip text only; the form starts no timer. If the switching time
    // changes elsewhere, this text has to change with it.
    pumpTestButton = Button(20, 292, 95, "Benzinpumpe", "pumpTestButton",
                            "Der Ausgang für die Benzinpumpe wird für 3 Sekunden geschaltet.");
    tachoTestButton = Button(20, 324, 95, "Drehz.-Ausg.", "tachoTestButton",
                             "Schaltet den Ausgang zum Test des angeschlossenen Drehzahlmessers mit");
    pf::NewText(115, 328, 135, ROW_HEIGHT, "Drehzahlanzeige [Umin]:", pf::TF_RIGHT);
    tachoTestRpmField = Named(pf::NewEntry(255, 326, 60, ROW_HEIGHT, "", pf::EF_DIGITS_ONLY), "tachoTestRpmField",
                              "Drehzahl für Drehzahlausgangstest");
}

// The sensor position is shown in a plain text, not an entry, so within this frame it can be
// changed only with the plus and minus buttons. The lower half selects where the ignition angle
// comes from.
void SensorPositionFrame() {
    pf::NewFrame(10, 360, 315, 100, "Sensorposition");
    pf::NewText(20, 385, 165, ROW_HEIGHT, "Sensor v.OT [°KW]:", 0);
    testSensorBeforeTdcText = Named(pf::NewText(185, 385, 40, ROW_HEIGHT, "", 0), "testSensorBeforeTdcText");
    sensorPlusButton = Named(pf::NewButton(235, 381, 35, 24, "+"), "sensorPlusButton",
                             "Die Positionsangabe wird um 1° erhöht");
    sensorMinusButton = Named(pf::NewButton(275, 381, 35, 24, "-"), "sensorMinusButton",
                              "Die Positionsangabe wird um 1° erniedrigt");
    pf::NewText(20, 409, 165, ROW_HEIGHT, "ZZP v.OT aktuell [°KW]:", 0);
    liveIgnitionAngleText = Named(pf::NewText(185, 409, 40, ROW_HEIGHT, "", 0), "liveIgnitionAngleText");
    // The two options stand for alternative sources of the ignition angle. The entry at the end of
    // the row belongs to the constant one and has no meaning while the curve is in use.
    ignitionByCurveOption =
        Named(pf::NewOption(20, 433, 95, ROW_HEIGHT, "Kennlinie"), "ignitionByCurveOption",
              "Der Zündzeitpunkt wird anhand der Kennlinie ermittelt (normaler Modus)");
    ignitionConstantOption =
        Named(pf::NewOption(115, 433, 160, ROW_HEIGHT, "Konstant v.OT [°KW]:"), "ignitionConstantOption",
              "Es wird ein konstanter Zündzeitpunkt in Bezug zum oberen Totpunkt des Zylinders verwendet "
              "(nur temporär für Test-Modus)");
    // Unlike the charge time and the tacho speed, this field is not limited to digits, so a sign
    // or a decimal separator can be typed and the reader must parse the text accordingly.
    testIgnitionAngleField = Named(pf::NewEntry(275, 433, 40, ROW_HEIGHT, "", 0), "testIgnitionAngleField",
                                   "Der im Test-Modus verwendete konstante Zündzeitpunkt");
}

void SensorStabilityFrame() {
    pf::NewFrame(10, 460, 315, 105, "Sensorstabilität");
    const char* labels[4] = {"Signal erkannt:", "Lückenerkennung:", "erkannte Zähnezahl:", "Umdrehung erkannt:"};
    // Labels, handles and names are matched by index, and the order on screen differs from the
    // order of the declarations: gapDetectionText is declared first but belongs to the second row,
    // beside "Lückenerkennung:".
    int* texts[4] = {&signalDetectedText, &gapDetectionText, &teethDetectedText, &revolutionDetectedText};
    const char* names[4] = {"signalDetectedText", "gapDetectionText", "teethDetectedText", "revolutionDetectedText"};
    for (int i = 0; i < 4; ++i) {
        // Gives 481, 501, 521 and 541; the last row ends at 561, inside the frame that ends at
        // 565.
        const int y = 481 + 20 * i;
        pf::NewText(20, y, 150, ROW_HEIGHT, labels[i], 0);
        *texts[i] = Named(pf::NewText(170, y, 85, ROW_HEIGHT, "", 0), names[i]);
    }
    // The value texts end at x 255, which leaves 3 pixels before the canvas. Wider texts would run
    // into it. Nothing is drawn on it here.
    triggerCheckCanvas = Named(pf::NewCanvas(258, 483, 60, 60, 0), "triggerCheckCanvas");
}

// [SECTION] Frames on the right

void InjectorFrame() {
    // Builds a table with one row per injector. The column positions below serve both the heads
    // and the loop, so a column is moved by changing one constant.
    pf::NewFrame(330, 10, 560, 200, "Einspritzdüsen");
    // Columns: row label, test 1 button + weight, test 2 button + weight, flow, balance, switching time.
    constexpr int LONG_X = 452, SHORT_X = 552, FLOW_X = 650, BALANCE_X = 730, SWITCH_X = 815;
    // A test button, a gap of 4 and a weight entry make 98 pixels, so the first pair covers 452 to
    // 550 and the second can start at 552. Widening either part means moving SHORT_X and the
    // columns after it.
    constexpr int TEST_W = 42, WEIGHT_W = 52;
    pf::NewText(LONG_X, 32, TEST_W + WEIGHT_W + 4, ROW_HEIGHT, "Test 1 (lang)", pf::TF_CENTRE);
    pf::NewText(SHORT_X, 32, TEST_W + WEIGHT_W + 4, ROW_HEIGHT, "Test 2 (kurz)", pf::TF_CENTRE);
    // The \r breaks the head into two lines, hence the height of 32. It starts at 452 + 42 + 4 =
    // 498, the same x as the entries below, and ends at y 80, just above the first row of buttons
    // at 81.
    pf::NewText(LONG_X + TEST_W + 4, 48, WEIGHT_W, 32, "Gewicht\r[g]", pf::TF_CENTRE);
    pf::NewText(SHORT_X + TEST_W + 4, 48, WEIGHT_W, 32, "Gewicht\r[g]", pf::TF_CENTRE);
    pf::NewText(FLOW_X, 48, 75, 32, "Durchfluss\r[ml/min]", pf::TF_CENTRE);
    pf::NewText(BALANCE_X, 48, 82, 32, "Ausgleichs-\rwert [°/oo]", pf::TF_CENTRE);
    pf::NewText(SWITCH_X, 48, 70, 32, "Umschalt-\rzeit [µs]", pf::TF_CENTRE);

    // Index i stands for injector i + 1 in all the arrays that follow. A further column needs an
    // array of handles, an array of names and a line in the loop, all in the same injector order.
    int* longButtons[3] = {&flowTestLong1Button, &flowTestLong2Button, &flowTestLong3Button};
    int* longFields[3] = {&flowTestLong1Field, &flowTestLong2Field, &flowTestLong3Field};
    int* shortButtons[3] = {&flowTestShort1Button, &flowTestShort2Button, &flowTestShort3Button};
    int* shortFields[3] = {&flowTestShort1Field, &flowTestShort2Field, &flowTestShort3Field};
    int* flows[3] = {&measuredFlow1Text, &measuredFlow2Text, &measuredFlow3Text};
    int* balances[3] = {&measuredBalance1Text, &measuredBalance2Text, &measuredBalance3Text};
    int* switches[3] = {&measuredSwitchTime1Text, &measuredSwitchTime2Text, &measuredSwitchTime3Text};
    const char* longButtonNames[3] = {"flowTestLong1Button", "flowTestLong2Button", "flowTestLong3Button"};
    const char* longFieldNames[3] = {"flowTestLong1Field", "flowTestLong2Field", "flowTestLong3Field"};
    const char* shortButtonNames[3] = {"flowTestShort1Button", "flowTestShort2Button", "flowTestShort3Button"};
    const char* shortFieldNames[3] = {"flowTestShort1Field", "flowTestShort2Field", "flowTestShort3Field"};
    const char* flowNames[3] = {"measuredFlow1Text", "measuredFlow2Text", "measuredFlow3Text"};
    const char* balanceNames[3] = {"measuredBalance1Text", "measuredBalance2Text", "measuredBalance3Text"};
    const char* switchNames[3] = {"measuredSwitchTime1Text", "measuredSwitchTime2Text", "measuredSwitchTime3Text"};
    const char* rows[3] = {"Einspritzdüse 1", "Einspritzdüse 2", "Einspritzdüse 3"};
    for (int i = 0; i < 3; ++i) {
        // Rows lie at 82, 106 and 130. The test buttons begin one pixel higher and are 23 high, so
        // they cover 81 to 104, 105 to 128 and 129 to 152 without touching.
        const int y = 82 + 24 * i;
        pf::NewText(340, y + 2, LONG_X - 342, ROW_HEIGHT, rows[i], 0);
        *longButtons[i] = Named(pf::NewButton(LONG_X, y - 1, TEST_W, 23, "Test"), longButtonNames[i]);
        *longFields[i] = Named(pf::NewEntry(LONG_X + TEST_W + 4, y, WEIGHT_W, ROW_HEIGHT, "", 0), longFieldNames[i]);
        *shortButtons[i] = Named(pf::NewButton(SHORT_X, y - 1, TEST_W, 23, "Test"), shortButtonNames[i]);
        *shortFields[i] =
            Named(pf::NewEntry(SHORT_X + TEST_W + 4, y, WEIGHT_W, ROW_HEIGHT, "", 0), shortFieldNames[i]);
        *flows[i] = Named(pf::NewText(FLOW_X, y + 2, 65, ROW_HEIGHT, "", pf::TF_RIGHT), flowNames[i]);
        *balances[i] = Named(pf::NewText(BALANCE_X, y + 2, 65, ROW_HEIGHT, "", pf::TF_RIGHT), balanceNames[i]);
        *switches[i] = Named(pf::NewText(SWITCH_X, y + 2, 60, ROW_HEIGHT, "", pf::TF_RIGHT), switchNames[i]);
    }

    // Stands outside the loop because full-load consumption is shown for injector 1 only; the
    // other two have no such text.
    pf::NewText(340, 158, 330, ROW_HEIGHT, "Verbrauch bei Volllast Einspritzdüse 1 [l/h]:", 0);
    fullLoadConsumptionText = Named(pf::NewText(675, 158, 50, ROW_HEIGHT, "", 0), "fullLoadConsumptionText");
    resetFlowTestButton = Button(600, 180, 140, "Werte rücksetzten", "resetFlowTestButton",
                                 "Die ermittelten Werte werden rückgesetzt.");
    takeOverFlowTestButton = Button(745, 180, 140, "Werte übernehmen", "takeOverFlowTestButton",
                                    "Die ermittelten Werte werden ins setup übernommen.");
}

// Holds entries on the left and results on the right, but calculates nothing: the result texts
// stay empty until other code fills them. Rows are 21 apart, and the fifth entry ends at 335,
// inside the frame's bottom edge at 340.
void InjectorEstimateFrame() {
    pf::NewFrame(330, 210, 560, 130, "Einspritzdüsenschätzung");
    constexpr int FIELD_RIGHT = 575, FIELD_W = 60, RESULT_X = 580, RESULT_RIGHT = 882, RESULT_W = 60;
    injectorRatedFlowField = InputRow(340, 231, FIELD_RIGHT, FIELD_W, "Durchfluss Düse [ml/min]:",
                                      "injectorRatedFlowField", "Datenblattangabe der Einspritzdüse");
    injectorMaxRpmField = InputRow(340, 252, FIELD_RIGHT, FIELD_W, "max. Drehzahl [Umin]:", "injectorMaxRpmField",
                                   "höchste Einsatzdrehzahl");
    cylinderVolumeField = InputRow(340, 273, FIELD_RIGHT, FIELD_W, "Zylindervolumen [ccm]:", "cylinderVolumeField",
                                   "Hubvolumen des Zylinders");
    cylinderFillField =
        InputRow(340, 294, FIELD_RIGHT, FIELD_W, "Liefergrad Zylinder[%]:", "cylinderFillField",
                 "100% heißt, dass das Hubvolumen genau bei athmosphärischen Druck gefüllt wird");
    injectorMaxDutyField =
        InputRow(340, 315, FIELD_RIGHT, FIELD_W, "max. Düsennutzgrad [%]:", "injectorMaxDutyField",
                 "100% bedeutet, dass die Düse nicht länger geöffnet werden kann, typische Regelungsabweichungen "
                 "sind nicht mehr möglich");
    // Results share the heights of the first three inputs only to line up on screen. A result is
    // not derived from the input next to it alone.
    injectorGramsPerMinText = ResultRow(RESULT_X, 231, RESULT_RIGHT, RESULT_W, "Durchfluss Düse (Benzin) [g/min]:",
                                        "injectorGramsPerMinText");
    injectorRequiredOpenText = ResultRow(RESULT_X, 252, RESULT_RIGHT, RESULT_W,
                                         "erforderliche Öffnungszeit Düse [µs]:", "injectorRequiredOpenText");
    injectorAvailableOpenText = ResultRow(RESULT_X, 273, RESULT_RIGHT, RESULT_W, "max. verfügbare Öffnungszeit [µs]:",
                                          "injectorAvailableOpenText");
}

void CoilEstimateFrame() {
    pf::NewFrame(330, 340, 560, 110, "Zündspulenschätzung");
    // These values repeat those of the injector estimate so that the columns of both frames stay
    // aligned. Change them in both places.
    constexpr int FIELD_RIGHT = 575, FIELD_W = 60, RESULT_X = 580, RESULT_RIGHT = 882, RESULT_W = 60;
    coilMaxRpmField = InputRow(340, 361, FIELD_RIGHT, FIELD_W, "max. Drehzahl [Umin]:", "coilMaxRpmField",
                               "größte erwartbare Einsatzdrehzahl");
    coilVoltageField = InputRow(340, 382, FIELD_RIGHT, FIELD_W, "Betriebsspannung [V]:", "coilVoltageField",
                                "Ladespannung der Zündspule");
    coilResistanceField = InputRow(340, 403, FIELD_RIGHT, FIELD_W, "Widerstand primar [Ohm]:", "coilResistanceField",
                                   "ohm'sch gemessener Widerstand der Primärspule");
    coilInductanceField = InputRow(340, 424, FIELD_RIGHT, FIELD_W, "Induktivität [mH]:", "coilInductanceField",
                                   "Induktivität der Primärspule");
    coilMaxCurrentText = ResultRow(RESULT_X, 361, RESULT_RIGHT, RESULT_W, "max. Ladestrom [A]:", "coilMaxCurrentText");
    coilChargeTimeText = ResultRow(RESULT_X, 382, RESULT_RIGHT, RESULT_W, "Ladezeit [µs]:", "coilChargeTimeText");
    coilAvailableChargeText = ResultRow(RESULT_X, 403, RESULT_RIGHT, RESULT_W, "max. verfügbare Ladezeit [µs]:",
                                        "coilAvailableChargeText");
}

}  // namespace

// Builds the whole form once. A second call would create another window and overwrite every
// handle, so the controls of the first could no longer be reached through these variables.
void OpenTestWindow(int x, int y, int width, int height) {
    testWindow = pf::NewWindow(x, y, width, height, "Test",
                               pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(testWindow, "testWindow");
    pf::BeginControls(testWindow);
    // The inner size equals the size at opening, so the caller's width and height must hold every
    // frame. The controls reach x 890 and y 565, which leaves a margin of 10 pixels at 900 x 575.
    testScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER), "testScrollArea");
    pf::EndControls();
    // The frame functions name no parent; their controls go into the container opened last. This
    // call must therefore come before them, and the scroll area has to exist by then.
    pf::BeginControls(testScrollArea);
    GeneralFrame();
    OutputsFrame();
    SensorPositionFrame();
    SensorStabilityFrame();
    InjectorFrame();
    InjectorEstimateFrame();
    CoilEstimateFrame();
    // Belongs to no frame: it sits in the lower right corner, below the coil estimate that ends at
    // y 450, with its right edge at 890 like the frames above.
    restartDeviceButton = Named(pf::NewButton(800, 535, 90, 30, "ORV Neustart"), "restartDeviceButton",
                                "Neustart der ORV (nur bei COM-Verbindung)");
    pf::EndControls();
    // The window is still hidden when this function returns, so showing it takes a separate call
    // after any values have been filled in.
    pf::HideWindow(testWindow);
}

}  // namespace forms
