// The test window's form: every control under its name and kind, inside the window and clear
// of the others, the two independent option groups, and the window's creation state.
#include <vector>

#include "forms/Testdialog.h"
#include "tests/app/shell_fixture.h"

namespace {

// The form is examined through the platform layer's getters, without a controller. One test walks
// the list from Controls() and compares geometry; the other clicks options and reads their states
// back.
class TestWindowLayoutTest : public shelltest::ShellFixture {};

// The name is the key for the lookup in the window, and the kind is what the control found there
// must report.
struct Named { const char* name; int kind; };

// The layout test goes from this list to the window, so a control added to the form is checked for
// kind, bounds and overlap only once it has an entry here. A renamed control needs its entry
// changed too, or the lookup returns 0 and the test stops.
const std::vector<Named>& Controls() {
    using namespace pf;
    // Built on the first call and kept until the program ends, so the returned reference and the
    // name pointers copied from it stay valid.
    static const std::vector<Named> controls = {
        {"testDeviceTypeText", CK_TEXT}, {"testDeviceRestartsText", CK_TEXT}, {"testDeviceHwText", CK_TEXT},
        {"testDeviceSwText", CK_TEXT}, {"testDeviceBlText", CK_TEXT}, {"testSetupTypeText", CK_TEXT},
        {"testSetupRestartsText", CK_TEXT}, {"testSetupHwText", CK_TEXT}, {"testSetupSwText", CK_TEXT},
        {"testSetupBlText", CK_TEXT},
        {"output1TestButton", CK_BUTTON}, {"output2TestButton", CK_BUTTON}, {"injector1TestButton", CK_BUTTON},
        {"injector2TestButton", CK_BUTTON}, {"injector3TestButton", CK_BUTTON}, {"coil1TestButton", CK_BUTTON},
        {"coil2TestButton", CK_BUTTON}, {"coil3TestButton", CK_BUTTON}, {"repeatOnceOption", CK_OPTION},
        {"repeatTenOption", CK_OPTION}, {"testCoilChargeTimeField", CK_ENTRY}, {"pumpTestButton", CK_BUTTON},
        {"tachoTestButton", CK_BUTTON}, {"tachoTestRpmField", CK_ENTRY},
        {"testSensorBeforeTdcText", CK_TEXT}, {"sensorPlusButton", CK_BUTTON}, {"sensorMinusButton", CK_BUTTON},
        {"liveIgnitionAngleText", CK_TEXT}, {"ignitionByCurveOption", CK_OPTION},
        {"ignitionConstantOption", CK_OPTION}, {"testIgnitionAngleField", CK_ENTRY},
        {"signalDetectedText", CK_TEXT}, {"gapDetectionText", CK_TEXT}, {"teethDetectedText", CK_TEXT},
        {"revolutionDetectedText", CK_TEXT}, {"triggerCheckCanvas", CK_CANVAS},
        {"flowTestLong1Button", CK_BUTTON}, {"flowTestLong2Button", CK_BUTTON}, {"flowTestLong3Button", CK_BUTTON},
        {"flowTestShort1Button", CK_BUTTON}, {"flowTestShort2Button", CK_BUTTON},
        {"flowTestShort3Button", CK_BUTTON}, {"flowTestLong1Field", CK_ENTRY}, {"flowTestLong2Field", CK_ENTRY},
        {"flowTestLong3Field", CK_ENTRY}, {"flowTestShort1Field", CK_ENTRY}, {"flowTestShort2Field", CK_ENTRY},
        {"flowTestShort3Field", CK_ENTRY}, {"measuredFlow1Text", CK_TEXT}, {"measuredFlow2Text", CK_TEXT},
        {"measuredFlow3Text", CK_TEXT}, {"measuredBalance1Text", CK_TEXT}, {"measuredBalance2Text", CK_TEXT},
        {"measuredBalance3Text", CK_TEXT}, {"measuredSwitchTime1Text", CK_TEXT},
        {"measuredSwitchTime2Text", CK_TEXT}, {"measuredSwitchTime3Text", CK_TEXT},
        {"fullLoadConsumptionText", CK_TEXT}, {"resetFlowTestButton", CK_BUTTON},
        {"takeOverFlowTestButton", CK_BUTTON},
        {"injectorRatedFlowField", CK_ENTRY}, {"injectorMaxRpmField", CK_ENTRY}, {"cylinderVolumeField", CK_ENTRY},
        {"cylinderFillField", CK_ENTRY}, {"injectorMaxDutyField", CK_ENTRY}, {"injectorGramsPerMinText", CK_TEXT},
        {"injectorRequiredOpenText", CK_TEXT}, {"injectorAvailableOpenText", CK_TEXT},
        {"coilMaxRpmField", CK_ENTRY}, {"coilVoltageField", CK_ENTRY}, {"coilResistanceField", CK_ENTRY},
        {"coilInductanceField", CK_ENTRY}, {"coilMaxCurrentText", CK_TEXT}, {"coilChargeTimeText", CK_TEXT},
        {"coilAvailableChargeText", CK_TEXT}, {"restartDeviceButton", CK_BUTTON},
    };
    return controls;
}

TEST_F(TestWindowLayoutTest, EveryControlIsThereInsideTheWindowAndClearOfTheOthers) {
    // Nothing has shown the window yet, so this checks that it is created hidden. The positions
    // below are read in that state.
    EXPECT_FALSE(pf::IsWindowShown(forms::testWindow));
    EXPECT_EQ(pf::InnerWidth(forms::testScrollArea), 900);
    EXPECT_EQ(pf::InnerHeight(forms::testScrollArea), 575);
    EXPECT_NE(pf::WindowTitle(forms::testWindow).find(" - Test"), std::string::npos);

    // Geometry is gathered for all controls first, because the overlap check needs every pair.
    struct Box { const char* name; int x, y, w, h; };
    std::vector<Box> boxes;
    for (const Named& c : Controls()) {
        const int control = pf::FindControlByName(forms::testWindow, c.name);
        // A handle of 0 means that the name was not found. ASSERT ends the test there, before the
        // getters are called with it.
        ASSERT_NE(control, 0) << c.name;
        EXPECT_EQ(pf::ControlKindOf(control), c.kind) << c.name;
        boxes.push_back({c.name, pf::ControlX(control), pf::ControlY(control), pf::ControlWidth(control),
                         pf::ControlHeight(control)});
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& a = boxes[i];
        // The limits are the inner size of the scroll area checked above. Touching the edge is
        // allowed: a control at x = 800 may be up to 100 wide.
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x + a.w <= 900 && a.y + a.h <= 575) << a.name;
        // Starting at i + 1 compares each pair once and never a control with itself.
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            const Box& b = boxes[j];
            // Two boxes are apart when one ends at or before the start of the other in x or in y.
            // Shared edges pass: a box from 0 to 60 and one starting at 60 do not overlap, while
            // one starting at 59 does if their heights also cross.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
    EXPECT_EQ(pf::ControlWidth(forms::triggerCheckCanvas), 60);
    EXPECT_EQ(pf::ControlHeight(forms::triggerCheckCanvas), 60);
    EXPECT_EQ(pf::ControlX(forms::restartDeviceButton), 800);
    EXPECT_EQ(pf::ControlY(forms::restartDeviceButton), 535);
}

// The clicks alternate between the groups on purpose. If all four options formed one group, the
// click on repeatTenOption would clear ignitionByCurveOption, which was chosen just before it.
TEST_F(TestWindowLayoutTest, TheTwoOptionGroupsAreIndependent) {
    pf::ShowWindow(forms::testWindow);
    pf::TestClick(forms::repeatOnceOption);
    pf::TestClick(forms::ignitionByCurveOption);
    pf::TestClick(forms::repeatTenOption);
    EXPECT_EQ(pf::ControlState(forms::repeatOnceOption), 0);
    EXPECT_EQ(pf::ControlState(forms::repeatTenOption), 1);
    EXPECT_EQ(pf::ControlState(forms::ignitionByCurveOption), 1) << "the other group keeps its choice";
    // The same check in the other direction: changing the ignition choice clears its partner and
    // leaves the repeat choice at ten.
    pf::TestClick(forms::ignitionConstantOption);
    EXPECT_EQ(pf::ControlState(forms::ignitionByCurveOption), 0);
    EXPECT_EQ(pf::ControlState(forms::repeatTenOption), 1);
}

}  // namespace
