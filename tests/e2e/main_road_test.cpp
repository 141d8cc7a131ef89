// End-to-end roads through the real start-up and event loop with real Qt input: connect,
// watch, read, save, load, send back and quit; the options kept at the end; an unplugged
// controller; the big display and the system window.
#include "app/settings.h"
#include "app/shutdown.h"
#include "forms/Testdialog.h"
#include "forms/grossbild.h"
#include "forms/systemdialog.h"
#include "link/setup_block.h"
#include "link/setup_file.h"
#include "tests/e2e/road_fixture.h"

namespace {

using e2e::Bytes;
using e2e::Pixel;
using e2e::Strings;

// Compared with Pixel(), which sets the alpha byte to 0xFF, so both colours have to be opaque.
const pf::Colour kLampGreen = pf::Rgb(0, 255, 0);
const pf::Colour kLampRed = pf::Rgb(255, 0, 0);

// A snapshot of the setup the program holds at this moment, in the controller's byte layout, so
// that it compares directly with bytes sent, received or loaded.
Bytes ProgramRecord() {
    // EncodeSetupBlock() gets a bare pointer and no length, so the buffer must have its full size
    // beforehand.
    Bytes r(orvlink::SETUP_BLOCK_BYTES);
    orvlink::EncodeSetupBlock(r.data());
    return r;
}

Bytes AsBytes(const OrvSim::Setup& s) { return Bytes(s.begin(), s.end()); }

// The record as a setup file stores it: without bytes 421..426.
Bytes FilePart(const Bytes& record) {
    // Keeps 0..420 and 427 to the end: of 429 bytes 423 remain, which is the binary part of a
    // saved file.
    Bytes out(record.begin(), record.begin() + 421);
    out.insert(out.end(), record.begin() + 427, record.end());
    return out;
}

// A setup the program cannot hold by chance: byte k = (7k + 3) mod 256, learning off.
Bytes PatternSetup() {
    Bytes p(orvlink::SETUP_BLOCK_BYTES);
    // Byte 23 becomes 7 * 23 + 3 = 164. As 7 is odd, 256 consecutive bytes all differ, so a
    // shifted or swapped byte shows up in a comparison.
    for (int k = 0; k < orvlink::SETUP_BLOCK_BYTES; ++k) p[k] = uint8_t((k * 7 + 3) & 0xFF);
    // The formula would put 243 here.
    p[400] = 0;
    return p;
}

// Several raw values differ from their read-outs, so a missing conversion is noticed: engineTemp
// 105 shows as 85, airTemp 45 as 25, ignitionAngle 80 as 30 and lambda1 812 as 0.81. The
// corrections are shown in microseconds too: 95 % of 2000 is -100, 110 % is +200.
const char* kLiveCommand =
    "set live rpm=4321 throttle=37 engineTemp=105 airTemp=45 ignitionBase=28 ignitionAngle=80 "
    "injectionBase=2000 airCorr=95 engineCorr=110 injectionTime=2200 out1=0 out2=1 in1=1 in2=0 in3=1 "
    "lambda1=812 lambda2=456 lambda3=1234";

// Read-outs of the main window for kLiveCommand.
struct ReadOut { int* control; const char* text; };
// Holds the addresses of the control variables, not their values: the table is built before any
// test opens the windows, and the ids are read when the check dereferences them.
const ReadOut kLiveReadOuts[] = {
    {&forms::rpmText, "4321"},         {&forms::throttleText, "37"},
    {&forms::engineTempText, "85"},    {&forms::airTempText, "25"},
    {&forms::ignitionBaseText, "28"},  {&forms::ignitionAngleText, "30"},
    {&forms::injectionBaseText, "2000"},
    {&forms::airTempCorrPercentText, "95%"},    {&forms::airTempCorrUsText, "-100"},
    {&forms::engineTempCorrPercentText, "110%"}, {&forms::engineTempCorrUsText, "200"},
    {&forms::injectionTimeText, "2200"},
    {&forms::output1Text, "Aus"}, {&forms::output2Text, "Ein"},
    {&forms::input1Text, "Ein"},  {&forms::input2Text, "Aus"}, {&forms::input3Text, "Ein"},
    {&forms::lambda1Text, "0.81"}, {&forms::lambda2Text, "0.46"}, {&forms::lambda3Text, "1.23"},
};

// The lines that follow "<port> ist ein" in the message log. The port line is put in front by each
// test, because the path is made up at run time.
const Strings kIdentified = {"von ORV gelesen:", "- Gerät: ORV3-Zyl-Pro", "- HW:    1.2", "- SW:    2.5",
                             "- BL:    1.0", "ORV wurde identifiziert"};

// Adds the step that the message checks depend on: MarkMessages() and Messages() read the log
// file, which is written while the logging box is ticked.
class MainRoad : public e2e::RoadFixture {
protected:
    // Opens the system window with its button and ticks "ORV Meldungen mitschreiben".
    void OpenSystemWindowAndLogMessages() {
        Click(forms::systemButton);
        // A failing ASSERT leaves just this helper, not the test that called it; the test then
        // runs on and fails at its own checks.
        ASSERT_EQ(app::isSystemWindowOpen, 1);
        ASSERT_TRUE(pf::IsWindowShown(forms::systemWindow));
        // A click toggles the box, so it has to be unticked before; the state check below catches
        // the opposite case.
        Click(forms::logMessagesCheck);
        ASSERT_EQ(pf::ControlState(forms::logMessagesCheck), 1);
    }
};

}  // namespace

// One chain in which each stage works on the result of the one before: the pattern is read from
// the controller, saved, displaced by a second setup, loaded back and sent. Stages can't be
// reordered or dropped without changing the expected bytes further down.
TEST_F(MainRoad, ConnectWatchReadSaveLoadSendAndQuit) {
    StartProgram();
    ASSERT_EQ(pf::ListCount(forms::comPortCombo), 2);
    EXPECT_EQ(pf::ControlText(forms::comPortCombo), decoyPath) << "the first listed port is preselected";
    OpenSystemWindowAndLogMessages();
    // Set after the logging is on, so that Messages() returns just what the connection writes.
    MarkMessages();

    // Port chosen, "COM" ticked: open and identified in the same tick, identity shown.
    ChooseSimPort();
    Click(forms::comCheck);
    // RunUntil() tests the condition before each pass, so no pass is spent if the click has
    // already led to the identification.
    ASSERT_TRUE(RunUntil([] { return orvlink::isIdentified == 1; }, 5));
    Strings expected = {simPath + " ist ein"};
    expected.insert(expected.end(), kIdentified.begin(), kIdentified.end());
    // Compares the whole list, so an additional line, such as a timeout, fails as well.
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(pf::ControlText(forms::deviceHwText), "1.2");
    EXPECT_EQ(pf::ControlText(forms::deviceSwText), "2.5");
    EXPECT_EQ(pf::ControlText(forms::testDeviceTypeText), "ORV3-Zyl-Pro");
    EXPECT_EQ(pf::ControlText(forms::testDeviceRestartsText), "17");
    EXPECT_TRUE(decoy.ReceivedBytes().empty()) << "nothing may go to the port not chosen";

    // Live values reach the read-outs; the lamp turns green.
    ASSERT_EQ(sim.Command(kLiveCommand), "OK");
    ASSERT_TRUE(RunUntil([] { return pf::ControlText(forms::rpmText) == "4321"; }, 5));
    // The rpm text is the sign that a poll has arrived; one more pass lets the lamp and the other
    // read-outs follow before they are compared.
    Ticks(1);
    for (const ReadOut& r : kLiveReadOuts) EXPECT_EQ(pf::ControlText(*r.control), r.text) << pf::ControlName(*r.control);
    EXPECT_EQ(Pixel(forms::statusLampCanvas, 7, 7), kLampGreen);

    // "->PC" reads the controller's setup.
    const Bytes pattern = PatternSetup();
    {
        std::string file = dir + "/pattern.bin";
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the simulator is told to load it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pattern.data()), 429);
        ASSERT_EQ(sim.Command("load setup " + file), "OK");
    }
    MarkMessages();
    Click(forms::readSetupButton);
    // No RunUntil() in between: the read has to be complete when the click has been handled.
    EXPECT_EQ(ProgramRecord(), pattern);
    EXPECT_EQ(Messages(), Strings{"Daten von ORV gelesen"});
    // Byte 23 counts in hundreds: 164 is shown as 16400.
    EXPECT_EQ(pf::ControlText(forms::limiterRpmText), std::to_string(pattern[23] * 100));

    // A description typed and confirmed with Return, then "Speichern" into a chosen file.
    Retype(forms::mainWindow, forms::setupDescriptionField, "  Pruefstand 3");
    Key(forms::mainWindow, Qt::Key_Return);
    EXPECT_EQ(orvlink::setupDescription, pf::TextPadRight("  Pruefstand 3", 100));
    // Scripted answers are queued before the click that opens the dialog. The name has no
    // extension; the file is expected as road.orv.
    pf::TestAnswerFile("Setup speichern", dir + "/road");
    MarkMessages();
    Click(forms::saveSetupButton);
    const std::string saved = dir + "/road.orv";
    const Bytes file = e2e::ReadFileBytes(saved);
    // 275 bytes of text plus 423 bytes of setup. An ASSERT, since the iterators below would run
    // past the end of a shorter file.
    ASSERT_EQ(file.size(), 698u);
    EXPECT_EQ(Messages(), Strings{"Setup road.orv gespeichert (698)"});
    const std::string text(file.begin(), file.begin() + 275);
    EXPECT_EQ(text.substr(0, 10), "ORV-Setup ");
    // The 46 characters from 229 to 274 close the text part; the restart count 17 is padded with
    // blanks to eight characters.
    EXPECT_EQ(text.substr(229), "HW:\n1.2\nSW:\n2.5\nBL:\n1.0\nORV3-Zyl-Pro\n17      \n");
    EXPECT_EQ(Bytes(file.begin() + 275, file.end()), FilePart(pattern));

    // The program's setup changes (another controller setup read in), then "Laden" brings the
    // file back; its size (698, not 709) asks first.
    ASSERT_EQ(sim.Command("set setup 23=7 100=1 421=0x11 422=0x22"), "OK");
    Click(forms::readSetupButton);
    const Bytes second = ProgramRecord();
    // Without a real difference here the checks after loading would pass even if nothing had been
    // loaded.
    ASSERT_NE(second, pattern);
    // For the same reason the field gets another text, set directly and not by typing.
    pf::SetControlText(forms::setupDescriptionField, "other");
    pf::TestAnswerFile("Setup laden", saved);
    pf::TestAnswerMessage("Setup laden", pf::ANS_YES);
    MarkMessages();
    Click(forms::loadSetupButton);
    // The extra parentheses keep the preprocessor from splitting the macro argument at the comma
    // inside the braces.
    EXPECT_EQ(Messages(), (Strings{"Setup ggf. nicht kompatibel", "Setup road.orv gelesen"}));
    EXPECT_EQ(pf::ControlText(forms::setupFileText), "road.orv");
    EXPECT_EQ(pf::ControlText(forms::setupDescriptionField), "Pruefstand 3");
    EXPECT_EQ(pf::ControlText(forms::limiterRpmText), std::to_string(pattern[23] * 100));
    Bytes loaded = pattern;
    // The expected record is a mixture: the pattern from the file, with the six bytes the file
    // lacks as they were before loading.
    std::copy(second.begin() + 421, second.begin() + 427, loaded.begin() + 421);   // not in the file
    EXPECT_EQ(ProgramRecord(), loaded);

    // "->ORV" sends "S" and exactly these bytes; the controller's working setup equals them.
    size_t logMark = sim.LogCount();
    // Empties the record of earlier traffic, so that the command is the first byte looked at.
    sim.ClearReceived();
    MarkMessages();
    Click(forms::sendSetupButton);
    ASSERT_TRUE(sim.WaitForLog("CMD S", 2000, logMark));
    std::vector<OrvSim::RxByte> rx = sim.ReceivedBytes();
    // "S" and 429 setup bytes. More may follow, so the size is a minimum and just the first 430
    // bytes are examined.
    ASSERT_GE(rx.size(), 430u);
    EXPECT_EQ(rx[0].value, 'S');
    Bytes payload;
    for (size_t i = 1; i < 430; ++i) payload.push_back(rx[i].value);
    EXPECT_EQ(payload, loaded);
    // The bytes on the wire were checked above; this checks that the controller has taken them
    // over.
    EXPECT_EQ(AsBytes(sim.WorkingSetup()), loaded);
    EXPECT_EQ(Messages(), Strings{"Daten an ORV geschrieben"});

    // F10, "Beenden?" Yes at the next tick, the loop ends, the settings file is written.
    pf::TestClearModalLog();
    Key(forms::mainWindow, Qt::Key_F10);
    // The key by itself just moves quitState to 1. The question comes in a later pass, which is
    // why its answer can still be queued after the key.
    EXPECT_EQ(app::quitState, 1);
    pf::TestAnswerMessage("Beenden?", pf::ANS_YES);
    ASSERT_TRUE(RunUntil([] { return app::quitState == 2; }, 3));
    EXPECT_EQ(CountModals("Beenden?"), 1);
    MarkMessages();
    app::ShutDown();
    EXPECT_EQ(Messages(), (Strings{"Einstellungsdatei geschrieben", "ORV beenden ... Tschuess..."}));
    EXPECT_TRUE(std::filesystem::exists(dir + "/ORVstudio.cfg"));
    // Has to be checked here: TearDown() closes a port that is still open and would hide that
    // ShutDown() had left it so.
    EXPECT_EQ(orvlink::controllerSerialPort, 0);
}

// Changes options through the windows, quits, then repeats the start-up by hand in the same
// process and compares. The values must differ from the defaults, or a file that was never read
// would go unnoticed.
TEST_F(MainRoad, OptionsSetDuringTheRunComeBackAtTheNextStartAndConnectIt) {
    StartProgram();
    OpenSystemWindowAndLogMessages();
    Retype(forms::systemWindow, forms::comTimerField, "47");
    Key(forms::systemWindow, Qt::Key_Return);
    // The typed 47 is taken over as 45, in the variable and in the field, so 45 is also what must
    // come back.
    EXPECT_EQ(app::comTimerMs, 45);
    EXPECT_EQ(pf::ControlText(forms::comTimerField), "45");
    Click(forms::comOnStartCheck);
    ASSERT_EQ(pf::ControlState(forms::comOnStartCheck), 1);
    // Starts out ticked, so this click unticks it. Lambda 1 is left alone and checked later, to
    // show that the boxes are restored one by one.
    Click(forms::showLambda2Check);
    ASSERT_EQ(pf::ControlState(forms::showLambda2Check), 0);
    Click(forms::mapZoomCheck);
    // The notches are just queued here; Handle() below works them off together.
    for (int step = 0; step < 3; ++step) pf::TestWheel(forms::mapCanvas, 1);   // one notch = one step
    Handle();
    EXPECT_EQ(app::mapZoomLimitUs, 800);
    pf::SetWindowGeometry(forms::mainWindow, 40, 30, 830, 700);
    Connect();

    pf::TestAnswerMessage("Beenden?", pf::ANS_YES);
    pf::TestPostEvent(pf::EV_CLOSE, forms::mainWindow, 0, pf::SUB_NONE, 0);   // the window's close box
    ASSERT_TRUE(RunUntil([] { return app::quitState == 2; }, 3));
    // Read back instead of assuming 40 and 30, because a window system may place the window
    // differently.
    const int mainX = pf::WindowX(forms::mainWindow), mainY = pf::WindowY(forms::mainWindow);
    app::ShutDown();
    ASSERT_TRUE(std::filesystem::exists(dir + "/ORVstudio.cfg"));

    // The next start, as far as one process allows: fresh windows, the initialisers (port
    // list, settings file, ...), the main window, the loop.
    orvlink::isIdentified = 0;   // a new process starts unidentified
    app::InitGlobals();
    app::OpenAllWindows();
    pf::TestClearModalLog();
    MarkMessages();
    // Runs after the windows have been opened, because the restored options are checked in their
    // controls. No "ORVstudio" answer is queued this time, as the settings file exists.
    app::RunInitialisers();
    app::ShowMainWindow();
    EXPECT_TRUE(pf::TestModalLog().empty()) << "the file was found and has the right version";
    // The first entry is an empty line in the log. The logging box has not been clicked again, so
    // logging must be on by itself.
    EXPECT_EQ(Messages(), (Strings{"", "ORV ORVstudio1.D gestartet", "ORV Einstellungsdatei gelesen"}));
    EXPECT_EQ(app::comTimerMs, 45);
    EXPECT_EQ(app::mapZoomLimitUs, 800);
    EXPECT_EQ(pf::ControlState(forms::showLambda2Check), 0);
    EXPECT_EQ(pf::ControlState(forms::showLambda1Check), 1);
    EXPECT_EQ(pf::ControlState(forms::comOnStartCheck), 1);
    EXPECT_EQ(pf::ControlText(forms::comTimerField), "45");
    EXPECT_EQ(pf::WindowX(forms::mainWindow), mainX);
    EXPECT_EQ(pf::WindowY(forms::mainWindow), mainY);
    EXPECT_EQ(pf::WindowWidth(forms::mainWindow), 830);
    EXPECT_EQ(pf::WindowHeight(forms::mainWindow), 700);
    // The decoy is listed first, so this can't be the plain preselection.
    EXPECT_EQ(pf::ControlText(forms::comPortCombo), simPath);
    EXPECT_EQ(pf::ControlState(forms::comCheck), 1) << "COM beim Start aktivieren";
    MarkMessages();
    // No click here: the passes alone have to open the port, and its message has to come after the
    // mark.
    ASSERT_TRUE(RunUntil([] { return orvlink::isIdentified == 1; }, 3));
    Strings expected = {simPath + " ist ein"};
    expected.insert(expected.end(), kIdentified.begin(), kIdentified.end());
    EXPECT_EQ(Messages(), expected);
}

TEST_F(MainRoad, UnpluggedControllerTimesOutAndIsIdentifiedAgainAfterReconnecting) {
    StartProgram();
    OpenSystemWindowAndLogMessages();
    // Set before connecting, so that the first poll can already deliver these values.
    ASSERT_EQ(sim.Command(kLiveCommand), "OK");
    Connect();
    ASSERT_TRUE(RunUntil([] { return pf::ControlText(forms::rpmText) == "4321"; }, 5));

    // Unplugged: the live poll times out, the identity goes, the lamp turns red; every later
    // tick tries the identification again and says so.
    sim.Stop();
    MarkMessages();
    Ticks(3);
    Strings got = Messages();
    // Two lines for each of the three passes. Further lines are tolerated, but the iterators below
    // need at least six.
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(Strings(got.begin(), got.begin() + 6),
              (Strings{"Antwort dauert zu lange (d)", "COM Fehler - timeout", "Antwort dauert zu lange (i)",
                       "COM Fehler - timeout", "Antwort dauert zu lange (i)", "COM Fehler - timeout"}));
    EXPECT_EQ(orvlink::isIdentified, 0);
    EXPECT_EQ(orvlink::isPortOpen, 1);
    EXPECT_EQ(pf::ControlState(forms::comCheck), 1);
    EXPECT_EQ(pf::ControlText(forms::deviceHwText), "");
    EXPECT_EQ(pf::ControlText(forms::deviceSwText), "");
    EXPECT_EQ(pf::ControlText(forms::testDeviceRestartsText), "0");
    EXPECT_EQ(pf::ControlText(forms::rpmText), "4321") << "live values keep their last values";
    Ticks(1);
    EXPECT_EQ(Pixel(forms::statusLampCanvas, 7, 7), kLampRed);

    // Plugged in again at the same path: "COM" off and on again identifies it.
    OrvSim::Options options;
    // With the same path, the port selected in the program still names the controller.
    options.linkPath = simPath;
    ASSERT_FALSE(sim.Start(options).empty()) << sim.LastError();
    // Must differ from the 4321 still on display, or the last wait of this test would succeed
    // without a new poll.
    ASSERT_EQ(sim.Command("set live rpm=1234"), "OK");
    MarkMessages();
    Click(forms::comCheck);
    // Gives the loop a pass with "COM" off before it is switched on again.
    Ticks(1);
    Click(forms::comCheck);
    ASSERT_TRUE(RunUntil([] { return orvlink::isIdentified == 1; }, 3));
    got = Messages();
    ASSERT_FALSE(got.empty());
    // Timeout lines may still precede "COM aus", so the comparison starts at that line; from there
    // on the list must match exactly.
    size_t off = 0;
    while (off < got.size() && got[off] != "COM aus") ++off;
    ASSERT_LT(off, got.size()) << "COM aus";
    Strings expected = {"COM aus", simPath + " ist ein"};
    expected.insert(expected.end(), kIdentified.begin(), kIdentified.end());
    EXPECT_EQ(Strings(got.begin() + std::ptrdiff_t(off), got.end()), expected);
    EXPECT_EQ(pf::ControlText(forms::deviceHwText), "1.2");
    ASSERT_TRUE(RunUntil([] { return pf::ControlText(forms::rpmText) == "1234"; }, 5));
}

TEST_F(MainRoad, BigDisplayAndSystemWindowOpenFromTheirButtonsAndFollowTheLiveValues) {
    StartProgram();
    Connect();
    ASSERT_EQ(sim.Command(kLiveCommand), "OK");
    ASSERT_TRUE(RunUntil([] { return pf::ControlText(forms::rpmText) == "4321"; }, 5));

    // Started before the click, so that what the button itself draws is recorded.
    pf::TestStartJournal();
    Click(forms::bigDisplayButton);
    EXPECT_EQ(app::isBigDisplayOpen, 1);
    EXPECT_TRUE(pf::IsWindowShown(forms::bigDisplayWindow));
    // Looks for a drawn text that ends in a blank and the value. The blank stops "321" from
    // matching "4321", and the size test keeps the unsigned subtraction from wrapping on short
    // lines. The journal is fetched anew on each call, so the lambda also works as a RunUntil()
    // condition.
    auto shows = [](const std::string& value) {
        for (const pf::Text& line : pf::TestJournal(pf::CanvasTarget(forms::bigDisplayCanvas)))
            if (line.rfind("VecText ", 0) == 0 && line.size() > value.size() &&
                line.compare(line.size() - value.size() - 1, value.size() + 1, " " + value) == 0)
                return true;
        return false;
    };
    EXPECT_TRUE(shows("4321")) << "speed at once, from the button";
    EXPECT_TRUE(shows("0.81"));
    EXPECT_TRUE(shows("++")) << "812 mV is above 800 mV";
    ASSERT_EQ(sim.Command("set live rpm=9100"), "OK");
    // A fresh journal, so that 9100 can be found only if it is drawn from here on.
    pf::TestStartJournal();
    ASSERT_TRUE(RunUntil([&] { return shows("9100"); }, 5)) << "the display follows the ticks";

    Click(forms::systemButton);
    EXPECT_EQ(app::isSystemWindowOpen, 1);
    EXPECT_TRUE(pf::IsWindowShown(forms::systemWindow));
    // No settings file existed at this start, so these are the built-in values.
    EXPECT_EQ(pf::ControlText(forms::comTimerField), "100");
    EXPECT_EQ(pf::ControlText(forms::tachoMaxRpmField), "8000");
    EXPECT_EQ(pf::ControlText(forms::maxLogTimeText), "00:30:00");
    EXPECT_EQ(pf::ControlText(forms::logFileSizeText), "234 kB");
    EXPECT_EQ(pf::ControlText(forms::lambdaVeryRichField), "0.80");

    // Both stay open while the loop runs on and close with their close boxes.
    Ticks(2);
    EXPECT_TRUE(pf::IsWindowShown(forms::bigDisplayWindow));
    pf::TestPostEvent(pf::EV_CLOSE, forms::bigDisplayWindow, 0, pf::SUB_NONE, 0);
    pf::TestPostEvent(pf::EV_CLOSE, forms::systemWindow, 0, pf::SUB_NONE, 0);
    // Both close events are queued by now; Handle() runs passes until the queue is empty.
    Handle();
    EXPECT_FALSE(pf::IsWindowShown(forms::bigDisplayWindow));
    EXPECT_FALSE(pf::IsWindowShown(forms::systemWindow));
    EXPECT_EQ(app::isBigDisplayOpen, 0);
    EXPECT_EQ(app::isSystemWindowOpen, 0);
}
