// Power comparison files. Index:
//   [SECTION] Format pieces   extension, fields, numbers, reading lines
//   [SECTION] Save            SavePowerComparisonFile
//   [SECTION] Load            LoadPowerComparisonFile: current run, comparison curve
#include "power/comparison_file.h"

#include "app/messages.h"
#include "forms/leistungsvergleich.h"
#include "link/link.h"
#include "link/setup_file.h"
#include "platform/pf.h"
#include "power/power.h"

namespace power {

namespace {

// Clock used for the date and time stamped on a saved file. While it is null, PowerFileNow falls
// back to the platform's local time.
PowerFileClock powerFileClock = nullptr;

// Either source must deliver local calendar seconds since 1970, because the save passes the value
// straight to pf::FormatTime, which applies no time zone.
int64_t PowerFileNow() { return powerFileClock ? powerFileClock() : pf::NowLocal(); }

}  // namespace

// Passing nullptr brings back the real clock.
void SetPowerFileClock(PowerFileClock clock) { powerFileClock = clock; }

// [SECTION] Format pieces
bool HasPowerFileExtension(const pf::Text& path) { return pf::ExtensionOf(path) == "olv"; }

// Appends instead of replacing, so "run.txt" becomes "run.txt.olv". A path that already has the
// extension comes back unchanged.
pf::Text WithPowerFileExtension(const pf::Text& path) { return HasPowerFileExtension(path) ? path : path + ".olv"; }

// Fields count from 1 and end at the next comma or the end of the line: in "Add. Schleppwerte,1"
// field 1 is the label and field 2 is "1". A line with too few commas gives an empty text, the
// same result as an empty field, so callers cannot tell the two apart.
pf::Text PowerFileField(const pf::Text& line, int field) {
    size_t start = 0;
    for (int f = 1; f < field; ++f) {
        size_t comma = line.find(',', start);
        if (comma == pf::Text::npos) return {};
        start = comma + 1;
    }
    size_t end = line.find(',', start);
    return line.substr(start, end == pf::Text::npos ? pf::Text::npos : end - start);
}

// Fills the vector so that the index equals the line number in the file; element 0 stays empty.
// The size is fixed before the file is opened, so even after a failure every index up to lastLine
// can be read, as empty text if its line was not reached.
bool ReadPowerFileLines(const pf::Text& path, int lastLine, std::vector<pf::Text>& lines) {
    lines.assign(size_t(lastLine < 0 ? 1 : lastLine + 1), pf::Text());
    int file = pf::FileOpenRead(path);
    if (file == 0) return false;
    for (int n = 1; n <= lastLine; ++n) {
        int encoding = pf::ENC_UTF8;
        if (n == POWER_FILE_COMMENT_LINE) {
            // The writer's line 8 starts with "Kommentar:," or its LF, whose first UTF-16LE unit
            // has a zero high byte; a file saved again as UTF-8 has text there instead.
            const int64_t mark = pf::FilePos(file);
            // Looks at two bytes to choose the encoding: "K" in UTF-16LE is 4B 00, while "Ko" in
            // UTF-8 is 4B 6F. With fewer than two bytes left the line is read as UTF-8.
            uint8_t unit[2] = {0, 0};
            if (pf::FileReadBytes(file, unit, 2) == 2 && unit[1] == 0) encoding = pf::ENC_UTF16LE;
            // Goes back to the start of the line, otherwise the two bytes looked at would be
            // missing from the comment text.
            pf::FileSeek(file, mark);
        }
        lines[size_t(n)] = pf::FileReadLine(file, encoding, POWER_FILE_MAX_LINE_UNITS);
    }
    // Asked while the handle is still open, and once for all the reads above.
    const bool failed = pf::FileFailed(file);
    pf::FileClose(file);
    return !failed;
}

namespace {

pf::Text Whole(int32_t v) { return pf::FormatWhole(v); }
// The decimal separator must be ".", since a decimal comma would be taken for a field separator on
// loading.
pf::Text Fixed(float v, int decimals) { return pf::FormatFixed(double(v), decimals); }
pf::Text Flag(bool on) { return on ? "1" : "0"; }

// Takes the value behind the label. The line number is not checked, so the lines must have been
// read at least that far.
int32_t WholeValue(const std::vector<pf::Text>& lines, int line) { return ReadLeadingWhole(PowerFileField(lines[size_t(line)], 2)); }
float DecimalValue(const std::vector<pf::Text>& lines, int line, int field = 2) {
    return pf::ReadDecimal(PowerFileField(lines[size_t(line)], field));
}
pf::Text TextValue(const std::vector<pf::Text>& lines, int line) { return PowerFileField(lines[size_t(line)], 2); }

// [SECTION] Save
// Date, time and controller versions taken while saving; they become the run's only after
// the file was written.
struct SaveStamp {
    pf::Text date, time, hardware, software;
};

// The whole file through a temporary file that replaces the target only when every byte was
// written; false leaves a previous file untouched.
bool WritePowerFile(const pf::Text& path, const SaveStamp& stamp) {
    int file = pf::FileCreateReplacing(path);
    if (file == 0) return false;
    const PowerRunParameters& p = powerRunParameters;
    // Read once, so the system and correction lines written below all come from the same state of
    // the options.
    const PowerEvaluationOptions o = ReadPowerEvaluationOptions();
    // Loading finds values by line number, not by label. Adding, removing or moving a line here or
    // in the body shifts everything after it, and the numbers used in the load functions must
    // change with it.
    pf::Text head = "ORV-Leistungsvergleich\n";
    head += "Datei:," + powerFileName + "\n";
    head += "Datum:," + stamp.date + "\n";
    head += "Uhrzeit:," + stamp.time + "\n";
    head += "ORV HW:," + stamp.hardware + "\n";
    head += "ORV SW:," + stamp.software + "\n";
    head += "\n";
    pf::FileWriteText(file, head, pf::ENC_UTF8);
    // The only line written as UTF-16LE; ReadPowerFileLines therefore checks the encoding on this
    // line alone.
    pf::FileWriteLine(file, "Kommentar:," + powerRunDescription, pf::ENC_UTF16LE);

    pf::Text body;
    // Only avoids repeated growth of the text; it is no upper limit.
    body.reserve(48 * 1024);
    body += "\nUmwelt\n";
    body += "Temperatur [°C]:," + Whole(p.ambientTemperatureC) + "\n";
    body += "Luftdruck [hPa]:," + Whole(p.airPressureHpa) + "\n";
    body += "Luftfeuchte [%]:," + Whole(p.relativeHumidityPercent) + "\n";
    body += "Fahrzeug\n";
    body += "Fahrzeuggewicht [kg]:," + Whole(p.vehicleMassKg) + "\n";
    body += "Uebersetzung [Rad/KW]:," + Fixed(p.wheelCrankRatio, 2) + "\n";
    body += "Radumfang [cm]:," + Whole(p.wheelCircumferenceCm) + "\n";
    body += "Windflaeche [m^2]:," + Fixed(p.frontalAreaM2, 2) + "\n";
    body += "cw-Wert:," + Fixed(p.dragCoefficient, 2) + "\n";
    body += "Pruefstand\n";
    body += "Rollenumfang [cm]:," + Whole(p.rollerCircumferenceCm) + "\n";
    body += "Schwungm.Tr.Mom.[kgm^2]:," + Fixed(p.flywheelInertiaKgm2, 2) + "\n";
    body += "\nLogdaten\nt [ms],n KW [U/min]\n";
    // Writes every sample slot, also unused ones, so that the evaluation section starts at the
    // same line in every file.
    for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i)
        body += Fixed(powerRunSamples[1][i], 3) + "," + Fixed(powerRunSamples[2][i], 3) + "\n";
    body += "\nAuswertung\n";
    // The option group always has one selected; "linear" stands for any other state.
    body += o.measuringSystem == MEASURING_ROTATIONAL ? "Messsystem,rotatorisch\n" : "Messsystem,linear\n";
    body += "EWG 80/1269," + Flag(o.ewgCorrection) + "\n";
    body += "DIN 70200," + Flag(o.dinCorrection) + "\n";
    body += "Add. Schleppwerte," + Flag(o.addDragValues) + "\n";
    body += "\nn [U/min],M [Nm],P [kW]\n";
    // Stores the finished curve of the current run, index 1. Curves 2 and 3 come from other files
    // and are not saved.
    for (int k = 1; k <= POWER_CURVE_BINS; ++k)
        body += Fixed(powerCurves[1][1][k], 2) + "," + Fixed(powerCurves[1][2][k], 2) + "," +
                Fixed(powerCurves[1][3][k], 2) + "\n";
    body += "Dateiende\n";
    pf::FileWriteText(file, body, pf::ENC_UTF8);
    // The target is replaced only here, and this result alone decides whether the save counts as
    // successful.
    return pf::FileCommit(file);
}

}  // namespace

void SavePowerComparisonFile() {
    pf::Text path = pf::AskSaveFile("Leistungsvergleich speichern", powerFilePath + powerFileName, "OLV-Dateien|*.olv", 0);
    if (path.empty()) return;
    // Done before the overwrite question, so that the question concerns the name really written,
    // which may differ from the one chosen in the dialog.
    path = WithPowerFileExtension(path);
    if (pf::FileSizeOf(path) > 0 &&
        pf::AskMessage("Speichern", "Datei existiert bereits.\rÜberschreiben?", pf::BTN_YES_NO) != pf::ANS_YES)
        return;
    powerFilePath = pf::FolderPart(path);
    powerFileName = pf::NamePart(path);
    SaveStamp stamp;
    stamp.date = pf::FormatTime("%dd.%mm.%yyyy", PowerFileNow());
    stamp.time = pf::FormatTime("%hh:%ii:%ss", PowerFileNow());
    // Controller texts are raw bytes: a control character must not break the line layout.
    stamp.hardware = orvlink::BlankControlCharacters(orvlink::orvHardwareVersion);
    stamp.software = orvlink::BlankControlCharacters(orvlink::orvSoftwareVersion);
    if (!WritePowerFile(path, stamp)) {
        pf::AskMessage("Achtung!", "Die Leistungsvergleichsdatei\rkonnte nicht gespeichert werden.", pf::BTN_OK);
        app::ShowMessage("Fehler beim Speichrn der LV-Datei");
        return;
    }
    // Reached only after a successful write, so the run's stamp matches a file that exists.
    powerRunDate = stamp.date;
    powerRunTime = stamp.time;
    powerRunHardwareVersion = stamp.hardware;
    powerRunSoftwareVersion = stamp.software;
    app::ShowMessage("LV-Datei " + powerFileName + " gespeichert");
    ShowPowerRunParameters();
}

// [SECTION] Load
namespace {

// Replaces the current run with the parameters, samples and options of a file. Path and name are
// taken over first and stay changed if reading fails; samples, curves and parameters are then left
// as they were.
void LoadCurrentRun(const pf::Text& path) {
    powerFilePath = pf::FolderPart(path);
    powerFileName = pf::NamePart(path);
    std::vector<pf::Text> lines;
    // Stops at the last option line. The stored curve values come later in the file and are not
    // used for the current run.
    if (!ReadPowerFileLines(path, POWER_FILE_SYSTEM_LINE + 3, lines)) {
        app::ShowMessage("LV-Datei 1 laden fehlerhaft");
        return;
    }
    for (int row = 1; row <= 2; ++row)
        for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i) powerRunSamples[row][i] = 0;
    // Removes the old run's curve; nothing in this function fills it from the file.
    for (int row = 1; row <= 3; ++row)
        for (int k = 1; k <= POWER_CURVE_BINS; ++k) powerCurves[1][row][k] = 0;

    powerRunDate = TextValue(lines, 3);
    powerRunTime = TextValue(lines, 4);
    powerRunHardwareVersion = TextValue(lines, 5);
    powerRunSoftwareVersion = TextValue(lines, 6);
    powerRunDescription = TextValue(lines, POWER_FILE_COMMENT_LINE);
    PowerRunParameters& p = powerRunParameters;
    // The numbers skip 14 and 20, which hold the headings "Fahrzeug" and "Pruefstand".
    p.ambientTemperatureC = WholeValue(lines, 11);
    p.airPressureHpa = WholeValue(lines, 12);
    p.relativeHumidityPercent = WholeValue(lines, 13);
    p.vehicleMassKg = WholeValue(lines, 15);
    p.wheelCrankRatio = DecimalValue(lines, 16);
    p.wheelCircumferenceCm = WholeValue(lines, 17);
    p.frontalAreaM2 = DecimalValue(lines, 18);
    p.dragCoefficient = DecimalValue(lines, 19);
    p.rollerCircumferenceCm = WholeValue(lines, 21);
    p.flywheelInertiaKgm2 = DecimalValue(lines, 22);
    for (int i = 1; i <= POWER_RUN_MAX_SAMPLES; ++i) {
        const int line = POWER_FILE_FIRST_SAMPLE_LINE + i - 1;
        // Sample lines have no label, so the values are fields 1 and 2. An empty or missing field
        // gives 0.
        powerRunSamples[1][i] = DecimalValue(lines, line, 1);
        powerRunSamples[2][i] = DecimalValue(lines, line, 2);
    }
    PowerEvaluationOptions o{};
    // Any text other than exactly "rotatorisch" counts as linear, the same default the writer
    // uses.
    o.measuringSystem = TextValue(lines, POWER_FILE_SYSTEM_LINE) == "rotatorisch" ? MEASURING_ROTATIONAL : MEASURING_LINEAR;
    o.ewgCorrection = WholeValue(lines, POWER_FILE_SYSTEM_LINE + 1) == 1;
    o.dinCorrection = WholeValue(lines, POWER_FILE_SYSTEM_LINE + 2) == 1;
    o.addDragValues = WholeValue(lines, POWER_FILE_SYSTEM_LINE + 3) == 1;
    // The two corrections exclude each other here; if a file sets both, DIN wins.
    if (o.dinCorrection) o.ewgCorrection = false;
    SetPowerEvaluationOptions(o);

    // Display and graphs follow only when parameters, samples and options are all in place.
    ShowPowerRunParameters();
    RefreshPowerGraphs();
    app::ShowMessage("LV-Datei " + powerFileName + " geladen");
}

// Control numbers of the texts describing one comparison curve. All members are int, so a wrong
// order in the lists of TextsOfCurve would compile and put texts into the wrong controls.
struct CurveTexts {
    int file, date, time, description, system, correction, drag;
};

// Every value except 2 gets the controls of curve 3; the caller passes only 2 or 3.
CurveTexts TextsOfCurve(int curve) {
    if (curve == 2)
        return {forms::curve2FileText, forms::curve2DateText, forms::curve2TimeText, forms::curve2DescriptionField,
                forms::curve2SystemText, forms::curve2CorrectionText, forms::curve2DragText};
    return {forms::curve3FileText, forms::curve3DateText, forms::curve3TimeText, forms::curve3DescriptionField,
            forms::curve3SystemText, forms::curve3CorrectionText, forms::curve3DragText};
}

// Takes the finished curve values from the file instead of its samples, and leaves the current
// run, its path and its name alone. If reading fails, the earlier curve and its texts remain.
void LoadComparisonCurve(int curve, const pf::Text& path) {
    const pf::Text number = pf::FormatWhole(curve);
    std::vector<pf::Text> lines;
    if (!ReadPowerFileLines(path, POWER_FILE_FIRST_BIN_LINE + POWER_CURVE_BINS - 1, lines)) {
        app::ShowMessage("LV-Auswertung " + number + " laden fehlerhaft");
        return;
    }
    const CurveTexts t = TextsOfCurve(curve);
    pf::SetControlText(t.file, pf::NamePart(path));
    pf::SetControlText(t.date, TextValue(lines, 3));
    pf::SetControlText(t.time, TextValue(lines, 4));
    pf::SetControlText(t.description, TextValue(lines, POWER_FILE_COMMENT_LINE));
    pf::SetControlText(t.system, "(" + TextValue(lines, POWER_FILE_SYSTEM_LINE) + ")");
    const bool ewg = WholeValue(lines, POWER_FILE_SYSTEM_LINE + 1) == 1;
    const bool din = WholeValue(lines, POWER_FILE_SYSTEM_LINE + 2) == 1;
    const bool drag = WholeValue(lines, POWER_FILE_SYSTEM_LINE + 3) == 1;
    // DIN is tested first, the same precedence as in LoadCurrentRun.
    pf::SetControlText(t.correction, din ? "(DIN70200)" : ewg ? "(EWG80/1269)" : "(keine Korr.)");
    pf::SetControlText(t.drag, drag ? "(Add. Schlepp.)" : "(ignor. Schlepp.)");
    for (int k = 1; k <= POWER_CURVE_BINS; ++k) {
        const int line = POWER_FILE_FIRST_BIN_LINE + k - 1;
        // Row and field number agree because the writer puts rows 1 to 3 in this order. The values
        // carry the two decimals of the file.
        for (int row = 1; row <= 3; ++row) powerCurves[curve][row][k] = DecimalValue(lines, line, row);
    }
    DrawPowerGraph(POWER_GRAPH_CANVAS);
    app::ShowMessage("LV-Auswertung " + number + " geladen");
}

}  // namespace

// Curve 1 replaces the current run, while 2 and 3 load a comparison curve. Other numbers are
// turned away before any dialog, as they would also index powerCurves.
void LoadPowerComparisonFile(int curve) {
    if (curve < 1 || curve > 3) return;
    const pf::Text path = pf::AskOpenFile("Leistungsvergleichsdatei laden", powerFilePath + powerFileName,
                                          "OLV-Dateien|*.olv|Alle Dateien (*.*)|*.*", 0);
    if (path.empty()) return;
    // Another extension is only a reason to ask; after a yes the file is read exactly like an .olv
    // file.
    if (!HasPowerFileExtension(path)) {
        if (pf::AskMessage("Setup laden",
                           "Vermutlich ist die Datei nicht kompatibel.\rWenn sie gelesen wurde, könnten die daten "
                           "falsch interpretiert worden sein!\rTrotzdem Laden?",
                           pf::BTN_YES_NO) != pf::ANS_YES)
            return;
        app::ShowMessage(curve == 1 ? pf::Text("Geladene LV-Datei 1 ggf. nicht kompatibel")
                                    : "Geladene LV-Auswertung " + pf::FormatWhole(curve) + "  ggf. nicht kompatibel");
    }
    if (curve == 1)
        LoadCurrentRun(path);
    else
        LoadComparisonCurve(curve, path);
}

}  // namespace power
