// The settings window on the main road: a setup read from the simulated controller shows in
// every field; a validated change and an option click go out with "->ORV" in the 429 sent
// bytes and into a saved setup file, text typed but not validated does not, and the next read
// shows the setup in its place.
#include <string>

#include "editors/settings_fields.h"
#include "forms/Einstellungendialog.h"
#include "link/setup_block.h"
#include "tests/e2e/road_fixture.h"

namespace {

using e2e::Bytes;

// A controller setup with a different, in-range value in every field of the window.
struct FieldValue { const char* name; int offset; bool wide; int raw; const char* shown; };
const FieldValue kFieldValues[] = {
    {"coilChargeTimeField", 14, false, 8, "2000"},        {"cylinderOffset12Field", 0, false, 120, "120"},
    {"cylinderOffset23Field", 1, false, 60, "60"},        {"sensorBeforeTdcField", 16, false, 35, "35"},
    {"limiterRpmField", 23, false, 95, "9500"},           {"limiterAngleField", 24, false, 12, "12"},
    {"ignitionCutRpmField", 427, false, 110, "11000"},    {"limiterHysteresisField", 395, false, 5, "100"},
    {"output1LowerRpmField", 25, false, 30, "3000"},      {"output1UpperRpmField", 415, false, 50, "5000"},
    {"output2LowerRpmField", 26, false, 20, "2000"},      {"output2UpperRpmField", 416, false, 80, "8000"},
    {"injectionStartAngleField", 18, false, 90, "90"},    {"startInjectionTimeField", 19, true, 2500, "2500"},
    {"startInjectionRevsField", 21, false, 3, "3"},       {"injectorCorrection1Field", 27, false, 10, "10"},
    {"injectorCorrection2Field", 28, false, 20, "20"},    {"injectorCorrection3Field", 29, false, 30, "30"},
    {"injectorSwitchTime1Field", 421, true, 100, "100"},  {"injectorSwitchTime2Field", 423, true, 1200, "1200"},
    {"injectorSwitchTime3Field", 425, true, 3999, "3999"}, {"quickStartRpmField", 22, false, 40, "800"},
    {"triggerTeethField", 17, false, 36, "36"},           {"triggerGapCountField", 417, false, 1, "1"},
    {"engineTempPoint1VoltsField", 3, false, 235, "2.35"}, {"engineTempPoint1TempField", 2, false, 40, "20"},
    {"engineTempPoint2VoltsField", 5, false, 50, "0.50"}, {"engineTempPoint2TempField", 4, false, 100, "80"},
    {"airTempPoint1VoltsField", 7, false, 200, "2.00"},   {"airTempPoint1TempField", 6, false, 20, "0"},
    {"airTempPoint2VoltsField", 9, false, 100, "1.00"},   {"airTempPoint2TempField", 8, false, 60, "40"},
    {"throttlePoint1VoltsField", 11, false, 45, "0.45"},  {"throttlePoint1PercentField", 10, false, 0, "0"},
    {"throttlePoint2VoltsField", 13, false, 230, "2.30"}, {"throttlePoint2PercentField", 12, false, 100, "100"},
    {"sensorDampingField", 420, false, 4, "4"},           {"tachoPulsesField", 394, false, 2, "2"},
    {"dynamicFactor1Field", 396, false, 3, "3"},          {"dynamicFactor2Field", 397, false, 5, "5"},
    {"dynamicFactor1RpmField", 398, false, 15, "1500"},   {"dynamicFactor2RpmField", 399, false, 50, "5000"},
};

Bytes ControllerSetup() {
    OrvSim::Setup s = OrvSim::DefaultSetup();
    Bytes r(s.begin(), s.end());
    for (const FieldValue& f : kFieldValues) {
        r[size_t(f.offset)] = uint8_t(f.raw & 0xFF);
        if (f.wide) r[size_t(f.offset) + 1] = uint8_t((f.raw >> 8) & 0xFF);
    }
    r[30] = 0xFB, r[31] = 0xFF;   // injectorBalance 1 = -5
    r[34] = 12, r[35] = 0;        // injectorBalance 3 = 12
    r[15] = 1;                    // external driver
    r[393] = 0;                   // falling edge
    r[413] = 1;                   // input 2 switches the limiter off
    r[410] = 2, r[411] = 3;       // output 1 between, output 2 while learning
    r[428] = 1;                   // start injection added
    r[400] = 0;                   // learning off: no question after the read
    return r;
}

class SettingsRoad : public e2e::RoadFixture {};

}  // namespace

TEST_F(SettingsRoad, ReadSetupShowsEveryFieldAndAValidatedChangeIsSentAndSaved) {
    StartProgram();
    Connect();
    const Bytes controller = ControllerSetup();
    {
        const std::string file = dir + "/controller.bin";
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(controller.data()), 429);
        ASSERT_EQ(sim.Command("load setup " + file), "OK");
    }
    Click(forms::readSetupButton);
    Click(forms::settingsButton);
    ASSERT_TRUE(pf::IsWindowShown(forms::settingsWindow));
    ASSERT_EQ(std::size(kFieldValues), size_t(editors::SETUP_FIELD_COUNT));
    for (const FieldValue& f : kFieldValues)
        EXPECT_EQ(pf::ControlText(pf::FindControlByName(forms::settingsWindow, f.name)), f.shown) << f.name;
    EXPECT_EQ(pf::ControlText(forms::injectorBalance1Text), "-5");
    EXPECT_EQ(pf::ControlText(forms::injectorBalance3Text), "12");
    for (int* option : {&forms::externalDriverOption, &forms::fallingEdgeOption, &forms::input2LimiterOffOption,
                        &forms::output1BetweenOption, &forms::output2LearnModeOption})
        EXPECT_EQ(pf::ControlState(*option), 1) << pf::ControlName(*option);
    EXPECT_EQ(pf::ControlState(forms::addStartInjectionCheck), 1);

    // A speed clamped to its bound, a voltage rounded half away from zero, an output mode.
    Retype(forms::settingsWindow, forms::limiterRpmField, "16050");
    Retype(forms::settingsWindow, forms::throttlePoint1VoltsField, "0.455");
    Key(forms::settingsWindow, Qt::Key_Return);
    EXPECT_EQ(pf::ControlText(forms::limiterRpmField), "16000");
    EXPECT_EQ(pf::ControlText(forms::throttlePoint1VoltsField), "0.46");
    Click(forms::output1AboveOption);
    Bytes expected = controller;
    expected[23] = 160;
    expected[11] = 46;
    expected[410] = 1;

    // Typed last, without Return or a focus change inside the window: not taken over.
    // (The focus moves there first and its focus-lost validation runs before the typing.)
    pf::TestFocus(forms::limiterAngleField);
    Handle();
    Retype(forms::settingsWindow, forms::limiterAngleField, "77");

    const size_t logMark = sim.LogCount();
    sim.ClearReceived();
    Click(forms::sendSetupButton);
    ASSERT_TRUE(sim.WaitForLog("CMD S", 2000, logMark));
    const std::vector<OrvSim::RxByte> rx = sim.ReceivedBytes();
    ASSERT_GE(rx.size(), 430u);
    EXPECT_EQ(rx[0].value, 'S');
    Bytes payload;
    for (size_t i = 1; i < 430; ++i) payload.push_back(rx[i].value);
    EXPECT_EQ(payload, expected);

    pf::TestAnswerFile("Setup speichern", dir + "/changed");
    Click(forms::saveSetupButton);
    const Bytes file = e2e::ReadFileBytes(dir + "/changed.orv");
    ASSERT_GE(file.size(), 423u);
    Bytes filePart(expected.begin(), expected.begin() + 421);
    filePart.insert(filePart.end(), expected.begin() + 427, expected.end());
    EXPECT_EQ(Bytes(file.end() - 423, file.end()), filePart);

    // The next read shows the setup again in place of the text never validated.
    Click(forms::readSetupButton);
    EXPECT_EQ(pf::ControlText(forms::limiterAngleField), "12");
    EXPECT_EQ(pf::ControlText(forms::limiterRpmField), "16000");
}
