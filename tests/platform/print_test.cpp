// Printing: the PDF test target (A4, no margins, several passes on one page), the page image,
// the print dialog's script.
#include <cstdio>
#include <cstdlib>
#include <regex>

#include <QDir>
#include <QImage>

#include "tests/support/platform_fixture.h"

using namespace pf;

namespace {
// Returns what the command prints on standard output. The exit status is not looked at, so a tool
// that is not installed shows up as empty text and a failed expectation.
std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}
}  // namespace

TEST(Print, PdfPageHoldsTheTextsOfSeveralPasses) {
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    const std::string pdf = QDir::tempPath().toStdString() + "/pf_print_" + std::to_string(getpid()) + ".pdf";
    TestSetPrintToPdf(pdf);
    ASSERT_TRUE(ShowPrintDialog());   // the PDF target answers "accepted"
    ASSERT_TRUE(BeginPrintJob("ORV - Leistungsvergleich"));
    int font = LoadFont("DejaVu Sans", 10);
    ASSERT_TRUE(BeginVectorDrawing(PrinterTarget(), UNIT_POINT));
    EXPECT_NEAR(VecWidth(), 595, 1);    // A4 portrait in points, no margins
    EXPECT_NEAR(VecHeight(), 842, 1);
    VecColour(Rgb(0, 0, 0));
    VecFont(font, 20);
    VecMoveTo(50, 0);
    VecText("ORV - Leistungsvergleich");
    EndVectorDrawing();
    ASSERT_TRUE(BeginVectorDrawing(PrinterTarget(), UNIT_POINT));   // second pass, same page
    // Font and colour are set again for this pass instead of relying on those of the first.
    VecFont(font, 7);
    VecColour(Rgb(0, 0, 0));
    VecMoveTo(50, 400);
    VecText("---  ---");
    // The text starts at the pivot itself, so the turn changes its direction but not its starting
    // point.
    VecRotateAbout(300, 600, -90);
    VecMoveTo(300, 600);
    VecText("Drehmoment");
    EndVectorDrawing();
    EndPrintJob();

    const std::string text = Capture("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("ORV - Leistungsvergleich"), std::string::npos) << text;
    EXPECT_TRUE(std::regex_search(text, std::regex("--- +---"))) << text;   // layout mode may merge blanks
    const std::string info = Capture("pdfinfo '" + pdf + "'");
    // Exactly one page shows that ending a vector drawing does not start a new page; the line
    // break keeps 10 or more from matching.
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +595 x 842"))) << info;
    // the 20-unit title is about 20 pt high and starts at the top of the page
    const std::string bbox = Capture("pdftotext -bbox '" + pdf + "' - | grep '>ORV<'");
    double yMin = 0, yMax = 0;
    // Adding 6 skips the characters of yMin=" so that sscanf starts at the number.
    ASSERT_EQ(std::sscanf(bbox.c_str() + bbox.find("yMin=\"") + 6, "%lf", &yMin), 1) << bbox;
    ASSERT_EQ(std::sscanf(bbox.c_str() + bbox.find("yMax=\"") + 6, "%lf", &yMax), 1) << bbox;
    EXPECT_GT(yMax - yMin, 17);
    EXPECT_LT(yMax - yMin, 26);
    EXPECT_LT(yMin, 3);
    std::remove(pdf.c_str());
}

TEST(Print, PageImageUsesPointsTimesScale) {
    TestSetPrintToImage(0.5);
    ASSERT_TRUE(ShowPrintDialog());
    ASSERT_TRUE(BeginPrintJob("x"));
    BeginVectorDrawing(PrinterTarget(), UNIT_POINT);
    VecColour(Rgb(255, 0, 0));
    VecRect(100, 200, 50, 50);
    VecFill(0);
    EndVectorDrawing();
    EndPrintJob();
    QImage page = TestPrintedPage();
    // A4 is about 595.28 x 841.89 points; half of that rounds to 298 x 421 pixels.
    EXPECT_EQ(page.width(), 298);
    EXPECT_EQ(page.height(), 421);
    EXPECT_EQ(qRed(page.pixel(62, 112)), 255);
    // The square from (100,200) to (150,250) covers pixels 50 to 75 across and 100 to 125 down, so
    // (62,112) lies inside and (40,112) outside. White also has full red, so green is what tells
    // them apart.
    EXPECT_EQ(qGreen(page.pixel(62, 112)), 0);
    EXPECT_EQ(qGreen(page.pixel(40, 112)), 255);
}

TEST(Print, DialogIsScriptedOrFails) {
    TestAnswerPrint(false);
    EXPECT_FALSE(ShowPrintDialog());
    // Created after the scripted refusal, so the single message counted below belongs to the
    // second call.
    pftest::FailureCatcher catcher;
    EXPECT_FALSE(ShowPrintDialog());   // no script, no PDF target
    EXPECT_EQ(catcher.messages().size(), 1u);
    EXPECT_EQ(TestModalLog().back().kind, "print");
}
