// Expert window form: left half "Kontrollwerte" and the link timing, right half the
// trigger-wheel frame "Schaltwinkel SET", bottom right "Kontrollwert:" and "Button unbelegt".
#include "forms/expertdialog.h"
#include "forms/form_controls.h"

#include <string>

#include "platform/pf.h"

namespace forms {

// All handles in this form start at 0 and get their control numbers when OpenExpertWindow runs its
// three building functions. Texts and boxes are created empty or unset, so their contents must
// come from code that runs afterwards.
int expertWindow = 0;
int expertScrollArea = 0;
int triggerWheelCanvas = 0;
int resetClockDriftButton = 0;
int unassignedExpertButton = 0;
int wheelInjection1Check = 0, wheelInjection2Check = 0, wheelInjection3Check = 0;
int wheelCharge1Check = 0, wheelCharge2Check = 0, wheelCharge3Check = 0;
int wheelSensorCheck = 0, wheelTeethCheck = 0, wheelAccelCheck = 0;
int wheelTachoPulsesCheck = 0, wheelDynFactor1Check = 0, wheelDynFactor2Check = 0;
int wheelGapCheck = 0;
int gapTimeText = 0, toothTimeText = 0;
int deviceTimeText = 0, deviceClockText = 0, comFrequencyText = 0, comFrequencyAverageText = 0;
int clockDriftMsText = 0, clockDriftPercentText = 0;
int expertInjStartAngle1Text = 0, expertInjStartAngle2Text = 0, expertInjStartAngle3Text = 0;
int expertInjTime1Text = 0, expertInjTime2Text = 0, expertInjTime3Text = 0;
int expertInjShare1Text = 0, expertInjShare2Text = 0, expertInjShare3Text = 0;
int expertChargeStart1Text = 0, expertChargeStart2Text = 0, expertChargeStart3Text = 0;
int expertChargeAngle1Text = 0, expertChargeAngle2Text = 0, expertChargeAngle3Text = 0;
int expertChargeTime1Text = 0, expertChargeTime2Text = 0, expertChargeTime3Text = 0;
int expertChargeShare1Text = 0, expertChargeShare2Text = 0, expertChargeShare3Text = 0;
int expertAngleLimitText = 0, expertDynAngle1Text = 0, expertDynAngle2Text = 0;
int expertAccelDiffText = 0, expertAccelDiffRawText = 0, expertAccelAngleText = 0;
int expertSetRevolutionsText = 0, expertControlValueText = 0;

namespace {
// Also the height of each text, so rows placed one ROW apart touch without overlapping.
constexpr int ROW = 16;   // row pitch of the value texts

// A label and its value text; value texts are right-aligned unless `flags` says otherwise.
int LabelledText(int x, int y, int labelWidth, int valueWidth, const char* label, const char* name,
                 int flags = pf::TF_RIGHT) {
    // The value begins exactly where the label's width ends, so labelWidth also sets the value's
    // position: x 230 with a label of 170 puts it at 400.
    Caption(x, y, labelWidth, ROW, label);
    return Named(pf::NewText(x + labelWidth, y, valueWidth, ROW, "", flags), name);
}

// Frame "Kontrollwerte" (10, 10, 500 x 190): three cylinder rows under two-line column heads,
// then the single values in two columns.
void ControlValuesFrame() {
    pf::NewFrame(10, 10, 500, 190, "Kontrollwerte");
    // One table column: up to two head lines, the pixel width, the common start of the object
    // names and the three globals that receive the control numbers, in cylinder order.
    struct Column { const char* head1; const char* head2; int width; const char* stem; int* cells[3]; };
    // The order of the entries is the order on screen, because x is summed up from the widths. The
    // seven columns run from 80 to 501, and the frame ends at 510, so little width is left to add.
    Column columns[7] = {
        {"Ev-Startwinkel", "[°KW]", 80, "expertInjStartAngle",
         {&expertInjStartAngle1Text, &expertInjStartAngle2Text, &expertInjStartAngle3Text}},
        {"Einspritzzeit", "[µs]", 74, "expertInjTime", {&expertInjTime1Text, &expertInjTime2Text, &expertInjTime3Text}},
        {"[% Umdr.]", "", 52, "expertInjShare", {&expertInjShare1Text, &expertInjShare2Text, &expertInjShare3Text}},
        {"ZT Ladestartw.", "[°KW]", 80, "expertChargeStart",
         {&expertChargeStart1Text, &expertChargeStart2Text, &expertChargeStart3Text}},
        {"Zündw.", "[°KW]", 36, "expertChargeAngle",
         {&expertChargeAngle1Text, &expertChargeAngle2Text, &expertChargeAngle3Text}},
        {"Ladezeit", "[µs]", 46, "expertChargeTime",
         {&expertChargeTime1Text, &expertChargeTime2Text, &expertChargeTime3Text}},
        {"[%Soll]", "", 41, "expertChargeShare",
         {&expertChargeShare1Text, &expertChargeShare2Text, &expertChargeShare3Text}},
    };
    for (int k = 0; k < 3; ++k) Caption(16, 68 + ROW * k, 64, ROW, ("Zylinder " + std::to_string(k + 1) + ":").c_str());
    int x = 80;   // each column as wide as its longest head, 2 pixels apart
    for (const Column& c : columns) {
        pf::NewText(x, 32, c.width, ROW, c.head1, pf::TF_RIGHT);
        // Columns with a one-line head leave head2 empty and get no second text. The second line
        // starts at 46 and ends at 62, above the first cylinder row at 68.
        if (c.head2[0] != 0) pf::NewText(x, 32 + ROW - 2, c.width, ROW, c.head2, pf::TF_RIGHT);
        for (int k = 0; k < 3; ++k) {
            *c.cells[k] = pf::NewText(x, 68 + ROW * k, c.width, ROW, "", pf::TF_RIGHT);
            // The name is put together from stem, cylinder number and "Text": "expertInjTime" with
            // k = 1 gives "expertInjTime2Text", the same as the global. If a global is renamed,
            // its stem has to follow.
            pf::SetControlName(*c.cells[k], std::string(c.stem) + std::to_string(k + 1) + "Text");
        }
        // Must come after the heads and cells of the column are placed. The first step goes from
        // 80 to 80 + 80 + 2 = 162.
        x += c.width + 2;
    }

    const int y = 130;
    // Flags 0 replace the default right alignment in this left group, so the numbers start
    // directly after their labels at x 160.
    expertAngleLimitText = LabelledText(20, y, 140, 60, "Winkelgrenze berechnet:", "expertAngleLimitText", 0);
    expertDynAngle1Text = LabelledText(20, y + 20, 140, 60, "dyn Winkel 1:", "expertDynAngle1Text", 0);
    expertDynAngle2Text = LabelledText(20, y + 40, 140, 60, "dyn. Winkel2:", "expertDynAngle2Text", 0);
    expertAccelDiffText = LabelledText(230, y, 170, 45, "Beschl.-Korr.timerdiff.:", "expertAccelDiffText");
    // The brackets are fixed captions of their own, so an update of the raw value writes only the
    // number between them.
    Caption(450, y, 8, ROW, "(");
    expertAccelDiffRawText = Named(pf::NewText(456, y, 40, ROW, "", pf::TF_RIGHT), "expertAccelDiffRawText");
    Caption(497, y, 8, ROW, ")");
    expertAccelAngleText =
        LabelledText(230, y + 20, 170, 45, "Beschl.-Korr.timerdiff. [°KW]:", "expertAccelAngleText");
    expertSetRevolutionsText =
        LabelledText(230, y + 40, 170, 45, "Umdr. für Set_Berechnung:", "expertSetRevolutionsText");
}

// Three rows of link timing below "Kontrollwerte".
void LinkTimingRows() {
    const int y = 215;
    deviceTimeText = LabelledText(10, y, 140, 80, "100kHz-Zeitstempel:", "deviceTimeText");
    // Set separately because LabelledText takes no tool tip.
    pf::SetToolTip(deviceTimeText, "ORV-interner Zeitstempel");
    deviceClockText = Named(pf::NewText(240, y, 70, ROW, "", pf::TF_RIGHT), "deviceClockText");

    clockDriftMsText = LabelledText(10, y + 28, 140, 80, "Diff. zu CPU [ms]:", "clockDriftMsText");
    clockDriftPercentText = LabelledText(240, y + 28, 35, 60, "in %:", "clockDriftPercentText");
    // The button is 24 high and the texts 16, so starting 4 pixels above the row centres it on
    // them. It ends at x 510, flush with the "Kontrollwerte" frame.
    resetClockDriftButton =
        Named(pf::NewButton(345, y + 24, 165, 24, "Reset Zeitstempel-Diff."), "resetClockDriftButton");

    comFrequencyText = LabelledText(10, y + 56, 140, 80, "reale COM Frequenz [Hz]:", "comFrequencyText");
    comFrequencyAverageText = LabelledText(240, y + 56, 35, 60, "im Ø:", "comFrequencyAverageText");
}

// Frame "Schaltwinkel SET" (520, 10, 420 x 490): the 400 x 395 canvas and five columns of boxes.
void TriggerWheelFrame() {
    pf::NewFrame(520, 10, 420, 490, "Schaltwinkel SET");
    triggerWheelCanvas = Named(pf::NewCanvas(530, 30, 400, 395, 0), "triggerWheelCanvas");
    // Box rows are 22 apart; the last one ends at 496, within the frame's bottom edge at 500.
    const int y1 = 432, y2 = 454, y3 = 476;
    // The handle is a pointer, so the loop can store control numbers in the globals even though
    // the table itself is const.
    struct Box { int* handle; int x, y, w; const char* text; const char* name; };
    const Box boxes[13] = {
        {&wheelInjection1Check, 530, y1, 50, "EV1", "wheelInjection1Check"},
        {&wheelInjection2Check, 530, y2, 50, "EV2", "wheelInjection2Check"},
        {&wheelInjection3Check, 530, y3, 50, "EV3", "wheelInjection3Check"},
        {&wheelCharge1Check, 580, y1, 50, "Zt1", "wheelCharge1Check"},
        {&wheelCharge2Check, 580, y2, 50, "Zt2", "wheelCharge2Check"},
        {&wheelCharge3Check, 580, y3, 50, "Zt3", "wheelCharge3Check"},
        {&wheelSensorCheck, 630, y1, 100, "Sensorpos.", "wheelSensorCheck"},
        {&wheelTeethCheck, 630, y2, 100, "Triggerrad", "wheelTeethCheck"},
        {&wheelAccelCheck, 630, y3, 100, "Beschl.Korr.", "wheelAccelCheck"},
        {&wheelTachoPulsesCheck, 730, y1, 100, "Drehzahlimp.", "wheelTachoPulsesCheck"},
        {&wheelDynFactor1Check, 730, y2, 100, "Dyn.Fakt. 1", "wheelDynFactor1Check"},
        {&wheelDynFactor2Check, 730, y3, 100, "Dyn.Fakt. 2", "wheelDynFactor2Check"},
        {&wheelGapCheck, 830, y1, 105, "Zahnlücke", "wheelGapCheck"},
    };
    for (const Box& b : boxes) *b.handle = Named(pf::NewCheckBox(b.x, b.y, b.w, 20, b.text), b.name);
    // The fifth column has a single box, and its two lower places hold these values. Adding 2
    // centres a text of 16 in a box row of 20.
    gapTimeText = LabelledText(830, y2 + 2, 62, 43, "Zahnlücke:", "gapTimeText");
    toothTimeText = LabelledText(830, y3 + 2, 62, 43, "Zahnbreite:", "toothTimeText");
}
}  // namespace

// Runs in a fixed order: window, scroll area inside it, then the controls inside the scroll area.
// Each BeginControls is closed by its own EndControls, and the window is left hidden for the
// caller to show.
void OpenExpertWindow(int x, int y, int width, int height) {
    expertWindow = pf::NewWindow(x, y, width, height, "Expertfenster",
                                 pf::WF_CLOSE | pf::WF_MINIMISE | pf::WF_RESIZE | pf::WF_HIDDEN | pf::WF_CENTRED);
    pf::SetWindowName(expertWindow, "expertWindow");
    pf::BeginControls(expertWindow);
    // The area does not grow beyond the given size, so width and height must cover the controls,
    // which reach x 940 and y 530.
    expertScrollArea = Named(pf::NewScrollArea(0, 0, width, height, width, height, 1, pf::AF_NO_BORDER),
                             "expertScrollArea");
    pf::EndControls();
    pf::BeginControls(expertScrollArea);
    ControlValuesFrame();
    LinkTimingRows();
    TriggerWheelFrame();
    // The controls from here on lie below the trigger-wheel frame and belong to no frame.
    Caption(520, 508, 85, 20, "Kontrollwert:");
    expertControlValueText = Named(pf::NewText(605, 508, 90, 20, "", 0), "expertControlValueText",
                                   "irgendein Kontrollwert");
    unassignedExpertButton = Named(pf::NewButton(780, 505, 160, 25, "Button unbelegt"), "unassignedExpertButton");
    pf::EndControls();
    pf::HideWindow(expertWindow);
}

}  // namespace forms
