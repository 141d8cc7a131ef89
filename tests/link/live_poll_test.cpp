// The live poll over the simulated controller: the spread of the "d" answer into variables and
// read-outs, "A", the learned map, the COM period, power-run sampling and the edit-point follow.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "editors/table_editor.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/lernen.h"
#include "link/link.h"
#include "link/live_poll.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "power/power.h"
#include "tests/link/link_fixture.h"

using namespace orvlink;

TEST_F(LinkFixture, PollFillsReadOutsFromTheKnownAnswer) {
    ASSERT_TRUE(Connect());
    // The frozen device clock counts 10 µs units, so 19088743 stands for 190887 ms. A fixed, known
    // value lets the clock offset below be checked against the PC's own tick count.
    ASSERT_EQ(sim.Command("freeze-time 19088743"), "OK");  // 0x01234567
    // With the settings window open the poll also sends "A", whose answer fills the three volts
    // read-outs at the end of the table. With the window closed they would not be refreshed.
    app::isSettingsWindowOpen = 1;
    isClockSyncRequested = 1;
    int64_t before = pf::TickMs();
    PollLiveData();
    int64_t after = pf::TickMs();
    ASSERT_EQ(linkStatus, LINK_OK);

    struct Text { int control; const char* text; };
    // The expected texts follow from the controller's raw values. Temperatures arrive with 20
    // added (110 shows as 90), ignition angles with 50 added (75 shows as 25), and lambda in
    // millivolts (812 shows as 0.81). A 1400 µs base at 103% gains 42 µs, which gives the 1442 µs
    // injection time.
    const Text texts[] = {
        {forms::rpmText, "2550"}, {forms::throttleText, "19"}, {forms::engineTempText, "90"},
        {forms::airTempText, "36"}, {forms::ignitionBaseText, "25"}, {forms::ignitionAngleText, "25"},
        {forms::liveIgnitionAngleText, "25"}, {forms::injectionBaseText, "1400"},
        {forms::airTempCorrPercentText, "100%"}, {forms::airTempCorrUsText, "0"},
        {forms::engineTempCorrPercentText, "103%"}, {forms::engineTempCorrUsText, "42"},
        {forms::injectionTimeText, "1442"}, {forms::output1Text, "Ein"}, {forms::output2Text, "Aus"},
        {forms::input1Text, "Aus"}, {forms::input2Text, "Ein"}, {forms::input3Text, "Aus"},
        {forms::lambda1Text, "0.81"}, {forms::lambda2Text, "0.45"}, {forms::lambda3Text, "0.00"},
        {forms::engineTempVoltsText, "1.00"}, {forms::airTempVoltsText, "0.60"}, {forms::throttleVoltsText, "0.20"},
    };
    for (const Text& t : texts) EXPECT_EQ(pf::ControlText(t.control), t.text) << pf::ControlName(t.control);

    EXPECT_EQ(rpmClamped, 2550);
    EXPECT_FLOAT_EQ(engineTempC, 90.0f);
    EXPECT_FLOAT_EQ(lambdaMillivolts[1], 812.0f);
    EXPECT_EQ(testIgnitionMode, 255);
    EXPECT_EQ(triggerSignalOk, 1);
    EXPECT_EQ(triggerTeethCounted, 34);
    EXPECT_EQ(triggerRevolutionTeeth, 36);
    EXPECT_EQ(triggerToothTime, 1000);
    EXPECT_EQ(triggerGapTime, 2000);
    EXPECT_EQ(deviceTime10us, 0x01234567);
    EXPECT_EQ(isAngleLimiterActive, 0);
    // The poll clears the sync request once it has taken the offset, so a request is good for one
    // answer.
    EXPECT_EQ(isClockSyncRequested, 0);
    // The offset is PC time minus device time. The exact moment of the sync inside the poll is
    // unknown, so the ticks taken before and after it bound the result.
    EXPECT_GE(deviceClockOffsetMs, before - 190887);
    EXPECT_LE(deviceClockOffsetMs, after - 190887);
}

TEST_F(LinkFixture, ReadOutEdgeCases) {
    ASSERT_TRUE(Connect());
    // This first poll gives the read-outs a known text. The cases with unknown output and input
    // states need it, because they expect the text of an earlier poll to survive.
    PollLiveData();
    struct Case {
        const char* live;
        int control;
        const char* text;
    };
    // The microsecond corrections are the share above or below 100%: 1000 µs at 85% gives -150, at
    // 103% gives 30. Raw 0 shows the lower end of the offset scales, -20 degrees and -50 for the
    // angle. A lambda of 1999 mV rounds up to 2.00.
    const Case cases[] = {
        {"rpm=20000", forms::rpmText, "20000"},
        {"engineTemp=0 airTemp=0", forms::engineTempText, "-20"},
        {"engineTemp=0 airTemp=0", forms::airTempText, "-20"},
        {"injectionBase=1000 airCorr=85", forms::airTempCorrUsText, "-150"},
        {"injectionBase=1000 engineCorr=103", forms::engineTempCorrUsText, "30"},
        {"out1=2", forms::output1Text, "Ein"},   // unknown states keep the text
        {"in3=7", forms::input3Text, "Aus"},
        {"lambda1=1999", forms::lambda1Text, "2.00"},
        {"ignitionAngle=0", forms::ignitionAngleText, "-50"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(sim.Command(std::string("set live ") + c.live), "OK") << c.live;
        PollLiveData();
        ASSERT_EQ(linkStatus, LINK_OK);
        EXPECT_EQ(pf::ControlText(c.control), c.text) << c.live;
        // This restores the simulator's values so that the cases stay independent. The window
        // still shows the case's text until the next poll.
        sim.Command("set live rpm=2550 engineTemp=110 airTemp=56 injectionBase=1400 airCorr=100 engineCorr=103 "
                    "out1=1 in3=0 lambda1=812 ignitionAngle=75");
    }
    // Two variables hold the speed: rpm keeps the received 20000 for the read-out, while
    // rpmClamped stops at 16000, which keeps a table index derived from it in range.
    sim.Command("set live rpm=20000");
    PollLiveData();
    EXPECT_EQ(rpm, 20000);
    EXPECT_EQ(rpmClamped, 16000);

    // A failed answer changes nothing.
    sim.Command("set live rpm=1234");
    // The fault swallows one "D" answer. The 1234 set just before never arrives, so the variable
    // and the read-out must both still hold 20000.
    sim.Command("fault D silent");
    PollLiveData();
    EXPECT_EQ(rpm, 20000);
    EXPECT_EQ(pf::ControlText(forms::rpmText), "20000");
}

TEST_F(LinkFixture, InjectionTimeTurnsRedAboveTheRateLimit) {
    ASSERT_TRUE(Connect());
    // The colour limit scales with this percentage, so the test sets it itself and does not depend
    // on a stored setting.
    app::injectionRateWarnPercent = 85;
    // At 6000 rpm the limit is Round(60 / 6001 x 10000 x 85) = 8499 µs.
    sim.Command("set live rpm=6000 injectionTime=8499");
    PollLiveData();
    // An injection time equal to the limit stays black; red begins one microsecond above it, as
    // the next step shows with 8500.
    EXPECT_EQ(pf::ControlTextColour(forms::injectionTimeText), pf::Rgb(0, 0, 0));
    sim.Command("set live injectionTime=8500");
    PollLiveData();
    EXPECT_EQ(pf::ControlText(forms::injectionTimeText), "8500");
    EXPECT_EQ(pf::ControlTextColour(forms::injectionTimeText), pf::Rgb(255, 0, 0));
    // 0 rpm: the limit is 600000 x 85 µs, so 65535 stays black.
    sim.Command("set live rpm=0 injectionTime=65535");
    PollLiveData();
    // The formula divides by rpm + 1, so a standing engine gives a very high limit instead of a
    // division by zero.
    EXPECT_EQ(pf::ControlTextColour(forms::injectionTimeText), pf::Rgb(0, 0, 0));
}

TEST_F(LinkFixture, PollsAtTheComPeriodThroughTheLoop) {
    ASSERT_TRUE(Connect());
    app::comTimerMs = 50;
    sim.ClearReceived();
    std::vector<double> dTimes;
    // The pass count is capped so that a loop which stops polling ends in a failed assertion, not
    // in an endless test.
    for (int pass = 0; pass < 40 && dTimes.size() < 5; ++pass) {
        app::RunEventLoopPass();
        // The simulator returns all bytes since ClearReceived, so the list is rebuilt on each
        // pass; appending would count the same "D" again.
        dTimes.clear();
        for (const OrvSim::RxByte& b : sim.ReceivedBytes())
            if (b.value == 'D') dTimes.push_back(b.tMs);
    }
    ASSERT_GE(dTimes.size(), 5u);
    for (size_t i = 1; i < dTimes.size(); ++i) {
        double gap = dTimes[i] - dTimes[i - 1];
        // The lower bound leaves 1 ms for the time stamps; the wide upper bound leaves room for
        // the poll itself and for a loaded machine.
        EXPECT_GE(gap, 49.0) << i;   // a tick comes one full period after the previous wait began
        EXPECT_LT(gap, 120.0) << i;
    }
    EXPECT_EQ(pf::ControlText(forms::rpmText), "2550");
}

TEST_F(LinkFixture, LearnedMapIsTakenOnlyWhenComplete) {
    ASSERT_TRUE(Connect());
    learningActive = 1;
    pf::SetControlState(forms::showLearnedMapCheck, 1);
    // 7 cannot come from the controller's formula, so it tells a map that was replaced from one
    // that was left alone.
    injectionMap[3][2] = 7;
    PollLiveData();
    // Column 3, row 2 gives 1000 + 300 + 20 = 1320; the far corner, column 16, row 8, gives 1000 +
    // 1600 + 80 = 2680.
    EXPECT_EQ(injectionMap[3][2], 1320);   // 1000 + 100 c + 10 r from the controller
    EXPECT_EQ(injectionMap[16][8], 2680);
    // The settings and expert windows are closed, so "G" is the last request of the poll and the
    // buffer count is still that of the map data, without the leading letter.
    EXPECT_EQ(receiveBufferCount, LEARNED_MAP_DATA_BYTES);

    struct Case { const char* fault; bool nextDFails; };
    const Case cases[] = {
        {"fault G short=100", false},   // 99 data bytes: the map stays
        {"fault G silent", false},
        {"fault G echo=78", true},      // not "g": the bytes stay and the next "D" fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        injectionMap[3][2] = 7;
        ASSERT_EQ(sim.Command(c.fault), "OK");
        PollLiveData();
        EXPECT_EQ(injectionMap[3][2], 7);
        // With learning off the next poll sends "D" alone, so the link status tells whether bytes
        // of the faulty map answer were left in the input.
        learningActive = 0;
        PollLiveData();
        EXPECT_EQ(linkStatus == LINK_TIMEOUT, c.nextDFails);
        // After a timeout the first supervision drops the identification and the second empties
        // the input and identifies again. With a good link both leave it as it is, so one sequence
        // serves all three cases.
        SuperviseSerialLink();
        SuperviseSerialLink();
        ASSERT_EQ(isIdentified, 1);
        learningActive = 1;
    }

    // Without the box no "G" goes out.
    pf::SetControlState(forms::showLearnedMapCheck, 0);
    sim.ClearReceived();
    PollLiveData();
    for (const OrvSim::RxByte& b : sim.ReceivedBytes()) EXPECT_NE(b.value, 'G');
}

TEST_F(LinkFixture, PowerRunSamplesEveryResolutionPlusOneGoodAnswer) {
    ASSERT_TRUE(Connect());
    // A resolution of 3 skips three good answers and stores the fourth, so eight answers give
    // samples at the fourth and the eighth.
    app::powerRunResolution = 3;
    power::isPowerRecording = 1;
    power::powerRunSampleCount = 0;
    power::powerRunDecimationCounter = 0;
    ASSERT_EQ(sim.Command("freeze-time 100000"), "OK");  // 1000 ms
    for (int answer = 1; answer <= 8; ++answer) {
        // Clock and speed change just before the second sample is due, so the two samples differ:
        // 150000 units are 1500 ms, 500 ms after the first.
        if (answer == 8) sim.Command("freeze-time 150000");
        if (answer == 8) sim.Command("set live rpm=300");
        PollLiveData();
        ASSERT_EQ(linkStatus, LINK_OK);
        EXPECT_EQ(power::powerRunSampleCount, answer / 4) << answer;
    }
    sim.Command("fault D silent");
    PollLiveData();  // a failed answer neither samples nor counts
    // The eighth answer left the counter at 0. It must still be 0 after the timeout, or a lost
    // answer would shift the spacing of the samples.
    EXPECT_EQ(power::powerRunDecimationCounter, 0);
    // The first index picks the quantity, 1 for milliseconds since the first sample and 2 for rpm;
    // the second is the sample number, counted from 1.
    EXPECT_FLOAT_EQ(power::powerRunSamples[1][1], 0.0f);
    EXPECT_FLOAT_EQ(power::powerRunSamples[2][1], 2550.0f);
    EXPECT_FLOAT_EQ(power::powerRunSamples[1][2], 500.0f);
    EXPECT_FLOAT_EQ(power::powerRunSamples[2][2], 0.0f);  // 300 rpm or less counts as 0
    EXPECT_FLOAT_EQ(powerRunFirstSampleMs, 1000.0f);
}

TEST_F(LinkFixture, EditPointFollowsTheEngineWhileAutoIsTicked) {
    // The test writes the live variables directly and never connects, so no poll can overwrite
    // them. The pointer names the edit index a case checks; inputs that do not matter to the case
    // are 0.
    struct Case {
        int mode; int autoCheck; int32_t rpm; int throttle; float airC; float engineC;
        int32_t* point; int expected;
    };
    // Speed indices are thousands of rpm, rounded to the nearest: 2550 gives 3, 7499 gives 7 and
    // 7500 gives 8. The temperatures fit steps of 10 degrees from -20: 36 gives 5.6, so 6, and 90
    // gives 11, while 235 is held at 16.
    const Case cases[] = {
        {1, forms::mapAutoCheck, 2550, 19, 0, 0, &editors::mapEditCol, 3},
        {1, forms::mapAutoCheck, 2550, 19, 0, 0, &editors::mapEditRow, 2},
        {1, forms::mapAutoCheck, 16000, 110, 0, 0, &editors::mapEditRow, 8},
        {1, forms::mapAutoCheck, 16000, 110, 0, 0, &editors::mapEditCol, 16},
        {2, forms::airTempAutoCheck, 0, 0, 36, 0, &editors::airTempEditIndex, 6},
        {2, forms::airTempAutoCheck, 0, 0, -20, 0, &editors::airTempEditIndex, 0},
        {2, forms::airTempAutoCheck, 0, 0, 235, 0, &editors::airTempEditIndex, 16},
        {3, forms::ignitionAutoCheck, 7499, 0, 0, 0, &editors::ignitionEditIndex, 7},
        {3, forms::ignitionAutoCheck, 7500, 0, 0, 0, &editors::ignitionEditIndex, 8},
        {4, forms::engineTempAutoCheck, 0, 0, 0, 90, &editors::engineTempEditIndex, 11},
    };
    for (const Case& c : cases) {
        editors::editMode = c.mode;
        rpmClamped = c.rpm;
        throttlePercent = uint8_t(c.throttle);
        airTempC = c.airC;
        engineTempC = c.engineC;
        *c.point = -1;
        // The index starts at -1, which no followed value produces, so any write made while the
        // box is unticked would show.
        pf::SetControlState(c.autoCheck, 0);
        FollowLiveEditPoint();
        EXPECT_EQ(*c.point, -1) << "mode " << c.mode << ": no follow without auto";
        pf::SetControlState(c.autoCheck, 1);
        FollowLiveEditPoint();
        EXPECT_EQ(*c.point, c.expected) << "mode " << c.mode;
        pf::SetControlState(c.autoCheck, 0);
    }
    // Only the table in edit follows.
    editors::editMode = 1;
    // The last case left rpmClamped at 0, so following the ignition table would move this index
    // from 5 to 0. It has to stay, because the map is the table in edit.
    editors::ignitionEditIndex = 5;
    pf::SetControlState(forms::ignitionAutoCheck, 1);
    FollowLiveEditPoint();
    EXPECT_EQ(editors::ignitionEditIndex, 5);
}

// Each request of a tick costs wire time: only the open windows and learning add theirs.
TEST_F(LinkFixture, RequestsOfATickFollowTheOpenWindowsAndLearning) {
    ASSERT_TRUE(Connect());
    struct Case { int settings, expert, learning, shown; const char* letters; };
    // The letters stand in sending order: "D" first, then "G", "A" and "P". "G" needs both
    // learning and the tick box, as the two rows with just one of them show.
    const Case cases[] = {
        {0, 0, 0, 0, "D"},
        {1, 0, 0, 0, "DA"},
        {0, 1, 0, 0, "DP"},
        {0, 0, 1, 0, "D"},   // learning without "show learned map"
        {0, 0, 0, 1, "D"},
        {1, 1, 1, 1, "DGAP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        app::isSettingsWindowOpen = c.settings;
        app::isExpertWindowOpen = c.expert;
        learningActive = uint8_t(c.learning);
        pf::SetControlState(forms::showLearnedMapCheck, c.shown);
        sim.ClearReceived();
        PollLiveData();
        ASSERT_EQ(linkStatus, LINK_OK);
        // The pause lets a late byte reach the simulator's record, so a surplus request would be
        // noticed as well.
        pf::SleepMs(20);
        std::string letters;
        for (const auto& b : sim.ReceivedBytes()) letters += char(b.value);
        EXPECT_EQ(letters, c.letters);
    }
    // These are program globals that TearDown does not touch, so the test puts them back itself.
    app::isSettingsWindowOpen = 0;
    app::isExpertWindowOpen = 0;
    learningActive = 0;
}

// A failed "D" is followed by "A" and "P" all the same; a wrong echo has dropped the
// identification, so the supervision of the same timer event identifies again after them.
TEST_F(LinkFixture, FailedLiveAnswerStillAsksAAndPThenTheSupervisionActs) {
    // The port is already open here, so a repeated identification reports these six lines without
    // the "ist ein" line of a fresh opening.
    const std::vector<std::string> identified{"von ORV gelesen:", "- Gerät: ORV3-Zyl-Pro", "- HW:    1.2",
                                              "- SW:    2.5",     "- BL:    1.0",           "ORV wurde identifiziert"};
    struct Case { const char* fault; const char* letters; std::vector<std::string> reports; const char* volts; };
    std::vector<Case> cases = {
        // The 40 data bytes after the wrong echo stay waiting, so "a" and "p" never come to
        // exactly their count: both time out, and the identification empties the input.
        {"fault D echo=78", "DAPI",
         {"unbekannte Antwort (d)", "Antwort dauert zu lange (a)", "Antwort dauert zu lange (p)"}, "1.00"},
        // A silent "D" leaves the input empty: "a" and "p" are good and their waits clear the status.
        {"fault D silent", "DAP", {"Antwort dauert zu lange (d)"}, "0.50"},
    };
    // Only the wrong echo leads to a new identification, seen as the "I" at the end of its
    // letters, so only that case expects these reports.
    cases[0].reports.insert(cases[0].reports.end(), identified.begin(), identified.end());
    ASSERT_TRUE(Connect());
    app::isSettingsWindowOpen = 1;
    app::isExpertWindowOpen = 1;
    // RunTimerJobs goes by the current timer id; this makes the direct call below behave like a
    // COM timer event, with the poll first and the supervision after it.
    app::currentTimerId = app::COM_TIMER_ID;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A good poll sets the baseline of 1111 rpm and 1.00 V. The simulator then gets new
        // values, so what changes afterwards shows which answers were accepted.
        sim.Command("set live rpm=1111");
        PollLiveData();
        ASSERT_EQ(rpm, 1111);
        ASSERT_EQ(pf::ControlText(forms::engineTempVoltsText), "1.00");
        ASSERT_EQ(sim.Command("set live rpm=2222"), "OK");
        // Halving the first sensor value from 2048 to 1024 halves the read-out to 0.50 V. That
        // text appears if "A" was answered well; after its timeout the old 1.00 stays.
        ASSERT_EQ(sim.Command("set sensors 1024 1229 410"), "OK");
        ASSERT_EQ(sim.Command(c.fault), "OK");
        // The baseline poll's own request bytes must be recorded before the clear, or they would
        // be counted among the letters of this case.
        pf::SleepMs(20);
        sim.ClearReceived();
        MarkMessages();

        app::RunTimerJobs();

        pf::SleepMs(20);
        std::string letters;
        for (const auto& b : sim.ReceivedBytes()) letters += char(b.value);
        EXPECT_EQ(letters, c.letters);
        EXPECT_EQ(Messages(), c.reports);
        EXPECT_EQ(rpm, 1111);                        // no live value from the failed "D"
        EXPECT_EQ(pf::ControlText(forms::engineTempVoltsText), c.volts);
        // Both cases end identified, but by different ways: the wrong echo dropped the
        // identification and "I" restored it, while after the silent "D" the good "a" and "p"
        // cleared the timeout before the supervision saw it.
        EXPECT_EQ(isIdentified, 1);
        EXPECT_EQ(linkStatus, LINK_OK);
        // The next case's baseline poll expects 1.00 V again, so the sensor value goes back here.
        ASSERT_EQ(sim.Command("set sensors 2048 1229 410"), "OK");
    }
    app::isSettingsWindowOpen = 0;
    app::isExpertWindowOpen = 0;
}
