// Printed power comparison: the page rendered to a PDF file and read back with pdftotext
// (title, parameters, maximum figures, cursor values, the custom text, the footer), the
// page's drawing journal (legend blocks, options, cursor block, graph area), a cancelled
// dialog and a job that cannot start.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "forms/Hauptdialog.h"
#include "forms/leistungsvergleich.h"
#include "platform/pf.h"
#include "platform/pf_test.h"
#include "power/power.h"
#include "power/power_graph.h"
#include "power/power_print.h"
#include "tests/power/graph_journal.h"
#include "tests/power/power_fixture.h"

namespace {

using powertest::Drawing;

std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

class PrintPageTest : public ::testing::Test {
protected:
    std::string dir;

    void SetUp() override {
        dir = (std::filesystem::temp_directory_path() / ("orv-print-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        pf::SetProgramDirectoryOverride(dir);
        powertest::StartPowerWindow();
        pf::TestClearModalLog();
        // Curve 1: 40 kW / 90 Nm from 550 to 6000 rpm, peak 62.5 kW / 101 Nm at 5000.
        for (int k = 11; k <= 120; ++k) {
            power::powerCurves[1][1][k] = 50.0f * k;
            power::powerCurves[1][2][k] = k == 100 ? 101.0f : 90.0f;
            power::powerCurves[1][3][k] = k == 100 ? 62.5f : 40.0f;
        }
        pf::SetControlState(forms::showPowerCheck, 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static Drawing PrintToJournal() {
        pf::TestSetPrintToImage(1);
        pf::TestStartJournal();
        power::PrintPowerComparison();
        return powertest::ReadDrawing(pf::PrinterTarget());
    }
    static bool HasBox(const Drawing& d, double x, double y, const std::string& text) {
        for (const powertest::TextBox& b : d.boxes)
            if (b.x == x && b.y == y && b.text == text) return true;
        return false;
    }
};

TEST_F(PrintPageTest, PdfCarriesTitleParametersFiguresTextAndFooter) {
    power::powerRunParameters.ambientTemperatureC = -5;
    power::powerRunParameters.flywheelInertiaKgm2 = 12.34f;
    app::printoutText = "Werkstatt Nord";
    pf::SetControlText(forms::powerDescriptionField, "Lauf mit offenem Luftfilter");
    pf::SetControlText(forms::powerFileNameText, "lauf1.olv");
    power::powerGraphCursorRpm = 5000;
    power::DrawPowerGraph(power::POWER_GRAPH_CANVAS);          // fills the "Werte" texts
    ASSERT_EQ(pf::ControlText(forms::curve1PowerText), "62.5");

    const std::string pdf = dir + "/page.pdf";
    pf::TestSetPrintToPdf(pdf);
    power::PrintPowerComparison();
    EXPECT_EQ(pf::ControlText(forms::statusText), "Leistungsvergleich gedruckt");
    ASSERT_TRUE(std::filesystem::exists(pdf));

    EXPECT_EQ(RunCommand("pdfinfo '" + pdf + "' | grep -c '^Pages: *1$'"), "1\n");
    const std::string text = RunCommand("pdftotext -layout '" + pdf + "' -");
    const std::vector<std::string> expected = {
        "ORV - Leistungsvergleich", "gedruckt am ", "--- Werkstatt Nord ---",
        // Labels wider than their boxes show only what fits on the box's one line.
        "Temperatur:", "-5", "°C", "Luftdruck:", "1013", "hPa", "Luftfeuchte", "50%",
        "Gewicht", "1000 kg", "Übersetz. KW/Rad:", "1.00", "Radumfang", "cw-Wert:", "0.35",
        "Rollenumfan", "Windwiderstandsfläche", "2.50 m^2", "Trägh.-Mom. Schwungmasse:", "12.3 kgm^2",
        "akt. Messung:", "rotatorisch", "keine Korr.", "ignor. Schlepp.", "lauf1.olv",
        "Lauf mit offenem Luftfilter", "Leistung:", "Ja", "Drehmoment:", "Nein", "Rohwerte (akt.Mess):",
        "Drehzahl:", "5000", "Umin", "62.5", "101.0", "kW", "Nm",
        "P[kW M[Nm]]",
        "Erstellt mit ORVstudio", "[ CPU: ", "RAM: ", "MB, PC: ", "Benutzer: ",
    };
    for (const std::string& piece : expected) EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    // The top of the power scale: 62.5 kW widened by the tick rounding to the next 35-point step.
    const double height = 842 - 345, t = height / 35;
    EXPECT_NE(text.find(pf::FormatFixed(62.5 * 14 / t, 1)), std::string::npos) << text;
    EXPECT_NE(text.find(power::PrintoutSystemLine()), std::string::npos);
}

TEST_F(PrintPageTest, PageLayoutFollowsTheWindowState) {
    // Only curve 3: its block at 150, the lines of curves 1 and 2 stay empty.
    pf::SetControlState(forms::showCurve1Check, 0);
    pf::SetControlState(forms::showCurve3Check, 1);
    pf::SetControlText(forms::curve3DateText, "01.02.2026");
    pf::SetControlText(forms::curve3SystemText, "(linear)");
    pf::SetControlState(forms::showTorqueCheck, 1);
    pf::SetControlState(forms::showPowerCheck, 0);
    app::printoutText.clear();
    Drawing d = PrintToJournal();
    EXPECT_TRUE(HasBox(d, 55, 150, "Kurve 3:"));
    EXPECT_TRUE(HasBox(d, 200, 150, "am: 01.02.2026"));
    EXPECT_TRUE(HasBox(d, 135, 150, "(linear)"));
    EXPECT_EQ(powertest::FindBox(d, "akt. Messung:"), nullptr);
    EXPECT_EQ(powertest::FindBox(d, "Kurve 2:"), nullptr);
    EXPECT_TRUE(HasBox(d, 0, 30, "---  ---"));
    EXPECT_TRUE(HasBox(d, 135, 190, "Nein"));
    EXPECT_TRUE(HasBox(d, 135, 200, "Ja"));
    EXPECT_EQ(powertest::FindBox(d, "Drehzahl:"), nullptr);   // no cursor, no cursor block
    // Swatch in curve 3's colour, then black again.
    bool swatch = false;
    for (const powertest::Stroke& s : d.strokes)
        swatch |= s.kind == "VecFill" && s.colour == power::curveColour3;
    EXPECT_TRUE(swatch);

    // The graph on the A4 page: value axis at x 80 from 250 down to 270 + 497; no background fill.
    bool axis = false;
    for (const powertest::Stroke& s : d.strokes)
        for (const auto& part : s.parts)
            axis |= part.size() == 2 && part[0].x == 80 && part[0].y == 250 && part[1].x == 80 && part[1].y == 767;
    EXPECT_TRUE(axis);
    for (const std::string& line : d.lines) EXPECT_NE(line, "VecFillAll");
    EXPECT_EQ(power::powerGraphLeft, 50);                     // the window's plot area is kept
    EXPECT_EQ(power::powerGraphWidth, 660);

    // With "Drehzahl" in the window the page has every text but no graph.
    pf::SetControlState(forms::showRpmOption, 1);
    pf::SetControlState(forms::showMeasurementOption, 0);
    d = PrintToJournal();
    EXPECT_EQ(powertest::FindBox(d, "P[kW M[Nm]]"), nullptr);
    EXPECT_NE(powertest::FindBox(d, "ORV - Leistungsvergleich"), nullptr);
    EXPECT_NE(powertest::FindBox(d, power::PrintoutSystemLine()), nullptr);
}

TEST_F(PrintPageTest, CursorBlockShowsTheWindowTexts) {
    power::powerGraphCursorRpm = 2525;
    power::DrawPowerGraph(power::POWER_GRAPH_CANVAS);
    pf::SetControlText(forms::curve2PowerText, "7.5");       // not loaded: printed as the window holds it
    const Drawing d = PrintToJournal();
    EXPECT_TRUE(HasBox(d, 210, 190, "Drehzahl:"));
    EXPECT_TRUE(HasBox(d, 180, 200, "2525"));
    EXPECT_TRUE(HasBox(d, 280, 190, "akt. Messung:"));
    EXPECT_TRUE(HasBox(d, 250, 200, "40.0"));
    EXPECT_TRUE(HasBox(d, 350, 190, "Kurve 2:"));
    EXPECT_TRUE(HasBox(d, 320, 200, "7.5"));
    EXPECT_TRUE(HasBox(d, 420, 190, "Kurve 3:"));
    EXPECT_TRUE(HasBox(d, 390, 210, "0.0"));
    EXPECT_EQ(pf::ControlText(forms::curve2PowerText), "0.0");   // the page's graph recomputed the texts
}

TEST_F(PrintPageTest, CancelledDialogPrintsNothing) {
    pf::TestSetPrintToImage(1);
    pf::TestAnswerPrint(false);
    pf::TestStartJournal();
    power::PrintPowerComparison();
    EXPECT_EQ(pf::ControlText(forms::statusText), "Drucken abgebrochen");
    EXPECT_TRUE(pf::TestJournal(pf::PrinterTarget()).empty());
}

TEST_F(PrintPageTest, JobThatCannotStartIsReported) {
    pf::TestSetPrintToPdf(dir + "/no-such-folder/page.pdf");
    pf::TestStartJournal();
    power::PrintPowerComparison();
    EXPECT_EQ(pf::ControlText(forms::statusText), "Druckauftrag konnte nicht gestartet werden");
    EXPECT_TRUE(pf::TestJournal(pf::PrinterTarget()).empty());
}

}  // namespace
