// The link over the simulated controller on a pseudo-terminal: opening, identification,
// recovery from silent, wrong, long and surplus answers, "COM" off, the port list rules and
// the firmware-update gate.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/live_poll.h"
#include "link/protocol.h"
#include "link/setup_block.h"
#include "link/supervision.h"
#include "platform/pf.h"
#include "tests/link/link_fixture.h"

using namespace orvlink;

TEST_F(LinkFixture, ConnectIdentifiesWithTheSixReportsInOrder) {
    ASSERT_TRUE(Connect());
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              simPath + " ist ein", "von ORV gelesen:", "- Gerät: ORV3-Zyl-Pro", "- HW:    1.2",
                              "- SW:    2.5", "- BL:    1.0", "ORV wurde identifiziert"}));
    EXPECT_EQ(isPortOpen, 1);
    EXPECT_EQ(isIdentified, 1);
    EXPECT_EQ(linkStatus, LINK_OK);
    EXPECT_EQ(comPortPath, simPath);
    EXPECT_EQ(orvRestartCount, 17);
    EXPECT_EQ(pf::ControlText(forms::testDeviceTypeText), "ORV3-Zyl-Pro");
    EXPECT_EQ(pf::ControlText(forms::testDeviceRestartsText), "17");
    EXPECT_EQ(pf::ControlText(forms::testDeviceHwText), "1.2");
    EXPECT_EQ(pf::ControlText(forms::testDeviceSwText), "2.5");
    EXPECT_EQ(pf::ControlText(forms::testDeviceBlText), "1.0");
    EXPECT_EQ(pf::ControlText(forms::deviceHwText), "1.2");
    EXPECT_EQ(pf::ControlText(forms::deviceSwText), "2.5");

    // The controller saw the port raw at 57600 baud, 8 data bits, 2 stop bits, no parity or handshake.
    EXPECT_TRUE(sim.WaitForLog("TERMIOS speed=57600 cs8=1 cstopb=1 parenb=0 crtscts=0 icanon=0 echo=0 ixon=0", 500));
    // A later timer event does not identify again.
    sim.ClearReceived();
    SuperviseSerialLink();
    EXPECT_TRUE(sim.ReceivedBytes().empty());
}

TEST_F(LinkFixture, IdentificationEmptiesStaleInputFirst) {
    pf::SetControlState(forms::comCheck, 1);
    sim.Command("fault I silent");
    SuperviseSerialLink();                      // opens, "I" unanswered
    sim.Command("inject 41 42 43 44 45");       // noise before the next attempt
    ASSERT_TRUE(sim.WaitForLog("TX inject", 500));
    pf::SleepMs(20);
    MarkMessages();
    SuperviseSerialLink();
    EXPECT_EQ(isIdentified, 1);
    EXPECT_EQ(orvDeviceType, "ORV3-Zyl-Pro");
}

TEST_F(LinkFixture, RecoversFromFaultyIdentificationAnswers) {
    struct Case { const char* fault; std::vector<std::string> reports; };
    const Case cases[] = {
        {"fault I silent", {"Antwort dauert zu lange (i)", "COM Fehler - timeout"}},
        {"fault I echo=78", {"unbekannte Antwort (i)", "Protokollfehler"}},
        // 25 bytes in one piece jump over the expected 24: only the timeout ends the wait.
        {"fault I extra=1", {"Antwort dauert zu lange (i)", "COM Fehler - timeout"}},
    };
    ASSERT_TRUE(Connect());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        pf::SetControlState(forms::comCheck, 0);
        SuperviseSerialLink();
        ASSERT_EQ(sim.Command(c.fault), "OK");
        pf::SetControlState(forms::comCheck, 1);
        MarkMessages();
        SuperviseSerialLink();
        std::vector<std::string> expected{simPath + " ist ein"};
        expected.insert(expected.end(), c.reports.begin(), c.reports.end());
        EXPECT_EQ(Messages(), expected);
        EXPECT_EQ(isPortOpen, 1);
        EXPECT_EQ(isIdentified, 0);
        EXPECT_EQ(linkStatus, LINK_OK);
        EXPECT_EQ(orvDeviceType, "");
        EXPECT_EQ(pf::ControlText(forms::testDeviceRestartsText), "0");
        EXPECT_EQ(pf::ControlText(forms::deviceHwText), "");

        // The next timer event empties the input and identifies.
        pf::SleepMs(20);
        MarkMessages();
        SuperviseSerialLink();
        EXPECT_EQ(isIdentified, 1);
        EXPECT_EQ(Messages().back(), "ORV wurde identifiziert");
    }
}

TEST_F(LinkFixture, LiveAnswerFailuresDropAndRestoreTheIdentification) {
    ASSERT_TRUE(Connect());

    // Silent "D": timeout in the poll, the supervision of the same event drops the identification,
    // the next event identifies again.
    sim.Command("fault D silent");
    MarkMessages();
    PollLiveData();
    EXPECT_EQ(linkStatus, LINK_TIMEOUT);
    EXPECT_EQ(isIdentified, 1);
    SuperviseSerialLink();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Antwort dauert zu lange (d)", "COM Fehler - timeout"}));
    EXPECT_EQ(isIdentified, 0);
    SuperviseSerialLink();
    EXPECT_EQ(isIdentified, 1);

    // Wrong echo: dropped inside the wait, identified again in the same timer event.
    sim.Command("fault D echo=78");
    MarkMessages();
    PollLiveData();
    EXPECT_EQ(isIdentified, 0);
    pf::SleepMs(5);
    SuperviseSerialLink();
    EXPECT_EQ(isIdentified, 1);
    std::vector<std::string> m = Messages();
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m.front(), "unbekannte Antwort (d)");
    EXPECT_EQ(m.back(), "ORV wurde identifiziert");

    // Surplus bytes: the next wait sees more than it expects and times out; the following
    // identification empties the input and the link is good again.
    sim.Command("inject aa bb cc");
    ASSERT_TRUE(sim.WaitForLog("TX inject", 500));
    pf::SleepMs(10);
    MarkMessages();
    PollLiveData();
    SuperviseSerialLink();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Antwort dauert zu lange (d)", "COM Fehler - timeout"}));
    SuperviseSerialLink();
    EXPECT_EQ(isIdentified, 1);
    sim.Command("set live rpm=4321");
    PollLiveData();
    EXPECT_EQ(linkStatus, LINK_OK);
    EXPECT_EQ(rpm, 4321);
}

TEST_F(LinkFixture, TimeoutOfDFollowedByGoodAKeepsTheIdentification) {
    ASSERT_TRUE(Connect());
    app::isSettingsWindowOpen = 1;
    sim.Command("fault D silent");
    PollLiveData();
    EXPECT_EQ(linkStatus, LINK_OK);  // "A" cleared it
    SuperviseSerialLink();
    EXPECT_EQ(isIdentified, 1);
    EXPECT_EQ(pf::ControlText(forms::engineTempVoltsText), "1.00");
}

TEST_F(LinkFixture, ComUntickedClosesAndClearsTheIdentity) {
    ASSERT_TRUE(Connect());
    pf::SetControlState(forms::comCheck, 0);
    MarkMessages();
    SuperviseSerialLink();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"COM aus"}));
    EXPECT_EQ(isPortOpen, 0);
    EXPECT_EQ(isIdentified, 0);
    EXPECT_EQ(controllerSerialPort, 0);
    EXPECT_EQ(orvRestartCount, 0);
    for (int text : {forms::testDeviceTypeText, forms::testDeviceHwText, forms::testDeviceSwText,
                     forms::testDeviceBlText, forms::deviceHwText, forms::deviceSwText})
        EXPECT_EQ(pf::ControlText(text), "");
    EXPECT_EQ(pf::ControlText(forms::testDeviceRestartsText), "0");
    // Nothing is sent while closed.
    sim.ClearReceived();
    PollLiveData();
    SuperviseSerialLink();
    EXPECT_FALSE(WriteEepromCommand());
    pf::SleepMs(10);
    EXPECT_TRUE(sim.ReceivedBytes().empty());
}

TEST_F(LinkFixture, PortThatDoesNotOpenUnticksTheBox) {
    pf::SetSerialCandidatesOverride({});
    ListSerialPorts();
    EXPECT_EQ(pf::ControlState(forms::comPortCombo), -1);
    pf::SetControlState(forms::comCheck, 1);
    MarkMessages();
    SuperviseSerialLink();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"COM Fehler - Port nicht verfügbar"}));
    EXPECT_EQ(pf::ControlState(forms::comCheck), 0);
    EXPECT_EQ(isPortOpen, 0);
    EXPECT_EQ(lastComCheckState, 0);
    EXPECT_EQ(linkStatus, LINK_OK);
}

TEST_F(LinkFixture, PortListKeepsTerminalsOnlyAndAddsTheStoredPort) {
    OrvSim second;
    std::string secondPath = second.Start();
    ASSERT_FALSE(secondPath.empty());
    std::string plainFile = dir + "/tty.notaport";
    std::ofstream(plainFile) << "x";

    pf::SetSerialCandidatesOverride({dir + "/tty.missing", plainFile, simPath});
    ListSerialPorts();
    ASSERT_EQ(pf::ListCount(forms::comPortCombo), 1);
    EXPECT_EQ(pf::ListItemText(forms::comPortCombo, 0), simPath);
    EXPECT_EQ(pf::ControlState(forms::comPortCombo), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/tty.missing"));  // never created

    // A stored port outside the scan that is a terminal is added and selected; others are refused.
    EXPECT_FALSE(SelectPortInList(dir + "/tty.missing"));
    EXPECT_FALSE(SelectPortInList(plainFile));
    EXPECT_EQ(pf::ControlState(forms::comPortCombo), 0);
    EXPECT_TRUE(SelectPortInList(secondPath));
    EXPECT_EQ(pf::ListCount(forms::comPortCombo), 2);
    EXPECT_EQ(pf::ControlText(forms::comPortCombo), secondPath);
    EXPECT_TRUE(SelectPortInList(simPath));
    EXPECT_EQ(pf::ListCount(forms::comPortCombo), 2);
    EXPECT_EQ(pf::ControlState(forms::comPortCombo), 0);

    // A rebuild keeps the settings file's port and the port the link has open.
    app::storedComPortPath = secondPath;
    pf::SetSerialCandidatesOverride({});
    ListSerialPorts();
    ASSERT_EQ(pf::ListCount(forms::comPortCombo), 1);
    EXPECT_EQ(pf::ControlText(forms::comPortCombo), secondPath);
    pf::SetControlState(forms::comCheck, 1);
    SuperviseSerialLink();
    ASSERT_EQ(isIdentified, 1);
    app::storedComPortPath = "";
    ListSerialPorts();
    ASSERT_EQ(pf::ListCount(forms::comPortCombo), 1);
    EXPECT_EQ(pf::ListItemText(forms::comPortCombo, 0), secondPath);
    PollLiveData();
    EXPECT_EQ(linkStatus, LINK_OK);
}

TEST_F(LinkFixture, NothingButTheUpdateReachesThePortDuringAFirmwareUpdate) {
    ASSERT_TRUE(Connect());
    isFirmwareUpdating = 1;
    pf::SleepMs(10);
    sim.ClearReceived();
    uint8_t setup[429] = {};
    EXPECT_FALSE(WriteRequest('D'));
    EXPECT_FALSE(WriteRequest('L'));
    EXPECT_FALSE(WriteSetupCommand(setup));
    EXPECT_FALSE(WriteEepromCommand());
    EXPECT_FALSE(WriteMapPointCommand(1, 1, 1000));
    EXPECT_FALSE(WriteCurvePointCommand('T', 1, 10));
    EXPECT_FALSE(WriteOutputTestCommand(1, 1));
    EXPECT_FALSE(WriteParameterCommand(7, 255));
    EXPECT_FALSE(WriteRestartCommand());
    EXPECT_FALSE(WriteEraseEepromCommand());
    isIdentified = 0;
    SuperviseSerialLink();  // no identification while updating
    EXPECT_EQ(isIdentified, 0);
    const uint8_t wake = 0x7B;
    EXPECT_TRUE(WriteBootLoaderBytes(&wake, 1));
    ASSERT_TRUE(sim.WaitForReceived(1, 500));
    pf::SleepMs(10);
    std::vector<OrvSim::RxByte> got = sim.ReceivedBytes();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value, 0x7B);

    isFirmwareUpdating = 0;
    EXPECT_FALSE(WriteBootLoaderBytes(&wake, 1));
}

TEST_F(LinkFixture, SettingCommandsPauseAfterTheLetter) {
    ASSERT_TRUE(Connect());
    sim.ClearLog();
    EXPECT_TRUE(WriteMapPointCommand(16, 8, 1500));
    ASSERT_TRUE(sim.WaitForLog("CMD K col=17 row=9 value=1500", 1000));
    EXPECT_TRUE(WriteOutputTestCommand(7, 125.0f));
    ASSERT_TRUE(sim.WaitForLog("CMD V code=7 value=62534", 1000));
    for (const OrvSim::Event& e : sim.Events()) {
        if (e.text.rfind("RX K ", 0) == 0 || e.text.rfind("RX V ", 0) == 0) {
            size_t g = e.text.find("gap=");
            ASSERT_NE(g, std::string::npos);
            EXPECT_GE(std::stod(e.text.substr(g + 4)), 10.0) << e.text;   // simulator stamps lag under load
        }
    }
}

TEST_F(LinkFixture, ControllerThatKeepsSendingCannotHangTheReads) {
    ASSERT_TRUE(Connect());
    ASSERT_EQ(sim.Command("set pace on"), "OK");
    std::string hex;
    for (int i = 0; i < 1500; ++i) hex += "55";   // ~290 ms on the wire
    ASSERT_EQ(sim.Command("inject " + hex), "OK");
    while (pf::SerialInputCount(controllerSerialPort) < 20) pf::SleepMs(1);

    int64_t start = pf::TickMs();
    int stored = CopyWaitingInputToReceiveBuffer();
    EXPECT_LT(pf::TickMs() - start, 20);
    EXPECT_GE(stored, 20);
    EXPECT_LT(stored, 1000);
    EXPECT_EQ(receiveBufferCount, stored);
    EXPECT_EQ(receiveBuffer[0], 0x55);
    EXPECT_EQ(receiveBuffer[stored], 0);   // the rest of the fresh block stays cleared

    // The identification's drain takes what waits at its start; the stream then spoils the
    // answer wait, which ends at its deadline.
    isIdentified = 0;
    start = pf::TickMs();
    SuperviseSerialLink();
    EXPECT_LT(pf::TickMs() - start, 200);
    EXPECT_EQ(isIdentified, 0);
}

TEST_F(LinkFixture, AutoReadAfterIdentificationAndQuitQuestionLast) {
    pf::SetControlState(forms::autoReadSetupCheck, 1);
    app::quitState = 1;
    pf::TestAnswerMessage("Beenden", pf::ANS_NO);
    ASSERT_TRUE(Connect());
    std::vector<std::string> m = Messages();
    ASSERT_GE(m.size(), 8u);
    EXPECT_EQ(m[6], "ORV wurde identifiziert");
    EXPECT_EQ(m.back(), "Daten von ORV gelesen");
    EXPECT_EQ(triggerWheelTeeth, 36);   // the simulator's setup arrived in the same timer event
    EXPECT_EQ(injectorBalance[1], -5);
    EXPECT_EQ(app::quitState, 0);       // asked after the link work; No keeps running
    std::vector<pf::ModalRecord> boxes = pf::TestModalLog();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "Beenden?");
    EXPECT_EQ(boxes.back().text, "Ist das Setup gespeichert?\rIst das Setup in der ORV im EEPROM?\r\rJetzt beenden?");
}

// The answer wait sleeps while bytes are missing: answers at the real byte time, answers in
// two pieces and answers that stop short all end as a wait that watches every count would.
TEST_F(LinkFixture, AnswerWaitEndsAtTheCountHoweverTheBytesCome) {
    ASSERT_EQ(sim.Command("set pace on"), "OK");
    ASSERT_TRUE(Connect());
    app::isSettingsWindowOpen = 1;
    app::isExpertWindowOpen = 1;
    struct Case { const char* fault; int status; const char* report; };
    const Case cases[] = {
        {"fault D none", LINK_OK, nullptr},
        {"fault D split=20@30", LINK_OK, nullptr},          // 20 bytes, the other 21 30 ms later
        {"fault D split=40@30", LINK_OK, nullptr},          // the last byte alone, late
        {"fault D short=40", LINK_TIMEOUT, "Antwort dauert zu lange (d)"},  // the last byte never comes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        ASSERT_EQ(sim.Command(c.fault), "OK");
        MarkMessages();
        int64_t t0 = pf::TickMs();
        WriteRequest('D');
        WaitForAnswer(LIVE_ANSWER_BYTES, "d");
        int64_t took = pf::TickMs() - t0;
        EXPECT_EQ(linkStatus, c.status);
        if (c.report) {
            EXPECT_GE(took, ANSWER_WAIT_MS);
            EXPECT_LT(took, ANSWER_WAIT_MS + 20);
            EXPECT_EQ(Messages(), std::vector<std::string>{c.report});
        } else {
            EXPECT_EQ(pf::SerialInputCount(controllerSerialPort), LIVE_ANSWER_BYTES - 1);
            EXPECT_TRUE(Messages().empty());
        }
        pf::SleepMs(20);
        uint8_t sink[64];
        while (pf::SerialRead(controllerSerialPort, sink, sizeof sink) > 0) {
        }
    }
    // A whole poll at the real byte time: "D", "A" and "P" all good.
    PollLiveData();
    EXPECT_EQ(linkStatus, LINK_OK);
    EXPECT_EQ(pf::ControlText(forms::engineTempVoltsText), "1.00");
    app::isSettingsWindowOpen = 0;
    app::isExpertWindowOpen = 0;
}
