// Log files: the header and record lines byte for byte, reading back awkward files, the
// table's growth while reading, and every failed write.
#include <cmath>
#include <filesystem>
#include <random>

#include "app/messages.h"
#include "forms/Hauptdialog.h"
#include "forms/systemdialog.h"
#include "link/link.h"
#include "tests/support/memory_cap.h"
#include "tests/logger/logger_fixture.h"

namespace {

using loggertest::ReadAll;
using loggertest::Rec;
using loggertest::WriteAll;

const float kInf = INFINITY;

class LogFileTest : public loggertest::LoggerFixture {
protected:
    void SetUp() override {
        LoggerFixture::SetUp();
        orvlink::orvHardwareVersion = "1.2";
        orvlink::orvSoftwareVersion = "2.5";
    }
    // Lines of the message log (the option is ticked by the test).
    int CountLogged(const std::string& text) {
        int n = 0;
        for (const std::string& line : shelltest::ReadLines(LogPath())) n += shelltest::LoggedText(line) == text;
        return n;
    }
};

// Golden file data/written.olg: the header with the date and time of its creation in place of
// @DATE@ and @TIME@, the comment with its CR LF and TAB as blanks, then
//   1: the example line of a sample (0.45 and 0.9 V, output 1 on, 20 °KW, 2350 µs);
//   2: ties to the even neighbour (2.5 -> 2, 3.5 -> 4, -20.5 -> -20), -0.4 and -0 as 0,
//      5 mV just below 0.005 V as 0.00, -4 mV as 0.00 without a sign;
//   3: values only a loaded file can carry: NaN, infinities, 1e20 with all its digits.
TEST_F(LogFileTest, SavedBufferIsTheHeaderAndOneLinePerRecordByteForByte) {
    Store(1, {1500, 4200, 35, 80, 25, 0.45f, 0.9f, 0, 1, 0, 0, 0, 0, 20, 2350});
    Store(2, {2.5f, 3.5f, -20.5f, -0.4f, -0.0f, 0.005f, 1, -0.004f, 0, 0, 0, 0, 0, -20, 65535});
    Store(3, {NAN, kInf, 0, 0, 0, -kInf, 0, 0, 0, 0, 0, 0, 0, 0, 1e20f});
    logger::SetLogSample(15, 1, 9.0f);                     // spare channels are never written
    logger::logRecordCount = 3;
    logger::logCursor = 2;
    logger::logFileName = "golden.olg";
    pf::SetControlText(forms::logCommentField, "Lauf 3, nass\r\nzweite\tZeile");
    Event(forms::logCommentField, pf::SUB_LOST_FOCUS);
    Click(forms::saveLogButton);

    std::string golden = ReadAll(loggertest::DataPath("written.olg"));
    golden.replace(golden.find("@DATE@"), 6, pf::FormatTime("%dd.%mm.%yyyy", logger::logDate));
    golden.replace(golden.find("@TIME@"), 6, pf::FormatTime("%hh:%ii:%ss", logger::logTimeOfDay));
    EXPECT_EQ(ReadAll(folder + "golden.olg"), golden);
    EXPECT_EQ(pf::ControlText(forms::statusText), "Logger-Datei golden.olg gesichert");
    EXPECT_EQ(pf::ControlText(forms::logRecordsText), "3 / 3600");
    EXPECT_EQ(pf::ControlText(forms::logHwText), "1.2");
    EXPECT_EQ(logger::isLogging, 0);
    EXPECT_EQ(logger::logCursor, 2);
    EXPECT_FALSE(logger::IsLogFileOpen());

    // An empty buffer saves the 11 header lines only.
    logger::logRecordCount = 0;
    Click(forms::saveLogButton);
    EXPECT_EQ(shelltest::ReadLines(folder + "golden.olg").size(), 11u);
}

// The controller's version bytes go into header lines 5 and 6: a CR or LF there must not
// shift the header.
TEST_F(LogFileTest, ControlCharactersInTheVersionsKeepTheHeaderLines) {
    orvlink::orvHardwareVersion = "1\n2";
    orvlink::orvSoftwareVersion = "2\r5";
    logger::logFileName = "versions.olg";
    logger::logRecordCount = 0;
    Click(forms::saveLogButton);
    const std::vector<std::string> lines = shelltest::ReadLines(folder + "versions.olg");
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[4], "ORV HW,1 2");
    EXPECT_EQ(lines[5], "ORV SW,2 5");
}

TEST_F(LogFileTest, HandMadeFileReadsBackWithTheCountsAndTextsOfItsLines) {
    // data/handmade.olg: CR LF line ends, a header line 6 without a comma, then four
    // record lines: the example line; awkward numbers ending in a lone CR (blank and
    // exponent, plus sign, text, empty, trailing letters, ".5", "5.", NaN, -Infinity,
    // spare fields 15..17 and a last field "14" without a comma); an empty line; and a
    // line cut after its third field at the end of the file.
    const std::string path = folder + "read.olg";
    WriteAll(path, ReadAll(loggertest::DataPath("handmade.olg")));
    logger::SetLogSample(1, 5, 777.0f);                    // left-over data beyond the log
    Load(path);

    EXPECT_EQ(logger::logRecordCount, 4);
    EXPECT_EQ(app::maxLogRecords, 3600);
    EXPECT_EQ(logger::logCursor, 1);
    EXPECT_EQ(pf::ControlText(forms::logRecordsText), "4 / 3600");
    EXPECT_EQ(pf::ControlText(forms::logFileNameText), "read.olg");
    EXPECT_EQ(pf::ControlText(forms::logDateText), "17.12.2026");
    EXPECT_EQ(pf::ControlText(forms::logTimeText), "09:05:07");
    EXPECT_EQ(pf::ControlText(forms::logHwText), "1.2");
    EXPECT_EQ(pf::ControlText(forms::logSwText), "ORV SW");
    EXPECT_EQ(logger::logComment, "Lauf 3, nass");
    EXPECT_EQ(pf::ControlText(forms::logCommentField), "Lauf 3, nass");
    EXPECT_EQ(pf::ControlText(forms::statusText), "Logger-Datei read.olg gelesen");
    EXPECT_EQ(logger::logFolder, folder);

    const float r1[19] = {1500, 4200, 35, 80, 25, 0.45f, 0.9f, 0, 1, 0, 0, 0, 0, 20, 2350, 0, 0, 0, 0};
    const float r2[19] = {125, 7, -3.25f, 0, 0, 1.5f, 0.5f, 5, NAN, -kInf, 7, 8, 9, -20, 2350, 11, 12, 13, 0};
    for (int c = 0; c < 19; ++c) {
        SCOPED_TRACE("channel " + std::to_string(c));
        EXPECT_EQ(logger::LogSample(c, 1), r1[c]);
        if (std::isnan(r2[c])) EXPECT_TRUE(std::isnan(logger::LogSample(c, 2)));
        else EXPECT_EQ(logger::LogSample(c, 2), r2[c]);
        EXPECT_EQ(logger::LogSample(c, 3), 0.0f);
        EXPECT_EQ(logger::LogSample(c, 4), c == 0 ? 1500.0f : c == 1 ? 4200.0f : 0.0f);
    }
    EXPECT_EQ(logger::LogSample(1, 5), 777.0f);
}

TEST_F(LogFileTest, ShortEmptyAndTableFillingFilesGiveTheirCounts) {
    struct Case {
        const char* name;
        std::string bytes;
        int32_t records, capacity;
        const char* recordsText;
    };
    std::string many;                                      // 100,000 lines of 5 bytes: estimate 7692
    for (int i = 0; i < 100000; ++i) many += "1,2,\n";
    const std::string header = "a\nDatum,xx\nUhrzeit,25:00:00\n\n\n\n\n\n\n\n\n";
    const Case cases[] = {
        {"empty.olg", "", 0, 3600, "0 / 3600"},
        {"short.olg", "ORV-Log-Datei,x\nDatum,01.02.2026\n", 0, 3600, "0 / 3600"},
        {"header.olg", header, 0, 3600, "0 / 3600"},
        {"many.olg", header + many, 100000, 100000, "100000 / 100000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::maxLogRecords = 3600;
        ASSERT_TRUE(logger::ResizeLogTable(3600));
        WriteAll(folder + c.name, c.bytes);
        Load(folder + c.name);
        EXPECT_EQ(logger::logRecordCount, c.records);
        EXPECT_EQ(app::maxLogRecords, c.capacity);
        EXPECT_EQ(logger::LogTableSize(), c.capacity);     // no storage beyond what was read
        EXPECT_EQ(pf::ControlText(forms::logRecordsText), c.recordsText);
        EXPECT_EQ(pf::ControlMaximum(forms::logProgressBar), c.capacity);
        EXPECT_EQ(pf::ControlText(forms::maxLogRecordsField), std::to_string(c.capacity));
    }
    EXPECT_EQ(logger::LogSample(0, 100000), 1.0f);
    EXPECT_EQ(logger::LogSample(1, 100000), 2.0f);
    EXPECT_EQ(logger::LogTableBytes(), 76 * 100001);
    EXPECT_EQ(pf::ControlText(forms::logDateText), "");   // "xx" is no date
    EXPECT_EQ(pf::ControlText(forms::logTimeText), "");
}

TEST_F(LogFileTest, ShortOfMemoryReadsUntilTheTableCannotGrowAndSaysSo) {
    // Estimate 12,000 x 65 / 65 = 12,000 records, but room for 6,000 only.
    std::string bytes = "\n\n\n\n\n\n\n\n\n\n\n";
    std::string line = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,";
    line += std::string(64 - line.size(), ',') + "\n";
    ASSERT_EQ(line.size(), 65u);
    for (int i = 0; i < 12000; ++i) bytes += line;
    WriteAll(folder + "big.olg", bytes);
    logger::SetLogSample(3, 3600, 5.0f);
    logger::logTableLimitBytes = 76 * 6001;
    pf::TestAnswerFile("Log-Datei laden", folder + "big.olg");
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    Click(forms::loadLogButton);
    logger::logTableLimitBytes = 0;

    const std::vector<pf::ModalRecord> log = pf::TestModalLog();
    ASSERT_GE(log.size(), 3u);
    EXPECT_NE(log[1].text.find("geschätzte Datenfeldgröße (12000)"), std::string::npos) << log[1].text;
    EXPECT_EQ(log[2].text, " Die Log-Datei konnte mangels Speicherplatz nicht vollständig eingelesen werden.");
    EXPECT_EQ(logger::logRecordCount, 6000);
    EXPECT_EQ(app::maxLogRecords, 6000);
    EXPECT_EQ(logger::LogSample(14, 6000), 15.0f);
    EXPECT_EQ(logger::LogSample(3, 3600), 4.0f);
    EXPECT_EQ(pf::ControlText(forms::logRecordsText), "6000 / 6000");
}

// A zero-filled tail (every empty line is a record of zeros) at the memory limit: the table
// grows to what the limit holds and no further, at once and without ever holding more than
// the limit (the address space is capped at the limit plus a margin for the reader itself).
TEST_F(LogFileTest, TableAtTheMemoryLimitEndsReadingWithTheRecordsThatFit) {
    struct Case {
        int64_t limitBytes;
        int lines;
        int32_t records;
        bool full;
    };
    const Case cases[] = {
        {1 << 20, 20000, (1 << 20) / 76 - 1, true},     // 13,796 records fit
        {76 * 20001, 20000, 20000, false},              // just room for the whole file
        {16 << 20, 300000, (16 << 20) / 76 - 1, true},  // 220,751 records fit
    };
    pf::SetControlState(forms::logMessagesCheck, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limitBytes);
        const std::string name = "tail" + std::to_string(c.lines) + ".olg";
        WriteAll(folder + name, "ORV-Log-Datei," + name + "\n\n\n\n\n\n\n\n\n\n\n" + std::string(c.lines, '\n'));
        app::maxLogRecords = 3600;
        ASSERT_TRUE(logger::ResizeLogTable(3600));
        pf::TestClearModalLog();
        std::filesystem::remove(LogPath());
        logger::logTableLimitBytes = c.limitBytes;
        pf::TestAnswerFile("Log-Datei laden", folder + name);
        if (c.full) pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        {
            testsupport::AddressSpaceCap cap(c.limitBytes + (12 << 20));
            Click(forms::loadLogButton);
        }
        logger::logTableLimitBytes = 0;

        std::vector<std::string> boxes;
        for (const pf::ModalRecord& r : pf::TestModalLog())
            if (r.title == "Achtung") boxes.push_back(r.text);
        if (c.full) {
            EXPECT_EQ(boxes, std::vector<std::string>{
                                 " Die Log-Datei konnte mangels Speicherplatz nicht vollständig eingelesen werden."});
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_EQ(CountLogged("Log-Datei konnte mangels Speicherplatz nicht vollständig gelesen werden"), c.full ? 1 : 0);
        EXPECT_EQ(CountLogged("Logger-Datei " + name + " gelesen"), 1);
        EXPECT_EQ(logger::logRecordCount, c.records);
        EXPECT_EQ(app::maxLogRecords, c.records);
        EXPECT_EQ(logger::LogTableSize(), c.records);
        EXPECT_EQ(pf::ControlText(forms::logRecordsText), std::to_string(c.records) + " / " + std::to_string(c.records));
        EXPECT_EQ(pf::ControlMaximum(forms::logProgressBar), c.records);
    }
}

TEST_F(LogFileTest, RecordingWritesEachLineAtOnceAndASecondStartKeepsTheFirstFile) {
    // Files of this second and the next exist already: the recording gets "_1".
    const int64_t now = pf::NowLocal();
    for (int64_t s : {now, now + 1}) WriteAll(folder + logger::NewLogFileName(s), "keep");
    orvlink::rpmClamped = 4200;
    orvlink::ignitionAngleRaw = 30;                        // -20 °KW
    orvlink::lambdaMillivolts[1] = 450;
    Click(forms::startLogButton);
    ASSERT_EQ(logger::isLogging, 1);
    const std::string name = logger::logFileName;
    EXPECT_EQ(name.substr(name.size() - 6), "_1.olg");
    EXPECT_EQ(name.size(), std::string("orvlog_20261217_090507_1.olg").size());
    EXPECT_EQ(ReadAll(folder + logger::NewLogFileName(now)), "keep");

    logger::TakeLogSample();
    logger::TakeLogSample();
    const std::vector<std::string> lines = shelltest::ReadLines(folder + name);   // still open
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "ORV-Log-Datei," + name);
    EXPECT_EQ(lines[10], logger::LOG_COLUMN_TITLES);
    const std::string tail = ",4200,0,0,0,0.45,0.00,0.00,0,0,0,0,0,-20,0,,,,";
    EXPECT_EQ(lines[12].substr(lines[12].find(',')), tail);
    EXPECT_EQ(logger::logSampleCount, 2);
    EXPECT_EQ(logger::logRecordCount, 2);
    EXPECT_EQ(pf::ControlText(forms::logRecordsText), "2 / 3600");
    EXPECT_EQ(pf::ControlState(forms::logProgressBar), 2);

    Click(forms::stopLogButton);
    EXPECT_EQ(logger::isLogging, 0);
    EXPECT_FALSE(logger::IsLogFileOpen());
}

TEST_F(LogFileTest, FailedWritesAreReportedAndNeverCountAsSaved) {
    pf::SetControlState(forms::logMessagesCheck, 1);
    // Recording into a full device: one report, the samples stay in the table.
    logger::logFolder = "/dev/";
    logger::logFileName = "full";
    ASSERT_TRUE(logger::CreateLogFile());
    for (int i = 0; i < 3; ++i) logger::TakeLogSample();
    EXPECT_EQ(CountLogged("Log-Datei full konnte nicht geschrieben werden, Aufzeichnung nur im Speicher"), 1);
    EXPECT_EQ(logger::isLogging, 1);
    EXPECT_EQ(logger::logRecordCount, 3);
    logger::StopLogging();

    // The save's target became a folder meanwhile: the rename fails, the folder stays, and
    // the failure is reported in place of "gesichert".
    logger::logFolder = folder;
    logger::logFileName = "taken.olg";
    ASSERT_TRUE(logger::CreateLogFile(true));
    logger::isLogging = 0;
    std::filesystem::create_directory(folder + "taken.olg");
    pf::TestAnswerMessage("Achtung", pf::ANS_OK);
    EXPECT_FALSE(logger::SaveAllLogRecords());
    EXPECT_EQ(pf::ControlText(forms::statusText), "Log-Datei taken.olg konnte nicht gesichert werden");
    EXPECT_EQ(CountLogged("Logger-Datei taken.olg gesichert"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder + "taken.olg"));

    // Nothing to write to: empty folder, empty name, a folder that does not exist.
    struct Case { const char* folder; const char* name; const char* status; };
    const Case cases[] = {{"", "x.olg", "Log-Dateipfad ungültig"},
                          {"/tmp/", "", "Log-Dateiname ungültig"},
                          {"/no/such/folder/", "x.olg", "Log-Datei konnte nicht angelegt werden"}};
    for (const Case& c : cases) {
        logger::logFolder = c.folder;
        logger::logFileName = c.name;
        pf::TestAnswerMessage("Achtung", pf::ANS_OK);
        Click(forms::saveLogButton);
        EXPECT_EQ(pf::ControlText(forms::statusText), c.status);
        EXPECT_EQ(logger::isLogging, 0);
    }
}

// Every field reads as the general decimal reader reads it, short plain numbers included.
TEST(LogFileTexts, RecordFieldsReadAsTheDecimalReader) {
    std::mt19937 random(3);
    const char* fixed[] = {"0.45", "-0", "-0.005", "1.", ".5", "9999999", "99999999", "0.1234567", "12345.67",
                           "-3.25e2", " 7", "+7", "1,5", "007.50", "16777217", "-", ".", "x"};
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    for (int i = 0; i < 2000; ++i) {
        const int digits = 1 + int(random() % 8), point = int(random() % (digits + 1));
        std::string t = random() % 3 == 0 ? "-" : "";
        for (int k = 0; k < digits; ++k) t += char('0' + random() % 10);
        if (point < digits) t.insert(t.size() - size_t(point), ".");
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        const std::string line = t + ",";
        float values[19];
        logger::ParseLogRecordLine(line.data(), line.size(), values);
        const float expected = pf::ReadDecimal(t);
        EXPECT_EQ(std::signbit(values[0]), std::signbit(expected)) << t;
        EXPECT_EQ(values[0], expected) << t;
    }
}

TEST(LogFileTexts, NamesFoldersAndNumberForms) {
    const int64_t t = pf::ParseTime("%dd.%mm.%yyyy %hh:%ii:%ss", "17.12.2026 09:05:07");
    EXPECT_EQ(logger::NewLogFileName(t), "orvlog_20261217_090507.olg");
    const std::string folder100 = "/" + std::string(98, 'a') + "/";
    EXPECT_EQ(logger::ShortFolderText(folder100), folder100.substr(0, 38) + " ... " + folder100.substr(62));
    EXPECT_EQ(logger::ShortFolderText("/tmp/"), "/tmp/");
    EXPECT_EQ(logger::HeaderSafeText(std::string("a\rb\nc") + '\0' + "d\x7f" "e\xc2\x85" "f ü"), "a b c d e f ü");
}

}  // namespace
