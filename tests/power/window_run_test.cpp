// A power run end to end: the real start-up and loop, the simulated controller running an
// engine-speed ramp, the power comparison window opened from the main window, the inertia
// typed in, F11, the countdown redrawing both graphs during the run, F12, a cursor click and
// the printed page. With ORV_SHOT_DIR set, the window during and after the run and the page
// are saved there as PNG files (run under a real X server with ORV_TEST_QPA=xcb).
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "app/settings.h"
#include "forms/leistungsvergleich.h"
#include "power/power.h"
#include "power/power_graph.h"
#include "tests/e2e/road_fixture.h"

namespace {

class PowerRunRoad : public e2e::RoadFixture {
protected:
    std::string shots;

    void SetUp() override {
        RoadFixture::SetUp();
        if (const char* d = std::getenv("ORV_SHOT_DIR")) shots = d;
    }
    void Shot(int window, const std::string& name) {
        if (shots.empty()) return;
        pf::SleepMs(50);                               // lets the toolkit paint the latest canvases
        EXPECT_TRUE(pf::TestSaveWindowPng(window, shots + "/" + name + ".png")) << name;
        if (std::getenv("DISPLAY"))                    // the whole X screen as well
            std::system(("xwd -root -silent | convert xwd:- '" + shots + "/" + name + "-screen.png' 2>/dev/null").c_str());
    }
    static int DarkPixels(int canvas) {
        const QImage image = pf::TestCanvasImage(canvas);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 80;
        return n;
    }
    static double RunSeconds() {
        return double(power::powerRunMaxTimeMs - power::powerRunRemainingMs) / 1000.0;
    }
};

TEST_F(PowerRunRoad, RampFromF11ToF12ThenCursorAndPrintout) {
    StartProgram();
    Connect();
    app::comTimerMs = 20;                             // faster ticks keep the run short
    app::powerRunResolution = 1;                      // a sample every second poll
    Click(forms::powerComparisonButton);
    const int window = forms::powerComparisonWindow;
    ASSERT_TRUE(pf::IsWindowShown(window));
    Retype(window, forms::flywheelInertiaField, "0.5");
    Key(window, Qt::Key_Return);
    ASSERT_FLOAT_EQ(power::powerRunParameters.flywheelInertiaKgm2, 0.5f);
    Click(forms::showPowerCheck);
    Click(forms::showTorqueCheck);
    ASSERT_EQ(pf::ControlState(forms::showTorqueCheck), 1);

    // 2000 rpm/s from 1500 to 8500 rpm: on the roller bench (ratio 1, equal circumferences)
    // a torque of J x 2 pi x (2000 / 60) = 104.7 Nm at every speed.
    ASSERT_EQ(sim.Command("ramp rpm 1500 8500 2000"), "OK");
    Key(window, Qt::Key_F11);
    ASSERT_EQ(power::isPowerRecording, 1);
    ASSERT_TRUE(RunUntil([] { return power::powerRunSampleCount >= 40; }, 400));
    EXPECT_GT(DarkPixels(forms::powerRunRemainingCanvas), 0);   // the remaining seconds
    Shot(window, "power-window-during-run");

    // The rpm-time view while the run goes on: it grows with every sample.
    Click(forms::showRpmOption);
    ASSERT_EQ(pf::ControlState(forms::showRpmOption), 1);
    ASSERT_TRUE(RunUntil([] { return power::powerRunSampleCount >= 70; }, 400));
    EXPECT_GE(power::rpmGraphTopRpm, 1500);
    Shot(window, "power-window-during-run-rpm");
    Click(forms::showMeasurementOption);

    ASSERT_TRUE(RunUntil([] { return orvlink::rpmClamped >= 8500; }, 800));
    Ticks(10);
    Key(window, Qt::Key_F12);
    ASSERT_EQ(power::isPowerRecording, 0);
    EXPECT_EQ(pf::ControlState(forms::powerRunProgress), 0);
    EXPECT_EQ(DarkPixels(forms::powerRunRemainingCanvas), 0);
    const int samples = power::powerRunSampleCount;
    ASSERT_GT(samples, 60);
    EXPECT_LT(RunSeconds(), 60);

    // Samples: time from 0 upwards, engine speed from the ramp.
    EXPECT_EQ(power::powerRunSamples[1][1], 0);
    for (int s = 2; s <= samples; ++s) EXPECT_GT(power::powerRunSamples[1][s], power::powerRunSamples[1][s - 1]) << s;
    EXPECT_EQ(power::powerRunSamples[2][samples], 8500);

    // Curve 1 holds the ramp's torque between 2000 and 8000 rpm (bins 40..160).
    int checked = 0;
    for (int k = 40; k <= 160; k += 10) {
        EXPECT_EQ(power::powerCurves[1][1][k], 50.0f * k) << k;
        EXPECT_NEAR(power::powerCurves[1][2][k], 104.7, 104.7 * 0.15) << k;
        EXPECT_NEAR(power::powerCurves[1][3][k], 104.7 * 2 * M_PI * 50.0 * k / 60 / 1000, 0.15 * 104.7 * 2 * M_PI * 50.0 * k / 60 / 1000) << k;
        ++checked;
    }
    EXPECT_EQ(checked, 13);

    // The power graph after the run, the cursor at the graph's middle.
    EXPECT_GE(power::powerMaxRpm, 8500);
    pf::TestClick(forms::powerGraphCanvas, false, power::powerGraphLeft + power::powerGraphWidth / 2, 200);
    Handle();
    const int64_t expected = int64_t(power::powerGraphWidth / 2) * power::powerMaxRpm / power::powerGraphWidth;
    EXPECT_EQ(power::powerGraphCursorRpm, expected);
    EXPECT_EQ(pf::ControlText(forms::cursorRpmText), pf::FormatWhole(expected));
    EXPECT_NEAR(pf::ReadDecimal(pf::ControlText(forms::curve1TorqueText)), 104.7, 104.7 * 0.15);
    pf::TestWheel(forms::powerGraphCanvas, 1, pf::MOD_SHIFT);
    Handle();
    EXPECT_EQ(power::powerGraphCursorRpm, expected + 10);
    pf::TestWheel(forms::powerGraphCanvas, -1);
    Handle();
    EXPECT_EQ(power::powerGraphCursorRpm, expected + 9);

    // Leaving a field with Tab validates all ten and evaluates again: 600 hPa becomes 700.
    Retype(window, forms::airPressureField, "600");
    Key(window, Qt::Key_Tab);
    EXPECT_EQ(pf::ControlText(forms::airPressureField), "700");
    EXPECT_EQ(power::powerRunParameters.airPressureHpa, 700);
    Shot(window, "power-window-after-run");

    // The printed page, to a PDF file.
    const std::string pdf = dir + "/power-page.pdf";
    pf::TestSetPrintToPdf(pdf);
    Click(forms::powerPrintButton);
    EXPECT_EQ(pf::ControlText(forms::statusText), "Leistungsvergleich gedruckt");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    if (!shots.empty()) {
        std::filesystem::copy_file(pdf, shots + "/power-page.pdf", std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(std::system(("pdftoppm -png -r 110 -singlefile '" + pdf + "' '" + shots + "/power-page'").c_str()), 0);
    }
}

}  // namespace
