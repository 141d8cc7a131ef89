// Comparison files: the writer byte for byte against golden files, the reader for the
// current run and for comparison curves, the dialogs, extension and overwrite rules, and
// files that are cut short, carry non-finite numbers, other line ends or a UTF-8 line 8.
//
// Golden files (data/):
//   startup.olv  what "Sichern" writes right after start-up as "startup.olv" at 14.03.2026
//                09:26:53 without a controller: defaults, zeros, "rotatorisch", no flags.
//   run120.olv   the road run of MakeRun120 (120 samples, -5 °C, "linear", DIN 70200 and
//                drag values, description "ab"), saved the same way, with its evaluated bins.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forms/leistungsvergleich.h"
#include "link/link.h"
#include "power/power_eval.h"
#include "tests/power/power_fixture.h"

namespace {

using namespace power;
using powertest::DataPath;
using powertest::ReadBytes;
using powertest::SplitLines;
using powertest::WriteBytes;

// Supplies a fully known road run and edited copies of its stored form to tests that go through
// the save and load dialogs. MakeRun120 fills the same global run state that Save writes and
// Load(1) overwrites, while Run120With changes chosen lines of the golden file, so a test can vary
// one entry and keep the other line numbers. Curve 1 belongs to the current run; the tests load
// comparison files into curves 2 and 3.
class ComparisonFileTest : public powertest::PowerFixture {
protected:
    void MakeRun120() {
        // Positional initialisation: the order must follow the fields of the parameter struct. The
        // golden file and the read-back test expect -5 as temperature, 985 as pressure, 0.37 as
        // wheel-crank ratio and 15.0 as inertia.
        powerRunParameters = {-5, 985, 72, 245, 0.37f, 183, 100, 15.0f, 0.62f, 0.65f};
        powerRunDescription = "ab";
        for (int i = 1; i <= 120; ++i) {
            powerRunSamples[1][i] = float((i - 1) * 53.33);
            // The speed is not strictly rising. It usually gains 62 + 11 = 73 rpm, but at
            // multiples of 7 the last term falls from 66 to 0: sample 6 is 2876 rpm and sample 7
            // is 2872 rpm.
            powerRunSamples[2][i] = float(2500 + (i - 1) * 62 + (i % 7) * 11);
        }
        SetPowerEvaluationOptions({MEASURING_LINEAR, false, true, true});
        // Comes last because the evaluation works from the parameters, samples and options set
        // above, and its bins are part of the saved file.
        EvaluatePowerRun();
    }
    // A copy of run120.olv with some lines replaced (1-based, each without its LF).
    std::string Run120With(const std::vector<std::pair<int, std::string>>& changes) {
        std::vector<std::string> lines = SplitLines(ReadBytes(DataPath("run120.olv")));
        for (const auto& [n, text] : changes) lines[size_t(n - 1)] = text + "\n";
        std::string out;
        for (const std::string& l : lines) out += l;
        return out;
    }
    std::string Text(int control) { return pf::ControlText(control); }
};

// The bytes of a UTF-8 text as UTF-16LE (ASCII and Latin-1 only).
std::string Utf16(const std::string& latin) {
    std::string out;
    // One 16-bit unit per input byte, low byte first: 'a' becomes 61 00 and a line feed 0A 00.
    for (unsigned char c : latin) {
        out += char(c);
        out += '\0';
    }
    return out;
}

TEST_F(ComparisonFileTest, FileSavedAtStartUpIsByteExact) {
    // The name is chosen without an extension; the writer adds ".olv", which the name checks below
    // rely on.
    Save(dir + "/startup");
    const std::string written = ReadBytes(dir + "/startup.olv");
    // Comparing inside EXPECT_TRUE reports a mismatch as false without printing both files.
    EXPECT_TRUE(written == ReadBytes(DataPath("startup.olv")));
    EXPECT_EQ(SplitLines(written).size(), size_t(POWER_FILE_LINES));
    // The dialog opened in the program directory with the pattern of comparison files.
    ASSERT_FALSE(pf::TestModalLog().empty());
    EXPECT_EQ(pf::TestModalLog().front().text, dir + "/");
    EXPECT_EQ(Messages(), std::vector<std::string>{"LV-Datei startup.olv gespeichert"});
    // The stored path keeps its trailing slash, so path and name joined give the full target.
    EXPECT_EQ(powerFilePath, dir + "/");
    EXPECT_EQ(powerFileName, "startup.olv");
    EXPECT_EQ(Text(forms::powerFileNameText), "startup.olv");
    EXPECT_EQ(Text(forms::powerRunDateText), "14.03.2026");
    EXPECT_EQ(Text(forms::powerRunTimeText), "09:26:53");
}

TEST_F(ComparisonFileTest, Run120MatchesItsGoldenFile) {
    MakeRun120();
    Save(dir + "/run120.olv");
    const std::string written = ReadBytes(dir + "/run120.olv");
    const std::string golden = ReadBytes(DataPath("run120.olv"));
    // Has to run before the ASSERT, which leaves the test on a mismatch; the written bytes then
    // remain available for a diff with the golden file.
    if (written != golden) WriteBytes("/tmp/run120.actual.olv", written);
    ASSERT_TRUE(written == golden) << "the written file is in /tmp/run120.actual.olv";
    const std::vector<std::string> lines = SplitLines(written);
    ASSERT_EQ(lines.size(), size_t(POWER_FILE_LINES));
    EXPECT_EQ(lines[6], "\n");
    // 28 bytes of UTF-16LE; SplitLines cuts them after the 0A of the unit 0A 00.
    EXPECT_EQ(lines[7] + lines[8], Utf16("Kommentar:,ab\n") + "\n");
    // The literal is split before "C" because C is a hex digit and would otherwise be read as part
    // of the escape \xB0.
    EXPECT_EQ(lines[10], "Temperatur [\xC2\xB0" "C]:,-5\n");
    EXPECT_EQ(lines[15], "Uebersetzung [Rad/KW]:,0.37\n");
    // Sample i stands at index i + 24. Sample 2 is 53.33 ms and 2500 + 62 + 2 * 11 = 2584 rpm;
    // sample 120 is 119 * 53.33 = 6346.27 ms and 2500 + 7378 + 11 = 9889 rpm.
    EXPECT_EQ(lines[26], "53.330,2584.000\n") << "sample 2";
    EXPECT_EQ(lines[144], "6346.270,9889.000\n") << "sample 120";
    // Unused samples are still written as zero lines, here samples 121 to 700, so the flags and
    // bins behind them keep fixed line numbers however short the run is.
    for (int n = 146; n <= 725; ++n) ASSERT_EQ(lines[size_t(n - 1)], "0.000,0.000\n") << n;
    EXPECT_EQ(lines[727], "Messsystem,linear\n");
    EXPECT_EQ(lines[728], "EWG 80/1269,0\n");
    EXPECT_EQ(lines[729], "DIN 70200,1\n");
    EXPECT_EQ(lines[730], "Add. Schleppwerte,1\n");
    EXPECT_EQ(lines[1053], "Dateiende\n");
}

TEST_F(ComparisonFileTest, CurrentRunReadAndSavedAgainIsUnchanged) {
    // Target 1 is the current run: its parameters, samples, options and form fields are replaced,
    // and curve 1 is evaluated anew.
    Load(1, DataPath("run120.olv"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"LV-Datei run120.olv geladen"});
    EXPECT_EQ(powerFileName, "run120.olv");
    EXPECT_EQ(powerRunDate, "14.03.2026");
    EXPECT_EQ(powerRunDescription, "ab");
    EXPECT_EQ(powerRunParameters.ambientTemperatureC, -5);
    EXPECT_EQ(powerRunParameters.wheelCrankRatio, 0.37f);
    EXPECT_EQ(powerRunSamples[2][120], 9889.0f);
    EXPECT_EQ(powerRunSamples[2][121], 0.0f);
    const PowerEvaluationOptions o = ReadPowerEvaluationOptions();
    EXPECT_EQ(o.measuringSystem, MEASURING_LINEAR);
    EXPECT_TRUE(o.dinCorrection && o.addDragValues && !o.ewgCorrection);
    EXPECT_EQ(Text(forms::temperatureField), "-5");
    EXPECT_EQ(Text(forms::wheelCrankRatioField), "0.37");
    EXPECT_EQ(Text(forms::powerDescriptionField), "ab");
    EXPECT_EQ(pf::ControlState(forms::showMeasurementOption), 1);
    EXPECT_GT(powerCurves[1][2][100], 0.0f) << "curve 1 evaluated from the loaded samples";

    Save(dir + "/again.olv");
    std::string expected = ReadBytes(DataPath("run120.olv"));
    expected.replace(expected.find("Datei:,run120.olv"), 17, "Datei:,again.olv");
    EXPECT_TRUE(ReadBytes(dir + "/again.olv") == expected);
}

TEST_F(ComparisonFileTest, ComparisonCurveKeepsTheStoredBins) {
    Load(1, DataPath("run120.olv"));
    float evaluated[4][POWER_CURVE_BINS + 1];
    // Copies the whole block, including the unused row 0 and bin 0, so that both arrays share the
    // same 1-based indices.
    std::copy(&powerCurves[1][0][0], &powerCurves[1][0][0] + 4 * (POWER_CURVE_BINS + 1), &evaluated[0][0]);
    const std::string pathBefore = powerFilePath, nameBefore = powerFileName;
    // Reading the messages also empties the list; this call drops the one from the first load so
    // that the next check sees only the second.
    Messages();

    Load(2, DataPath("run120.olv"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"LV-Auswertung 2 geladen"});
    EXPECT_EQ(Text(forms::curve2FileText), "run120.olv");
    EXPECT_EQ(Text(forms::curve2DateText), "14.03.2026");
    EXPECT_EQ(Text(forms::curve2TimeText), "09:26:53");
    EXPECT_EQ(Text(forms::curve2DescriptionField), "ab");
    EXPECT_EQ(Text(forms::curve2SystemText), "(linear)");
    EXPECT_EQ(Text(forms::curve2CorrectionText), "(DIN70200)");
    EXPECT_EQ(Text(forms::curve2DragText), "(Add. Schlepp.)");
    EXPECT_EQ(Text(forms::curve3FileText), "");
    // Loading a comparison curve must leave the path and name of the current run alone.
    EXPECT_EQ(powerFilePath, pathBefore);
    EXPECT_EQ(powerFileName, nameBefore);
    EXPECT_EQ(pf::ControlState(forms::showCurve2Check), 0) << "loading does not tick the show box";
    // The bins of curve 2 come from decimal text, those of curve 1 from the evaluation, so they
    // are compared with a tolerance instead of for equality.
    for (int k = 1; k <= POWER_CURVE_BINS; ++k)
        for (int row = 1; row <= 3; ++row)
            ASSERT_NEAR(powerCurves[2][row][k], evaluated[row][k], 0.0051) << "bin " << k << " row " << row;

    // New parameters and options re-evaluate curve 1 only.
    powerRunParameters.vehicleMassKg = 400;
    SetPowerEvaluationOptions({MEASURING_ROTATIONAL, false, false, false});
    EvaluatePowerRun();
    // Curve 2 still matches the copy taken before the mass and options changed, while curve 1 has
    // moved away from it.
    EXPECT_NEAR(powerCurves[2][3][100], evaluated[3][100], 0.0051);
    EXPECT_NE(powerCurves[1][3][100], evaluated[3][100]);

    // The flags of a comparison file as texts.
    struct Case { const char *ewg, *din, *drag, *system, *correction, *dragText; };
    // The system text is shown as it stands in the file, only put in parentheses, so an empty
    // entry gives "()". With both correction flags set, the DIN text is shown.
    const Case cases[] = {
        {"0", "0", "0", "rotatorisch", "(keine Korr.)", "(ignor. Schlepp.)"},
        {"1", "0", "0", "", "(EWG80/1269)", "(ignor. Schlepp.)"},
        {"1", "1", "1", "Rotatorisch", "(DIN70200)", "(Add. Schlepp.)"},
    };
    for (const Case& c : cases) {
        WriteBytes(dir + "/flags.olv", Run120With({{728, std::string("Messsystem,") + c.system},
                                                   {729, std::string("EWG 80/1269,") + c.ewg},
                                                   {730, std::string("DIN 70200,") + c.din},
                                                   {731, std::string("Add. Schleppwerte,") + c.drag}}));
        Load(3, dir + "/flags.olv");
        EXPECT_EQ(Text(forms::curve3SystemText), std::string("(") + c.system + ")");
        EXPECT_EQ(Text(forms::curve3CorrectionText), c.correction) << c.ewg << c.din;
        EXPECT_EQ(Text(forms::curve3DragText), c.dragText) << c.drag;
    }
}

TEST_F(ComparisonFileTest, CurrentRunOptionsFromTheFile) {
    struct Case { const char *system, *ewg, *din; int measuring; bool ewgOn, dinOn; };
    // Only the exact lower-case "rotatorisch" selects the rotational system; another spelling or
    // an empty entry gives linear. A correction flag counts only as "1", so "2" and "x" mean off.
    const Case cases[] = {
        {"rotatorisch", "1", "0", MEASURING_ROTATIONAL, true, false},
        {"Rotatorisch", "0", "0", MEASURING_LINEAR, false, false},
        {"", "1", "1", MEASURING_LINEAR, false, true},   // DIN wins when both are set
        {"linear", "2", "x", MEASURING_LINEAR, false, false},
    };
    for (const Case& c : cases) {
        WriteBytes(dir + "/o.olv", Run120With({{728, std::string("Messsystem,") + c.system},
                                               {729, std::string("EWG 80/1269,") + c.ewg},
                                               {730, std::string("DIN 70200,") + c.din}}));
        Load(1, dir + "/o.olv");
        const PowerEvaluationOptions o = ReadPowerEvaluationOptions();
        EXPECT_EQ(o.measuringSystem, c.measuring) << c.system;
        EXPECT_EQ(o.ewgCorrection, c.ewgOn) << c.ewg << c.din;
        EXPECT_EQ(o.dinCorrection, c.dinOn) << c.ewg << c.din;
    }
}

TEST_F(ComparisonFileTest, FileCutShortReadsMissingLinesAsEmpty) {
    std::string cut;
    const std::vector<std::string> lines = SplitLines(ReadBytes(DataPath("run120.olv")));
    for (int n = 0; n < 100; ++n) cut += lines[size_t(n)];
    WriteBytes(dir + "/cut.olv", cut);
    // Options that differ from what missing lines give, together with a stale sample 500, show
    // that the load resets values instead of leaving old ones.
    SetPowerEvaluationOptions({MEASURING_ROTATIONAL, true, false, true});
    powerRunSamples[2][500] = 1234;
    Load(1, dir + "/cut.olv");
    EXPECT_EQ(powerRunDescription, "ab");
    EXPECT_EQ(powerRunParameters.airPressureHpa, 985);
    EXPECT_EQ(powerRunParameters.flywheelInertiaKgm2, 15.0f);
    // Sample 75 is 2500 + 4588 + 5 * 11 = 7143 rpm, the last speed before the zeros.
    EXPECT_EQ(powerRunSamples[2][75], float(2500 + 74 * 62 + (75 % 7) * 11));
    for (int i = 76; i <= POWER_RUN_MAX_SAMPLES; ++i) ASSERT_EQ(powerRunSamples[2][i], 0.0f) << i;
    const PowerEvaluationOptions o = ReadPowerEvaluationOptions();
    EXPECT_EQ(o.measuringSystem, MEASURING_LINEAR);
    EXPECT_FALSE(o.ewgCorrection || o.dinCorrection || o.addDragValues);

    // As a comparison curve: texts and bins of the missing lines are empty and 0.
    powerCurves[2][2][5] = 77;
    Load(2, dir + "/cut.olv");
    // An empty system entry gives empty parentheses here, although the current run above falls
    // back to linear.
    EXPECT_EQ(Text(forms::curve2SystemText), "()");
    EXPECT_EQ(Text(forms::curve2CorrectionText), "(keine Korr.)");
    EXPECT_EQ(powerCurves[2][2][5], 0.0f);
}

TEST_F(ComparisonFileTest, NonFiniteNumbersAreWrittenAndReadBack) {
    MakeRun120();
    // Set after MakeRun120 has evaluated the run, so the evaluation there worked on finite
    // samples.
    powerRunSamples[1][3] = NAN;
    powerRunSamples[2][4] = INFINITY;
    powerRunSamples[2][5] = -INFINITY;
    powerRunParameters.frontalAreaM2 = NAN;
    powerRunSamples[1][6] = -0.0f;
    Save(dir + "/nf.olv");
    const std::vector<std::string> lines = SplitLines(ReadBytes(dir + "/nf.olv"));
    ASSERT_EQ(lines.size(), size_t(POWER_FILE_LINES));
    EXPECT_EQ(lines[17], "Windflaeche [m^2]:,NaN\n");
    // Only the affected number becomes text: sample 3 keeps its speed of 2500 + 124 + 33 = 2657
    // rpm beside the NaN time.
    EXPECT_EQ(lines[27], "NaN,2657.000\n");
    EXPECT_EQ(lines[28], "159.990,+Infinity\n");
    EXPECT_EQ(lines[29], "213.320,-Infinity\n");
    EXPECT_EQ(lines[30].substr(0, 6), "0.000,") << "a negative zero without sign";
    for (int k = 1; k <= POWER_CURVE_BINS; ++k) {
        ASSERT_TRUE(std::isfinite(powerCurves[1][2][k])) << k;
        ASSERT_TRUE(std::isfinite(powerCurves[1][3][k])) << k;
    }

    // Resets the tables so that the values checked next come from the file and not from the run
    // built above.
    InitPowerTables();
    Load(1, dir + "/nf.olv");
    // NaN is unequal to itself, so EXPECT_EQ could not confirm it; the infinities below can be
    // compared directly.
    EXPECT_TRUE(std::isnan(powerRunSamples[1][3]));
    EXPECT_EQ(powerRunSamples[2][4], INFINITY);
    EXPECT_EQ(powerRunSamples[2][5], -INFINITY);
    EXPECT_TRUE(std::isnan(powerRunParameters.frontalAreaM2));
    // Rows 1 and 2 hold the measured times and speeds and may stay non-finite; rows 3 to 5 are the
    // speed, torque and power derived from them and must be finite.
    for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i)
        for (int row = 3; row <= 5; ++row) ASSERT_TRUE(std::isfinite(powerRunSamples[row][i])) << i << " " << row;

    // Non-finite bins of a comparison curve are taken as they stand.
    WriteBytes(dir + "/bins.olv", Run120With({{734, "NaN,-Infinity,+Infinity"}, {735, "1e2,abc, 7.5"}}));
    Load(2, dir + "/bins.olv");
    EXPECT_TRUE(std::isnan(powerCurves[2][1][1]));
    EXPECT_EQ(powerCurves[2][2][1], -INFINITY);
    EXPECT_EQ(powerCurves[2][3][1], INFINITY);
    EXPECT_EQ(powerCurves[2][1][2], 100.0f);
    EXPECT_EQ(powerCurves[2][2][2], 0.0f);
    EXPECT_EQ(powerCurves[2][3][2], 7.5f);
}

// A file saved again by an editor: line 8 in UTF-8, or CR LF / CR line ends, reads as the
// original does.
TEST_F(ComparisonFileTest, OtherLineEndsAndUtf8LineEightReadLikeTheOriginal) {
    const std::string golden = ReadBytes(DataPath("run120.olv"));
    std::string utf8 = golden;
    utf8.replace(utf8.find(Utf16("Kommentar:,ab\n")), 28, "Kommentar:,ab\n");
    std::string crlf, cr;
    for (char c : golden) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    // The editor's CR LF of line 8 is the units 0D 00 0A 00.
    crlf.replace(crlf.find(Utf16("Kommentar:,ab")) + 26, 3, std::string("\r\0\n\0", 4));
    const std::pair<const char*, std::string> variants[] = {{"utf8", utf8}, {"crlf", crlf}, {"cr", cr}};
    for (const auto& [name, bytes] : variants) {
        // Clears the previous variant's data and switches the options away from the stored ones;
        // otherwise a variant that failed to load could pass on leftovers.
        InitPowerTables();
        SetPowerEvaluationOptions({MEASURING_ROTATIONAL, false, false, false});
        WriteBytes(dir + "/" + name + ".olv", bytes);
        Load(1, dir + "/" + name + ".olv");
        EXPECT_EQ(powerRunDescription, "ab") << name;
        EXPECT_EQ(powerRunParameters.ambientTemperatureC, -5) << name;
        EXPECT_EQ(powerRunSamples[2][120], 9889.0f) << name;
        EXPECT_EQ(ReadPowerEvaluationOptions().dinCorrection, true) << name;
        Load(2, dir + "/" + name + ".olv");
        EXPECT_EQ(Text(forms::curve2DescriptionField), "ab") << name;
        // Row 1 holds the speed of a bin, 50 rpm per bin, so bin 100 is 5000.
        EXPECT_EQ(powerCurves[2][1][100], 5000.0f) << name;
    }
    // The writer keeps UTF-16LE on line 8 when saving such a file again.
    Save(dir + "/resaved.olv");
    const std::string resaved = ReadBytes(dir + "/resaved.olv");
    EXPECT_NE(resaved.find(std::string("\n") + Utf16("Kommentar:,ab\n") + "\n"), std::string::npos);
}

TEST_F(ComparisonFileTest, LongLinesAreCutAndKeepTheLineNumbers) {
    const std::string longText(5000, 'x');
    WriteBytes(dir + "/long.olv",
               Run120With({{3, "Datum:," + longText}, {7, std::string(3000, ',')}}));
    std::string bytes = ReadBytes(dir + "/long.olv");
    bytes.replace(bytes.find(Utf16("Kommentar:,ab\n")), 28, Utf16("Kommentar:," + longText + "\n"));
    WriteBytes(dir + "/long.olv", bytes);
    Load(1, dir + "/long.olv");
    EXPECT_EQ(powerRunDate, std::string(POWER_FILE_MAX_LINE_UNITS - 7, 'x'));
    EXPECT_EQ(powerRunDescription, std::string(POWER_FILE_MAX_LINE_UNITS - 11, 'x'));
    // These values stand behind the long lines, so they are right only if the rest of a cut line
    // is dropped and not counted as further lines.
    EXPECT_EQ(powerRunParameters.ambientTemperatureC, -5);
    EXPECT_EQ(powerRunSamples[2][120], 9889.0f);
}

TEST_F(ComparisonFileTest, SaveExtensionAndOverwriteRules) {
    struct Case { const char* chosen; const char* saved; };
    // Only an exact ".olv" counts as the extension; "c.OLV" gets a second one, just as "b.txt"
    // does.
    const Case cases[] = {{"a", "a.olv"}, {"b.txt", "b.txt.olv"}, {"c.OLV", "c.OLV.olv"}, {"d.olv", "d.olv"}};
    for (const Case& c : cases) {
        Save(dir + "/" + c.chosen);
        EXPECT_GT(pf::FileSizeOf(dir + "/" + c.saved), 0) << c.chosen;
        EXPECT_EQ(powerFileName, c.saved);
    }
    // None of the four targets existed before, so no overwrite question was due.
    EXPECT_EQ(shelltest::CountModals("Speichern"), 0);

    // An empty file is replaced without a question, a larger one only after Yes.
    auto savedAs = [&](const std::string& name) {
        const std::vector<std::string> lines = SplitLines(ReadBytes(dir + "/" + name));
        return lines.size() == size_t(POWER_FILE_LINES) && lines[1] == "Datei:," + name + "\n";
    };
    WriteBytes(dir + "/empty.olv", "");
    Save(dir + "/empty.olv");
    EXPECT_EQ(shelltest::CountModals("Speichern"), 0);
    EXPECT_TRUE(savedAs("empty.olv"));

    WriteBytes(dir + "/keep.olv", "old");
    Messages();
    // Three bytes of old content are enough to bring up the question.
    Save(dir + "/keep.olv", pf::ANS_NO);
    EXPECT_EQ(ReadBytes(dir + "/keep.olv"), "old");
    EXPECT_EQ(powerFileName, "empty.olv") << "a declined overwrite changes nothing";
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(pf::TestModalLog().back().text, "Datei existiert bereits.\rÜberschreiben?");

    Save(dir + "/keep.olv", pf::ANS_YES);
    EXPECT_TRUE(savedAs("keep.olv"));

    // Cancelled: nothing changes, nothing is reported.
    Messages();
    // An empty name stands for a cancelled file dialog.
    Save("");
    EXPECT_EQ(powerFileName, "keep.olv");
    EXPECT_TRUE(Messages().empty());
}

// A file that cannot be created or whose temporary copy cannot replace the target: the
// failure texts, never "gespeichert"; date, time and versions of the run stay.
TEST_F(ComparisonFileTest, FailedSaveReportsTheFailure) {
    // A line feed inside a version would add a line to the file and shift the numbers of those
    // behind it; the line count below confirms that it does not get through.
    orvlink::orvHardwareVersion = "H1\n";
    orvlink::orvSoftwareVersion = "S2";
    Save(dir + "/good.olv");
    EXPECT_EQ(powerRunHardwareVersion, "H1 ") << "a control character from the controller is blanked";
    EXPECT_EQ(SplitLines(ReadBytes(dir + "/good.olv")).size(), size_t(POWER_FILE_LINES));
    Messages();
    // Marks the date after the successful save, so that a failed one that stamped the run with the
    // current date would show.
    powerRunDate = "old date";
    std::filesystem::create_directory(dir + "/folder.olv");
    // The first target lies in a directory that does not exist, so nothing can be created there.
    // The second is itself a directory, which a file cannot replace.
    const std::string targets[] = {dir + "/missing/x.olv", dir + "/folder.olv"};
    for (const std::string& target : targets) {
        // Emptied for each target so that the count of "Achtung!" dialogs below covers one
        // attempt.
        pf::TestClearModalLog();
        pf::TestAnswerFile("Leistungsvergleich speichern", target);
        pf::TestAnswerMessage("Achtung!", pf::ANS_OK);
        SavePowerComparisonFile();
        EXPECT_EQ(Messages(), std::vector<std::string>{"Fehler beim Speichrn der LV-Datei"}) << target;
        ASSERT_EQ(shelltest::CountModals("Achtung!"), 1) << target;
        EXPECT_EQ(pf::TestModalLog().back().text, "Die Leistungsvergleichsdatei\rkonnte nicht gespeichert werden.");
        // Path and name already point to the failed target, unlike the date, which keeps its old
        // value.
        EXPECT_EQ(powerFilePath + powerFileName, target);
        EXPECT_EQ(powerRunDate, "old date");
    }
    EXPECT_TRUE(pf::IsFolder(dir + "/folder.olv"));
}

TEST_F(ComparisonFileTest, LoadQuestionsAndFailures) {
    // The extension check is case-sensitive for loading too: ".OLV" counts as foreign although the
    // content is a valid file.
    WriteBytes(dir + "/run.OLV", ReadBytes(DataPath("run120.olv")));
    // Another extension asks first; No changes nothing.
    Load(1, dir + "/run.OLV", pf::ANS_NO);
    EXPECT_EQ(powerFileName, "");
    EXPECT_TRUE(Messages().empty());
    Load(1, dir + "/run.OLV", pf::ANS_YES);
    // The compatibility warning comes before the success message, and the file is read in full
    // after Yes.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Geladene LV-Datei 1 ggf. nicht kompatibel", "LV-Datei run.OLV geladen"}));
    Load(3, dir + "/run.OLV", pf::ANS_YES);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Geladene LV-Auswertung 3  ggf. nicht kompatibel", "LV-Auswertung 3 geladen"}));
    EXPECT_EQ(Text(forms::curve3FileText), "run.OLV");

    // A file that cannot be opened: the current run keeps its data but takes the new name;
    // a comparison curve keeps curve and texts.
    const float before = powerRunSamples[2][50];
    // The extension is right here, so no question comes up and the load fails at opening the file.
    Load(1, dir + "/gone.olv");
    EXPECT_EQ(Messages(), std::vector<std::string>{"LV-Datei 1 laden fehlerhaft"});
    EXPECT_EQ(powerFileName, "gone.olv");
    EXPECT_EQ(powerRunSamples[2][50], before);
    // Curve 3 still holds run.OLV from the load above; its bin and file name must survive the
    // failed load.
    const float bin = powerCurves[3][2][100];
    Load(3, dir + "/gone.olv");
    EXPECT_EQ(Messages(), std::vector<std::string>{"LV-Auswertung 3 laden fehlerhaft"});
    EXPECT_EQ(Text(forms::curve3FileText), "run.OLV");
    EXPECT_EQ(powerCurves[3][2][100], bin);

    Load(2, "");  // cancelled
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
