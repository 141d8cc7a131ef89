// Settings file: byte layout written at the orderly end, read-back, short, foreign, damaged
// and unwritable files.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QWidget>

#include "tests/support/memory_cap.h"
#include <pty.h>
#include <sys/resource.h>
#include <unistd.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "forms/Einstellungendialog.h"
#include "forms/Hauptdialog.h"
#include "forms/Testdialog.h"
#include "forms/expertdialog.h"
#include "forms/grossbild.h"
#include "forms/leistungsvergleich.h"
#include "forms/lernen.h"
#include "forms/logger.h"
#include "forms/systemdialog.h"
#include "logger/log_table.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

// Little-endian byte builder for expected files.
struct Bytes {
    // The bytes built so far, in file order. Every append method returns the object, so one chain
    // of calls spells out a run of consecutive fields, and the order of the calls is the file
    // layout.
    std::string data;
    // The cast to unsigned keeps the shifts well defined for negative values. The lowest byte goes
    // first: 3600 is 0x0E10 and becomes 10 0E 00 00, and -1 becomes FF FF FF FF.
    Bytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // Stores the IEEE bit pattern and not a converted number: 800.0f is 0x44480000 and becomes 00
    // 00 48 44. memcpy reads the bits without breaking the aliasing rules.
    Bytes& F32(float v) {
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        return I32(bits);
    }
    // The 8-bit text lines, version and port, end in a single LF byte. An empty string still adds
    // that byte.
    Bytes& Utf8Line(const std::string& s) {
        data += s;
        data.push_back('\n');
        return *this;
    }
    // Writes each UTF-16 code unit low byte first, so the euro sign U+20AC becomes AC 20. There is
    // no byte-order mark.
    Bytes& Utf16Line(const std::u16string& s) {
        for (char16_t c : s) {
            data.push_back(static_cast<char>(c & 0xFF));
            data.push_back(static_cast<char>(c >> 8));
        }
        // The length has to be given, because the terminator contains a zero byte and a plain C
        // string append would stop after 0A. An empty text is therefore 2 bytes long.
        data.append("\x0A\x00", 2);
        return *this;
    }
};

// Written as four 32-bit integers in this order, so one rectangle takes 16 bytes and rectangle i
// starts at offset 4 + 16 * i, after the 4-byte version line.
struct Rect { int x, y, w, h; };

// File order of the stored windows; the tenth rectangle repeats the system window.
int* const kFileWindows[9] = {&forms::mainWindow, &forms::bigDisplayWindow, &forms::loggerWindow,
                              &forms::powerComparisonWindow, &forms::learnWindow, &forms::settingsWindow,
                              &forms::testWindow, &forms::systemWindow, &forms::expertWindow};

// Rectangles inside every window's bounds (the learning window is at most 505 x 305).
Rect RectFor(int index, int variant) {
    // The index gives each window its own position, and the variant makes the rectangles of one
    // test differ from those of another. Index 4 with variant 7 gives 99, 81, 428, 301. A variant
    // above 8 would break the learning window's height limit: 280 + 3 * 9 = 307 is more than 305.
    return {40 + 13 * index + variant, 30 + 11 * index + variant, 400 + 4 * variant, 280 + 3 * variant};
}

// Field values of a settings file after the rectangles. Apart from the port, the initial values
// are the program's own defaults, which the test of the first orderly end checks byte by byte;
// changing one here without the program breaks that comparison.
struct Options {
    int32_t tacho = 8000;
    // Elements 0 to 3 are loaded into app::lambdaBandThresholds[1] to [4], so the indexes in the
    // checks are one higher than here.
    float thresholds[4] = {800.0f, 600.0f, 400.0f, 200.0f};
    int32_t learnLimits = 0, slideBars = 0;
    int32_t loggerMs = 500, comMs = 100, records = 3600, zoom = 200, warn = 85, logMessages = 0;
    int32_t resolution = 3, minRpm = 500;
    // The only UTF-16 text of the file; the port after it is 8-bit. The program holds the text as
    // UTF-8 once it is loaded.
    std::u16string printout;
    std::string port;
    int32_t comOnStart = 0, autoRead = 0;
    // In file order: rated flow, highest rpm, cylinder volume, cylinder fill and highest duty. The
    // range checks after a load follow the same order.
    int32_t injector[5] = {200, 8000, 250, 70, 85};
    int32_t coilRpm = 8000;
    // In file order: supply voltage, resistance and inductance of the coil.
    float coil[3] = {12.0f, 3.5f, 12.5f};
    int32_t lambdaShown[3] = {1, 1, 1};
};

// The part of the file up to and including powerRunMinRpm (224 bytes).
Bytes HeadOfFile(const Rect rects[10], const Options& o, const std::string& version = "1.D") {
    // The size adds up as 4 bytes for the version line, 160 for ten rectangles, 4 for tacho, 16
    // for the thresholds and 40 for ten more integers, 224 in all. Tests patch and cut the file at
    // fixed offsets, so a new or moved field here shifts those too.
    Bytes b;
    b.Utf8Line(version);
    for (int i = 0; i < 10; ++i) b.I32(rects[i].x).I32(rects[i].y).I32(rects[i].w).I32(rects[i].h);
    b.I32(o.tacho);
    for (float t : o.thresholds) b.F32(t);
    b.I32(o.learnLimits).I32(o.slideBars).I32(o.loggerMs).I32(o.comMs).I32(o.records).I32(o.zoom).I32(o.warn);
    b.I32(o.logMessages).I32(o.resolution).I32(o.minRpm);
    return b;
}

Bytes WholeFile(const Rect rects[10], const Options& o) {
    // The tail has no fixed offsets, since the printout and port lines vary in length. With an
    // empty printout, every field after the port moves with the length of the port name.
    Bytes b = HeadOfFile(rects, o);
    b.Utf16Line(o.printout).Utf8Line(o.port).I32(o.comOnStart).I32(o.autoRead);
    for (int32_t v : o.injector) b.I32(v);
    b.I32(o.coilRpm);
    for (float v : o.coil) b.F32(v);
    for (int32_t v : o.lambdaShown) b.I32(v);
    return b;
}

std::string ReadAll(const std::string& path) {
    // Binary mode keeps CR, LF and zero bytes as they are. A file that cannot be opened gives an
    // empty string, so a missing file shows up as a size difference in the comparisons.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes) {
    // Truncation matters where a test writes the same path several times: a shorter file must not
    // keep the tail of a longer one. The stream closes on return, so the bytes are on file before
    // the program loads them.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Hex dump of the first difference, so a failing comparison names the offset.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    // Stops at the first unequal byte or at the end of the shorter string. If one string is the
    // beginning of the other, the reported offset is the shorter length and the two sizes tell
    // which one was cut.
    size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
    if (i == expected.size() && i == actual.size()) return "identical";
    return "first difference at offset " + std::to_string(i) + " (sizes " + std::to_string(expected.size()) + " / " +
           std::to_string(actual.size()) + ")";
}

class SettingsFileTest : public ::testing::Test {
protected:
    // Ends in a slash, so file names are appended directly.
    std::string dir;

    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/orv_settings_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = std::string(pattern) + "/";
        pf::TestSetProgramDirectory(dir);
        app::InitGlobals();
        app::OpenAllWindows();
        app::programDirectory = dir;
        // Replaces whatever the port list holds with two made-up names, so the results do not
        // depend on the serial ports of the machine. Entry 0 is selected, which is why
        // "/dev/ttyFAKE0" is expected wherever a stored port is not taken over.
        pf::ClearList(forms::comPortCombo);
        pf::AddListItem(forms::comPortCombo, "/dev/ttyFAKE0");
        pf::AddListItem(forms::comPortCombo, "/dev/ttyFAKE1");
        pf::SetControlState(forms::comPortCombo, 0);
    }
    // Removes the tree with its contents; one test puts a non-empty folder where the settings file
    // belongs.
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string FilePath() const { return dir + "ORVstudio.cfg"; }

    // Moves the nine real windows and records in rects what a save is expected to write. Element 9
    // copies element 7, the system window, because the file stores that window twice.
    void PlaceWindows(int variant, Rect rects[10]) {
        for (int i = 0; i < 9; ++i) {
            rects[i] = RectFor(i, variant);
            pf::SetWindowGeometry(*kFileWindows[i], rects[i].x, rects[i].y, rects[i].w, rects[i].h);
        }
        rects[9] = rects[7];
    }

    // Loads with a scripted answer for the one box the case expects (or none).
    void Load(const char* expectedBoxTitle = nullptr) {
        // The answer must be queued before the load, which shows its box while it runs. The count
        // afterwards proves that the box came up and used the answer. The box log is not cleared
        // here, so tests that load more than once clear it themselves before counting.
        if (expectedBoxTitle != nullptr) pf::TestAnswerMessage(expectedBoxTitle, pf::ANS_OK);
        app::LoadProgramSettings();
        EXPECT_EQ(pf::TestPendingAnswers(), 0) << "an expected box did not appear";
    }

    std::vector<pf::ModalRecord> Boxes() const { return pf::TestModalLog(); }
};

TEST_F(SettingsFileTest, FirstOrderlyEndWritesTheDefaultFile) {
    Load("ORVstudio");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "Keine Einstellungsdatei im Programmverzeichnis gefunden.\r\rStandardeinstellungen werden verwendet.");
    EXPECT_EQ(pf::ControlText(forms::statusText),
              "Einstellungsdatei nicht gefunden. Standardeinstellungen werden verwendet");
    EXPECT_EQ(pf::ControlState(forms::comCheck), 0);
    EXPECT_EQ(pf::ControlText(forms::comPortCombo), "/dev/ttyFAKE0");
    EXPECT_EQ(app::maxLogRecords, 3600);
    EXPECT_EQ(logger::LogTableSize(), 3600);
    EXPECT_EQ(pf::ControlMaximum(forms::logProgressBar), 3600) << "not the 100 the bar was created with";

    // The windows are moved after the load and before the save, so the expected rectangles come
    // from the live windows and not from anything read at start-up.
    Rect rects[10];
    PlaceWindows(0, rects);
    app::SaveProgramSettings();
    EXPECT_EQ(pf::ControlText(forms::statusText), "Einstellungsdatei geschrieben");

    Options defaults;
    defaults.port = "/dev/ttyFAKE0";
    const std::string expected = WholeFile(rects, defaults).data;
    const std::string actual = ReadAll(FilePath());
    // The terms after the 224-byte head are the empty UTF-16 printout, the port name with its LF,
    // the two switches, five injector values, the coil rpm, three coil floats and three lambda
    // switches: 296 bytes in all.
    EXPECT_EQ(actual.size(), 224u + 2 + 14 + 8 + 20 + 4 + 12 + 12);
    EXPECT_TRUE(actual == expected) << FirstDifference(expected, actual);
    // Nothing but the settings file (and possibly the message log) is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "ORVstudio.cfg" || name == "ORV-Meldungen.txt") << name;
    }
}

TEST_F(SettingsFileTest, NonDefaultFileIsRestoredAndWrittenBackIdentically) {
    Rect rects[10];
    for (int i = 0; i < 9; ++i) rects[i] = RectFor(i, 7);
    rects[9] = {1, 2, 3, 4};   // read and not used: the system window's own rectangle is written back
    // Nearly every field differs from its default, so a field that is skipped, swapped or reset
    // shows up. All values lie inside the accepted ranges; a value changed by a clamp would no
    // longer be written back as it was read.
    Options o;
    o.tacho = 12300;
    const float thresholds[4] = {1234.0f, 777.0f, 456.0f, 1.0f};
    std::copy(std::begin(thresholds), std::end(thresholds), o.thresholds);
    o.learnLimits = 1; o.slideBars = 1; o.loggerMs = 1700; o.comMs = 35; o.records = 123456; o.zoom = 4400;
    o.warn = 99; o.logMessages = 1; o.resolution = 9; o.minRpm = 1450;
    // Umlauts and the euro sign take one UTF-16 unit each in the file but two or three bytes in
    // UTF-8, so both conversions are exercised.
    o.printout = u"Prüfstand Süd € 2024";
    o.port = "/dev/ttyFAKE1";
    o.comOnStart = 1; o.autoRead = 1;
    const int32_t injector[5] = {333, 12000, 125, 95, 60};
    std::copy(std::begin(injector), std::end(injector), o.injector);
    o.coilRpm = 11000;
    const float coil[3] = {13.8f, 0.7f, 8.25f};
    std::copy(std::begin(coil), std::end(coil), o.coil);
    o.lambdaShown[0] = 0; o.lambdaShown[1] = 1; o.lambdaShown[2] = 0;
    const std::string original = WholeFile(rects, o).data;
    WriteAll(FilePath(), original);

    Load();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(app::comTimerMs, 35);
    EXPECT_EQ(app::loggerTimerMs, 1700);
    EXPECT_EQ(app::maxLogRecords, 123456);
    EXPECT_EQ(app::lambdaBandThresholds[1], 1234.0f);
    EXPECT_EQ(app::printoutText, "Prüfstand Süd € 2024");
    EXPECT_EQ(app::coilSupplyVolts, 13.8f);
    EXPECT_EQ(pf::ControlState(forms::showLearnLimitsCheck), 1);
    EXPECT_EQ(pf::ControlState(forms::showLambda1Check), 0);
    EXPECT_EQ(pf::ControlState(forms::autoReadSetupCheck), 1);
    EXPECT_EQ(pf::ControlText(forms::comPortCombo), "/dev/ttyFAKE1");
    EXPECT_EQ(pf::ControlState(forms::comCheck), 1);
    EXPECT_EQ(pf::ControlMaximum(forms::logProgressBar), 123456);
    for (int i = 0; i < 9; ++i) {
        const int w = *kFileWindows[i];
        EXPECT_EQ(pf::WindowX(w), rects[i].x) << i;
        EXPECT_EQ(pf::WindowY(w), rects[i].y) << i;
        EXPECT_EQ(pf::WindowWidth(w), rects[i].w) << i;
        EXPECT_EQ(pf::WindowHeight(w), rects[i].h) << i;
    }
    EXPECT_EQ(pf::ControlText(forms::statusText), "ORV Einstellungsdatei gelesen");

    // With the message log stored on, the three start messages are logged in order.
    const std::string log = ReadAll(dir + "ORV-Meldungen.txt");
    const size_t started = log.find(" : ORV ORVstudio1.D gestartet\n");
    const size_t read = log.find(" : ORV Einstellungsdatei gelesen\n");
    ASSERT_NE(started, std::string::npos) << log;
    ASSERT_NE(read, std::string::npos) << log;
    EXPECT_LT(started, read);
    // Only the text before the start message is searched, so an empty message logged later would
    // not satisfy the check.
    EXPECT_NE(log.substr(0, started).find(" : \n"), std::string::npos) << "empty first message missing: " << log;

    app::SaveProgramSettings();
    Bytes expected = WholeFile(rects, o);
    // The tenth rectangle is written from the system window, not copied from the file.
    std::string bytes = expected.data;
    Bytes system;
    system.I32(rects[7].x).I32(rects[7].y).I32(rects[7].w).I32(rects[7].h);
    // Offset 148 is 4 + 9 * 16, the start of the tenth rectangle. The stored 1, 2, 3, 4 gives way
    // to the system window's 138, 114, 428, 301; the rest of the file must come back unchanged.
    bytes.replace(148, 16, system.data);
    const std::string actual = ReadAll(FilePath());
    EXPECT_TRUE(actual == bytes) << FirstDifference(bytes, actual);
}

TEST_F(SettingsFileTest, ShortFileReadsMissingFieldsAsZeroOrEmpty) {
    Rect rects[10];
    for (int i = 0; i < 10; ++i) rects[i] = RectFor(i < 9 ? i : 7, 3);
    Options o;
    o.comMs = 50;
    WriteAll(FilePath(), HeadOfFile(rects, o).data);   // ends right after powerRunMinRpm
    // Ticked beforehand, so the later check for 0 proves that a missing switch really overwrites
    // the control and does not just leave it alone.
    pf::SetControlState(forms::comOnStartCheck, 1);

    Load();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(app::comTimerMs, 50);
    EXPECT_EQ(app::printoutText, "");
    EXPECT_EQ(pf::ControlText(forms::comPortCombo), "/dev/ttyFAKE0") << "the port list's selection stays";
    EXPECT_EQ(pf::ControlState(forms::comCheck), 0);
    EXPECT_EQ(pf::ControlState(forms::comOnStartCheck), 0);
    // Missing estimate inputs read as 0 and are raised to the lower ends of their ranges.
    EXPECT_EQ(app::injectorRatedFlowMlMin, 10);
    EXPECT_EQ(app::coilEstimateMaxRpm, 100);
    EXPECT_EQ(app::coilInductanceMh, 0.1f);
    EXPECT_EQ(pf::ControlState(forms::showLambda1Check), 0);
    EXPECT_EQ(pf::ControlState(forms::showLambda3Check), 0);

    app::SaveProgramSettings();
    // Fields present in the short file keep their values. The missing ones are written as the
    // program now holds them: the port from the list's selection, the estimate inputs at their
    // lower limits, and the lambda switches at 0 although their default is 1.
    Options back = o;
    back.port = "/dev/ttyFAKE0";
    const int32_t lowestInjectorInputs[5] = {10, 100, 10, 1, 1};
    std::copy(std::begin(lowestInjectorInputs), std::end(lowestInjectorInputs), std::begin(back.injector));
    back.coilRpm = 100;
    const float lowestCoilInputs[3] = {1.0f, 0.1f, 0.1f};
    std::copy(std::begin(lowestCoilInputs), std::end(lowestCoilInputs), std::begin(back.coil));
    std::fill(std::begin(back.lambdaShown), std::end(back.lambdaShown), 0);
    const std::string expected = WholeFile(rects, back).data;
    const std::string actual = ReadAll(FilePath());
    EXPECT_TRUE(actual == expected) << FirstDifference(expected, actual);
}

TEST_F(SettingsFileTest, ForeignOrEmptyFileKeepsDefaultsAndIsReplacedAtTheEnd) {
    // The size is kept apart from the bytes because the first case contains zero bytes, where a C
    // string would end.
    struct Case { const char* bytes; size_t size; const char* shownVersion; };
    const Case cases[] = {
        {"1.C\n\x07\x00\x00\x00", 8, "1.C"},
        {"", 0, ""},
        {"1.d\r\n", 5, "1.d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("version '") + c.shownVersion + "'");
        // The boxes of the previous round are still logged; without clearing them, the count of
        // one would fail from the second case on.
        pf::TestClearModalLog();
        WriteAll(FilePath(), std::string(c.bytes, c.size));
        // A value that is neither the default nor in the file, so reading 100 afterwards proves
        // that the defaults were set by this load.
        app::comTimerMs = 7;
        Load("ORVstudio");
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].text, std::string("Die Einstellungsdatei (für ") + c.shownVersion +
                                       ") im Programmverzeichnis\rpasst nicht zu dieser Programmersion "
                                       "(ORVstudio1.D).\r\rStandardeinstellungen werden verwendet.");
        EXPECT_EQ(pf::ControlText(forms::statusText),
                  "Einstellungsdfatei: falscher Typ. Standardeinstellungen werden verwendet");
        EXPECT_EQ(app::comTimerMs, 100);
        EXPECT_EQ(pf::ControlState(forms::showLambda2Check), 1);
        EXPECT_EQ(std::string(c.bytes, c.size), ReadAll(FilePath())) << "left untouched at start-up";
        app::SaveProgramSettings();
        // The save puts the current version line in front, whatever the old file held. The next
        // case then overwrites this file with its own bytes.
        EXPECT_EQ(ReadAll(FilePath()).substr(0, 4), "1.D\n");
    }
}

TEST_F(SettingsFileTest, OutOfRangeValuesAreClampedAndTheProgramCanStillBeQuit) {
    Rect rects[10];
    for (int i = 0; i < 10; ++i) rects[i] = RectFor(i < 9 ? i : 7, 0);
    // Non-finite floats are not clamped to the nearer limit but replaced by the default: minus
    // infinity as the fourth threshold becomes 200 and not 0, and infinity as the inductance
    // becomes 12.5. The finite 5000 and -3 are clamped, to 1500 and 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Options o;
    o.tacho = 0;
    o.thresholds[0] = nan; o.thresholds[1] = 5000.0f; o.thresholds[2] = -3.0f; o.thresholds[3] = -inf;
    o.loggerMs = 50000; o.comMs = 0; o.records = -5; o.zoom = 999999; o.warn = 0; o.resolution = 0;
    o.minRpm = 99999;
    o.printout = std::u16string(120, u'x');
    // Each value lies outside its range, some by a single step: 301 becomes 300, while 0 and -1
    // rise to the lower limits 10 and 100.
    o.injector[0] = 0; o.injector[1] = -1; o.injector[2] = 5000; o.injector[3] = 301; o.injector[4] = 0;
    o.coilRpm = 99999;
    o.coil[0] = nan; o.coil[1] = 0.0f; o.coil[2] = inf;
    WriteAll(FilePath(), WholeFile(rects, o).data);

    Load();
    EXPECT_EQ(app::tachoMaxRpm, 4000);
    EXPECT_EQ(app::lambdaBandThresholds[1], 800.0f);
    EXPECT_EQ(app::lambdaBandThresholds[2], 1500.0f);
    EXPECT_EQ(app::lambdaBandThresholds[3], 0.0f);
    EXPECT_EQ(app::lambdaBandThresholds[4], 200.0f);
    EXPECT_EQ(app::loggerTimerMs, 2000);
    EXPECT_EQ(app::comTimerMs, 5);
    EXPECT_EQ(app::maxLogRecords, 100);
    EXPECT_EQ(app::mapZoomLimitUs, 60000);
    EXPECT_EQ(app::injectionRateWarnPercent, 75);
    EXPECT_EQ(app::powerRunResolution, 1);
    EXPECT_EQ(app::powerRunMinRpm, 2000);
    EXPECT_EQ(pf::TextLength(app::printoutText), 100);
    // Estimate inputs within the test window's field ranges; non-finite floats take their defaults.
    EXPECT_EQ(app::injectorRatedFlowMlMin, 10);
    EXPECT_EQ(app::injectorEstimateMaxRpm, 100);
    EXPECT_EQ(app::cylinderVolumeCcm, 2000);
    EXPECT_EQ(app::cylinderFillPercent, 300);
    EXPECT_EQ(app::injectorMaxDutyPercent, 1);
    EXPECT_EQ(app::coilEstimateMaxRpm, 16000);
    EXPECT_EQ(app::coilSupplyVolts, 12.0f);
    EXPECT_EQ(app::coilResistanceOhm, 0.1f);
    EXPECT_EQ(app::coilInductanceMh, 12.5f);

    // F10 and the quit question on the next COM tick end the loop.
    app::quitState = 1;
    pf::TestAnswerMessage("", pf::ANS_YES);
    // The pass limit makes the test fail instead of hanging if quitState never reaches 2. The COM
    // period was stored as 0 and raised to 5 ms, so the tick that asks the question comes soon.
    for (int pass = 0; pass < 20 && app::quitState != 2; ++pass) app::RunEventLoopPass();
    EXPECT_EQ(app::quitState, 2);
}

// Rectangles of a damaged file are kept on the 1280 x 1024 test desktop: no larger than it, the
// top-left corner on it (a corner beyond an edge brings the window to that edge, whole); a
// rectangle on the desktop stays as stored and is written back as stored. The big display
// shows the sizes, since it has no size bounds when the file is read; no stored value acts as
// the platform's KEEP (INT32_MIN).
TEST_F(SettingsFileTest, DamagedRectanglesAreKeptOnTheDesktop) {
    // The expected positions below are literal numbers for this desktop. On another screen size
    // they would all be wrong, so the test stops here first.
    const pf::ScreenArea desktop = pf::DesktopAvailableArea();
    ASSERT_EQ(desktop.x, 0);
    ASSERT_EQ(desktop.y, 0);
    ASSERT_EQ(desktop.width, 1280);
    ASSERT_EQ(desktop.height, 1024);
    const int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // Stored goes into the file; placed is expected both on the window after the load and in the
    // file after the save.
    struct Case { Rect stored, placed; };
    // Sizes are limited first, to 0 at least and the desktop at most, then the corner. A corner
    // beyond the right or bottom edge moves to the desktop size minus the window size: 1280 - 640
    // = 640 and 1024 - 480 = 544. With size 0 that would give 1280 and 1024, just off the desktop,
    // so the last pixel 1279, 1023 is used.
    const Case cases[] = {
        {{45, 35, 420, 295}, {45, 35, 420, 295}},
        {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}},
        {{1279, 1023, 1280, 1024}, {1279, 1023, 1280, 1024}},   // corner on the last pixel
        {{-1, -1, 640, 480}, {0, 0, 640, 480}},
        {{1280, 1024, 640, 480}, {640, 544, 640, 480}},
        {{10, kMax, 800, 600}, {10, 424, 800, 600}},
        {{kMax, 10, 800, 600}, {480, 10, 800, 600}},
        {{300, 200, 1281, 5000}, {300, 200, 1280, 1024}},
        {{kMin, kMin, kMax, kMax}, {0, 0, 1280, 1024}},
        {{10, 10, kMin, kMin}, {10, 10, 0, 0}},
        {{10, 10, kMin + 1, kMin + 1}, {10, 10, 0, 0}},
        {{-kMax, kMin + 1, 0, -5}, {0, 0, 0, 0}},
        {{kMax, kMax, -5, 0}, {1279, 1023, 0, 0}},
        // The big display of a file of "1.D", LF and the bytes 0..255 twice.
        {{0x13121110, 0x17161514, 0x1B1A1918, 0x1F1E1D1C}, {0, 0, 1280, 1024}},
    };
    for (const Case& c : cases) {
        const Rect& s = c.stored;
        SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y) + ", " + std::to_string(s.w) + ", " +
                     std::to_string(s.h));
        // None of these four numbers occurs in the same place in an expected rectangle, so a
        // stored value that leaves the old position or size unchanged is noticed.
        pf::SetWindowGeometry(forms::bigDisplayWindow, 40, 30, 700, 500);
        Rect rects[10];
        for (int i = 0; i < 10; ++i) rects[i] = RectFor(i < 9 ? i : 7, 2);
        rects[1] = s;
        WriteAll(FilePath(), WholeFile(rects, Options()).data);
        Load();
        const int window = forms::bigDisplayWindow;
        EXPECT_EQ(pf::WindowX(window), c.placed.x);
        EXPECT_EQ(pf::WindowY(window), c.placed.y);
        EXPECT_EQ(pf::WindowWidth(window), c.placed.w);
        EXPECT_EQ(pf::WindowHeight(window), c.placed.h);
        // One damaged rectangle must not disturb the windows stored before and after it.
        for (int i = 0; i < 9; ++i) {
            if (i == 1) continue;
            EXPECT_EQ(pf::WindowX(*kFileWindows[i]), rects[i].x) << i;
            EXPECT_EQ(pf::WindowHeight(*kFileWindows[i]), rects[i].h) << i;
        }
        app::SaveProgramSettings();
        Bytes placed;
        placed.I32(c.placed.x).I32(c.placed.y).I32(c.placed.w).I32(c.placed.h);
        // The big display is rectangle 1, so its 16 bytes start at 4 + 16 = 20.
        EXPECT_TRUE(ReadAll(FilePath()).substr(20, 16) == placed.data) << "the big display's rectangle written back";
    }

    // The main window keeps its own bounds (at most 830 x 780) as well.
    Rect rects[10];
    for (int i = 0; i < 10; ++i) rects[i] = RectFor(i < 9 ? i : 7, 2);
    rects[0] = {kMax, kMax, kMax, kMax};
    WriteAll(FilePath(), WholeFile(rects, Options()).data);
    Load();
    // The position comes from the size cut to the desktop, 1280 - 1280 = 0, and not from the
    // window's own limit, which would give 1280 - 830 = 450.
    EXPECT_EQ(pf::WindowX(forms::mainWindow), 0);
    EXPECT_EQ(pf::WindowY(forms::mainWindow), 0);
    EXPECT_EQ(pf::WindowWidth(forms::mainWindow), 830);
    EXPECT_EQ(pf::WindowHeight(forms::mainWindow), 780);

    // The 20 bytes of a truncated file: the main window at x 10, y 2^31 - 1, 800 x 600.
    WriteAll(FilePath(), std::string("1.D\n\x0a\0\0\0\xff\xff\xff\x7f\x20\x03\0\0\x58\x02\0\0", 20));
    Load();
    EXPECT_EQ(pf::WindowX(forms::mainWindow), 10);
    // The stored y lies far below the desktop, so the window is brought up to the bottom edge:
    // 1024 - 600 = 424. The x of 10 is on the desktop and stays.
    EXPECT_EQ(pf::WindowY(forms::mainWindow), 424);
    EXPECT_EQ(pf::WindowWidth(forms::mainWindow), 800);
    EXPECT_EQ(pf::WindowHeight(forms::mainWindow), 600);
}

// A file of "1.D", LF and the bytes 0..255 twice: every window lies on the desktop, and
// "Grossbild" opens the big display within it.
TEST_F(SettingsFileTest, ByteRampFileOpensEveryWindowOnTheDesktop) {
    // 516 bytes in all. The valid version line is what gets the ramp read as settings at all; a
    // foreign version would only bring the defaults.
    std::string file = "1.D\n";
    for (int round = 0; round < 2; ++round)
        for (int b = 0; b < 256; ++b) file.push_back(static_cast<char>(b));
    WriteAll(FilePath(), file);
    Load();
    const QRect desktop(0, 0, 1280, 1024);
    // Tests the corner and the size separately and not the whole rectangle, since a window may
    // reach past the right or bottom edge as long as its corner is on the desktop. QRect counts
    // 1279 as inside and 1280 as outside.
    auto onDesktop = [&](int window) {
        return desktop.contains(pf::WindowX(window), pf::WindowY(window)) && pf::WindowWidth(window) <= 1280 &&
               pf::WindowHeight(window) <= 1024;
    };
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(onDesktop(*kFileWindows[i])) << i;

    pf::ShowWindow(forms::mainWindow);
    pf::TestPostEvent(pf::EV_CONTROL, forms::mainWindow, forms::bigDisplayButton, pf::SUB_LEFT_CLICK, 0);
    // Runs the loop until the posted click has been taken from the queue, with a limit so that a
    // stuck event cannot hang the test.
    for (int pass = 0; pass < 50 && pf::TestPendingEvents() > 0; ++pass) app::RunEventLoopPass();
    ASSERT_TRUE(pf::IsWindowShown(forms::bigDisplayWindow));
    // Shown, the frame adds the decoration around the content.
    const QRect frame = pf::TestWidgetOfWindow(forms::bigDisplayWindow)->frameGeometry();
    EXPECT_TRUE(desktop.contains(frame.topLeft())) << frame.x() << ", " << frame.y();
    // The full desktop width is kept and the height follows from it: 1280 * 3 / 4 = 960, which
    // fits into the 1024 available.
    EXPECT_EQ(pf::WindowWidth(forms::bigDisplayWindow), 1280);
    EXPECT_EQ(pf::WindowHeight(forms::bigDisplayWindow), 960) << "4:3";
}

TEST_F(SettingsFileTest, LogCapacityThatCannotBeAllocatedFallsBackToTheDefault) {
    Rect rects[10];
    for (int i = 0; i < 10; ++i) rects[i] = RectFor(i < 9 ? i : 7, 2);
    Options o;
    // The table takes 76 bytes a record and has one record more than the capacity: 76 * 10000000
    // is 760 MB, while the default 3600 needs 76 * 3601, about 274 kB.
    o.records = 9999999;   // 760 MB of samples
    WriteAll(FilePath(), WholeFile(rects, o).data);

    {
        // Room for the default table, not for the stored one.
        testsupport::AddressSpaceCap cap(256 << 20);
        // Without a working cap the large table could well be allocated, and the expected box
        // would never appear.
        ASSERT_TRUE(cap.Active());
        Load("Achtung");
    }

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text,
              "Die eingelesenen Voreinstellungen beinhalten eine max. Feldanzahl für den Logger.\r"
              "Es steht nicht genügend Arbeitsspeicher für die Datenfeldgröße (649999935) zur Verfügung.\r\r"
              "Ggf. ist der Arbeitsspeicher zu klein.\r\r\rDie Feldanzahl wird auf den Standardwert gesetzt");
    EXPECT_EQ(pf::ControlText(forms::statusText), "Logdatei zu groß gefordert. Standard verwendet");
    EXPECT_EQ(app::maxLogRecords, 3600);
    EXPECT_EQ(logger::LogTableSize(), 3600);
    EXPECT_EQ(pf::ControlMaximum(forms::logProgressBar), 3600);
}

TEST_F(SettingsFileTest, StoredPortSelectsAndTicksComOnlyWhenListedAndSwitchIsOne) {
    // Selecting the port and ticking COM are separate decisions. A stored 2 selects the port and
    // ticks the start switch, but only exactly 1 ticks COM. The port name is compared with its
    // case, so "/dev/ttyfake1" selects nothing and leaves COM off even with a 1.
    struct Case { const char* port; int32_t comOnStart; const char* selected; int com; };
    const Case cases[] = {
        {"/dev/ttyFAKE1", 1, "/dev/ttyFAKE1", 1},
        {"/dev/ttyFAKE1", 2, "/dev/ttyFAKE1", 0},
        {"/dev/ttyFAKE1", 0, "/dev/ttyFAKE1", 0},
        {"/dev/ttyGONE", 1, "/dev/ttyFAKE0", 0},
        {"/dev/ttyfake1", 1, "/dev/ttyFAKE0", 0},
    };
    Rect rects[10];
    for (int i = 0; i < 10; ++i) rects[i] = RectFor(i < 9 ? i : 7, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.port) + " " + std::to_string(c.comOnStart));
        // Put back before each case, because a port or tick left from the previous one could pass
        // for a result of this load.
        pf::SetControlState(forms::comPortCombo, 0);
        pf::SetControlState(forms::comCheck, 0);
        Options o;
        o.port = c.port;
        o.comOnStart = c.comOnStart;
        WriteAll(FilePath(), WholeFile(rects, o).data);
        Load();
        EXPECT_EQ(pf::ControlText(forms::comPortCombo), c.selected);
        EXPECT_EQ(pf::ControlState(forms::comCheck), c.com);
        EXPECT_EQ(pf::ControlState(forms::comOnStartCheck), c.comOnStart != 0 ? 1 : 0);
    }
}

TEST_F(SettingsFileTest, StoredTerminalMissingFromTheScanIsAddedAndSelected) {
    // A pseudo terminal is a device that really exists but is not among the two listed names. Both
    // ends stay open until after the checks, since its name disappears from the system once the
    // master is closed.
    int master = -1, slave = -1;
    char name[128] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    Rect rects[10];
    for (int i = 0; i < 10; ++i) rects[i] = RectFor(i < 9 ? i : 7, 1);
    Options o;
    o.port = name;
    o.comOnStart = 1;
    WriteAll(FilePath(), WholeFile(rects, o).data);
    Load();
    EXPECT_EQ(pf::ControlText(forms::comPortCombo), name);
    // The two made-up names plus the added terminal.
    EXPECT_EQ(pf::ListCount(forms::comPortCombo), 3);
    EXPECT_EQ(pf::ControlState(forms::comCheck), 1);
    close(slave);
    close(master);
}

TEST_F(SettingsFileTest, UnwritableFileIsReportedAndTheOldOneKept) {
    Load("ORVstudio");
    // The box about the missing file is already in the log and would spoil the count below.
    pf::TestClearModalLog();

    // The target name is taken by a folder: the finished temporary file cannot replace it.
    std::filesystem::create_directory(FilePath());
    std::ofstream(FilePath() + "/keep") << "old";
    pf::TestAnswerMessage("Info", pf::ANS_OK);
    app::SaveProgramSettings();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].title, "Info");
    EXPECT_EQ(Boxes()[0].text, " Einstellungsdatei konnte im Programmverzeichnis nicht geschrieben werden.");
    EXPECT_EQ(pf::ControlText(forms::statusText), "Einstellungsdatei konnte nicht geschrieben werden");
    // The folder and its contents must survive the failed replacement.
    EXPECT_EQ(ReadAll(FilePath() + "/keep"), "old");
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "ORVstudio.cfg" || name == "ORV-Meldungen.txt") << "left behind: " << name;
    }

    // A missing program folder: the file cannot even be created.
    pf::TestClearModalLog();
    // Only the program's directory changes; the fixture's own path stays, so the clean-up still
    // removes the right folder.
    app::programDirectory = dir + "missing/";
    pf::TestAnswerMessage("Info", pf::ANS_OK);
    app::SaveProgramSettings();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(pf::ControlText(forms::statusText), "Einstellungsdatei konnte nicht geschrieben werden");
}

}  // namespace
