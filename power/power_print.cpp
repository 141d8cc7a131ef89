// Power comparison printout. Positions are points on the page, origin at the top left of
// the printable area, y downwards.
//
// Index
//   [SECTION] Helpers
//   [SECTION] Header and parameters
//   [SECTION] Legends, options and cursor
//   [SECTION] Footer
//   [SECTION] PrintPowerComparison
#include "power/power_print.h"

#include "app/globals.h"
#include "app/messages.h"
#include "app/settings.h"
#include "forms/leistungsvergleich.h"
#include "platform/pf.h"
#include "power/power.h"
#include "power/power_graph.h"

namespace power {

namespace {

// Prints the power comparison as one page in two vector drawing passes with the graph between
// them. PrintPowerComparison sets the order: dialog, print job, upper part of the page,
// DrawPowerGraph on the page, footer, end of job. Run parameters come from powerRunParameters,
// while legends, options and cursor values are read from the window's controls as they stand at
// that moment. The drawing helpers share the current font and colour: DrawHeader leaves the small
// font set for the blocks after it, and Square returns to black.
constexpr pf::Colour kBlack = pf::Rgba(0, 0, 0, 255);
constexpr double kTitleSize = 20, kTextSize = 7, kLine = 10;

// [SECTION] Helpers

void Box(double x, double y, double w, const pf::Text& text, int align = pf::AL_LEFT) {
    // The box is as high as the 10 point row spacing, so neighbouring rows touch without
    // overlapping. Font and colour are whatever the drawing has set last.
    pf::VecTextBox(x, y, w, kLine, text, align);
}

void Square(double x, double y, pf::Colour colour) {
    pf::VecColour(colour);
    pf::VecRect(x, y, 6, 6);
    pf::VecFill(0);
    // Text takes the current colour too, so without this step the legend after the square would be
    // printed in the curve's colour.
    pf::VecColour(kBlack);
}

// [SECTION] Header and parameters

void DrawHeader(double pageWidth) {
    pf::VecFont(app::gadgetFont, kTitleSize);
    pf::VecTextBox(0, 0, pageWidth, 30, "ORV - Leistungsvergleich", pf::AL_CENTRE);
    // This size stays in force for the parameters, legends, options and cursor block, none of
    // which sets a font.
    pf::VecFont(app::gadgetFont, kTextSize);
    Box(0, 15, pageWidth - 10,
        "gedruckt am " + pf::FormatTime("%dd.%mm.%yyyy, um %hh:%ii:%ss", pf::NowLocal()), pf::AL_RIGHT);
    pf::VecTextBox(0, 30, pageWidth, 30, "--- " + app::printoutText + " ---", pf::AL_CENTRE);
}

// Prints the stored, already clamped parameters rather than the text in the entry fields. A value
// box is 20 wide and right aligned, so numbers in a column end on one edge: 260 + 20 = 280, with
// the unit following at 285.
void DrawParameters() {
    struct Row { const char* label; double x, y, labelWidth, valueX; pf::Text value; const char* unit; double unitX, unitWidth; };
    const Row rows[] = {
        {"Temperatur:", 45, 45, 50, 90, pf::FormatWhole(powerRunParameters.ambientTemperatureC), "°C", 110, 20},
        {"Luftdruck:", 45, 55, 50, 90, pf::FormatWhole(powerRunParameters.airPressureHpa), "hPa", 110, 20},
        {"Luftfeuchte:", 45, 65, 50, 90, pf::FormatWhole(powerRunParameters.relativeHumidityPercent), "% rel.", 110, 20},
        {"Gewicht Fahrzeug:", 190, 45, 70, 260, pf::FormatWhole(powerRunParameters.vehicleMassKg), "kg", 285, 20},
        {"Übersetz. KW/Rad:", 190, 55, 80, 260, pf::FormatFixed(powerRunParameters.wheelCrankRatio, 2), nullptr, 0, 0},
        {"Radumfang Fahrzeug:", 190, 65, 70, 260, pf::FormatWhole(powerRunParameters.wheelCircumferenceCm), "cm", 285, 20},
        {"cw-Wert:", 310, 45, 50, 360, pf::FormatFixed(powerRunParameters.dragCoefficient, 2), nullptr, 0, 0},
        {"Rollenumfang:", 310, 65, 50, 360, pf::FormatWhole(powerRunParameters.rollerCircumferenceCm), "cm", 385, 20},
        {"Windwiderstandsfläche:", 410, 45, 90, 520, pf::FormatFixed(powerRunParameters.frontalAreaM2, 2), "m^2", 545, 20},
        {"Trägh.-Mom. Schwungmasse:", 410, 65, 120, 520, pf::FormatFixed(powerRunParameters.flywheelInertiaKgm2, 1), "kgm^2", 545, 30},
    };
    for (const Row& r : rows) {
        Box(r.x, r.y, r.labelWidth, r.label);
        Box(r.valueX, r.y, 20, r.value, pf::AL_RIGHT);
        // The ratio and the drag coefficient have no unit; their null pointer skips the box, and
        // the zeros in unitX and unitWidth are not used.
        if (r.unit) Box(r.unitX, r.y, r.unitWidth, r.unit);
    }
}

// [SECTION] Legends, options and cursor

struct Legend {
    pf::Colour colour;
    const char* name;
    pf::Text date, time, system, correction, drag, file, description;
};

// Builds the texts from the option controls, where LoadedCurveLegend copies finished texts. DIN is
// tested before EWG, so it names the correction if both are ticked; with neither measuring system
// chosen the field stays empty.
Legend CurrentRunLegend() {
    const char* correction = pf::IsTicked(forms::dinCorrectionCheck)   ? "DIN 70200"
                             : pf::IsTicked(forms::ewgCorrectionCheck) ? "EWG 80/1269"
                                                                  : "keine Korr.";
    return {curveColour1,
            "akt. Messung:",
            pf::ControlText(forms::powerRunDateText),
            pf::ControlText(forms::powerRunTimeText),
            pf::IsTicked(forms::rotationalOption) ? "rotatorisch" : pf::IsTicked(forms::linearOption) ? "linear" : "",
            correction,
            pf::IsTicked(forms::addDragCheck) ? "Add. Schlepp." : "ignor. Schlepp.",
            pf::ControlText(forms::powerFileNameText),
            pf::ControlText(forms::powerDescriptionField)};
}

// A number other than 2 is treated as curve 3, so the caller must keep curve 1 away from here, as
// DrawLegends does.
Legend LoadedCurveLegend(int curve) {
    const bool two = curve == 2;
    return {two ? curveColour2 : curveColour3,
            two ? "Kurve 2:" : "Kurve 3:",
            pf::ControlText(two ? forms::curve2DateText : forms::curve3DateText),
            pf::ControlText(two ? forms::curve2TimeText : forms::curve3TimeText),
            pf::ControlText(two ? forms::curve2SystemText : forms::curve3SystemText),
            pf::ControlText(two ? forms::curve2CorrectionText : forms::curve3CorrectionText),
            pf::ControlText(two ? forms::curve2DragText : forms::curve3DragText),
            pf::ControlText(two ? forms::curve2FileText : forms::curve3FileText),
            pf::ControlText(two ? forms::curve2DescriptionField : forms::curve3DescriptionField)};
}

// b is the top of a block of three rows at b, b + 10 and b + 20. The description starts at 260 and
// is pageWidth - 270 wide, so it ends 10 points before the right edge on a page of any width.
void DrawLegend(const Legend& l, double b, double pageWidth) {
    Square(45, b + 1, l.colour);
    Box(55, b, 100, l.name);
    Box(200, b, 80, "am: " + l.date);
    Box(280, b, 80, "um: " + l.time);
    Box(135, b, 70, l.system);
    Box(135, b + 10, 70, l.correction);
    Box(135, b + 20, 70, l.drag);
    Box(200, b + 10, 70, "Datei:");
    Box(260, b + 10, 100, l.file);
    Box(200, b + 20, 100, "Beschreibung:");
    Box(260, b + 20, pageWidth - 270, l.description);
}

void DrawLegends(double pageWidth) {
    // Entry 0 is a filler so that the index equals the curve number.
    const int shows[4] = {0, forms::showCurve1Check, forms::showCurve2Check, forms::showCurve3Check};
    for (int n = 1; n <= 3; ++n) {
        if (!pf::IsTicked(shows[n])) continue;
        // Each curve has a fixed place: tops at 90, 120 and 150, the last block ending at 180,
        // above the options at 190. A curve that is not shown leaves its place empty and the
        // others do not move up.
        DrawLegend(n == 1 ? CurrentRunLegend() : LoadedCurveLegend(n), 90 + 30 * (n - 1), pageWidth);
    }
}

// The short slanted strokes are line samples, solid for power and dashed for torque as in the
// window's legend canvases. Each path must be stroked before the next one is begun, as the two
// need different line styles.
void DrawDisplayOptions() {
    auto answer = [](int check) { return pf::IsTicked(check) ? "Ja" : "Nein"; };
    pf::VecMoveTo(45, 198);
    pf::VecLineTo(50, 192);
    pf::VecStroke(1, 0);
    Box(55, 190, 100, "Leistung:");
    Box(135, 190, 25, answer(forms::showPowerCheck));
    pf::VecMoveTo(45, 208);
    pf::VecLineTo(50, 202);
    pf::VecStrokeDashed(1, 3, 3, 0, 0);
    Box(55, 200, 100, "Drehmoment:");
    Box(135, 200, 25, answer(forms::showTorqueCheck));
    Square(45, 211, kBlack);
    Box(55, 210, 100, "Rohwerte (akt.Mess):");
    Box(135, 210, 25, answer(forms::showRawValuesCheck));
}

// Copies the values the window shows instead of interpolating them again. The three columns are 70
// points apart, so the value boxes start at 250, 320 and 390; all are printed, whichever curves
// are ticked.
void DrawCursorBlock() {
    Box(210, 190, 100, "Drehzahl:");
    Box(180, 200, 50, pf::ControlText(forms::cursorRpmText), pf::AL_RIGHT);
    Box(240, 200, 30, "Umin");
    const char* names[4] = {nullptr, "akt. Messung:", "Kurve 2:", "Kurve 3:"};
    const int powers[4] = {0, forms::curve1PowerText, forms::curve2PowerText, forms::curve3PowerText};
    const int torques[4] = {0, forms::curve1TorqueText, forms::curve2TorqueText, forms::curve3TorqueText};
    for (int c = 1; c <= 3; ++c) {
        const double d = 70.0 * (c - 1);
        Box(280 + d, 190, 100, names[c]);
        Box(250 + d, 200, 50, pf::ControlText(powers[c]), pf::AL_RIGHT);
        Box(310 + d, 200, 20, "kW");
        Box(250 + d, 210, 50, pf::ControlText(torques[c]), pf::AL_RIGHT);
        Box(310 + d, 210, 20, "Nm");
    }
}

// [SECTION] Footer

void DrawFooter(double pageWidth, double pageHeight) {
    // The footer is drawn in a second drawing block, so it sets font and colour itself instead of
    // relying on DrawHeader.
    pf::VecFont(app::gadgetFont, kTextSize);
    pf::VecColour(kBlack);
    pf::VecTextBox(0, pageHeight - 20, pageWidth, kLine,
                   "Erstellt mit " + app::programName + " " + app::programVersion + app::programVersionSuffix,
                   pf::AL_CENTRE);
    pf::VecTextBox(0, pageHeight - 10, pageWidth, kLine, PrintoutSystemLine(), pf::AL_CENTRE);
}

}  // namespace

pf::Text PrintoutSystemLine() {
    // Dividing as double keeps the fraction for the rounding. 8589934592 bytes / 1048576 gives
    // 8192 MB.
    const int64_t megabytes = pf::RoundHalfEven(double(pf::SysPhysicalMemory()) / double(1 << 20));
    return "[ CPU: " + pf::SysCpuName() + " (" + pf::FormatWhole(pf::SysCpuCount()) + "x), RAM: " +
           pf::FormatWhole(megabytes) + "MB, PC: " + pf::SysComputerName() + ", Benutzer: " + pf::SysUserName() + " ]";
}

// [SECTION] PrintPowerComparison

void PrintPowerComparison() {
    // No job exists yet at this point, so a cancelled dialog needs nothing closed.
    if (!pf::ShowPrintDialog()) {
        app::ShowMessage("Drucken abgebrochen");
        return;
    }
    // A printer that refuses the job leaves no page to draw on.
    if (!pf::BeginPrintJob("ORV - Leistungsvergleich") || !pf::BeginVectorDrawing(pf::PrinterTarget(), pf::UNIT_POINT)) {
        // Also reached when the job did start and only the drawing failed; that job has to be
        // ended here.
        pf::EndPrintJob();
        app::ShowMessage("Druckauftrag konnte nicht gestartet werden");
        return;
    }
    // The page size is read while the drawing is open and kept for the footer pass.
    const double pageWidth = pf::VecWidth(), pageHeight = pf::VecHeight();
    pf::VecColour(kBlack);
    DrawHeader(pageWidth);
    DrawParameters();
    DrawLegends(pageWidth);
    DrawDisplayOptions();
    // A cursor at 0 or below counts as not set, and its block is left out.
    if (powerGraphCursorRpm > 0) DrawCursorBlock();
    // The first pass is closed before the graph is drawn and a new one opened afterwards, so
    // DrawPowerGraph is not called inside an open drawing.
    pf::EndVectorDrawing();

    DrawPowerGraph(POWER_GRAPH_PAGE);

    // If the page cannot be opened again only the footer is missing; the job is still ended below.
    if (pf::BeginVectorDrawing(pf::PrinterTarget(), pf::UNIT_POINT)) {
        DrawFooter(pageWidth, pageHeight);
        pf::EndVectorDrawing();
    }
    pf::EndPrintJob();
    app::ShowMessage("Leistungsvergleich gedruckt");
}

}  // namespace power
