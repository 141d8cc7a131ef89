// Vector drawing: the journal, arc direction, dashes, transforms and the text box.
#include <functional>

#include <QImage>

#include "tests/support/platform_fixture.h"

using namespace pf;

namespace {
int Canvas(int w = 340, int h = 340) {
    int win = NewWindow(0, 0, w, h, "v", WF_HIDDEN);
    BeginControls(win);
    int c = NewCanvas(0, 0, w, h, 0);
    EndControls();
    return c;
}

bool Reddish(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
}  // namespace

TEST(Vector, JournalRecordsCallsInOrder) {
    int cv = Canvas();
    TestStartJournal();
    ASSERT_TRUE(BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL));
    VecColour(Rgb(255, 0, 0));
    VecArc(170, 170, 135, 20, 45, 0);
    VecStroke(5, PF_ROUND_END);
    VecMoveTo(10.5, 20);
    VecLineTo(30, 20);
    VecStrokeDashed(1, 3, 3, 0, 0);
    EndVectorDrawing();
    EXPECT_EQ(TestJournal(CanvasTarget(cv)), (std::vector<Text>{
                                                 "BeginVectorDrawing 0",
                                                 "VecColour ffff0000",
                                                 "VecArc 170 170 135 20 45 0",
                                                 "VecStroke 5 1",
                                                 "VecMoveTo 10.5 20",
                                                 "VecLineTo 30 20",
                                                 "VecStrokeDashed 1 3 3 0 0",
                                                 "EndVectorDrawing",
                                             }));
    EXPECT_TRUE(TestJournal(CanvasTarget(cv) + 1).empty());
}

TEST(Vector, ArcsRunClockwiseFromStartToEnd) {
    struct Case {
        double a0, a1;
        int sampleDeg;     // where the arc must be
        int emptyDeg;      // where it must not be
    } cases[] = {
        {0, 90, 45, 270},      // clockwise on screen: through the lower right
        {270, 0, 315, 135},    // end below the start: 90° through the upper right
        {330, 30, 0, 180},
        {90, 0, 200, 45},      // 270° the long way round
    };
    for (const Case& c : cases) {
        int cv = Canvas(200, 200);
        BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL);
        VecColour(Rgb(255, 255, 255));
        VecFillAll();
        VecColour(Rgb(255, 0, 0));
        VecArc(100, 100, 60, c.a0, c.a1, 0);
        VecStroke(12, 0);
        EndVectorDrawing();
        QImage img = TestCanvasImage(cv);
        auto at = [&](int deg) {
            const double a = deg * M_PI / 180;
            return img.pixel(int(100 + 60 * std::cos(a)), int(100 + 60 * std::sin(a)));
        };
        EXPECT_TRUE(Reddish(at(c.sampleDeg))) << c.a0 << "->" << c.a1 << " at " << c.sampleDeg;
        EXPECT_FALSE(Reddish(at(c.emptyDeg))) << c.a0 << "->" << c.a1 << " at " << c.emptyDeg;
    }
}

TEST(Vector, ZeroSpanDrawsNoArcAndJoinedArcsDrawTheRadius) {
    int cv = Canvas(200, 200);
    BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL);
    VecColour(Rgb(255, 0, 0));
    VecArc(100, 100, 60, 30, 30, 0);
    VecStroke(10, 0);
    VecMoveTo(100, 100);
    VecArc(100, 100, 60, 180, 180, PF_JOINED);   // a wedge shrunk to its radial line
    VecStroke(6, 0);
    EndVectorDrawing();
    QImage img = TestCanvasImage(cv);
    EXPECT_FALSE(Reddish(img.pixel(int(100 + 60 * std::cos(M_PI / 6)), int(100 + 60 * std::sin(M_PI / 6)))));
    EXPECT_TRUE(Reddish(img.pixel(70, 100)));   // on the radius to 180°
}

TEST(Vector, DashOffsetStartsInsideTheFirstDash) {
    // dash 5, gap 5 along y = 10 from x = 0, flat ends; with offset 2 the first dash is 3 long.
    for (int offset : {0, 2}) {
        int cv = Canvas(60, 20);
        BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL);
        VecColour(Rgb(255, 0, 0));
        VecMoveTo(0, 10);
        VecLineTo(60, 10);
        VecStrokeDashed(2, 5, 5, offset, 0);
        EndVectorDrawing();
        QImage img = TestCanvasImage(cv);
        const int firstEnd = 5 - offset;
        EXPECT_TRUE(Reddish(img.pixel(firstEnd - 1, 10))) << offset;
        EXPECT_FALSE(Reddish(img.pixel(firstEnd + 2, 10))) << offset;
        EXPECT_TRUE(Reddish(img.pixel(firstEnd + 6, 10))) << offset;   // the next dash
    }
}

TEST(Vector, TransformsAndFillAllIgnoringThem) {
    int cv = Canvas(100, 100);
    BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL);
    VecTranslate(50, 50);
    VecScale(2, 2);
    VecColour(Rgb(0, 0, 255));
    VecFillAll();   // whole output whatever the transform
    VecColour(Rgb(255, 0, 0));
    VecRect(0, 0, 10, 10);   // -> 50..70
    VecFill(0);
    VecResetTransform();
    EndVectorDrawing();
    QImage img = TestCanvasImage(cv);
    EXPECT_EQ(qBlue(img.pixel(2, 2)), 255);
    EXPECT_TRUE(Reddish(img.pixel(65, 65)));
    EXPECT_EQ(qBlue(img.pixel(75, 75)), 255);
    EXPECT_DOUBLE_EQ(VecWidth(), 0);   // no drawing: no output
}

TEST(Vector, TextBoxDropsLinesThatDoNotFit) {
    int cv = Canvas(300, 200);
    int font = LoadFont("DejaVu Sans", 12);
    TestStartJournal();
    BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL);
    VecFont(font, 20);
    const double line = VecTextHeight();
    ASSERT_GT(line, 15);
    VecColour(Rgb(255, 0, 0));
    VecTextBox(10, 10, 280, line * 1.5, "erste Zeile\rzweite Zeile", AL_LEFT);
    VecTextBox(10, 100, 280, line * 2.2, "eins\rzwei", AL_RIGHT);
    EXPECT_GT(VecTextWidth("zweite Zeile"), VecTextWidth("eins"));
    EndVectorDrawing();
    auto j = TestJournal(CanvasTarget(cv));
    ASSERT_EQ(j.size(), 6u);
    EXPECT_NE(j[3].find("lines 1 erste Zeile"), Text::npos) << j[3];
    EXPECT_NE(j[4].find("lines 2 eins"), Text::npos) << j[4];
    // nothing below the first line of the first box
    QImage img = TestCanvasImage(cv);
    for (int y = int(10 + line + 1); y < 95; ++y)
        for (int x = 0; x < 300; ++x) ASSERT_FALSE(Reddish(img.pixel(x, y))) << x << "," << y;
}

TEST(Vector, AliasedStrokesHaveNoBlendedPixelsAndEachDrawingStartsAntialiased) {
    int cv = Canvas(100, 100);
    auto colours = [cv](bool antialiased) {
        BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL);
        VecColour(Rgb(255, 255, 255));
        VecFillAll();
        if (!antialiased) VecAntialias(false);
        VecColour(Rgb(255, 0, 0));
        VecMoveTo(10, 10);
        VecLineTo(90, 37);   // a slanted line
        VecStroke(1, 0);
        EndVectorDrawing();
        const QImage image = TestCanvasImage(cv);
        int blended = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const QRgb p = image.pixel(x, y) | 0xFF000000u;
                blended += p != qRgb(255, 255, 255) && p != qRgb(255, 0, 0);
            }
        return blended;
    };
    EXPECT_EQ(colours(false), 0);
    EXPECT_GT(colours(true), 0);   // the next drawing is antialiased again
}

// A canvas drawing whose calls repeat the canvas's last drawing is not painted again; these
// cases must still show what the old picture does not.
namespace {
void FilledCross(Colour back) {
    VecColour(back);
    VecFillAll();
    VecColour(Rgb(255, 0, 0));
    VecMoveTo(5, 5);
    VecLineTo(35, 35);
    VecStroke(7, PF_ROUND_END);
}

void Draw(int cv, const std::function<void()>& calls) {
    ASSERT_TRUE(BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL));
    calls();
    EndVectorDrawing();
}
}  // namespace

TEST(VectorRepeat, ARepeatedDrawingShowsAfterAnyOtherChangeOfThePicture) {
    const auto cross = [] { FilledCross(Rgb(232, 232, 232)); };
    int cv = Canvas(40, 40);
    Draw(cv, cross);
    const QImage first = TestCanvasImage(cv);

    BeginPixelDrawing(CanvasTarget(cv));   // a pixel drawing over it
    FillRect(0, 0, 40, 40, Rgb(0, 0, 255));
    EndPixelDrawing();
    Draw(cv, cross);
    EXPECT_TRUE(TestCanvasImage(cv) == first) << "after a pixel drawing";

    Draw(cv, [] { FilledCross(Rgb(0, 255, 0)); });   // another background
    EXPECT_EQ(QColor(TestCanvasImage(cv).pixel(35, 5)), QColor(0, 255, 0));
    Draw(cv, cross);
    EXPECT_TRUE(TestCanvasImage(cv) == first) << "after another drawing";

    SetControlGeometry(cv, KEEP, KEEP, 60, 40);   // the new part comes white
    Draw(cv, cross);
    EXPECT_EQ(QColor(TestCanvasImage(cv).pixel(50, 20)), QColor(232, 232, 232)) << "after a resize";
}

// Without an opaque fill of the whole picture first, the strokes mix with what lies under them:
// drawn twice they are drawn twice, as a drawing that differs in an unstroked point shows. The
// same calls with the font changed at another place are another drawing.
TEST(VectorRepeat, DrawingsOverTheOldPictureOrWithOtherFontsArePaintedAgain) {
    const auto stroke = [] {
        VecColour(Rgb(0, 0, 0) | 0x80000000u);   // half transparent
        VecMoveTo(5, 5);
        VecLineTo(35, 30);
        VecStroke(3, 0);
    };
    int twice = Canvas(40, 40), reference = Canvas(40, 40);
    Draw(twice, stroke);
    Draw(twice, stroke);
    Draw(reference, stroke);
    Draw(reference, [] {
        VecColour(Rgb(0, 0, 0) | 0x80000000u);
        VecMoveTo(5, 5);
        VecLineTo(35, 30);
        VecStroke(3, 0);
        VecMoveTo(-50, -50);
    });
    EXPECT_TRUE(TestCanvasImage(twice) == TestCanvasImage(reference));

    const int f = LoadFont("DejaVu Sans", 9);
    const auto textThenSmall = [f] {
        VecColour(Rgb(255, 255, 255));
        VecFillAll();
        VecColour(Rgb(0, 0, 0));
        VecFont(f, 30);
        VecMoveTo(2, 2);
        VecText("W");
        VecFont(f, 8);
    };
    const auto smallThenText = [f] {
        VecColour(Rgb(255, 255, 255));
        VecFillAll();
        VecColour(Rgb(0, 0, 0));
        VecFont(f, 30);
        VecFont(f, 8);
        VecMoveTo(2, 2);
        VecText("W");
    };
    int cv = Canvas(40, 40), fresh = Canvas(40, 40);
    Draw(cv, textThenSmall);
    Draw(cv, smallThenText);
    Draw(fresh, smallThenText);
    EXPECT_TRUE(TestCanvasImage(cv) == TestCanvasImage(fresh));
}

// A drawing left open while its canvas goes or changes size: the picture and its painter are
// replaced under it. Its first part either paints at once or, repeating the last drawing, is
// held back.
namespace {
void GreyWithCross() {
    VecColour(Rgb(232, 232, 232));
    VecFillAll();
    VecColour(Rgb(255, 0, 0));
    VecMoveTo(5, 5);
    VecLineTo(35, 35);
    VecStroke(5, PF_ROUND_END);
}
}  // namespace

TEST(VectorOpen, ADrawingOnACanvasThatGoesIsDroppedWithIt) {
    for (bool repeat : {false, true}) {
        for (bool callsAfter : {false, true}) {
            SCOPED_TRACE(std::string(repeat ? "repeating" : "new") + (callsAfter ? ", calls after" : ", left open"));
            const int win = NewWindow(0, 0, 200, 200, "gone", WF_HIDDEN);
            BeginControls(win);
            const int gone = NewCanvas(0, 0, 40, 40, 0);
            EndControls();
            if (repeat) Draw(gone, GreyWithCross);
            ASSERT_TRUE(BeginVectorDrawing(CanvasTarget(gone), UNIT_PIXEL));
            GreyWithCross();
            DestroyWindow(win);
            if (callsAfter) {   // the rest of the drawing draws nothing
                VecFillAll();
                VecMoveTo(2, 2);
                VecText("W8");
                VecTextBox(0, 0, 30, 30, "W8", AL_LEFT);
                VecTranslate(1, 1);
                VecStroke(3, 0);
                EndVectorDrawing();
            }
            const int cv = Canvas(40, 40), fresh = Canvas(40, 40);
            Draw(cv, GreyWithCross);   // finishes a drawing left open
            Draw(fresh, GreyWithCross);
            EXPECT_TRUE(TestCanvasImage(cv) == TestCanvasImage(fresh));
        }
    }
}

// What was painted before the resize is in the old picture, which the new one takes over; what
// is painted after lands in the new picture with the transform and antialiasing in force, as
// when each call painted at once.
TEST(VectorOpen, AResizeDuringADrawingKeepsBothPartsOfIt) {
    const auto after = [] {
        VecColour(Rgb(0, 0, 255));
        VecMoveTo(30, 50);
        VecLineTo(55, 20);
        VecStroke(3, 0);
    };
    for (bool repeat : {false, true}) {
        SCOPED_TRACE(repeat ? "the first part repeats the last drawing" : "a new drawing");
        const int cv = Canvas(40, 40), reference = Canvas(40, 40);
        const auto before = [] {
            GreyWithCross();
            VecTranslate(3, 0);
        };
        if (repeat) Draw(cv, before);
        ASSERT_TRUE(BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL));
        before();
        SetControlGeometry(cv, KEEP, KEEP, 60, 60);
        after();
        EndVectorDrawing();

        Draw(reference, before);
        SetControlGeometry(reference, KEEP, KEEP, 60, 60);
        Draw(reference, [&] {
            VecTranslate(3, 0);
            after();
        });
        EXPECT_TRUE(TestCanvasImage(cv) == TestCanvasImage(reference));
        EXPECT_EQ(QColor(TestCanvasImage(cv).pixel(50, 50)), QColor(255, 255, 255));   // the new part

        // The same drawing again, now on the new picture as a whole, is no repeat of that one.
        const int fresh = Canvas(60, 60);
        for (int target : {cv, fresh}) Draw(target, [&] {
            before();
            after();
        });
        EXPECT_TRUE(TestCanvasImage(cv) == TestCanvasImage(fresh));
    }
}
