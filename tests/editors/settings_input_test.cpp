// The settings window under real Qt input: digits-only refusal on the real entry controls,
// the validation triggers (Return, keypad Enter, focus loss; typing alone stores nothing),
// text left unvalidated, and the option groups with their display rules and independence.
#include <set>
#include <string>

#include <QtTest>

#include "editors/settings_fields.h"
#include "editors/settings_window.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/grossbild.h"
#include "link/setup_block.h"
#include "link/setup_file.h"
#include "tests/editors/settings_fixture.h"

namespace {

// Input takes two steps here: Qt delivers keys, clicks and focus changes to the controls, which
// queue program events, and loop passes then handle those. Each helper or test that causes input
// therefore calls Handle before it looks at the results.
class SettingsInput : public settingstest::SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        // The fields show the stored record before the window appears. Handle at the end clears
        // the events of showing it, so that a test begins with an empty queue.
        editors::ShowSetupInSettingsWindow();
        app::isSettingsWindowOpen = 1;
        pf::ShowWindow(forms::settingsWindow);
        Handle();
    }
    // Loop passes until the input queued so far is handled.
    static void Handle() {
        QApplication::processEvents();
        // Handling an event may queue another, so the passes go on until nothing is pending. The
        // bound of 20 keeps a test from hanging when events continue to produce new ones.
        for (int i = 0; i < 20 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    }
    // Selects the field's text and types over it, as a user does; the field has the focus after.
    static void Retype(int field, const std::string& text) {
        // Moving the focus here can validate the text of the field left behind. That is handled
        // before the typing starts, so the new text itself stays unvalidated.
        pf::TestFocus(field);
        Handle();
        pf::TestKey(forms::settingsWindow, Qt::Key_A, Qt::ControlModifier);
        pf::TestType(field, text);
        Handle();
    }
    static int Selected(const editors::SetupOptionGroup& g) {
        int selected = -1;
        // With options 0 and 2 both on, the result goes from -1 to 0 and then to -2, and it stays
        // at -2 for further ones.
        for (int i = 0; i < g.optionCount; ++i)
            if (pf::ControlState(*g.options[i]) == 1) selected = selected == -1 ? i : -2;
        return selected;   // -1 none, -2 more than one
    }
    // Tells about the time since the last TestStartJournal, which a test must therefore call just
    // before the action it examines.
    static bool BigDisplayDrawn() { return !pf::TestJournal(pf::CanvasTarget(forms::bigDisplayCanvas)).empty(); }
};

TEST_F(SettingsInput, DigitsOnlyFieldsRefuseEveryOtherCharacterAndFreeFieldsTakeAnyText) {
    const std::set<std::string> freeFields = {
        "engineTempPoint1VoltsField", "engineTempPoint1TempField", "engineTempPoint2VoltsField",
        "engineTempPoint2TempField",  "airTempPoint1VoltsField",   "airTempPoint1TempField",
        "airTempPoint2VoltsField",    "airTempPoint2TempField",    "throttlePoint1VoltsField",
        "throttlePoint1PercentField", "throttlePoint2VoltsField",  "throttlePoint2PercentField",
        "sensorDampingField",         "dynamicFactor1Field",       "dynamicFactor2Field"};
    // The loop runs over the program's own field table. A newly added field is thus expected to
    // take digits only, unless its name is entered in the set above.
    for (const editors::SetupFieldRow& row : editors::setupFieldTable) {
        SCOPED_TRACE(row.controlName);
        const int field = *row.control;
        const bool digitsOnly = freeFields.count(row.controlName) == 0;
        pf::SetControlText(field, "");
        // Typing is refused character by character: the sign, point, comma, space and letter drop
        // out and 15 remains.
        pf::TestType(field, "-1.5, a");
        EXPECT_EQ(pf::ControlText(field), digitsOnly ? "15" : "-1.5, a");
        pf::SetControlText(field, "");
        pf::TestPaste(field, "12a");
        EXPECT_EQ(pf::ControlText(field), digitsOnly ? "" : "12a") << "a paste is refused as a whole";
        // The field is not emptied before this paste. A digits-only field is still empty from the
        // refused one, while a free field appends to its 12a.
        pf::TestPaste(field, "007");
        EXPECT_EQ(pf::ControlText(field), digitsOnly ? "007" : "12a007");
    }
    // The voltages take decimals and the temperatures a sign.
    Retype(forms::airTempPoint2VoltsField, "2.50");
    Retype(forms::airTempPoint2TempField, "-15");
    pf::TestKey(forms::settingsWindow, Qt::Key_Return);
    Handle();
    EXPECT_EQ(orvlink::airTempPoint2Volts, 250);
    // The temperature is stored 20 higher, so -15 becomes 5.
    EXPECT_EQ(orvlink::airTempPoint2Temp, 5);
    EXPECT_EQ(pf::ControlText(forms::airTempPoint2TempField), "-15");
}

TEST_F(SettingsInput, ReturnKeypadEnterAndFocusLossValidateButTypingAloneDoesNot) {
    // Settled first: moving the focus into a field validates what the previous one held.
    pf::TestKey(forms::settingsWindow, Qt::Key_Return);
    Handle();
    // The record starts at zero, and the first validation raises the limiter to its minimum of
    // 1000 rpm, stored as 10.
    ASSERT_EQ(orvlink::limiterRpm, 10);
    Retype(forms::limiterRpmField, "1999");
    EXPECT_EQ(orvlink::limiterRpm, 10) << "typing alone stores nothing";
    EXPECT_EQ(pf::ControlText(forms::limiterRpmField), "1999");
    pf::TestStartJournal();
    pf::TestKey(forms::settingsWindow, Qt::Key_Return);
    Handle();
    EXPECT_EQ(orvlink::limiterRpm, 19);
    EXPECT_EQ(pf::ControlText(forms::limiterRpmField), "1900");
    EXPECT_EQ(pf::ControlText(forms::limiterRpmText), "1900");
    EXPECT_TRUE(BigDisplayDrawn());

    Retype(forms::limiterAngleField, "95");
    EXPECT_EQ(orvlink::limiterAngle, 0);
    // Qt reports the keypad key as Key_Enter and the main one as Key_Return, so each needs its own
    // check.
    pf::TestKey(forms::settingsWindow, Qt::Key_Enter, Qt::KeypadModifier);
    Handle();
    EXPECT_EQ(orvlink::limiterAngle, 90);
    EXPECT_EQ(pf::ControlText(forms::limiterAngleField), "90");

    Retype(forms::triggerTeethField, "36");
    // 3 is the minimum tooth count stored by the first validation; the typed 36 is still waiting.
    EXPECT_EQ(orvlink::triggerWheelTeeth, 3);
    pf::TestFocus(forms::triggerGapCountField);   // the focus moves on inside the window
    Handle();
    EXPECT_EQ(orvlink::triggerWheelTeeth, 36);
    // Each validation reads all fields again. The limiter field shows 1900 by now, which reads
    // back as the same 19.
    EXPECT_EQ(orvlink::limiterRpm, 19);
}

TEST_F(SettingsInput, UnvalidatedTextGivesWayToTheDisplayOnReShowAndLoad) {
    orvlink::limiterRpm = 40;
    editors::ShowSetupInSettingsWindow();
    Retype(forms::limiterRpmField, "9000");
    // Closing only hides the window. The waiting 9000 must not be stored on the way, although the
    // field had the focus.
    pf::TestPostEvent(pf::EV_CLOSE, forms::settingsWindow, 0, pf::SUB_NONE, 0);
    Handle();
    EXPECT_EQ(app::isSettingsWindowOpen, 0);
    EXPECT_FALSE(pf::IsWindowShown(forms::settingsWindow));
    EXPECT_EQ(orvlink::limiterRpm, 40);
    // The main window's "Einstellungen" shows the window again and overwrites the typed text.
    pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, forms::settingsButton, pf::SUB_LEFT_CLICK, 0);
    Handle();
    EXPECT_TRUE(pf::IsWindowShown(forms::settingsWindow));
    EXPECT_EQ(pf::ControlText(forms::limiterRpmField), "4000");
    EXPECT_EQ(orvlink::limiterRpm, 40);

    // A setup file loaded while typed text waits: the loaded value is shown in its place.
    pf::TestAnswerFile("Setup speichern", dir + "/kept");
    orvlink::SaveSetupFile();
    // Differs from the 40 in the file, so that the values at the end can only come from loading.
    orvlink::limiterRpm = 70;
    editors::ShowSetupInSettingsWindow();
    Retype(forms::limiterRpmField, "9000");
    pf::TestAnswerFile("Setup laden", dir + "/kept.orv");
    pf::TestAnswerMessage("Setup laden", pf::ANS_YES);   // this program writes 698 bytes, not 709
    orvlink::LoadSetupFile();
    // Zero shows that each dialog really came up and used its answer.
    EXPECT_EQ(pf::TestPendingAnswers(), 0);
    EXPECT_EQ(pf::ControlText(forms::limiterRpmField), "4000");
    EXPECT_EQ(orvlink::limiterRpm, 40);
}

TEST_F(SettingsInput, DisplaySelectsTheStoredOptionsAndKeepsGroupsWithUnknownCodes) {
    struct Case { uint8_t driver; int32_t edge; uint8_t in1, in2, in3, out1, out2; int32_t add;
                  int selected[7]; int ticked; };
    // Groups in table order: coil type, edge, input 1..3, output 1..2.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0, 0}, 0},
        {1, 1, 0, 1, 1, 2, 3, 1, {1, 1, 0, 1, 1, 2, 3}, 1},
        {108, 194, 1, 2, 7, 5, 4, 9, {1, 1, 0, 1, 1, 2, 3}, 1},   // unknown codes keep the last selection
        {0, 0, 0, 0, 0, 1, 2, 0, {0, 0, 0, 0, 0, 1, 2}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.out1));
        orvlink::ignitionDriverType = c.driver;
        orvlink::sensorEdge = c.edge;
        orvlink::input1Function = c.in1;
        orvlink::input2Function = c.in2;
        orvlink::input3Function = c.in3;
        orvlink::output1Mode = c.out1;
        orvlink::output2Mode = c.out2;
        orvlink::addStartInjection = c.add;
        editors::ShowSetupInSettingsWindow();
        for (int g = 0; g < editors::SETUP_OPTION_GROUP_COUNT; ++g)
            EXPECT_EQ(Selected(editors::setupOptionGroups[g]), c.selected[g]) << editors::setupOptionGroups[g].name;
        EXPECT_EQ(pf::ControlState(forms::addStartInjectionCheck), c.ticked);
    }
}

TEST_F(SettingsInput, AnUnknownCodeBeforeAnyDisplayLeavesTheGroupEmpty) {
    // A fresh window: no option selected yet.
    app::OpenAllWindows();
    orvlink::output1Mode = 5;
    orvlink::input1Function = 1;
    editors::ShowSetupInSettingsWindow();
    EXPECT_EQ(Selected(editors::setupOptionGroups[5]), -1);
    EXPECT_EQ(Selected(editors::setupOptionGroups[2]), -1);
}

TEST_F(SettingsInput, OptionClicksStoreTheirCodeWithinTheirGroupOnlyAndRedraw) {
    struct Case { int* option; const void* variable; int value; };
    // All codes start at 0, so a click that stores 0 would prove nothing at first. The rows for no
    // input function and for the coil therefore come after rows that set the same variable to 1.
    const Case cases[] = {
        {&forms::input2LimiterOffOption, &orvlink::input2Function, 1},
        {&forms::output2LearnModeOption, &orvlink::output2Mode, 3},
        {&forms::output2AboveOption, &orvlink::output2Mode, 1},
        {&forms::output1BetweenOption, &orvlink::output1Mode, 2},
        {&forms::externalDriverOption, &orvlink::ignitionDriverType, 1},
        {&forms::risingEdgeOption, &orvlink::sensorEdge, 1},
        {&forms::input3LearnSaveOption, &orvlink::input3Function, 1},
        {&forms::input2NoneOption, &orvlink::input2Function, 0},
        {&forms::coilOption, &orvlink::ignitionDriverType, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pf::ControlName(*c.option));
        int before[editors::SETUP_OPTION_GROUP_COUNT];
        int clickedGroup = -1, clickedIndex = -1;
        // The clicked option is found by the address of its control variable, which gives its
        // group and position without relying on names. The selections of all groups are recorded
        // on the way, before the click.
        for (int g = 0; g < editors::SETUP_OPTION_GROUP_COUNT; ++g) {
            const editors::SetupOptionGroup& group = editors::setupOptionGroups[g];
            before[g] = Selected(group);
            for (int i = 0; i < group.optionCount; ++i)
                if (group.options[i] == c.option) clickedGroup = g, clickedIndex = i;
        }
        // Without a match the group index would stay at -1 and be used as an array index below.
        ASSERT_GE(clickedGroup, 0);
        pf::TestStartJournal();
        pf::TestClick(*c.option);
        Handle();
        EXPECT_EQ(editors::ReadSetupVariable(editors::setupOptionGroups[clickedGroup].target), c.value);
        EXPECT_TRUE(BigDisplayDrawn());
        // The clicked group must show just the new option, and each other group its selection from
        // before. This catches options that exclude one another across group borders.
        for (int g = 0; g < editors::SETUP_OPTION_GROUP_COUNT; ++g)
            EXPECT_EQ(Selected(editors::setupOptionGroups[g]), g == clickedGroup ? clickedIndex : before[g])
                << editors::setupOptionGroups[g].name;
    }
}

TEST_F(SettingsInput, StartInjectionBoxStoresItsStateWithoutRedraw) {
    // The first click ticks the box and the second clears it. The journal is restarted for each,
    // so both directions are checked for the absence of a redraw.
    for (int expected : {1, 0}) {
        pf::TestStartJournal();
        pf::TestClick(forms::addStartInjectionCheck);
        Handle();
        EXPECT_EQ(orvlink::addStartInjection, expected);
        EXPECT_FALSE(BigDisplayDrawn());
    }
}

}  // namespace
