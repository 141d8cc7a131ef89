// Real X clicks in the power comparison window, on a private Xvfb: a field typed into and a
// button clicked at once (no Tab, no Return) is validated before the click is handled, so
// "Sichern" saves what the field shows; and the window's keys still arrive while a clicked
// button or check box has the focus.
#include <string>
#include <vector>

#include "forms/leistungsvergleich.h"
#include "power/power.h"
#include "power/power_window.h"
#include "tests/power/power_fixture.h"
#include "tests/support/x_input.h"
#include "tests/support/x_loop.h"

namespace {

class PowerClicks : public powertest::PowerFixture {
protected:
    void SetUp() override {
        PowerFixture::SetUp();
        pf::TestSetMaxWaitMs(3000);
        app::isPowerComparisonWindowOpen = 1;
        ASSERT_TRUE(realx::ActivateForInput(forms::powerComparisonWindow)) << realx::LastError();
    }
    void TearDown() override {
        EXPECT_TRUE(realx::WaitSent()) << realx::LastError();
        power::isPowerRecording = 0;
        pf::HideWindow(forms::powerComparisonWindow);
        PowerFixture::TearDown();
    }
};

TEST_F(PowerClicks, AFieldTypedIntoAndSichernClickedAtOnceIsSavedAndKept) {
    pf::SetControlText(forms::temperatureField, "30");
    power::ValidatePowerRunSettings();
    ASSERT_EQ(power::powerRunParameters.ambientTemperatureC, 30);
    struct Case {
        const char* name;
        int* field;
        const char* typed;
    } cases[] = {
        {"temperature", &forms::temperatureField, "12"},
        {"description", &forms::powerDescriptionField, "Lauf 7 neue Walze"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".olv";
        pf::TestAnswerFile("Leistungsvergleich speichern", path);
        realx::RetypeThenClick(*c.field, c.typed, forms::powerSaveButton);
        EXPECT_EQ(pf::ControlText(*c.field), c.typed) << "the field keeps what was typed";
        const std::vector<std::string> lines = powertest::SplitLines(powertest::ReadBytes(path));
        ASSERT_GT(lines.size(), 11u);
        EXPECT_EQ(lines[10], "Temperatur [°C]:,12\n");
        if (*c.field == forms::powerDescriptionField) {
            EXPECT_EQ(power::powerRunDescription, c.typed);
        }
    }
}

TEST_F(PowerClicks, F11F12AndReturnArriveWhileAClickedButtonOrCheckBoxHasTheFocus) {
    for (int* clicked : {&forms::powerStopButton, &forms::showRawValuesCheck, &forms::linearOption}) {
        SCOPED_TRACE(pf::ControlName(*clicked));
        realx::ClickControl(*clicked);
        realx::HandleSent();
        ASSERT_EQ(pf::FocusedControl(forms::powerComparisonWindow), *clicked);
        realx::PressAndHandle("F11");
        EXPECT_EQ(power::isPowerRecording, 1);
        realx::PressAndHandle("F12");
        EXPECT_EQ(power::isPowerRecording, 0);
        pf::SetControlText(forms::airPressureField, "500");
        realx::PressAndHandle("Return");
        EXPECT_EQ(pf::ControlText(forms::airPressureField), "700") << "Return validates";
        EXPECT_EQ(pf::FocusedControl(forms::powerComparisonWindow), *clicked);
    }
}

}  // namespace
