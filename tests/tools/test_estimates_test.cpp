// Injector and coil estimates: inputs to shown results (zero divisors included), the field
// validation of the test window, and estimate inputs out of range in the settings file.
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "app/settings.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "link/setup_block.h"
#include "tests/tools/test_window_fixture.h"
#include "tools/test_window.h"

namespace {

// Checks the injector and coil estimates from three sides: inputs written straight into the
// program's variables, texts typed into the test window, and a settings file with bad values.
// Usually the inputs are set first, the estimates are computed from them, and a refresh then turns
// the results into the texts that ExpectShown() compares. Inputs and results are globals, and the
// first test relies on the values they have after start-up. Computing and showing are separate
// steps, so a newly computed result appears only with the next refresh.
class EstimateTest : public testwin::TestWindowFixture {
protected:
    // Rows are filled by position: six whole numbers, then three floats. The settings-file test
    // patches its bytes in this same order.
    struct Inputs { int32_t flow, injectorRpm, volume, fill, duty, coilRpm; float volts, ohm, mh; };
    // The first three texts belong to the injector, the last three to the coil. Available opening
    // time is one revolution, 60,000,000 / 8000 rpm = 7500 µs; the coil's available charge time is
    // 1000 µs less, 6500.
    struct Shown { const char* gramsPerMin; const char* required; const char* available;
                   const char* current; const char* chargeTime; const char* availableCharge; };

    // Writes the variables directly, so no field validation runs and zeros or NaN reach the
    // formulas. Nothing is computed here; the caller has to run both estimates and the refresh
    // afterwards.
    static void Set(const Inputs& in) {
        app::injectorRatedFlowMlMin = in.flow;
        app::injectorEstimateMaxRpm = in.injectorRpm;
        app::cylinderVolumeCcm = in.volume;
        app::cylinderFillPercent = in.fill;
        app::injectorMaxDutyPercent = in.duty;
        app::coilEstimateMaxRpm = in.coilRpm;
        app::coilSupplyVolts = in.volts;
        app::coilResistanceOhm = in.ohm;
        app::coilInductanceMh = in.mh;
    }
    // The main window's "Test" button shows the window and refreshes it (start-up computes the
    // estimates after its refresh).
    void ShowTestWindow() {
        // The click is only queued here and takes effect in the event loop pass that follows.
        pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, forms::testButton, pf::SUB_LEFT_CLICK, 0);
        app::RunEventLoopPass();
        ASSERT_TRUE(pf::IsWindowShown(forms::testWindow));
    }
    // Compares texts, so rounding and the number of decimals are part of what is checked.
    static void ExpectShown(const Shown& s) {
        EXPECT_EQ(pf::ControlText(forms::injectorGramsPerMinText), s.gramsPerMin);
        EXPECT_EQ(pf::ControlText(forms::injectorRequiredOpenText), s.required);
        EXPECT_EQ(pf::ControlText(forms::injectorAvailableOpenText), s.available);
        EXPECT_EQ(pf::ControlText(forms::coilMaxCurrentText), s.current);
        EXPECT_EQ(pf::ControlText(forms::coilChargeTimeText), s.chargeTime);
        EXPECT_EQ(pf::ControlText(forms::coilAvailableChargeText), s.availableCharge);
    }
};

TEST_F(EstimateTest, TheWindowShowsTheEstimatesOfTheDefaults) {
    ShowTestWindow();
    ExpectShown({"149", "7291", "7500", "2.965", "7143", "6500"});
    // The window shows whole microseconds, so the variables are checked as well to see the
    // fraction that the texts drop.
    EXPECT_NEAR(tools::injectorRequiredOpenUs, 7291.46f, 0.05f);
    EXPECT_NEAR(tools::coilChargeTimeUs, 7142.86f, 0.01f);
    EXPECT_EQ(pf::ControlText(forms::coilVoltageField), "12.0");
    EXPECT_EQ(pf::ControlText(forms::injectorRatedFlowField), "200");
}

// The charge time is two time constants, 2 x 12.5 mH / 3.5 Ohm = 7143 µs, and the current is what
// has built up by then, 0.8647 x 12 V / 3.5 Ohm = 2.965 A. The required opening time uses the
// grams per minute as a whole number: 10 ccm at 1 % fill and 7 g/min need 75 µs, while 7.44 g/min
// would give 71.
TEST_F(EstimateTest, InputsGiveTheShownResults) {
    struct Case { const char* name; Inputs in; Shown shown; };
    const Case cases[] = {
        {"defaults", {200, 8000, 250, 70, 85, 8000, 12.0f, 3.5f, 12.5f},
         {"149", "7291", "7500", "2.965", "7143", "6500"}},
        {"smallest", {10, 100, 10, 1, 100, 100, 1.0f, 0.1f, 0.1f},
         {"7", "75", "600000", "8.647", "2000", "599000"}},
        {"largest flow, current without the inductance", {1000, 16000, 2000, 300, 100, 16000, 24.0f, 1000.0f, 1000.0f},
         {"744", "42556", "3750", "0.021", "2000", "2750"}},
        {"current 2 A", {200, 8000, 250, 70, 85, 8000, 2.0f, 0.8647f, 3.0f},
         {"149", "7291", "7500", "2.000", "6939", "6500"}},
        // Values that only reach the formulas unvalidated: each division by zero gives 0.
        {"zero divisors", {0, 0, 250, 70, 0, 0, 12.0f, 0.0f, 0.0f}, {"0", "0", "0", "0.000", "0", "0"}},
        {"zero duty and inductance", {200, 8000, 250, 70, 0, 8000, 12.0f, 3.5f, 0.0f},
         {"149", "0", "7500", "0.000", "0", "6500"}},
        {"not finite", {200, 8000, 250, 70, 85, 8000, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN(), 12.5f},
         {"149", "7291", "7500", "0.000", "0", "6500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Set(c.in);
        tools::EstimateInjector();
        tools::EstimateIgnitionCoil();
        // Has to come after both estimates, because the refresh shows the result variables as they
        // stand.
        tools::RefreshTestWindowValues();
        ExpectShown(c.shown);
        // The texts alone would not settle that the stored results are finite, and other code
        // reads the variables.
        EXPECT_TRUE(std::isfinite(tools::injectorRequiredOpenUs) && std::isfinite(tools::coilMaxCurrentA));
    }
}

// Halves go to the even neighbour: 1234.5 becomes 1234 but 1235.5 becomes 1236. Both are exact as
// floats, so the tie is a real one.
TEST_F(EstimateTest, RefreshRoundsHalvesToEvenAndShowsTheCurrentWithThreeDecimals) {
    struct Case { float requiredUs, chargeUs, currentA; const char* required; const char* charge; const char* current; };
    const Case cases[] = {{1234.5f, 7142.5f, 2.0f, "1234", "7142", "2.000"},
                          {1235.5f, 7143.5f, 2.9645f, "1236", "7144", "2.964"}};
    for (const Case& c : cases) {
        // The results are set without running an estimate; if the refresh recomputed them, these
        // values would be overwritten and the texts would differ.
        tools::injectorRequiredOpenUs = c.requiredUs;
        tools::coilChargeTimeUs = c.chargeUs;
        tools::coilMaxCurrentA = c.currentA;
        tools::RefreshTestWindowValues();
        EXPECT_EQ(pf::ControlText(forms::injectorRequiredOpenText), c.required);
        EXPECT_EQ(pf::ControlText(forms::coilChargeTimeText), c.charge);
        EXPECT_EQ(pf::ControlText(forms::coilMaxCurrentText), c.current);
    }
}

TEST_F(EstimateTest, ValidationClampsEveryFieldAndWritesItBack) {
    struct Case { int* field; const char* typed; const char* shown; };
    const Case cases[] = {
        {&forms::testCoilChargeTimeField, "1100", "1000"}, {&forms::tachoTestRpmField, "100", "500"},
        {&forms::testIgnitionAngleField, "+7x", "7"},      {&forms::injectorRatedFlowField, "5", "10"},
        {&forms::injectorMaxRpmField, "99999", "16000"},   {&forms::cylinderVolumeField, "-1", "10"},
        {&forms::cylinderFillField, "301", "300"},         {&forms::injectorMaxDutyField, "0", "1"},
        {&forms::coilMaxRpmField, "abc", "100"},           {&forms::coilVoltageField, "30", "24.0"},
        {&forms::coilResistanceField, "0", "0.1"},         {&forms::coilInductanceField, "12.34", "12.3"},
    };
    // Every field is filled before the single event below, so one validation has to correct all of
    // them together.
    for (const Case& c : cases) pf::SetControlText(*c.field, c.typed);
    // The event names the voltage field, yet the whole window is validated, whichever field lost
    // the focus.
    pf::TestPostEvent(pf::EV_CONTROL, forms::testWindow, forms::coilVoltageField, pf::SUB_LOST_FOCUS, 0);
    app::RunEventLoopPass();
    for (const Case& c : cases) EXPECT_EQ(pf::ControlText(*c.field), c.shown) << pf::ControlName(*c.field);
    // A second field, which was not typed into, follows the test window's charge time.
    EXPECT_EQ(pf::ControlText(forms::coilChargeTimeField), "1000");
    // Stored in steps of 250 µs: 1100 / 250 is cut to 4, which is shown as 4 x 250 = 1000.
    EXPECT_EQ(orvlink::coilChargeTime, 4);
    EXPECT_EQ(tools::tachoTestRpm, 500);
    EXPECT_EQ(tools::testIgnitionAngle, 7);
    EXPECT_EQ(app::coilResistanceOhm, 0.1f);
    EXPECT_EQ(app::coilInductanceMh, 12.34f) << "stored as read, shown with one decimal";
    // The estimates follow at once: 10 ml/min -> 7 g/min; 0.1 Ohm, 12.34 mH -> 246800 µs.
    EXPECT_EQ(pf::ControlText(forms::injectorGramsPerMinText), "7");
    EXPECT_EQ(pf::ControlText(forms::coilChargeTimeText), "246800");
    // The voltage typed as 30 was limited to 24: 24 V / 0.1 Ohm = 240 A, times 0.8647 = 207.52 A.
    EXPECT_EQ(pf::ControlText(forms::coilMaxCurrentText), "207.520");
}

// Entry fields take plain decimal numbers only: no "$" hex or "%" binary, no exponent, no
// special words; what cannot be read counts as 0 and is then clamped to the field's range.
TEST_F(EstimateTest, EntryFieldsReadPlainDecimalNumbersOnly) {
    // Whole-number and float variables share one table through double. Float expectations such as
    // 0.1f keep the suffix because the stored 0.1f widens to 0.10000000149, which is not equal to
    // the double 0.1.
    struct Case { int* field; const char* typed; const char* shown; std::function<double()> stored; double expected; };
    auto ratedFlow = [] { return double(app::injectorRatedFlowMlMin); };
    auto fill = [] { return double(app::cylinderFillPercent); };
    auto volts = [] { return double(app::coilSupplyVolts); };
    auto ohm = [] { return double(app::coilResistanceOhm); };
    auto mh = [] { return double(app::coilInductanceMh); };
    // Some texts are chosen so that a wrong reading shows: "$3E8" is 1000 in hexadecimal, above
    // the lower limit of 500, so a shown 500 means the text counted as 0. "1e3" is read as 1 up to
    // the letter and then raised to 10.
    const Case cases[] = {
        {&forms::injectorRatedFlowField, "$20", "10", ratedFlow, 10},
        {&forms::injectorRatedFlowField, "%101", "10", ratedFlow, 10},
        {&forms::injectorRatedFlowField, "1e3", "10", ratedFlow, 10},
        {&forms::injectorRatedFlowField, "  +250", "250", ratedFlow, 250},
        {&forms::injectorRatedFlowField, "12abc", "12", ratedFlow, 12},
        {&forms::injectorRatedFlowField, "-0", "10", ratedFlow, 10},
        {&forms::injectorRatedFlowField, "", "10", ratedFlow, 10},
        {&forms::cylinderFillField, "150.9", "150", fill, 150},
        {&forms::tachoTestRpmField, "$3E8", "500", [] { return double(tools::tachoTestRpm); }, 500},
        {&forms::testIgnitionAngleField, "%11", "0", [] { return double(tools::testIgnitionAngle); }, 0},
        {&forms::testIgnitionAngleField, " -12", "-12", [] { return double(tools::testIgnitionAngle); }, -12},
        {&forms::testCoilChargeTimeField, "$7D0", "250", [] { return double(orvlink::coilChargeTime); }, 1},
        {&forms::coilVoltageField, "+Infinity", "1.0", volts, 1.0},
        {&forms::coilVoltageField, "NaN", "1.0", volts, 1.0},
        {&forms::coilVoltageField, "1e1", "1.0", volts, 1.0},
        {&forms::coilVoltageField, " 13.5V", "13.5", volts, 13.5},
        {&forms::coilVoltageField, "-0", "1.0", volts, 1.0},
        {&forms::coilResistanceField, ".5", "0.5", ohm, 0.5f},
        {&forms::coilResistanceField, "5.", "5.0", ohm, 5.0},
        {&forms::coilResistanceField, "12,5", "12.0", ohm, 12.0},
        {&forms::coilInductanceField, "2.5e2", "2.5", mh, 2.5},
        {&forms::coilInductanceField, "-Infinity", "0.1", mh, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(pf::ControlName(*c.field) + " \"" + c.typed + "\"");
        pf::SetControlText(*c.field, c.typed);
        Return();
        EXPECT_EQ(pf::ControlText(*c.field), c.shown);
        EXPECT_EQ(c.stored(), c.expected);
    }
}

TEST_F(EstimateTest, SettingsFileInputsOutOfRangeOrNotFiniteAreClampedBeforeTheFirstEstimate) {
    // A file written by the program with marker values, then edited as a user might.
    const int32_t markers[6] = {0x7E110001, 0x7E110002, 0x7E110003, 0x7E110004, 0x7E110005, 0x7E110006};
    // Distinctive values make the block easy to find in the saved bytes, whatever else the file
    // holds.
    app::injectorRatedFlowMlMin = markers[0];
    app::injectorEstimateMaxRpm = markers[1];
    app::cylinderVolumeCcm = markers[2];
    app::cylinderFillPercent = markers[3];
    app::injectorMaxDutyPercent = markers[4];
    app::coilEstimateMaxRpm = markers[5];
    app::SaveProgramSettings();
    const std::string path = app::ProgramSettingsPath();
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The length 4 is given explicitly because the marker contains a zero byte, at which a C
    // string would end. Only the first marker is searched for; the other values are reached by
    // their position after it.
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(&markers[0]), 4));
    // Without a match the copies below would write outside the string, so the test has to stop
    // here.
    ASSERT_NE(at, std::string::npos);
    // Expected limits in the same order: 0 becomes 10, -5 becomes 100, 100000 becomes 2000, both
    // following zeros become 1 and 20000 becomes 16000.
    const int32_t ints[6] = {0, -5, 100000, 0, 0, 20000};
    // A finite value out of range goes to the nearest limit, 0 Ohm to 0.1, while NaN and infinity
    // are replaced by the defaults 12 V and 12.5 mH.
    const float floats[3] = {std::numeric_limits<float>::quiet_NaN(), 0.0f, std::numeric_limits<float>::infinity()};
    std::memcpy(&bytes[at], ints, sizeof ints);   // little-endian, as the file is
    std::memcpy(&bytes[at + sizeof ints], floats, sizeof floats);
    {
        // The enclosing block closes the stream, so the bytes are in the file before the
        // initialisers read it.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

    app::RunInitialisers();
    // The window has to be shown before its texts are compared, since start-up leaves the new
    // estimates undisplayed.
    ShowTestWindow();
    EXPECT_EQ(app::injectorRatedFlowMlMin, 10);
    EXPECT_EQ(app::injectorEstimateMaxRpm, 100);
    EXPECT_EQ(app::cylinderVolumeCcm, 2000);
    EXPECT_EQ(app::cylinderFillPercent, 1);
    EXPECT_EQ(app::injectorMaxDutyPercent, 1);
    EXPECT_EQ(app::coilEstimateMaxRpm, 16000);
    EXPECT_EQ(app::coilSupplyVolts, 12.0f);
    EXPECT_EQ(app::coilResistanceOhm, 0.1f);
    EXPECT_EQ(app::coilInductanceMh, 12.5f);
    // 10 ml/min -> 7 g/min; 2000 ccm at 1 % and 1 % duty; one revolution at 100 rpm.
    ExpectShown({"7", "1507695", "600000", "103.760", "250000", "2750"});
}

}  // namespace
