// Firmware update against the simulated boot loader: frame layout, whole images with the
// 0xFF filler, NAKs, doubled and stray answers, cancel, refused images, choosing the file.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/systemdialog.h"
#include "link/firmware.h"
#include "link/link.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "tests/sim/orv_sim.h"

namespace {

// Byte i is i * 7 plus the number of its 256-byte page, cut to 8 bits. Blocks 1, 2 and 3 therefore
// start with 0, 128 (896 & 0xFF) and 1 (1793 & 0xFF), so a block that is lost, repeated or swapped
// with its neighbour shows up when the received image is compared.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>((i * 7 + i / 256) & 0xFF);
    return v;
}

// Truncates, so a second call with the same path replaces the image. The stream closes on return,
// which puts the bytes in the file before the caller starts an update. An empty vector leaves an
// empty file, which the refused-start test needs.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What the boot loader must end up with: the image filled with 0xFF to size / 128 + 1 blocks. 1000
// bytes become 8 blocks (1024 bytes), but 1024 bytes become 9 (1152), because an exact multiple
// still gains one whole block of filler.
std::vector<uint8_t> Padded(std::vector<uint8_t> image) {
    image.resize((image.size() / 128 + 1) * 128, 0xFF);
    return image;
}

// [SECTION] Frame layout (no port)
TEST(FirmwareFrame, LayoutTable) {
    // Both images are named locals because the table rows keep only pointers to them.
    const std::vector<uint8_t> zeros(128, 0);
    const std::vector<uint8_t> image1000 = Pattern(1000);
    struct Case {
        const char* what;
        const std::vector<uint8_t>* image;
        int32_t block;
        // In each row the complement is number + 1 modulo 256 (255 gives 0, 0 gives 1), not the
        // 255 - number of plain XMODEM.
        uint8_t number, complement;
    } cases[] = {
        {"block 1 of zeros", &zeros, 1, 1, 2},
        {"block 8 of 1000 bytes: 104 image bytes, 24 filler", &image1000, 8, 8, 9},
        {"block 9 of 1000 bytes lies after the image", &image1000, 9, 9, 10},
        {"block 255", &image1000, 255, 255, 0},
        {"block 256 carries number 0", &image1000, 256, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const orvlink::FirmwareFrame f = orvlink::BuildFirmwareFrame(*c.image, c.block);
        EXPECT_EQ(f[0], 0x01);
        EXPECT_EQ(f[1], c.number);
        EXPECT_EQ(f[2], c.complement);
        unsigned dataSum = 0;
        for (int i = 0; i < 128; ++i) {
            // Blocks count from 1, so block 8 starts at byte 896. Its offsets 0 to 103 reach image
            // byte 999, and from offset 104 on the filler is expected.
            const size_t at = size_t(c.block - 1) * 128 + i;
            const uint8_t expected = at < c.image->size() ? (*c.image)[at] : 0xFF;
            ASSERT_EQ(f[3 + i], expected) << "data byte " << i;
            dataSum += expected;
        }
        // The checksum covers the three header bytes too: 1 + number + (number + 1) is 2 * (number
        // + 1). The cast keeps the low 8 bits, so the formula also holds for block 255, whose
        // complement wraps to 0.
        EXPECT_EQ(f[131], static_cast<uint8_t>(2 * (c.number + 1) + dataSum));
    }
    // The frame of block 1 with zero data as the boot loader sees it: 01 01 02, zeros, 04.
    EXPECT_EQ(orvlink::BuildFirmwareFrame(zeros, 1)[131], 0x04);
}

// The count is bytes / 128 + 1, so 127 bytes need 1 block and 128 need 2. 32768 bytes give 257,
// more than the one-byte block number can tell apart, hence the wider count type.
TEST(FirmwareFrame, BlockCountKeepsTheExtraBlock) {
    struct { int64_t bytes; int32_t blocks; } cases[] = {{1, 1}, {127, 1}, {128, 2}, {1000, 8}, {1024, 9}, {32768, 257}};
    for (auto c : cases) EXPECT_EQ(orvlink::FirmwareBlockCount(c.bytes), c.blocks) << c.bytes << " bytes";
}

// [SECTION] Over the simulator
class FirmwareUpdateTest : public ::testing::Test {
protected:
    OrvSim sim;
    // 0 means not opened. TearDown also runs when an assertion ends SetUp early, so it tests this
    // before closing.
    int port = 0;
    // Ends with a slash, because file names are appended to it directly.
    std::string dir;

    void SetUp() override {
        // A writable array, since mkdtemp replaces the X characters in place.
        char pattern[] = "/tmp/orv_fw_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        pf::TestSetProgramDirectory(dir);
        pf::TestSetSleepScale(0.2);
        app::InitGlobals();
        app::OpenAllWindows();
        const std::string path = sim.Start();
        ASSERT_FALSE(path.empty()) << sim.LastError();
        port = pf::SerialOpen(path, pf::SerialSettings{});
        ASSERT_NE(port, 0);
        // The link state is set by hand instead of going through the supervision. These are
        // globals that outlive a test, so each one is given its start value here; a test that
        // wants an identified controller sets isIdentified itself before Start().
        orvlink::controllerSerialPort = port;
        orvlink::isPortOpen = 1;
        orvlink::isIdentified = 0;
        orvlink::isFirmwareUpdating = 0;
    }
    void TearDown() override {
        if (port != 0) pf::SerialClose(port);
        // Drops the global copy of the handle as well, so that it does not outlive the closed
        // port.
        orvlink::controllerSerialPort = 0;
        sim.Stop();
    }

    // Sets the chosen folder and name directly, without the file dialog; ChoosingTheImage covers
    // that way.
    void Choose(const std::vector<uint8_t>& image, const std::string& name = "orv.bin") {
        WriteFile(dir + name, image);
        orvlink::firmwareFolder = dir;
        orvlink::firmwareFileName = name;
    }

    // The answer is queued first because the confirmation box opens inside the call. The same
    // function cancels when an update is running, so this helper is for starting only.
    void Start() {
        pf::TestAnswerMessage("ORV-firmware update", pf::ANS_OK);
        orvlink::StartOrCancelFirmwareUpdate();
    }

    // COM ticks until the update ends (or maxSteps), a few ms apart like a fast COM timer.
    int RunSteps(int maxSteps) {
        // The step limit keeps a stuck transfer from hanging the test; ExpectSuccess then fails
        // because isFirmwareUpdating is still 1.
        int steps = 0;
        while (orvlink::isFirmwareUpdating == 1 && steps < maxSteps) {
            orvlink::StepFirmwareUpdate();
            ++steps;
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        return steps;
    }

    // Passes of the event loop (COM ticks with their update step or poll, then the
    // supervision) until done() or limitMs have passed.
    static bool RunLoopUntil(const std::function<bool()>& done, int64_t limitMs) {
        const int64_t end = pf::TickMs() + limitMs;
        while (!done() && pf::TickMs() < end) app::RunEventLoopPass();
        // Asked once more after the loop, so a condition met by the very last pass before the time
        // limit still counts.
        return done();
    }

    // Looks only at what is logged so far and does not wait. For an event that may still be on its
    // way, call sim.WaitForLog first.
    bool SimLogHas(const std::string& text) {
        for (const auto& e : sim.Events())
            if (e.text.find(text) != std::string::npos) return true;
        return false;
    }

    void ExpectSuccess(const std::vector<uint8_t>& image) {
        EXPECT_EQ(orvlink::isFirmwareUpdating, 0);
        // The program can be finished before the simulator has logged the end of transmission, so
        // the image is read only after that entry. A failed ASSERT here leaves this helper, not
        // the calling test.
        ASSERT_TRUE(sim.WaitForLog("BL EOT", 1000));
        EXPECT_EQ(sim.Image(), Padded(image));
        EXPECT_FALSE(SimLogHas("out-of-order"));
        EXPECT_EQ(pf::ControlText(forms::firmwareStatusText), "update erfolgreich beendet");
        EXPECT_EQ(pf::ControlText(forms::firmwareUpdateButton), "update ORV");
        EXPECT_EQ(pf::ControlState(forms::firmwareProgress), 0);
        EXPECT_EQ(orvlink::firmwareTotalBlocks, 0);
        EXPECT_EQ(pf::ControlText(forms::statusText), "update erfolgreich");
    }
};

TEST_F(FirmwareUpdateTest, IdentifiedControllerGetsUAndTheWholeImage) {
    // Must be set before Start(): the start itself sends "U" to an identified controller, as the
    // wait below shows before any step has run.
    orvlink::isIdentified = 1;
    const std::vector<uint8_t> image = Pattern(1000);
    Choose(image);
    Start();
    ASSERT_EQ(orvlink::isFirmwareUpdating, 1);
    EXPECT_EQ(pf::ControlText(forms::firmwareUpdateButton), "Abbruch");
    EXPECT_EQ(pf::ControlText(forms::firmwareStatusText), "update wird gestartet ...");
    EXPECT_EQ(orvlink::firmwareTotalBlocks, 8);
    EXPECT_EQ(pf::ControlMaximum(forms::firmwareProgress), 8);
    ASSERT_TRUE(sim.WaitForLog("CMD U", 1000));
    RunSteps(500);
    ExpectSuccess(image);
    EXPECT_TRUE(SimLogHas("BL EOT blocks=8"));
    EXPECT_EQ(orvlink::isIdentified, 0);   // the restarted controller is identified anew
}

// The controller restarts with the new firmware after the update. One that is back before
// the next COM tick answers the poll, so only the dropped identification brings its new
// version and restart count to the windows.
TEST_F(FirmwareUpdateTest, QuicklyRestartedControllerShowsItsNewVersion) {
    ASSERT_EQ(sim.Command("set sw-after-update 2.6"), "OK");
    ASSERT_EQ(sim.Command("set flash-ms 5"), "OK");
    // SetUp left the controller unidentified, so the event loop has to identify it here. That puts
    // the old version 2.5 and restart count 17 in the windows, against which the later 2.6 and 18
    // prove a second identification.
    ASSERT_TRUE(RunLoopUntil([] { return orvlink::isIdentified == 1; }, 1000));
    EXPECT_EQ(pf::ControlText(forms::deviceSwText), "2.5");
    EXPECT_EQ(pf::ControlText(forms::testDeviceRestartsText), "17");
    Choose(Pattern(200));
    Start();
    ASSERT_TRUE(RunLoopUntil([] { return orvlink::isFirmwareUpdating == 0; }, 5000));
    EXPECT_EQ(pf::ControlText(forms::firmwareStatusText), "update erfolgreich beendet");
    ASSERT_TRUE(sim.WaitForLog("BL EOT blocks=2", 1000));
    EXPECT_TRUE(RunLoopUntil([] { return pf::ControlText(forms::deviceSwText) == "2.6"; }, 1000));
    EXPECT_EQ(pf::ControlText(forms::testDeviceSwText), "2.6");
    EXPECT_EQ(pf::ControlText(forms::testDeviceRestartsText), "18");
    EXPECT_EQ(pf::ControlText(forms::deviceHwText), "1.2");
    EXPECT_EQ(orvlink::isIdentified, 1);
}

TEST_F(FirmwareUpdateTest, ImageOfWholeBlocksGetsAnAllFillerBlockAndIsReadAtStart) {
    ASSERT_EQ(sim.Command("mode bl"), "OK");
    const std::vector<uint8_t> image = Pattern(1024);
    Choose(image);
    Start();
    // If the file were read again during the transfer, these 10 bytes would make a single block
    // and the image comparison would fail.
    WriteFile(dir + "orv.bin", std::vector<uint8_t>(10, 0x33));   // changed after the start: no effect
    RunSteps(500);
    ExpectSuccess(image);
    EXPECT_TRUE(SimLogHas("BL EOT blocks=9"));
}

TEST_F(FirmwareUpdateTest, NotIdentifiedSendsNoUAndWakesFirst) {
    ASSERT_EQ(sim.Command("mode bl"), "OK");
    Choose(Pattern(200));
    Start();
    // One step only, so the first byte received is the one this step sent: the wake-up byte, not a
    // "U" and not the start of a frame.
    orvlink::StepFirmwareUpdate();
    ASSERT_TRUE(sim.WaitForReceived(1, 500));
    EXPECT_EQ(sim.ReceivedBytes().front().value, 0x7B);
    EXPECT_FALSE(SimLogHas("CMD U"));
    RunSteps(200);
    ExpectSuccess(Pattern(200));
}

TEST_F(FirmwareUpdateTest, NakOnFirstBlocksIsRecovered) {
    ASSERT_EQ(sim.Command("mode bl"), "OK");
    ASSERT_EQ(sim.Command("bl nak-first 3"), "OK");
    const std::vector<uint8_t> image = Pattern(600);
    Choose(image);
    Start();
    RunSteps(500);
    ExpectSuccess(image);
    // Proves that the NAKs really happened; otherwise the test could pass on an undisturbed
    // transfer.
    EXPECT_TRUE(SimLogHas("BL frame nak-first"));
}

// Every answer twice: an answer left waiting must not advance the counter past a block that
// was never sent (the boot loader would refuse every later frame as out of order).
TEST_F(FirmwareUpdateTest, DoubledAnswersSkipNoBlock) {
    ASSERT_EQ(sim.Command("mode bl"), "OK");
    ASSERT_EQ(sim.Command("bl double-response persist"), "OK");
    const std::vector<uint8_t> image = Pattern(1300);
    Choose(image);
    Start();
    RunSteps(800);
    ExpectSuccess(image);
}

TEST_F(FirmwareUpdateTest, StrayAnswersSkipNoBlock) {
    ASSERT_EQ(sim.Command("mode bl"), "OK");
    const std::vector<uint8_t> image = Pattern(3000);   // 24 blocks
    Choose(image);
    Start();
    // Unasked bytes, each injected once when the transfer reaches the block.
    struct Stray { int32_t atBlock; const char* bytes; bool done; } strays[] = {
        {3, "06", false},    // ACK
        {7, "15", false},    // NAK
        {11, "42", false},   // noise
        {15, "7b", false},   // a late answer to the wake-up byte
    };
    int steps = 0;
    while (orvlink::isFirmwareUpdating == 1 && steps < 1500) {
        for (Stray& s : strays) {
            // Compares with >= in effect, since the counter may already be past the block when it
            // is looked at; the done flag keeps each byte to one injection.
            if (s.done || orvlink::firmwareBlockCounter < s.atBlock) continue;
            ASSERT_EQ(sim.Command(std::string("inject ") + s.bytes), "OK");
            s.done = true;
        }
        orvlink::StepFirmwareUpdate();
        ++steps;
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    // A stray byte whose block was never reached would have tested nothing.
    for (const Stray& s : strays) EXPECT_TRUE(s.done) << s.bytes;
    ExpectSuccess(image);
}

TEST_F(FirmwareUpdateTest, CancelEndsTheUpdateAndSendsNothing) {
    ASSERT_EQ(sim.Command("mode bl"), "OK");
    // 5000 bytes make 40 blocks, so a cancel around block 3 falls well inside the transfer.
    Choose(Pattern(5000));
    Start();
    for (int i = 0; i < 500 && orvlink::firmwareBlockCounter < 3; ++i) {
        orvlink::StepFirmwareUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    ASSERT_GT(orvlink::firmwareBlockCounter, 1);
    // Lets bytes written before the cancel arrive, so that they are cleared below and not counted
    // as sent after it.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    sim.ClearReceived();
    orvlink::StartOrCancelFirmwareUpdate();
    EXPECT_EQ(orvlink::isFirmwareUpdating, 0);
    EXPECT_EQ(orvlink::firmwareTotalBlocks, 0);
    EXPECT_EQ(pf::ControlText(forms::firmwareUpdateButton), "update ORV");
    EXPECT_EQ(pf::ControlText(forms::firmwareStatusText), "update abgebrochen!!!");
    EXPECT_EQ(pf::ControlState(forms::firmwareProgress), 0);
    EXPECT_EQ(pf::ControlText(forms::statusText), "Update abgebrochen");
    orvlink::StepFirmwareUpdate();   // a tick after the cancel does nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_TRUE(sim.ReceivedBytes().empty());
}

TEST_F(FirmwareUpdateTest, RefusedStartsSendNothing) {
    struct Case {
        const char* what;
        bool empty, missing, portOpen;
        const char* boxTitle;
        const char* boxText;
        const char* report;
    } cases[] = {
        {"empty image", true, false, true, "firmweare update", "Konnte firmare-Datei nicht öffnen :-(",
         "firmware-Datei konnte nicht geöffnet werden"},
        {"missing image", false, true, true, "firmweare update", "Konnte firmare-Datei nicht öffnen :-(",
         "firmware-Datei konnte nicht geöffnet werden"},
        {"closed port", false, false, false, "update", "com-port nicht verfügbar", "Update com-port nicht verfügbar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        orvlink::isPortOpen = c.portOpen ? 1 : 0;
        // Identified on purpose: a start that wrongly went through would send "U" at once and show
        // up in the received bytes.
        orvlink::isIdentified = 1;
        Choose(c.empty ? std::vector<uint8_t>() : Pattern(300));
        if (c.missing) orvlink::firmwareFileName = "gone.bin";
        pf::TestClearModalLog();
        // Two boxes are answered in order, the confirmation and then the refusal. The log was
        // cleared just before, so it must hold exactly these two, with the refusal at index 1.
        pf::TestAnswerMessage("ORV-firmware update", pf::ANS_OK);
        pf::TestAnswerMessage(c.boxTitle, pf::ANS_OK);
        sim.ClearReceived();
        orvlink::StartOrCancelFirmwareUpdate();
        EXPECT_EQ(orvlink::isFirmwareUpdating, 0);
        EXPECT_EQ(orvlink::firmwareTotalBlocks, 0);
        const auto log = pf::TestModalLog();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[1].text, c.boxText);
        EXPECT_EQ(pf::ControlText(forms::statusText), c.report);
        orvlink::StepFirmwareUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_TRUE(sim.ReceivedBytes().empty());
    }
    // Nothing chosen at all: only the reminder box.
    orvlink::firmwareFolder.clear();
    // The port is still marked closed from the last row, yet the reminder is the box expected: the
    // missing choice is reported ahead of the port and without a confirmation.
    orvlink::firmwareFileName.clear();
    pf::TestClearModalLog();
    pf::TestAnswerMessage("firmweare update", pf::ANS_OK);
    orvlink::StartOrCancelFirmwareUpdate();
    ASSERT_EQ(pf::TestModalLog().size(), 1u);
    EXPECT_EQ(pf::TestModalLog()[0].text, "Firmwaredatei wählen !");
}

TEST_F(FirmwareUpdateTest, ChoosingTheImage) {
    // The label shows the first 20 and last 20 characters around " ... ". With 37 characters the
    // two parts overlap by 3, which is why "irm" appears twice below. The stored folder stays
    // complete.
    const std::string longFolder = "/home/werkstatt/firmware/archiv/2016/";   // 37 characters
    pf::TestAnswerFile("ORV-firmware wählen", longFolder + "orv_2_6.bin");
    orvlink::ChooseFirmwareFile();
    EXPECT_EQ(orvlink::firmwareFolder, longFolder);
    EXPECT_EQ(orvlink::firmwareFileName, "orv_2_6.bin");
    EXPECT_EQ(pf::ControlText(forms::firmwarePathText), "/home/werkstatt/firm ... irmware/archiv/2016/");
    EXPECT_EQ(pf::ControlText(forms::firmwareFileNameText), "orv_2_6.bin");

    // A refused file changes only the label; the name chosen before stays in force. The steps of
    // this test build on each other, so their order matters.
    pf::TestAnswerFile("ORV-firmware wählen", "/tmp/orv_2_7.BIN");   // case counts
    orvlink::ChooseFirmwareFile();
    EXPECT_EQ(pf::ControlText(forms::firmwareFileNameText), "Falscher Dateityp");
    EXPECT_EQ(orvlink::firmwareFileName, "orv_2_6.bin");

    pf::TestAnswerFile("ORV-firmware wählen", "/tmp/fw/a.bin");
    orvlink::ChooseFirmwareFile();
    EXPECT_EQ(pf::ControlText(forms::firmwarePathText), "/tmp/fw/");

    pf::TestAnswerFile("ORV-firmware wählen", "");   // cancelled: choice kept
    orvlink::ChooseFirmwareFile();
    EXPECT_EQ(orvlink::firmwareFileName, "a.bin");
}

}  // namespace
