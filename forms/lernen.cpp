// Learning window form: three frames with the learning limits, the target and the learning
// rate, the "Lernen aktiv" switch and the learned-map display box.
#include "forms/lernen.h"
#include "forms/form_controls.h"

#include "platform/pf.h"

namespace forms {

// The numbers are 0 until OpenLearningWindow has run; labels and frames are not kept.
int learnWindow = 0;
int learnScrollArea = 0;
int learnActiveCheck = 0;
int showLearnedMapCheck = 0;
int learnMinTempField = 0, learnChangeRateField = 0, learnRpmLowField = 0, learnRpmHighField = 0;
int learnThrottleLowField = 0, learnThrottleHighField = 0, learnLambdaTargetField = 0, learnIncrementField = 0;
int learnLambda1Check = 0, learnLambda2Check = 0, learnLambda3Check = 0;

namespace {
// A label and its entry field in one frame row; the field ends 10 px inside the frame.
int Row(int frameX, int frameWidth, int y, int fieldWidth, const char* label, const char* name, const char* tip) {
    // Works back from the frame's right edge. For Row(10, 270, 70, 55, ...) the field starts at 10
    // + 270 - 10 - 55 = 215. The label starts at 20 and is 215 - 10 - 15 = 190 wide, so it ends at
    // 210, 5 px before the field. The label sits 2 px lower to line up with the text in the field.
    // A wider field therefore shortens the label.
    int fieldX = frameX + frameWidth - 10 - fieldWidth;
    pf::NewText(frameX + 10, y + 2, fieldX - frameX - 15, 20, label, 0);
    return Named(pf::NewEntry(fieldX, y, fieldWidth, 20, "", 0), name, tip);
}
}  // namespace

// The contents reach x 495 and y 292, so width and height should be at least that large.
void OpenLearningWindow(int x, int y, int width, int height) {
    learnWindow = pf::NewWindow(x, y, width, height, "Lern-Modus",
                                pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(learnWindow, "learnWindow");
    pf::BeginControls(learnWindow);
    // The inner size is taken from the arguments too, not from a constant. A smaller call would
    // leave the lower or right controls outside the area that can be scrolled to.
    learnScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER),
                            "learnScrollArea");
    pf::EndControls();
    pf::BeginControls(learnScrollArea);
    // The form only creates the switch; the immediate effect promised in the tip has to come from
    // the code that handles its events.
    learnActiveCheck =
        Named(pf::NewCheckBox(10, 15, 200, 20, "Lernen aktiv"), "learnActiveCheck",
              "Aktiviert/Deaktiviert den Lern-Modus - wenn ORV verbunden, geschieht dies sofort");

    pf::NewFrame(10, 50, 270, 145, "Lerngrenzen");
    // The five rows are 24 px apart. The last one ends at 166 + 20 = 186, inside the frame's lower
    // edge at 195, so a sixth row would need a taller frame and a shift of everything below.
    learnMinTempField = Row(10, 270, 70, 55, "Mindest-Motortemperatur (°C):", "learnMinTempField",
                            "Zum Lernen muß diese Motorttemperatur überschritten sein.");
    learnRpmLowField = Row(10, 270, 94, 55, "untere Lerndrehzahl:", "learnRpmLowField",
                           "Zum Lernen muß diese Drehzahl überschritten sein");
    learnRpmHighField = Row(10, 270, 118, 55, "obere Lerndrehzahl:", "learnRpmHighField",
                            "Zum Lernen darf diese Drehzahl nicht überschritten sein");
    learnThrottleLowField = Row(10, 270, 142, 55, "untere Drosselklappenstellung (%):", "learnThrottleLowField",
                                "Zum Lernen muß die Drosselklappe diese Stellung überschritten haben");
    learnThrottleHighField = Row(10, 270, 166, 55, "obere Drosselklappenstellung (%):", "learnThrottleHighField",
                                 "Zum Lernen darf die Drosselklappe diese Stellung nicht überschritten haben");

    pf::NewFrame(285, 50, 210, 145, "Lernziel");
    learnLambdaTargetField = Row(285, 210, 70, 60, "Lambdazielwert:", "learnLambdaTargetField",
                                 "Die ORV fettet an oder magert ab, um diesen Lambdawert zu erreichen");
    pf::NewText(295, 96, 190, 20, "Vergleichswert wird gebildet aus:", 0);
    // One tip serves all three boxes, because each ticked value enters the average in the same
    // way.
    const char* probeTip =
        "Ist dieser Wert aktiviert, wird er mit den anderen aktivierten Werte gemittelt und mit dem Lambdazielwert "
        "verglichen";
    learnLambda1Check = Named(pf::NewCheckBox(295, 120, 150, 20, "Lambda 1"), "learnLambda1Check", probeTip);
    learnLambda2Check = Named(pf::NewCheckBox(295, 143, 150, 20, "Lambda 2"), "learnLambda2Check", probeTip);
    learnLambda3Check = Named(pf::NewCheckBox(295, 166, 150, 20, "Lambda 3"), "learnLambda3Check", probeTip);

    pf::NewFrame(10, 195, 270, 65, "Lernfähigkeit");
    // Row has no default for the tip, so nullptr is passed explicitly; Named then sets no tool
    // tip.
    learnIncrementField = Row(10, 270, 214, 55, "Lerninkrement[µs]:", "learnIncrementField", nullptr);
    // The scale is inverse: according to the tip, a higher number makes learning slower.
    learnChangeRateField = Row(10, 270, 237, 55, "Änderungsgeschwindigkeit", "learnChangeRateField",
                               "Je höher der Wert, um so langsamer lernt die ORV");

    showLearnedMapCheck =
        Named(pf::NewCheckBox(10, 272, 485, 20, "Kennfeldaktualisierung in ORVtuning zeigen"), "showLearnedMapCheck",
              "zeigt das aktualisierte Kennfeld sofort an, wenn die ORV verbunden ist ... und lernt.");
    pf::EndControls();
    pf::HideWindow(learnWindow);
}

}  // namespace forms
