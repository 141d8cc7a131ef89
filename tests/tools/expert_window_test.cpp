// Expert window: the password prompt at every opening through the main window's item 50 (the
// entry never reaches the message log), the window's controls and events, and the live view
// with the simulated controller: control values, link timing and the trigger wheel drawn on
// the timer jobs. With ORV_SHOT_DIR set, the live test saves the window as expert-window.png.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <QImage>

#include "app/registry.h"
#include "forms/Hauptdialog.h"
#include "forms/expertdialog.h"
#include "forms/lernen.h"
#include "link/diag_poll.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "link/setup_transfer.h"
#include "tests/link/link_fixture.h"
#include "tools/expert_window.h"
#include "tools/trigger_wheel.h"

namespace {

constexpr int MENU_EXPERT_MODE = 50;
const char* const PROMPT = "Zum Aktivieren des Expert-Modus bitte Password eingeben.";

// Drives the window through posted records and app::RunEventLoopPass. Dialog answers are queued
// beforehand, because a modal prompt appears while the record is still being handled.
class ExpertWindowTest : public LinkFixture {
protected:
    void SetUp() override {
        LinkFixture::SetUp();
        pf::TestSetMaxWaitMs(3000);
        pf::TestClearEvents();
    }
    // Handles the posted event and whatever it queued (activation, size, ...).
    void Post(int code, int window, int control, int subtype, int item = 0) {
        pf::TestPostEvent(code, window, control, subtype, item);
        // Handling one record may queue others, so a single pass is not enough. The limit of 20
        // keeps a queue that refills itself from hanging the test.
        for (int i = 0; i < 20 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    }
    void ExpertKeys() { Post(pf::EV_MENU, forms::mainWindow, 0, pf::SUB_NONE, MENU_EXPERT_MODE); }
    void Close() { Post(pf::EV_CLOSE, forms::expertWindow, 0, pf::SUB_NONE); }
    // Expects a closed window: an open one shows no prompt, so the queued answer would stay
    // pending and could disturb a later dialog.
    bool Open() {
        pf::TestAnswerText("Expert-Modus", "Lampe");
        ExpertKeys();
        return app::isExpertWindowOpen == 1;
    }
};

// The rejected entries come first because each case needs the window closed at its start; the
// accepted one is last and leaves it open.
TEST_F(ExpertWindowTest, PromptOpensOnlyForTheExactPasswordAndNeverLogsTheEntry) {
    struct Case { const char* entry; bool opens; };
    // Covers wrong case, no entry, a trailing blank and a missing last letter, so neither
    // trimming, prefix matching nor ignoring case would pass.
    const Case cases[] = {{"lampe", false}, {"", false}, {"Lampe ", false}, {"Lamp", false}, {"Lampe", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.entry + "\"");
        pf::TestClearModalLog();
        pf::TestAnswerText("Expert-Modus", c.entry);
        // A rejected entry brings up a second box that needs its own answer. It is queued only
        // then, since the check below demands that no answer is left over.
        if (!c.opens) pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        ExpertKeys();
        EXPECT_EQ(pf::TestPendingAnswers(), 0);
        EXPECT_EQ(app::isExpertWindowOpen, c.opens ? 1 : 0);
        EXPECT_EQ(pf::IsWindowShown(forms::expertWindow), c.opens);
        const std::vector<pf::ModalRecord> boxes = pf::TestModalLog();
        // An ASSERT, because the lines below index the list: one box for an accepted entry, prompt
        // plus rejection otherwise.
        ASSERT_EQ(boxes.size(), c.opens ? 1u : 2u);
        EXPECT_EQ(boxes[0].kind, "text");
        EXPECT_EQ(boxes[0].title, "Expert-Modus");
        EXPECT_EQ(boxes[0].text, PROMPT);
        if (!c.opens) {
            EXPECT_EQ(boxes[1].title, "Achtung");
            EXPECT_EQ(boxes[1].text, "Password nicht korrekt.");
        }
    }
    // Leaving out the first letter lets one search find both "Lampe" and "lampe".
    for (const std::string& line : AllMessages()) EXPECT_EQ(line.find("ampe"), std::string::npos) << line;
    // The entry must not remain in the program's own variable after the prompt either.
    EXPECT_EQ(tools::expertPasswordEntry, "");
}

TEST_F(ExpertWindowTest, OpenWindowIsActivatedWithoutPromptAndAsksAgainAfterClosing) {
    ASSERT_TRUE(Open());
    pf::TestClearModalLog();
    // No answer is queued here, as this request must only bring the open window forward.
    ExpertKeys();
    EXPECT_TRUE(pf::TestModalLog().empty()) << "no prompt while the window is open";
    EXPECT_TRUE(pf::IsWindowShown(forms::expertWindow));

    Close();
    EXPECT_EQ(app::isExpertWindowOpen, 0);
    EXPECT_FALSE(pf::IsWindowShown(forms::expertWindow));
    pf::TestAnswerText("Expert-Modus", "");
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    ExpertKeys();
    // Two boxes, the prompt and the rejection, prove that the earlier correct entry is not
    // remembered after closing.
    EXPECT_EQ(pf::TestModalLog().size(), 2u);
    EXPECT_EQ(app::isExpertWindowOpen, 0);
}

// Runs without Open(), so it shows that the controls already exist with these texts and states
// before the window is first opened.
TEST_F(ExpertWindowTest, ControlsAsCreated) {
    struct Box { int control; const char* text; };
    const Box boxes[] = {
        {forms::wheelInjection1Check, "EV1"}, {forms::wheelInjection2Check, "EV2"},
        {forms::wheelInjection3Check, "EV3"}, {forms::wheelCharge1Check, "Zt1"},
        {forms::wheelCharge2Check, "Zt2"}, {forms::wheelCharge3Check, "Zt3"},
        {forms::wheelSensorCheck, "Sensorpos."}, {forms::wheelTeethCheck, "Triggerrad"},
        {forms::wheelAccelCheck, "Beschl.Korr."}, {forms::wheelTachoPulsesCheck, "Drehzahlimp."},
        {forms::wheelDynFactor1Check, "Dyn.Fakt. 1"}, {forms::wheelDynFactor2Check, "Dyn.Fakt. 2"},
        {forms::wheelGapCheck, "Zahnlücke"},
    };
    for (const Box& b : boxes) {
        EXPECT_EQ(pf::ControlKindOf(b.control), pf::CK_CHECKBOX) << b.text;
        EXPECT_EQ(pf::ControlText(b.control), b.text);
        EXPECT_EQ(pf::ControlState(b.control), 0) << b.text;
        EXPECT_EQ(pf::ControlWindow(b.control), forms::expertWindow) << b.text;
    }
    EXPECT_EQ(pf::ControlWidth(forms::triggerWheelCanvas), 400);
    EXPECT_EQ(pf::ControlHeight(forms::triggerWheelCanvas), 395);
    EXPECT_EQ(pf::ControlText(forms::resetClockDriftButton), "Reset Zeitstempel-Diff.");
    EXPECT_EQ(pf::ControlText(forms::unassignedExpertButton), "Button unbelegt");
    EXPECT_EQ(pf::WindowTitle(forms::expertWindow), app::programName + app::programVersion +
                                                        app::programVersionSuffix + " - Expertfenster... FINGER WEG!");
    // These texts start empty; the live test expects the gap, tooth and device times to be filled
    // once data arrives.
    for (int text : {forms::gapTimeText, forms::toothTimeText, forms::expertControlValueText, forms::deviceTimeText})
        EXPECT_EQ(pf::ControlText(text), "") << pf::ControlName(text);
}

TEST_F(ExpertWindowTest, ResetClearsTheDriftRingAndRequestsASyncOtherEventsChangeNothing) {
    ASSERT_TRUE(Open());
    // The rings are used from index 1 up to and including the sample count. Each slot gets its own
    // index as value, so slot 100 holds 100.0 until something clears it.
    for (int i = 1; i <= orvlink::CLOCK_DRIFT_SAMPLES; ++i) orvlink::clockDriftSamples[i] = float(i);
    // A second ring with known content shows whether the reset clears more than the drift samples.
    for (int i = 1; i <= orvlink::COM_PERIOD_SAMPLES; ++i) orvlink::comPeriodSamples[i] = 10;
    // Cleared first, so that a 1 seen later can only come from the events posted below.
    orvlink::isClockSyncRequested = 0;
    pf::SetControlText(forms::clockDriftMsText, "12");

    // Return, the unassigned button and a box click do nothing.
    Post(pf::EV_MENU, forms::expertWindow, 0, pf::SUB_NONE, 1);
    Post(pf::EV_CONTROL, forms::expertWindow, forms::unassignedExpertButton, pf::SUB_LEFT_CLICK);
    Post(pf::EV_CONTROL, forms::expertWindow, forms::wheelTeethCheck, pf::SUB_LEFT_CLICK);
    EXPECT_EQ(orvlink::isClockSyncRequested, 0);
    EXPECT_EQ(orvlink::clockDriftSamples[100], 100.0f);
    EXPECT_EQ(pf::ControlText(forms::clockDriftMsText), "12");
    EXPECT_EQ(app::isExpertWindowOpen, 1);

    Post(pf::EV_CONTROL, forms::expertWindow, forms::resetClockDriftButton, pf::SUB_LEFT_CLICK);
    // The click leaves the request flag set; this test does not run the sync itself.
    EXPECT_EQ(orvlink::isClockSyncRequested, 1);
    for (int i = 1; i <= orvlink::CLOCK_DRIFT_SAMPLES; ++i) EXPECT_EQ(orvlink::clockDriftSamples[i], 0.0f) << i;
    EXPECT_EQ(orvlink::comPeriodSamples[30], 10) << "the frequency ring is kept";

    // The window must not stay maximised: after a few passes it is expected back in its normal
    // state at 950 by 535.
    pf::SetWindowState(forms::expertWindow, pf::WS_MAXIMISED);
    for (int i = 0; i < 5 && pf::TestPendingEvents() > 0; ++i) app::RunEventLoopPass();
    EXPECT_EQ(pf::WindowState(forms::expertWindow), pf::WS_NORMAL);
    EXPECT_EQ(pf::WindowWidth(forms::expertWindow), 950);
    EXPECT_EQ(pf::WindowHeight(forms::expertWindow), 535);
}

TEST_F(ExpertWindowTest, LiveValuesAndTheWheelFromTheSimulatedController) {
    ASSERT_TRUE(Connect());
    // Fetches the wheel's geometry from the simulated controller; the tooth count checked below
    // and the drawn wedges depend on it.
    orvlink::ReadSetupFromDevice();
    // Its wheel: S 60, T 36, g 1, P 2; at 2550 rpm a tooth lasts 82 ticks and the gap two.
    ASSERT_EQ(sim.Command("set live toothTime=82 gapTime=164"), "OK");
    ASSERT_TRUE(Open());
    // The boxes start unticked, so they are set here, before the passes that draw. Setting the
    // state directly posts no click record.
    for (int check : {forms::wheelTeethCheck, forms::wheelSensorCheck, forms::wheelGapCheck,
                      forms::wheelTachoPulsesCheck, forms::wheelDynFactor1Check, forms::wheelDynFactor2Check,
                      forms::wheelInjection1Check, forms::wheelInjection2Check, forms::wheelInjection3Check,
                      forms::wheelCharge1Check, forms::wheelCharge2Check, forms::wheelCharge3Check,
                      forms::wheelAccelCheck})
        pf::SetControlState(check, 1);
    // COM ticks: each polls "D" and "P"; the next one draws what the previous one fetched.
    for (int i = 0; i < 6; ++i) app::RunEventLoopPass();
    // Stops here if the link is not up, as the values below would then fail for a reason that has
    // nothing to do with the window.
    ASSERT_EQ(orvlink::isIdentified, 1);
    EXPECT_EQ(orvlink::triggerWheelTeeth, 36);
    EXPECT_EQ(pf::ControlText(forms::expertInjTime1Text), "1442");
    EXPECT_EQ(pf::ControlText(forms::expertChargeStart2Text), "60");
    EXPECT_EQ(pf::ControlText(forms::expertAccelDiffText), "-10");
    EXPECT_NE(pf::ControlText(forms::deviceTimeText), "");
    // Both times are the raw ticks set above, shown without conversion: 164 is twice 82, the gap
    // of two teeth.
    EXPECT_EQ(pf::ControlText(forms::gapTimeText), "164");
    EXPECT_EQ(pf::ControlText(forms::toothTimeText), "82");

    // Injection wedge of cylinder 1 (p 90.. on radius 135): its arc midway is blue.
    const tools::WheelInputs in = tools::CurrentWheelInputs();
    const tools::WheelSpan wedge = tools::InjectionWedge(in, 1, 200);
    // The middle of the wedge is sampled to stay clear of its borders. CanvasAngle takes the
    // sensor position into account, and the factor turns degrees into the radians that cos and sin
    // need.
    const double a = tools::CanvasAngle((wedge.fromDeg + wedge.toDeg) / 2, in.sensorBeforeTdc) * M_PI / 180;
    const QImage image = pf::TestCanvasImage(forms::triggerWheelCanvas);
    bool blue = false;
    // The centre is half of the 400 by 395 canvas. An angle of 0 gives x 335 and y 197; y grows
    // downwards in the image, so positive angles run clockwise.
    const int x = int(200 + 135 * std::cos(a)), y = int(197.5 + 135 * std::sin(a));
    // Looks at the 3 by 3 pixels around the point, because cutting the coordinates to whole
    // numbers can miss the thin arc by a pixel.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const pf::Colour c = pf::Colour(image.pixel(x + dx, y + dy));
            // The red limit matters: a white pixel also has full blue, but its red of 255 rules it
            // out.
            blue = blue || (pf::BlueOf(c) > 200 && pf::RedOf(c) < 100);
        }
    EXPECT_TRUE(blue) << "no injection arc at " << x << ", " << y;

    // Only saves a picture for viewing; without the variable the test ends with the pixel check.
    if (const char* shots = std::getenv("ORV_SHOT_DIR")) {
        pf::ShowWindow(forms::expertWindow);
        // Gives the window a few passes to handle being shown before the picture is taken.
        for (int i = 0; i < 3; ++i) app::RunEventLoopPass();
        EXPECT_TRUE(pf::TestSaveWindowPng(forms::expertWindow, std::string(shots) + "/expert-window.png"));
    }
}

}  // namespace
