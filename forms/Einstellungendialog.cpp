// Settings window layout. Positions are content pixels of settingsScrollArea (750 x 720);
// frames only draw their titles and borders, the controls lie over them. The frames tile
// the content in three bands: upper 0..280, "Sensoren" 280..410, lower 410..715.
// Option buttons created one after the other form one group, so each group is created in
// one run and followed by a control of another kind.
//
// Index
//   [SECTION] Upper band, left column   ("Motor", "Einspritzung")
//   [SECTION] Upper band, right column  ("Start", "Begrenzer", "Zündung")
//   [SECTION] Middle band               ("Sensoren")
//   [SECTION] Lower band                ("Schalteingänge", "Schaltausgänge")
#include "forms/Einstellungendialog.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

// Builds the settings window by creating its controls in a fixed sequence and storing the number
// of each control that must be reached later in the variables below. OpenSettingsWindow drives
// everything: it makes the window and the scroll area, then calls one function per frame while the
// scroll area is open for new controls. The frame functions go through small helpers that fix row
// heights and attach a name and tip. The variables are the only result; they are 0 until that
// call, and entries and value texts start empty. The sequence matters, because creation order
// decides which option buttons belong together.
int settingsWindow = 0;
int settingsScrollArea = 0;
int triggerTeethField = 0, triggerGapCountField = 0, sensorBeforeTdcField = 0;
int fallingEdgeOption = 0, risingEdgeOption = 0;
int cylinderOffset12Field = 0, cylinderOffset23Field = 0;
int dynamicFactor1Field = 0, dynamicFactor2Field = 0, dynamicFactor1RpmField = 0, dynamicFactor2RpmField = 0;
int injectionStartAngleField = 0;
int injectorCorrection1Field = 0, injectorCorrection2Field = 0, injectorCorrection3Field = 0;
int injectorBalance1Text = 0, injectorBalance2Text = 0, injectorBalance3Text = 0;
int injectorSwitchTime1Field = 0, injectorSwitchTime2Field = 0, injectorSwitchTime3Field = 0;
int quickStartRpmField = 0, startInjectionTimeField = 0, startInjectionRevsField = 0, addStartInjectionCheck = 0;
int limiterRpmField = 0, limiterAngleField = 0, ignitionCutRpmField = 0, limiterHysteresisField = 0;
int coilChargeTimeField = 0, coilOption = 0, externalDriverOption = 0;
int engineTempPoint1VoltsField = 0, engineTempPoint1TempField = 0, engineTempPoint2VoltsField = 0,
    engineTempPoint2TempField = 0;
int airTempPoint1VoltsField = 0, airTempPoint1TempField = 0, airTempPoint2VoltsField = 0, airTempPoint2TempField = 0;
int throttlePoint1VoltsField = 0, throttlePoint1PercentField = 0, throttlePoint2VoltsField = 0,
    throttlePoint2PercentField = 0;
int engineTempVoltsText = 0, airTempVoltsText = 0, throttleVoltsText = 0;
int sensorDampingField = 0;
int input1NoneOption = 0, input2NoneOption = 0, input2LimiterOffOption = 0, input3NoneOption = 0,
    input3LearnSaveOption = 0;
int tachoPulsesField = 0;
int output1OffOption = 0, output1AboveOption = 0, output1BetweenOption = 0;
int output1LowerRpmField = 0, output1UpperRpmField = 0;
int output2OffOption = 0, output2AboveOption = 0, output2BetweenOption = 0, output2LearnModeOption = 0;
int output2LowerRpmField = 0, output2UpperRpmField = 0;

namespace {

// The outermost frames end at x = 740 and y = 715, which leaves margins of 10 and 5 pixels. A
// control placed beyond 750 x 720 falls outside the scrollable content, so enlarge these values
// together with the layout.
constexpr int CONTENT_WIDTH = 750, CONTENT_HEIGHT = 720;
constexpr int ROW_HEIGHT = 18;      // entry fields
constexpr int OPTION_HEIGHT = 16;   // option buttons and the check box
// The drop centres a label on a field: (18 - 14) / 2 = 2 pixels remain above and below the text.
// If ROW_HEIGHT changes, this pair has to follow or labels and fields no longer line up.
constexpr int LABEL_DROP = 2, LABEL_HEIGHT = 14;   // labels are top-aligned: level with the field's text

// Used by both dynamic factors and their speed limits, which have no explanation of their own on
// the form.
const char* const kManualTip = "Siehe Bedienungsanleitung";
const char* const kUnusedInputTip = "Der Eingang wird nicht verwendet";
const char* const kOutputOffTip = "Der Ausgang ist immer aus";

// The digits-only flag keeps out a decimal separator and a minus sign, so use this helper for
// unsigned whole numbers only. Without a tip argument Named receives nullptr.
int Digits(int x, int y, int w, const char* name, const char* tip = nullptr) {
    return Named(pf::NewEntry(x, y, w, ROW_HEIGHT, "", pf::EF_DIGITS_ONLY), name, tip);
}
// For values that need a decimal separator or a sign, such as sensor volts or temperatures. The
// entry does not filter what is typed, so whoever reads the field has to cope with text that is
// not a number.
int Free(int x, int y, int w, const char* name, const char* tip = nullptr) {
    return Named(pf::NewEntry(x, y, w, ROW_HEIGHT, "", 0), name, tip);
}
// The tip has no default here, unlike in Digits and Free. No option is selected on creation; the
// selection must be set after the window has been built.
int Option(int x, int y, int w, const char* caption, const char* name, const char* tip) {
    return Named(pf::NewOption(x, y, w, OPTION_HEIGHT, caption), name, tip);
}
// Takes the same y as the field beside it and applies the drop itself, so callers pass the plain
// row position. The text is fixed and its number is not kept.
void Label(int x, int y, int w, const char* text) { Caption(x, y + LABEL_DROP, w, LABEL_HEIGHT, text); }
// A value text the program rewrites, level with the fields of its row.
int Value(int x, int y, int w, const char* name, const char* tip) {
    // Right alignment keeps the last digit next to the unit label that follows. An injector
    // balance, for instance, ends at 245 + 45 = 290 and its unit starts at 294.
    return Named(pf::NewText(x, y + LABEL_DROP, w, LABEL_HEIGHT, "", pf::TF_RIGHT), name, tip);
}

// [SECTION] Upper band, left column
void MotorFrame() {
    pf::NewFrame(10, 0, 500, 125, "Motor");
    // Both columns of the frame share these four rows, 24 pixels apart. The last field ends at 94
    // + 18 = 112, inside the frame height of 125.
    const int rows[4] = {22, 46, 70, 94};
    Label(20, rows[0], 175, "Triggerrad [Zähne inkl. Lücke]:");
    triggerTeethField = Digits(198, rows[0], 45, "triggerTeethField",
                               "Anzahl Zähne am Triggerrad. Die zwei fehlenden Zähne der notwendigen Lücke werden "
                               "mitgezählt.");
    Label(20, rows[1], 175, "Anzahl Lücken:");
    triggerGapCountField = Digits(198, rows[1], 45, "triggerGapCountField");
    Label(20, rows[2], 175, "Sensor v. OT [°KW]:");
    // This angle counts before top dead centre, while injectionStartAngleField in the next frame
    // counts after it. Code that combines the two has to bring them to one direction first.
    sensorBeforeTdcField = Digits(198, rows[2], 45, "sensorBeforeTdcField",
                                  "Angabe in Grad vor den oberen Totpunkt des Zylinder1. Sitzt der Sensor in "
                                  "Kurbelwellendrehrichtung vor den OT, dann ist die Winkelangabe positiv.");
    Label(20, rows[3], 48, "Flanke:");
    // The extra pixel centres a 16 pixel option in the 18 pixel row. The two edge options must
    // stay directly one after the other to exclude each other.
    fallingEdgeOption = Option(70, rows[3] + 1, 75, "fallend", "fallingEdgeOption",
                               "Es wird die fallende Sensorflanke ausgewertet");
    risingEdgeOption = Option(150, rows[3] + 1, 85, "steigend", "risingEdgeOption",
                              "Es wird die steigende Sensorflanke ausgewertet");

    // Besides starting the second column, this label is the control of another kind that closes
    // the edge group.
    Label(260, rows[0], 170, "Zylinderversatz 1-2 [°KW]:");
    cylinderOffset12Field = Digits(450, rows[0], 45, "cylinderOffset12Field",
                                   "Um wieviel Grad KW in Drehrichtung ist der 2. Zylinder nach dem 1. Zylinder "
                                   "angeordnet?");
    Label(260, rows[1], 170, "Zylinderversatz 2-3 [°KW]:");
    // Measured from cylinder 2, not from cylinder 1. With offsets of 120 and 120, cylinder 3 lies
    // 240 degrees after cylinder 1.
    cylinderOffset23Field = Digits(450, rows[1], 45, "cylinderOffset23Field",
                                   "Um wieviel Grad KW in Drehrichtung ist der 3. Zylinder nach dem 2. Zylinder "
                                   "angeordnet?");
    // The two lower rows hold a pair each: the factor at 354..389 and the speed it applies up to
    // at 450..495. The speed fields keep the x position of the offset fields above them. The
    // factor is a free entry, the speed takes digits only.
    Label(260, rows[2], 92, "Dynamikfaktor 1:");
    dynamicFactor1Field = Free(354, rows[2], 35, "dynamicFactor1Field", kManualTip);
    Label(394, rows[2], 54, "bis Umin:");
    dynamicFactor1RpmField = Digits(450, rows[2], 45, "dynamicFactor1RpmField", kManualTip);
    Label(260, rows[3], 92, "Dynamikfaktor 2:");
    dynamicFactor2Field = Free(354, rows[3], 35, "dynamicFactor2Field", kManualTip);
    Label(394, rows[3], 54, "bis Umin:");
    dynamicFactor2RpmField = Digits(450, rows[3], 45, "dynamicFactor2RpmField", kManualTip);
}

void InjectionFrame() {
    pf::NewFrame(10, 125, 500, 155, "Einspritzung");
    Label(20, 148, 185, "Einspritz-Startwinkel n.OT [°KW]:");
    injectionStartAngleField = Digits(210, 148, 45, "injectionStartAngleField",
                                      "Ab diesem Kurbelwellenwinkel wird für jeden Zylinder das Einspritzventil "
                                      "geöffnet.");
    // These headings stand at the x positions of the three columns filled by the loop below: 120,
    // 245 and 370. Move a heading and its column together.
    Label(120, 170, 115, "Einspritzkorrektur:");
    Label(245, 170, 110, "Ausgleichswert:");
    Label(370, 170, 110, "Umschaltzeit:");
    const char* rowLabels[3] = {"Einspritzdüse 1:", "Einspritzdüse 2:", "Einspritzdüse 3:"};
    // From here on the arrays run in parallel: index i stands for injector i + 1 in every one of
    // them. An entry in the wrong place still compiles, but stores a control under the variable or
    // name of another injector.
    int* corrections[3] = {&injectorCorrection1Field, &injectorCorrection2Field, &injectorCorrection3Field};
    int* balances[3] = {&injectorBalance1Text, &injectorBalance2Text, &injectorBalance3Text};
    int* switches[3] = {&injectorSwitchTime1Field, &injectorSwitchTime2Field, &injectorSwitchTime3Field};
    const char* correctionNames[3] = {"injectorCorrection1Field", "injectorCorrection2Field",
                                      "injectorCorrection3Field"};
    const char* balanceNames[3] = {"injectorBalance1Text", "injectorBalance2Text", "injectorBalance3Text"};
    const char* switchNames[3] = {"injectorSwitchTime1Field", "injectorSwitchTime2Field", "injectorSwitchTime3Field"};
    const char* correctionTips[3] = {
        "Um diese Menge wird die berechnete Einspritzzeit individuell für Zylinder 1 erweitert.",
        "Um diese Menge wird die berechnete Einspritzzeit individuell für Zylinder 2 erweitert.",
        "Um diese Menge wird die berechnete Einspritzzeit individuell für Zylinder 3 erweitert."};
    for (int i = 0; i < 3; ++i) {
        // Gives the rows 190, 214 and 238. The last one ends at 256, so the frame, which reaches
        // down to 280, has no full 24 pixel step left for a fourth injector with a margin.
        const int y = 190 + 24 * i;
        Label(20, y, 95, rowLabels[i]);
        *corrections[i] = Digits(120, y, 45, correctionNames[i], correctionTips[i]);
        // Correction and balance are shown per mille, so 10 means 1 %. The switch time at the end
        // of the row is in microseconds.
        Label(168, y, 45, "[°/oo]:");
        *balances[i] = Value(245, y, 45, balanceNames[i], "Korrekturfaktor zur Gleichbehandlung aller Düsen");
        Label(294, y, 30, "°/oo");
        *switches[i] = Digits(370, y, 50, switchNames[i],
                              "Um diese Zeit wird die Einspritzdüse automatisch länger angesteuert");
        Label(424, y, 20, "µs");
    }
}

// [SECTION] Upper band, right column
void StartFrame() {
    pf::NewFrame(520, 0, 220, 110, "Start");
    // Rows in this frame are 22 pixels apart. All fields of the right-hand column start at 682 and
    // are 50 wide, also in the two frames below, so they form one line down the window.
    Label(530, 22, 150, "Schnellstartdrehz. [U/min]:");
    quickStartRpmField = Digits(682, 22, 50, "quickStartRpmField",
                                "Zwischen Erkennen eines Sensorsignals und dem sicheren Erkennen der ersten Umdrehung "
                                "nimmt die ORV alle Einstellungen der hier genannten Drehzahl an, um den Motorstart zu "
                                "unterstützen.");
    Label(530, 44, 150, "Start-Einspr. [µs]:");
    startInjectionTimeField = Digits(682, 44, 50, "startInjectionTimeField",
                                     "Beim Start des Motors wird für diesen Zeitraum konstant eingespritzt.");
    Label(530, 66, 150, "Start-Einspr. Umdr.[Anz.]:");
    startInjectionRevsField = Digits(682, 66, 50, "startInjectionRevsField",
                                     "Beim Start des Motors wird für diese Anzahl Umdrehungen konstant eingespritzt.");
    // A check box stands for itself and does not join an option group. It ends at 88 + 16 = 104,
    // just above the frame's lower edge at 110.
    addStartInjectionCheck = Named(pf::NewCheckBox(530, 88, 200, OPTION_HEIGHT, "Einspritzwert addieren"),
                                   "addStartInjectionCheck",
                                   "Der Start-Einspritzwert wird direkt verwendet oder zum berechneten Einspritzwert "
                                   "addiert.");
}

void LimiterFrame() {
    pf::NewFrame(520, 110, 220, 105, "Begrenzer");
    // Rows are only 20 pixels apart here, so four of them fit: the last field ends at 209 and the
    // frame at 215. A fifth row would mean moving the ignition frame and, below it, the sensor
    // band.
    Label(530, 131, 150, "Zündwinkel-Rü. [U/min]:");
    limiterRpmField = Digits(682, 131, 50, "limiterRpmField",
                             "Ab dieser Drehzahl wird der Zündzeitpunkt in Richtung 'spät' verstellt.");
    // Label has no alignment argument, so this text is created directly and repeats the drop and
    // height by hand. It ends at 678, four pixels before its field, and so reads as a detail of
    // the speed above it.
    pf::NewText(530, 151 + LABEL_DROP, 148, LABEL_HEIGHT, "Winkel [°KW]:", pf::TF_RIGHT);
    limiterAngleField = Digits(682, 151, 50, "limiterAngleField",
                               "Oberhalb der Begrenzerdrehzahl wird der Zündzeitpunkt um diese Winkelangabe in "
                               "Richtung 'spät' verstellt.");
    Label(530, 171, 150, "Zündung Aus [U/min]:");
    // A second stage with its own speed: the fields above delay the ignition, this one is
    // captioned as switching it off. Nothing on the form compares the two speeds.
    ignitionCutRpmField = Digits(682, 171, 50, "ignitionCutRpmField");
    Label(530, 191, 150, "Hysterese [U/min]:");
    // The value is a distance, not a speed of its own. With a limiter speed of 8000 and a
    // hysteresis of 200, the limiter goes off below 7800 according to the tip.
    limiterHysteresisField = Digits(682, 191, 50, "limiterHysteresisField",
                                    "Der Begrenzer wird bei Unterschreiten der (Begrenzerdrehzahl minus Hysterese) "
                                    "abgeschaltet");
}

void IgnitionFrame() {
    pf::NewFrame(520, 215, 220, 65, "Zündung");
    Label(530, 235, 150, "Spulenladezeit [µs]:");
    coilChargeTimeField = Digits(682, 235, 50, "coilChargeTimeField", "Dies ist die konstante Ladezeit der Zündspule(n).");
    // The group is closed only by the frame that SensorFrame creates next. If OpenSettingsWindow
    // is reordered, a function that begins with an option button must not follow this one.
    coilOption = Option(530, 258, 75, "Spule", "coilOption", "Es wird direkt eine Zündspule geschaltet.");
    externalDriverOption = Option(610, 258, 120, "ext. Treiber", "externalDriverOption",
                                  "Es wird eine Zündspule mit eigenem Treiber verwendet. Die ORV steuert diesen "
                                  "entsprechend an.");
}

// [SECTION] Middle band
void SensorFrame() {
    pf::NewFrame(10, 280, 730, 130, "Sensoren");
    // Caption is used without the label drop, because this heading belongs to no field. It ends at
    // 314, just above the first row at 316, and shares x = 605 with the measured values.
    Caption(605, 300, 60, 14, "Messwert:");
    // One table row per sensor. Two set points each pair a voltage with a physical value, and the
    // measured text shows only the voltage at the input.
    struct SensorRow {
        const char* label;
        int *volts1, *value1, *volts2, *value2, *measured;
        const char *volts1Name, *value1Name, *volts2Name, *value2Name, *measuredName;
        const char *between, *after;      // unit texts after the two set-point values
    };
    // The rows are filled by position: label, five addresses, the five names in the same order,
    // then two unit texts. Exchanging two addresses or two names compiles without a message and
    // binds the wrong control.
    const SensorRow rows[3] = {
        {"Motorttemperatur-Sensor:", &engineTempPoint1VoltsField, &engineTempPoint1TempField,
         &engineTempPoint2VoltsField, &engineTempPoint2TempField, &engineTempVoltsText, "engineTempPoint1VoltsField",
         "engineTempPoint1TempField", "engineTempPoint2VoltsField", "engineTempPoint2TempField", "engineTempVoltsText",
         "°C    und", "°C"},
        {"Ansauglufttemperatur-Sensor:", &airTempPoint1VoltsField, &airTempPoint1TempField, &airTempPoint2VoltsField,
         &airTempPoint2TempField, &airTempVoltsText, "airTempPoint1VoltsField", "airTempPoint1TempField",
         "airTempPoint2VoltsField", "airTempPoint2TempField", "airTempVoltsText", "°C    und", "°C"},
        {"Drosselklappenpotentiometer:", &throttlePoint1VoltsField, &throttlePoint1PercentField,
         &throttlePoint2VoltsField, &throttlePoint2PercentField, &throttleVoltsText, "throttlePoint1VoltsField",
         "throttlePoint1PercentField", "throttlePoint2VoltsField", "throttlePoint2PercentField", "throttleVoltsText",
         "%    und", "%"},
    };
    for (int i = 0; i < 3; ++i) {
        const SensorRow& r = rows[i];
        // Puts the sensors at 316, 338 and 360. The last row ends at 378, which leaves room for
        // the damping row at 384.
        const int y = 316 + 22 * i;
        Label(20, y, 160, r.label);
        *r.volts1 = Free(185, y, 45, r.volts1Name, "Einstellpunkt 1");
        Label(233, y, 32, "V bei");
        *r.value1 = Free(268, y, 40, r.value1Name, "Einstellpunkt 1");
        // One text carries the unit of the first value and the word joining the two set points, so
        // it is wider than the closing unit text.
        Label(311, y, 55, r.between);
        *r.volts2 = Free(369, y, 45, r.volts2Name, "Einstellpunkt 2");
        Label(417, y, 32, "V bei");
        *r.value2 = Free(452, y, 40, r.value2Name, "Einstellpunkt 2");
        Label(495, y, 20, r.after);
        *r.measured = Value(605, y, 45, r.measuredName, "aktuell gemessene Spannung des Sensoreingangs");
        Label(653, y, 12, "V");
    }
    Label(20, 384, 60, "Dämpfung:");
    // A single setting below the table, not part of any sensor row. It lines up with the first
    // voltage column at x = 185.
    sensorDampingField = Free(185, 384, 45, "sensorDampingField");
}

// [SECTION] Lower band
void InputFrame() {
    pf::NewFrame(10, 410, 360, 305, "Schalteingänge");
    Label(20, 434, 150, "Schalteingang 1:");
    // A group with a single member. The label for input 2 must stay between this option and the
    // next, or both inputs would share one group and choosing a function for input 2 would clear
    // this one.
    input1NoneOption = Option(40, 454, 200, "ohne Funktion", "input1NoneOption", kUnusedInputTip);
    Label(20, 482, 150, "Schalteingang 2:");
    input2NoneOption = Option(40, 502, 200, "ohne Funktion", "input2NoneOption", kUnusedInputTip);
    // Follows its partner without another control in between, which is what makes the two exclude
    // each other.
    input2LimiterOffOption = Option(40, 522, 200, "Drehzahlbegrenzer ausschalten", "input2LimiterOffOption",
                                    "Der Drehzahlbegrenzer wird nicht beachtet");
    Label(20, 550, 150, "Schalteingang 3:");
    input3NoneOption = Option(40, 570, 200, "ohne Funktion", "input3NoneOption", kUnusedInputTip);
    // The last group of this frame ends with the frame that OutputFrame creates first.
    input3LearnSaveOption = Option(40, 590, 200, "Lern-Modus, EEPROM sichern", "input3LearnSaveOption",
                                   "Wenn der Lern-Modus eingeschaltet ist, speichert die ORV das Setup ins EEPROM, "
                                   "wenn der Motor zum Stillstand gekommen ist.");
}

// One switching output: three options one per row from optionsY, the lower-limit field level
// between the two "Ein" rows, the upper-limit row below them; a fourth option (output 2) is
// created with the group and placed under the upper-limit row.
void OutputBlock(int y, const char* title, int* off, int* above, int* between, int* learn, int* lower, int* upper,
                 const char* offName, const char* aboveName, const char* betweenName, const char* lowerName,
                 const char* upperName, const char* aboveTip, const char* betweenTip, const char* lowerTip) {
    Label(390, y, 150, title);
    // Both options carry the same caption on purpose of the layout: the lower limit beside them
    // serves both, and the indented line below adds the upper limit for the second. With limits of
    // 3000 and 5000, a speed of 4000 meets both conditions, 6000 only the first.
    const char* const onCaption = "Ein, wenn Drehzahl größer als (Umin):";
    *off = Option(410, y + 20, 260, "Aus", offName, kOutputOffTip);
    *above = Option(410, y + 40, 260, onCaption, aboveName, aboveTip);
    *between = Option(410, y + 60, 260, onCaption, betweenName, betweenTip);
    // Created before the limit fields although it sits below them, since an entry in between would
    // split it from the group. Its name is fixed to output 2, so pass an address for that output
    // only. It also needs the space: with y = 482 it would start at 586 and run into the next
    // block at 590.
    if (learn != nullptr)
        *learn = Option(410, y + 104, 260, "Ein, wenn ORV lernt", "output2LearnModeOption",
                        "Wenn der Lern-Modus aktiv ist und alle Randbedingungen erfüllt sind, lernt die ORV. Dann "
                        "wird dieser Ausgang eingeschaltet");
    *lower = Digits(680, y + 49, 50, lowerName, lowerTip);
    // Indented 20 pixels from the options to show that it continues the last "Ein" row. The
    // lower-limit field is centred at y + 58, midway between the two "Ein" options.
    Label(430, y + 82, 245, "und wenn Drehzahl kleiner als (Umin):");
    *upper = Digits(680, y + 82, 50, upperName);
}

void OutputFrame() {
    pf::NewFrame(380, 410, 360, 305, "Schaltausgänge");
    Label(390, 434, 150, "Drehzahlmesserausgang:");
    Label(410, 454, 150, "Impulse pro Umdrehung:");
    tachoPulsesField = Digits(680, 454, 50, "tachoPulsesField",
                              "Anzahl der Impulse pro Umdrehung am Drehzahlmesserausgang");
    // Addresses, names and tips are matched by position only, and neighbours have the same type,
    // so the compiler does not notice a swap. Passing nullptr for learn gives this output three
    // options instead of four.
    OutputBlock(482, "Schaltausgang 1:", &output1OffOption, &output1AboveOption, &output1BetweenOption, nullptr,
                &output1LowerRpmField, &output1UpperRpmField, "output1OffOption", "output1AboveOption",
                "output1BetweenOption", "output1LowerRpmField", "output1UpperRpmField",
                "der Ausgang 1 schaltet ein, wenn die Drehzahl überschritten ist",
                "Der Ausgang 1 schaltet ein, wenn die Drehzahl zwischen beiden Werten liegt.",
                "Ober- oder unterhalb dieser Drehzahl wird der Ausgang 1 geschaltet.");
    // Starts 108 pixels below the first block. The fourth option lies at 590 + 104 = 694 and ends
    // at 710, five pixels above the end of the frame.
    OutputBlock(590, "Schaltausgang 2:", &output2OffOption, &output2AboveOption, &output2BetweenOption,
                &output2LearnModeOption, &output2LowerRpmField, &output2UpperRpmField, "output2OffOption",
                "output2AboveOption", "output2BetweenOption", "output2LowerRpmField", "output2UpperRpmField",
                "der Ausgang 2 schaltet ein, wenn die Drehzahl überschritten ist",
                "Der Ausgang 2 schaltet ein, wenn die Drehzahl zwischen beiden Werten liegt.",
                "Ober- oder unterhalb dieser Drehzahl wird der Ausgang 2 geschaltet.");
}

}  // namespace

// Call this before anything uses the control numbers, and once only: each call creates a new set
// of controls and replaces all numbers. The window is created hidden and is not shown here. The
// size arguments apply to the window and the visible part of the scroll area, not to the content.
void OpenSettingsWindow(int x, int y, int width, int height) {
    settingsWindow = pf::NewWindow(x, y, width, height, "ORVtuning - Einstellungen",
                                   pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(settingsWindow, "settingsWindow");
    pf::BeginControls(settingsWindow);
    settingsScrollArea = Named(pf::NewScrollArea(0, 0, width, height, CONTENT_WIDTH, CONTENT_HEIGHT, 1,
                                                 pf::AF_NO_BORDER),
                               "settingsScrollArea");
    // The window is closed for new controls before the scroll area is opened, so the frames land
    // in the scrolling content and move with it. The creation calls take no parent; the open
    // container decides.
    pf::EndControls();
    pf::BeginControls(settingsScrollArea);
    MotorFrame();
    InjectionFrame();
    StartFrame();
    LimiterFrame();
    IgnitionFrame();
    SensorFrame();
    InputFrame();
    OutputFrame();
    pf::EndControls();
}

}  // namespace forms
