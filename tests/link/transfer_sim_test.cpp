// Setup transfer over the simulated controller: "->PC" and "->ORV" round trip, short and
// wrongly echoed "l" answers, the EEPROM erase questions, and the gates.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "link/setup_transfer.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "tests/link/link_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Strings = std::vector<std::string>;

// Runs setup transfers against a simulated controller and compares both ends: the bytes the
// simulator received, the program's setup re-encoded as one block, the message log and the modal
// boxes shown. The fixture gives the simulator a known setup, connects, and then empties all logs,
// so a test sees only its own traffic. Answers to modal boxes must be scripted before the call
// that asks, because the box opens inside that call. An answer left over at the end fails the
// test.
Bytes CurrentRecord() {
    Bytes r(orvlink::SETUP_BLOCK_BYTES);
    orvlink::EncodeSetupBlock(r.data());
    return r;
}

// Drops the time stamps for plain content comparisons; the tests of the pauses read the
// simulator's list directly.
Bytes Received(const OrvSim& sim) {
    Bytes out;
    for (const auto& b : sim.ReceivedBytes()) out.push_back(b.value);
    return out;
}

class TransferTest : public LinkFixture {
protected:
    // What the simulator holds after SetUp. Reads must produce exactly these bytes and an
    // unchanged write must return them.
    Bytes pattern;

    void SetUp() override {
        LinkFixture::SetUp();
        // A setup the program cannot have by chance: byte k = (7k + 3) mod 256, learning off.
        pattern.resize(orvlink::SETUP_BLOCK_BYTES);
        // The mask makes the values wrap: k = 36 gives 255 and k = 37 gives 262 - 256 = 6.
        for (int k = 0; k < orvlink::SETUP_BLOCK_BYTES; ++k) pattern[k] = uint8_t((k * 7 + 3) & 0xFF);
        // The formula would leave 243 here. The learning test sets this byte to 1 to provoke the
        // warning box, which the other reads have no scripted answer for.
        pattern[400] = 0;
        std::string file = dir + "/sim-setup.bin";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the simulator opens it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(pattern.data()), 429);
        ASSERT_EQ(sim.Command("load setup " + file), "OK");
        ASSERT_TRUE(Connect());
        // The resets come after the connect, so that whatever it logged, asked or sent stays out
        // of the exact comparisons in the tests.
        MarkMessages();
        pf::TestClearModalLog();
        sim.ClearReceived();
    }

    void TearDown() override {
        EXPECT_EQ(pf::TestPendingAnswers(), 0) << "a scripted answer was not asked for";
        LinkFixture::TearDown();
    }

    // Title and text are joined by a bar, so one string comparison covers both, and the vector
    // also checks the number and order of the boxes.
    Strings ModalTexts() const {
        Strings out;
        for (const auto& m : pf::TestModalLog()) out.push_back(m.title + "|" + m.text);
        return out;
    }
};

const std::string kShortQuestion =
    "Achtung!|Datenpaket ggf. nicht kompatibel.\rNach dem Einlesen müssen alle Einstellungen kontrolliert "
    "werden.\r\rTrotzdem einlesen?";

}  // namespace

TEST_F(TransferTest, ReadFillsTheSetupAndWriteSendsTheSameBytesBack) {
    Bytes before = CurrentRecord();
    // If the program already held the pattern, the comparison after the read would pass without
    // anything having been unpacked.
    ASSERT_NE(before, pattern);
    orvlink::ReadSetupFromDevice();
    EXPECT_EQ(CurrentRecord(), pattern);
    EXPECT_EQ(Messages(), Strings{"Daten von ORV gelesen"});
    EXPECT_EQ(Received(sim), Bytes{'L'});
    EXPECT_TRUE(ModalTexts().empty());
    // Byte 23 counts hundreds: 23 * 7 + 3 = 164, so the field must show 16400.
    EXPECT_EQ(pf::ControlText(forms::limiterRpmText), std::to_string(pattern[23] * 100));
    EXPECT_EQ(orvlink::isIdentified, 1);

    // "->ORV": "S", 10 ms, the identical 429 bytes; a changed variable travels with them.
    sim.ClearReceived();
    MarkMessages();
    orvlink::WriteSetupToDevice();
    ASSERT_TRUE(sim.WaitForReceived(430, 2000));
    auto rx = sim.ReceivedBytes();
    // One letter plus 429 setup bytes; the exact size also rules out surplus bytes before the
    // payload is compared.
    ASSERT_EQ(rx.size(), 430u);
    EXPECT_EQ(rx[0].value, 'S');
    Bytes payload;
    for (size_t i = 1; i < rx.size(); ++i) payload.push_back(rx[i].value);
    EXPECT_EQ(payload, pattern);
    EXPECT_GE(rx[1].monoNs - rx[0].monoNs, 4'000'000) << "pause between the letter and the setup (read stamps lag under load)";
    EXPECT_EQ(Messages(), Strings{"Daten an ORV geschrieben"});

    orvlink::limiterRpm = 77;
    // Taken before the second write, so that the wait cannot be satisfied by the "CMD S" entry of
    // the first one.
    size_t mark = sim.LogCount();
    orvlink::WriteSetupToDevice();
    ASSERT_TRUE(sim.WaitForLog("CMD S", 2000, mark));
    // The variable travels unscaled in byte 23, so the simulator holds 77 and not 7700.
    EXPECT_EQ(sim.WorkingSetup()[23], 77);
}

TEST_F(TransferTest, ReadWithLearningActiveEndsWithTheWarning) {
    ASSERT_EQ(sim.Command("set setup 400=1"), "OK");
    pf::TestAnswerMessage("Achtung!", pf::ANS_OK);
    orvlink::ReadSetupFromDevice();
    EXPECT_EQ(orvlink::learningActive, 1);
    EXPECT_EQ(Messages(), Strings{"Daten von ORV gelesen"});
    // Stops the test when no box came, since the next check reads element 0.
    ASSERT_EQ(ModalTexts().size(), 1u);
    EXPECT_EQ(ModalTexts()[0],
              "Achtung!|\rDer Lern-Modus ist aktiv.\r\rDer Lern-Modus ist nicht für den Dauereinsatz "
              "vorgesehen.\r\rDas EEPROM hat eine begrenzte Anzahl Schreibzyklen.\r");
}

// With the answer cut to 400 bytes, the setup must stay as it was whichever button is chosen. Yes
// only adds two messages, so the question does not decide whether data is taken over.
TEST_F(TransferTest, ShortAnswerAsksAndUnpacksNothing) {
    struct Case { int answer; Strings messages; } cases[] = {
        {pf::ANS_NO, {"Antwort dauert zu lange ()"}},
        {pf::ANS_YES,
         {"Antwort dauert zu lange ()", "eingelesene Setup-Daten aus ORV ggf. nicht kompatibel (400)",
          "Antwort dauert zu lange (l)"}},
    };
    for (const auto& c : cases) {
        Bytes before = CurrentRecord();
        ASSERT_EQ(sim.Command("fault L short=400"), "OK");
        pf::TestClearModalLog();
        MarkMessages();
        pf::TestAnswerMessage("Achtung!", c.answer);
        orvlink::ReadSetupFromDevice();
        EXPECT_EQ(ModalTexts(), Strings{kShortQuestion});
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(CurrentRecord(), before);
        EXPECT_EQ(orvlink::linkStatus, orvlink::LINK_TIMEOUT);
        // The supervision drops the identification; the next one empties the input.
        orvlink::SuperviseSerialLink();
        EXPECT_EQ(orvlink::isIdentified, 0);
        // The next round needs an identified controller again for its read.
        ASSERT_TRUE(Connect());
    }
}

// Unlike a short answer, a wrong echo asks no question, and the read itself clears the
// identification without waiting for the supervision.
TEST_F(TransferTest, WrongEchoUnpacksNothingAndDropsTheIdentification) {
    Bytes before = CurrentRecord();
    ASSERT_EQ(sim.Command("fault L echo=78"), "OK");
    orvlink::ReadSetupFromDevice();
    EXPECT_EQ(CurrentRecord(), before);
    EXPECT_EQ(orvlink::linkStatus, orvlink::LINK_WRONG_ANSWER);
    EXPECT_EQ(orvlink::isIdentified, 0);
    EXPECT_EQ(Messages(), Strings{"unbekannte Antwort (l)"});
    EXPECT_TRUE(ModalTexts().empty());
}

TEST_F(TransferTest, EraseSendsOnlyAfterEveryYes) {
    const std::string second =
        "Achtung !|Setup automatisch laden ist eingeschaltet.(siehe System)\rNach dem Löschen des EEPROM wird die "
        "ORV einen Neustart ausführen\rund das gelöschte Setup in die ORVstudio laden.";
    const std::string first = "Achtung !|EEPROM in der ORV wird gelöscht !";
    // Answers and questions are listed in the order they appear. The automatic read adds the
    // second question, but only after a Yes to the first: case two stops after one box, case three
    // shows both and still sends nothing.
    struct Case { int autoRead; std::vector<int> answers; Strings questions; bool sent; } cases[] = {
        {0, {pf::ANS_NO}, {first}, false},
        {1, {pf::ANS_NO}, {first}, false},
        {1, {pf::ANS_YES, pf::ANS_NO}, {first, second}, false},
        {0, {pf::ANS_YES}, {first}, true},
        {1, {pf::ANS_YES, pf::ANS_YES}, {first, second}, true},
    };
    for (const auto& c : cases) {
        pf::SetControlState(forms::autoReadSetupCheck, c.autoRead);
        pf::TestClearModalLog();
        sim.ClearReceived();
        MarkMessages();
        orvlink::isIdentified = 1;  // the erase restarts the simulator; the flag is what the erase tests
        // This title has a blank before the exclamation mark, unlike the box of the setup read; a
        // scripted answer names the title it belongs to.
        for (int a : c.answers) pf::TestAnswerMessage("Achtung !", a);
        orvlink::ClearDeviceEeprom();
        EXPECT_EQ(ModalTexts(), c.questions) << c.autoRead << " " << c.answers.size();
        if (c.sent) {
            ASSERT_TRUE(sim.WaitForReceived(2, 1000));
            auto rx = sim.ReceivedBytes();
            ASSERT_EQ(rx.size(), 2u);
            EXPECT_EQ(rx[0].value, 'X');
            EXPECT_EQ(rx[1].value, 3);
            EXPECT_GE(rx[1].monoNs - rx[0].monoNs, 10'000'000) << "pause after the letter (the simulator's read stamps lag under load)";
            EXPECT_EQ(Messages(), Strings{"EEPROM loeschen"});
        } else {
            // With no byte to wait for, a fixed delay gives a wrongly sent one time to arrive
            // before the check for silence.
            pf::SleepMs(30);
            EXPECT_TRUE(Received(sim).empty());
            EXPECT_TRUE(Messages().empty());
        }
    }
}

TEST_F(TransferTest, GatesOfTheFourRequests) {
    auto runAll = [&] {
        orvlink::ReadSetupFromDevice();
        orvlink::WriteSetupToDevice();
        orvlink::StoreSetupInEeprom();
        orvlink::ClearDeviceEeprom();  // would ask first: no scripted answer, so no box may come
        // Leaves late bytes time to reach the simulator, as the callers then compare the complete
        // traffic.
        pf::SleepMs(50);
    };

    // During a firmware update none of them acts, although the controller is identified.
    orvlink::isFirmwareUpdating = 1;
    runAll();
    // The flag is shared program state; left set, it would hide the effect of the identification
    // gate tested next.
    orvlink::isFirmwareUpdating = 0;
    EXPECT_TRUE(Received(sim).empty());

    // Port open, not identified: only "->EEPROM" sends its "E".
    orvlink::isIdentified = 0;
    runAll();
    EXPECT_EQ(Received(sim), Bytes{'E'});

    // Port closed: nothing at all.
    pf::SetControlState(forms::comCheck, 0);
    // Unticking the box alone is not enough: this call acts on it. Clearing afterwards removes the
    // "E" of the previous stage and any messages from closing.
    orvlink::SuperviseSerialLink();
    sim.ClearReceived();
    MarkMessages();
    runAll();
    EXPECT_TRUE(Received(sim).empty());
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(ModalTexts().empty());
}
