// Saving and loading setup files through the real dialogs' test answers: the golden file,
// the 698- and 709-byte forms, cut and foreign files, extension rules, identity texts with
// control bytes, and saves that fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "editors/table_editor.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "link/setup_file.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// 2024-05-17 14:03:00 as local seconds without a zone shift.
int64_t FixedClock() { return 1715954580; }

// The known setup of the golden file: record byte k is (7k + 3) mod 256.
Bytes PatternRecord() {
    Bytes r(orvlink::SETUP_BLOCK_BYTES);
    for (int k = 0; k < orvlink::SETUP_BLOCK_BYTES; ++k) r[k] = uint8_t((k * 7 + 3) & 0xFF);
    return r;
}

Bytes CurrentRecord() {
    Bytes r(orvlink::SETUP_BLOCK_BYTES);
    orvlink::EncodeSetupBlock(r.data());
    return r;
}

Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::string GoldenPath() { return fs::path(__FILE__).parent_path().string() + "/data/setup_golden.orv"; }

// The golden file with CR LF line ends: every UTF-8 line end gets a CR, the UTF-16LE one a
// 0D 00 unit (698 + 9 + 2 = 709 bytes); the binary part after the tenth line is unchanged.
Bytes CrLfForm(const Bytes& lf) {
    const size_t textBytes = 275;   // 27 + 202 + 6 x 4 + 13 + 9
    const size_t utf16First = 27, utf16End = 227;   // line 2 and its 0A 00 at 227..228
    Bytes out;
    for (size_t i = 0; i < textBytes; ++i) {
        if (i == utf16End) { out.push_back(0x0D); out.push_back(0x00); }
        else if (lf[i] == 0x0A && (i < utf16First || i > utf16End + 1)) out.push_back(0x0D);
        out.push_back(lf[i]);
    }
    out.insert(out.end(), lf.begin() + textBytes, lf.end());
    return out;
}

std::string Status() { return pf::ControlText(forms::statusText); }

class SetupFileTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = (fs::temp_directory_path() / ("orv-setupfile-" + std::to_string(::getpid()))).string();
        fs::remove_all(dir);
        fs::create_directories(dir);
        pf::TestSetProgramDirectory(dir);
        app::InitGlobals();
        app::OpenAllWindows();
        orvlink::SetSetupFileClock(FixedClock);
        orvlink::setupFolder = dir + "/";
        Bytes record = PatternRecord();
        orvlink::DecodeSetupBlock(record.data());
        orvlink::orvHardwareVersion = "1A";
        orvlink::orvSoftwareVersion = "2.5";
        orvlink::orvBootLoaderVersion = "1.0";
        orvlink::orvDeviceType = "ORV3Z";
        orvlink::orvRestartCount = 17;
        pf::SetControlText(forms::setupDescriptionField, "Testmotor 125ccm");
        pf::TestClearModalLog();
    }

    void TearDown() override {
        EXPECT_EQ(pf::TestPendingAnswers(), 0) << "a scripted answer was not asked for";
        orvlink::SetSetupFileClock(nullptr);
        fs::remove_all(dir);
    }

    struct Box { const char* title; int answer; };
    // Answers are consumed in the order asked: the requester first, then the boxes.
    void Save(const std::string& answer, std::initializer_list<Box> boxes = {}) {
        pf::TestAnswerFile("Setup speichern", answer);
        for (const Box& b : boxes) pf::TestAnswerMessage(b.title, b.answer);
        orvlink::SaveSetupFile();
    }
    void Load(const std::string& answer, std::initializer_list<Box> boxes = {}) {
        pf::TestAnswerFile("Setup laden", answer);
        for (const Box& b : boxes) pf::TestAnswerMessage(b.title, b.answer);
        orvlink::LoadSetupFile();
    }
};

}  // namespace

// Golden file tests/link/data/setup_golden.orv, 698 bytes, byte by byte:
//   0..26    "ORV-Setup 2024.05.17 14:03" LF          line 1: FixedClock with "%yyyy.%mm.%dd %hh:%ii"
//   27..228  "Testmotor 125ccm" + 84 blanks, UTF-16LE, then 0A 00   line 2: the description field
//   229..232 "HW:" LF;  233..236 "1A " LF                 orvHardwareVersion "1A" + one blank
//   237..240 "SW:" LF;  241..244 "2.5" LF                 orvSoftwareVersion
//   245..248 "BL:" LF;  249..252 "1.0" LF                 orvBootLoaderVersion
//   253..265 "ORV3Z......." LF                            orvDeviceType "ORV3Z" + seven dots
//   266..274 "17      " LF                                orvRestartCount 17 + six blanks
//   275..695 record bytes 0..420 = (7k + 3) mod 256       the setup variables decoded from PatternRecord
//   696..697 record bytes 427, 428 = 0xB0, 0xB7           (bytes 421..426, the switching times, left out)
TEST_F(SetupFileTest, SaveWritesTheGoldenFile) {
    Save(dir + "/golden");
    Bytes written = ReadAll(dir + "/golden.orv");
    Bytes golden = ReadAll(GoldenPath());
    ASSERT_EQ(golden.size(), 698u);
    EXPECT_EQ(written, golden);
    EXPECT_EQ(Status(), "Setup golden.orv gespeichert (698)");
    EXPECT_EQ(orvlink::setupFolder, dir + "/");
    EXPECT_EQ(orvlink::setupFileName, "golden.orv");
    EXPECT_EQ(orvlink::setupDescription, "Testmotor 125ccm");
    EXPECT_EQ(pf::ControlText(forms::setupFileText), "") << "a save does not change the loaded file's name";
}

TEST_F(SetupFileTest, ExtensionIsAppendedUnlessExactlyOrv) {
    struct Case { const char* answer; const char* file; } cases[] = {
        {"a", "a.orv"}, {"b.txt", "b.txt.orv"}, {"c.ORV", "c.ORV.orv"}, {"d.orv", "d.orv"},
    };
    for (const auto& c : cases) {
        Save(dir + "/" + c.answer);
        EXPECT_EQ(fs::file_size(dir + "/" + c.file), 698u) << c.answer;
        EXPECT_EQ(orvlink::setupFileName, c.file);
    }
    EXPECT_FALSE(fs::exists(dir + "/b.txt"));
}

TEST_F(SetupFileTest, OverwriteQuestionOnlyForNonEmptyFiles) {
    std::string path = dir + "/x.orv";
    WriteAll(path, Bytes{1, 2, 3});
    Save(path, {{"Speichern", pf::ANS_NO}});
    EXPECT_EQ(ReadAll(path), (Bytes{1, 2, 3}));
    ASSERT_EQ(pf::TestModalLog().size(), 2u);
    EXPECT_EQ(pf::TestModalLog()[1].text, "Datei existiert bereits.\rÜberschreiben?");

    Save(path, {{"Speichern", pf::ANS_YES}});
    EXPECT_EQ(fs::file_size(path), 698u);

    std::string empty = dir + "/empty.orv";
    WriteAll(empty, Bytes{});
    pf::TestClearModalLog();
    Save(empty);  // no question (an unscripted box would fail the test)
    EXPECT_EQ(fs::file_size(empty), 698u);
    EXPECT_EQ(pf::TestModalLog().size(), 1u);
}

TEST_F(SetupFileTest, IdentityWithControlBytesKeepsTheLineLayout) {
    orvlink::orvHardwareVersion = "1\n";
    orvlink::orvSoftwareVersion = "\r\r\r";
    orvlink::orvBootLoaderVersion = std::string("\0" "1", 2);
    orvlink::orvDeviceType = "AB\nC\x7F\x01";
    pf::SetControlText(forms::setupDescriptionField, "eins\nzwei\rdrei");
    Save(dir + "/ctl.orv");
    Bytes file = ReadAll(dir + "/ctl.orv");
    ASSERT_EQ(file.size(), 698u);

    // Reading it back: every line where it belongs and the binary part intact.
    orvlink::DecodeSetupBlock(Bytes(orvlink::SETUP_BLOCK_BYTES, 0).data());
    Load(dir + "/ctl.orv", {{"Setup laden", pf::ANS_YES}});
    EXPECT_EQ(pf::ControlText(forms::testSetupHwText), "1  ");
    EXPECT_EQ(pf::ControlText(forms::testSetupSwText), "   ");
    EXPECT_EQ(pf::ControlText(forms::testSetupBlText), " 1 ");
    EXPECT_EQ(pf::ControlText(forms::testSetupTypeText), "AB C  ......");
    EXPECT_EQ(pf::ControlText(forms::testSetupRestartsText), "17      ");
    EXPECT_EQ(pf::ControlText(forms::setupDescriptionField), "eins zwei drei");
    Bytes expected = PatternRecord(), now = CurrentRecord();
    for (int k = 0; k < orvlink::SETUP_BLOCK_BYTES; ++k)
        if (k < 421 || k > 426) { ASSERT_EQ(now[k], expected[k]) << k; }
}

TEST_F(SetupFileTest, NonAsciiIdentityAndEmptyIdentitySizes) {
    orvlink::orvDeviceType = "Prüf";  // "ü" takes two bytes
    Save(dir + "/u.orv");
    EXPECT_EQ(fs::file_size(dir + "/u.orv"), 699u);
    EXPECT_EQ(Status(), "Setup u.orv gespeichert (699)");

    orvlink::orvDeviceType = orvlink::orvHardwareVersion = orvlink::orvSoftwareVersion = "";
    orvlink::orvBootLoaderVersion = "";
    orvlink::orvRestartCount = 0;
    Save(dir + "/none.orv");
    Bytes file = ReadAll(dir + "/none.orv");
    ASSERT_EQ(file.size(), 698u);
    EXPECT_EQ(std::string(file.begin() + 229, file.begin() + 275),
              "HW:\n   \nSW:\n   \nBL:\n   \n............\n0       \n");
}

TEST_F(SetupFileTest, FailedSaveIsReportedAndNeverCalledSaved) {
    // Folder missing: the file cannot be created.
    Save(dir + "/missing/x.orv");
    EXPECT_EQ(Status(), "Setup x.orv konnte nicht gespeichert werden");
    EXPECT_FALSE(fs::exists(dir + "/missing"));

    // The chosen name is a folder: the temporary file cannot replace it; the folder stays.
    fs::create_directories(dir + "/box.orv/inner");
    Save(dir + "/box.orv");
    EXPECT_EQ(Status(), "Setup box.orv konnte nicht gespeichert werden");
    EXPECT_TRUE(fs::is_directory(dir + "/box.orv/inner"));
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "box.orv") << "left behind: " << name;
    }
}

TEST_F(SetupFileTest, CancelledRequestersChangeNothing) {
    Save("");
    Load("");
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(orvlink::setupFileName, "");
}

TEST_F(SetupFileTest, LoadOfTheSavedFormAsksWithItsSizeAndLoadsAfterYes) {
    std::string path = dir + "/a.orv";
    WriteAll(path, ReadAll(GoldenPath()));
    orvlink::DecodeSetupBlock(Bytes(orvlink::SETUP_BLOCK_BYTES, 0).data());
    orvlink::injectorSwitchTimeUs[1] = 111;
    orvlink::injectorSwitchTimeUs[2] = -222;
    orvlink::injectorSwitchTimeUs[3] = 3333;
    editors::editMode = 2;
    Bytes before = CurrentRecord();

    // No: nothing changes.
    Load(path, {{"Setup laden", pf::ANS_NO}});
    EXPECT_EQ(CurrentRecord(), before);
    EXPECT_EQ(editors::editMode, 2);
    EXPECT_EQ(orvlink::setupFileName, "");
    ASSERT_EQ(pf::TestModalLog().size(), 2u);
    EXPECT_EQ(pf::TestModalLog()[1].text,
              "Vermutlich ist die Datei nicht kompatibel.(698)\rWenn sie gelesen wurde, bitte alle Einstellungen "
              "kontrollieren!\rTrotzdem Laden?");

    // Yes: loaded, the switching times kept.
    Load(path, {{"Setup laden", pf::ANS_YES}});
    Bytes now = CurrentRecord(), expected = PatternRecord();
    for (int k = 0; k < orvlink::SETUP_BLOCK_BYTES; ++k) {
        if (k >= 421 && k <= 426) ASSERT_EQ(now[k], before[k]) << k;
        else ASSERT_EQ(now[k], expected[k]) << k;
    }
    EXPECT_EQ(orvlink::injectorSwitchTimeUs[2], -222);
    EXPECT_EQ(editors::editMode, 0);
    EXPECT_EQ(Status(), "Setup a.orv gelesen");
    EXPECT_EQ(pf::ControlText(forms::setupFileText), "a.orv");
    EXPECT_EQ(pf::ControlText(forms::setupDescriptionField), "Testmotor 125ccm");
    EXPECT_EQ(orvlink::setupDescription, "Testmotor 125ccm");
    EXPECT_EQ(pf::ControlText(forms::testSetupHwText), "1A ");
    EXPECT_EQ(pf::ControlText(forms::testSetupSwText), "2.5");
    EXPECT_EQ(pf::ControlText(forms::testSetupBlText), "1.0");
    EXPECT_EQ(pf::ControlText(forms::testSetupTypeText), "ORV3Z.......");
    EXPECT_EQ(pf::ControlText(forms::testSetupRestartsText), "17      ");
    EXPECT_EQ(pf::ControlText(forms::limiterRpmText), std::to_string(expected[23] * 100));
    EXPECT_EQ(pf::ControlText(forms::limiterAngleText), std::to_string(expected[24]));
    // Record byte 15 (driver) is 108 and byte 393 (edge) 194: both non-zero.
    EXPECT_EQ(pf::ControlState(forms::externalDriverOption), 1);
    EXPECT_EQ(pf::ControlState(forms::coilOption), 0);
    EXPECT_EQ(pf::ControlState(forms::risingEdgeOption), 1);
    EXPECT_EQ(pf::ControlState(forms::fallingEdgeOption), 0);
}

TEST_F(SetupFileTest, LoadOfTheCrLfFormNeedsNoQuestion) {
    Bytes file = CrLfForm(ReadAll(GoldenPath()));
    ASSERT_EQ(file.size(), 709u);
    // Record byte 400 (learningActive) set to 1: the learning-mode warning follows the load.
    file[709 - 423 + 400] = 1;
    WriteAll(dir + "/b.orv", file);
    orvlink::DecodeSetupBlock(Bytes(orvlink::SETUP_BLOCK_BYTES, 0).data());
    pf::SetControlState(forms::coilOption, 1);
    Load(dir + "/b.orv", {{"Achtung!", pf::ANS_OK}});
    EXPECT_EQ(Status(), "Setup b.orv gelesen");
    EXPECT_EQ(orvlink::learningActive, 1);
    Bytes now = CurrentRecord(), expected = PatternRecord();
    expected[400] = 1;
    for (int k = 0; k < orvlink::SETUP_BLOCK_BYTES; ++k)
        if (k < 421 || k > 426) { ASSERT_EQ(now[k], expected[k]) << k; }
    EXPECT_EQ(pf::ControlText(forms::testSetupRestartsText), "17      ");
    // The option selected before the load gives way to the loaded driver type.
    EXPECT_EQ(pf::ControlState(forms::externalDriverOption), 1);
    EXPECT_EQ(pf::ControlState(forms::coilOption), 0);
    ASSERT_EQ(pf::TestModalLog().size(), 2u);
    EXPECT_EQ(pf::TestModalLog()[1].text,
              "\rDer Lern-Modus ist aktiv.\r\rDer Lern-Modus ist nicht für den Dauereinsatz vorgesehen.\r\r"
              "Das EEPROM hat eine begrenzte Anzahl Schreibzyklen.\r");
}

TEST_F(SetupFileTest, CutFileLoadsWhatIsThereAndZerosTheRest) {
    Bytes file = ReadAll(GoldenPath());
    file.resize(500);  // 225 bytes of the binary part
    WriteAll(dir + "/cut.orv", file);
    Load(dir + "/cut.orv", {{"Setup laden", pf::ANS_YES}});
    EXPECT_NE(pf::TestModalLog()[1].text.find("(500)"), std::string::npos);
    Bytes now = CurrentRecord(), expected = PatternRecord();
    for (int k = 0; k < 225; ++k) ASSERT_EQ(now[k], expected[k]) << k;
    for (int k = 225; k < 421; ++k) ASSERT_EQ(now[k], 0) << k;
    EXPECT_EQ(now[427], 0);
    EXPECT_EQ(now[428], 0);
    EXPECT_EQ(Status(), "Setup cut.orv gelesen");
}

// A line of any length ends only at its line end: the lines after it and the binary part
// stay in their places. Of an over-long line the first 1024 bytes (UTF-8) or units (UTF-16LE)
// are kept; the description field takes the first 100 characters of the trimmed line 2.
TEST_F(SetupFileTest, LongTextLinesKeepTheLinesAfterThemAndTheSetup) {
    const std::string ue = "\xC3\xBC";   // "ü", one UTF-16 unit (FC 00)
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    struct Case {
        const char* what;
        int line;                 // 1-based; line 2 is UTF-16LE
        std::string ascii;        // the line without its end: these characters,
        int umlauts;              // then this many "ü"
        std::string description;  // expected setupDescription
        std::string field;        // expected description field
        std::string hardware;     // expected testSetupHwText
    } cases[] = {
        {"line 1 of 1000 characters", 1, std::string(1000, 'A'), 0, "Testmotor 125ccm", "Testmotor 125ccm", "1A "},
        {"line 1 with 1000 characters appended", 1, "ORV-Setup 2024.05.17 14:03" + std::string(1000, 'A'), 0,
         "Testmotor 125ccm", "Testmotor 125ccm", "1A "},
        {"line 1 of 5000 characters", 1, std::string(5000, 'A'), 0, "Testmotor 125ccm", "Testmotor 125ccm", "1A "},
        {"line 2 of 1200 units", 2, "  Lange Beschreibung", 1180, "Lange Beschreibung" + repeat(ue, 1004),
         "Lange Beschreibung" + repeat(ue, 82), "1A "},
        {"line 4 of 2000 characters", 4, std::string(2000, 'H'), 0, "Testmotor 125ccm", "Testmotor 125ccm",
         std::string(1024, 'H')},
    };
    const Bytes golden = ReadAll(GoldenPath());
    // Line k of the golden file spans [lineStart[k-1], lineStart[k]), its end included.
    const size_t lineStart[] = {0, 27, 229, 233, 237};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes line;
        if (c.line == 2) {
            for (char ch : c.ascii) line.insert(line.end(), {uint8_t(ch), 0x00});
            for (int i = 0; i < c.umlauts; ++i) line.insert(line.end(), {0xFC, 0x00});
            line.insert(line.end(), {0x0A, 0x00});
        } else {
            line.assign(c.ascii.begin(), c.ascii.end());
            for (int i = 0; i < c.umlauts; ++i) line.insert(line.end(), ue.begin(), ue.end());
            line.push_back(0x0A);
        }
        Bytes file(golden.begin(), golden.begin() + std::ptrdiff_t(lineStart[c.line - 1]));
        file.insert(file.end(), line.begin(), line.end());
        file.insert(file.end(), golden.begin() + std::ptrdiff_t(lineStart[c.line]), golden.end());
        WriteAll(dir + "/long.orv", file);
        orvlink::DecodeSetupBlock(Bytes(orvlink::SETUP_BLOCK_BYTES, 0).data());
        pf::TestClearModalLog();
        Load(dir + "/long.orv", {{"Setup laden", pf::ANS_YES}});
        ASSERT_EQ(pf::TestModalLog().size(), 2u);
        EXPECT_NE(pf::TestModalLog()[1].text.find("(" + std::to_string(file.size()) + ")"), std::string::npos);
        EXPECT_EQ(Status(), "Setup long.orv gelesen");
        Bytes now = CurrentRecord(), expected = PatternRecord();
        int wrongBytes = 0;
        for (int k = 0; k < orvlink::SETUP_BLOCK_BYTES; ++k) wrongBytes += (k < 421 || k > 426) && now[k] != expected[k];
        EXPECT_EQ(wrongBytes, 0);
        EXPECT_EQ(orvlink::setupDescription, c.description);
        EXPECT_EQ(pf::ControlText(forms::setupDescriptionField), c.field);
        EXPECT_EQ(pf::ControlText(forms::testSetupHwText), c.hardware);
        EXPECT_EQ(pf::ControlText(forms::testSetupSwText), "2.5");
        EXPECT_EQ(pf::ControlText(forms::testSetupTypeText), "ORV3Z.......");
        EXPECT_EQ(pf::ControlText(forms::testSetupRestartsText), "17      ");
    }
}

TEST_F(SetupFileTest, LargeForeignFileIsReadWithoutStalling) {
    // 1 MB without a line end is one line: the rest of the file reads as empty lines and
    // zeros, at once.
    WriteAll(dir + "/big.orv", Bytes(1 << 20, 'z'));
    int64_t start = pf::TickMs();
    Load(dir + "/big.orv", {{"Setup laden", pf::ANS_YES}});
    EXPECT_LT(pf::TickMs() - start, 2000);
    EXPECT_EQ(pf::ControlText(forms::testSetupHwText), "");
    EXPECT_EQ(pf::ControlText(forms::setupDescriptionField), "");
    Bytes now = CurrentRecord();
    for (int k = 0; k < orvlink::SETUP_BLOCK_BYTES; ++k)
        if (k < 421 || k > 426) { ASSERT_EQ(now[k], 0) << k; }
    EXPECT_EQ(Status(), "Setup big.orv gelesen");
}

TEST_F(SetupFileTest, WrongExtensionOrUnreadableFileChangesNothing) {
    WriteAll(dir + "/a.txt", ReadAll(GoldenPath()));
    Bytes before = CurrentRecord();
    orvlink::setupFolder = "/keep/";
    Load(dir + "/a.txt");
    EXPECT_TRUE(Status().rfind("Falscher Dateityp (#", 0) == 0) << Status();
    EXPECT_EQ(Status().back(), ')');
    int number = std::atoi(Status().c_str() + std::string("Falscher Dateityp (#").size());
    EXPECT_GE(number, 0);
    EXPECT_LE(number, 1000);

    Load(dir + "/missing.orv");
    EXPECT_EQ(Status(), "Setup missing.orv konnte nicht gelesen werden");
    fs::create_directories(dir + "/folder.orv");
    Load(dir + "/folder.orv");
    EXPECT_EQ(Status(), "Setup folder.orv konnte nicht gelesen werden");

    EXPECT_EQ(CurrentRecord(), before);
    EXPECT_EQ(orvlink::setupFolder, "/keep/");
    EXPECT_EQ(orvlink::setupFileName, "");
    EXPECT_EQ(pf::ControlText(forms::setupFileText), "");
    EXPECT_EQ(pf::TestModalLog().size(), 3u);  // the three requesters, no question
}
