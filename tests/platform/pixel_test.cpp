// Pixel primitives: exact pixels of boxes, lines, circles and rings, origin and clipping.
#include <QImage>

#include "tests/support/platform_fixture.h"

using namespace pf;

namespace {
constexpr Colour kWhite = 0xFFFFFFFFu;
constexpr Colour kRed = 0xFFFF0000u;
constexpr Colour kBlack = 0xFF000000u;

int Canvas(int w = 40, int h = 40) {
    int win = NewWindow(0, 0, 200, 200, "c", WF_HIDDEN);   // drawing on hidden windows works
    BeginControls(win);
    int c = NewCanvas(0, 0, w, h, 0);
    EndControls();
    return c;
}

// Picture as rows of '.' (white) and '#' (anything else), for readable failures.
std::vector<std::string> Rows(int canvas, int x0, int y0, int w, int h) {
    QImage img = TestCanvasImage(canvas);
    std::vector<std::string> out;
    for (int y = y0; y < y0 + h; ++y) {
        std::string row;
        for (int x = x0; x < x0 + w; ++x) row += Colour(img.pixel(x, y)) == kWhite ? '.' : '#';
        out.push_back(row);
    }
    return out;
}

int CountNonWhite(int canvas) {
    QImage img = TestCanvasImage(canvas);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += Colour(img.pixel(x, y)) != kWhite;
    return n;
}
}  // namespace

TEST(Pixel, LinesDrawBothEndPoints) {
    struct Case {
        int x1, y1, x2, y2, pixels;
    } cases[] = {
        {2, 2, 2, 2, 1}, {2, 2, 9, 2, 8}, {9, 2, 2, 2, 8}, {3, 1, 3, 12, 12}, {0, 0, 5, 5, 6}, {1, 1, 7, 4, 7},
    };
    for (const Case& c : cases) {
        int cv = Canvas();
        ASSERT_TRUE(BeginPixelDrawing(CanvasTarget(cv)));
        DrawLine(c.x1, c.y1, c.x2, c.y2, kRed);
        EXPECT_EQ(ReadPixel(c.x1, c.y1), kRed);
        EXPECT_EQ(ReadPixel(c.x2, c.y2), kRed);
        EndPixelDrawing();
        EXPECT_EQ(CountNonWhite(cv), c.pixels) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    }
}

TEST(Pixel, ExtentLinesCoverTheirColumnsAndRows) {
    int cv = Canvas();
    BeginPixelDrawing(CanvasTarget(cv));
    DrawLineExtent(5, 0, 1, 40, kBlack);   // the logger's cursor: 1 wide, full height
    EndPixelDrawing();
    EXPECT_EQ(CountNonWhite(cv), 40);
    QImage img = TestCanvasImage(cv);
    EXPECT_EQ(Colour(img.pixel(5, 0)), kBlack);
    EXPECT_EQ(Colour(img.pixel(5, 39)), kBlack);

    int cv2 = Canvas();
    BeginPixelDrawing(CanvasTarget(cv2));
    DrawLineExtent(10, 10, -4, 1, kBlack);   // 4 columns to the left, one row
    EndPixelDrawing();
    EXPECT_EQ(Rows(cv2, 6, 10, 6, 1), std::vector<std::string>({".####."}));   // columns 7..10
}

TEST(Pixel, FilledDiscAndTwoPixelRim) {
    int cv = Canvas();
    BeginPixelDrawing(CanvasTarget(cv));
    DrawCircle(10, 10, 3, kBlack);
    EndPixelDrawing();
    EXPECT_EQ(Rows(cv, 7, 7, 7, 7), std::vector<std::string>({
                                       "...#...",
                                       ".#####.",
                                       ".#####.",
                                       "#######",
                                       ".#####.",
                                       ".#####.",
                                       "...#...",
                                   }));
    // A lamp: black disc r, colour disc r-2 over it -> black at distance r-1 and r.
    int lamp = Canvas();
    BeginPixelDrawing(CanvasTarget(lamp));
    DrawCircle(20, 20, 8, kBlack);
    DrawCircle(20, 20, 6, kRed);
    EXPECT_EQ(ReadPixel(20, 20), kRed);
    EXPECT_EQ(ReadPixel(26, 20), kRed);
    EXPECT_EQ(ReadPixel(27, 20), kBlack);
    EXPECT_EQ(ReadPixel(28, 20), kBlack);
    EXPECT_EQ(ReadPixel(29, 20), kWhite);
    EndPixelDrawing();
}

TEST(Pixel, OutlineRingsThreeAndFourCloseIntoATwoPixelRing) {
    int cv = Canvas();
    BeginPixelDrawing(CanvasTarget(cv));
    SetOutlineMode(true);
    DrawCircle(10, 10, 3, kRed);
    DrawCircle(10, 10, 4, kRed);
    EndPixelDrawing();
    QImage img = TestCanvasImage(cv);
    for (int dy = -5; dy <= 5; ++dy) {
        for (int dx = -5; dx <= 5; ++dx) {
            const int d = dx * dx + dy * dy;
            const bool ring = d > 4 && d <= 16;
            EXPECT_EQ(Colour(img.pixel(10 + dx, 10 + dy)) == kRed, ring) << dx << "," << dy;
        }
    }
}

TEST(Pixel, BoxesOriginClippingAndFreshContext) {
    int cv = Canvas(20, 10);
    BeginPixelDrawing(CanvasTarget(cv));
    EXPECT_EQ(TargetWidth(), 20);
    EXPECT_EQ(TargetHeight(), 10);
    FillRect(0, 0, 20, 10, kWhite);
    SetPixelOrigin(5, 2);
    FillRect(0, 0, 3, 2, kBlack);       // at (5,2) absolute
    FillRect(12, 6, 10, 10, kBlack);    // clipped at the edge
    EXPECT_EQ(ReadPixel(0, 0), kBlack);
    EXPECT_EQ(ReadPixel(-5, -2), kWhite);
    EXPECT_EQ(ReadPixel(100, 0), 0u);   // outside the picture
    SetOutlineMode(true);
    EndPixelDrawing();
    EXPECT_EQ(Rows(cv, 0, 0, 20, 10), std::vector<std::string>({
                                          "....................",
                                          "....................",
                                          ".....###............",
                                          ".....###............",
                                          "....................",
                                          "....................",
                                          "....................",
                                          "....................",
                                          ".................###",
                                          ".................###",
                                      }));
    BeginPixelDrawing(CanvasTarget(cv));   // fresh context: filled, origin 0,0, black pen
    EXPECT_EQ(PenColour(), kBlack);
    FillRect(0, 0, 4, 3, kRed);
    EXPECT_EQ(ReadPixel(1, 1), kRed);
    SetOutlineMode(true);
    FillRect(10, 0, 4, 3, kRed);
    EXPECT_EQ(ReadPixel(11, 1), kWhite);   // outline: only the 1-px border
    EXPECT_EQ(ReadPixel(13, 2), kRed);
    EndPixelDrawing();
    EXPECT_FALSE(BeginPixelDrawing(0));
}

TEST(Pixel, OpaqueTextCoversWhatIsUnderIt) {
    int cv = Canvas(100, 30);
    BeginPixelDrawing(CanvasTarget(cv));
    FillRect(0, 0, 100, 30, kRed);
    const int end = DrawTextAt(2, 2, "16", kBlack, kWhite);
    EXPECT_GT(end, 2);
    EXPECT_EQ(end, 2 + PixelTextWidth("16"));
    EXPECT_EQ(ReadPixel(2, 2), kWhite);            // the box is painted in the background colour
    EXPECT_EQ(ReadPixel(end + 1, 2), kRed);
    EndPixelDrawing();
}

// A drawing whose operations repeat the canvas's last drawing is not rasterised again; these
// cases must still show what the old picture does not.
namespace {
void DrawFullRedBox() {
    FillRect(0, 0, 100, 100, kRed);   // clipped to the picture: covers it whatever its size
    DrawLine(1, 1, 5, 1, kBlack);
}
}  // namespace

TEST(PixelRepeat, ARepeatedDrawingShowsAfterAnyOtherChangeOfThePicture) {
    const Colour kBlue = 0xFF0000FFu;
    int cv = Canvas(40, 20);
    BeginPixelDrawing(CanvasTarget(cv));
    DrawFullRedBox();
    EndPixelDrawing();

    // A vector drawing over it, then the same pixel drawing.
    ASSERT_TRUE(BeginVectorDrawing(CanvasTarget(cv), UNIT_PIXEL));
    VecColour(kBlue);
    VecFillAll();
    EndVectorDrawing();
    ASSERT_EQ(Colour(TestCanvasImage(cv).pixel(20, 10)), kBlue);
    BeginPixelDrawing(CanvasTarget(cv));
    DrawFullRedBox();
    EndPixelDrawing();
    EXPECT_EQ(Colour(TestCanvasImage(cv).pixel(20, 10)), kRed) << "after a vector drawing";

    // A wider canvas (the new part comes white), then the same drawing.
    SetControlGeometry(cv, KEEP, KEEP, 60, 20);
    BeginPixelDrawing(CanvasTarget(cv));
    DrawFullRedBox();
    EndPixelDrawing();
    EXPECT_EQ(Colour(TestCanvasImage(cv).pixel(50, 10)), kRed) << "after a resize";

    // Another drawing in between.
    BeginPixelDrawing(CanvasTarget(cv));
    FillRect(0, 0, 100, 100, kWhite);
    EndPixelDrawing();
    BeginPixelDrawing(CanvasTarget(cv));
    DrawFullRedBox();
    EndPixelDrawing();
    EXPECT_EQ(Colour(TestCanvasImage(cv).pixel(20, 10)), kRed) << "after another drawing";
    EXPECT_EQ(Colour(TestCanvasImage(cv).pixel(3, 1)), kBlack);

    // One changed operation in an otherwise equal drawing.
    BeginPixelDrawing(CanvasTarget(cv));
    FillRect(0, 0, 100, 100, kRed);
    DrawLine(1, 1, 5, 1, kBlue);
    EndPixelDrawing();
    EXPECT_EQ(Colour(TestCanvasImage(cv).pixel(3, 1)), kBlue) << "one line in a new colour";
}

// Transparent text, or text without a box over the whole picture first, mixes with what lies
// under it: drawn twice it is drawn twice, as a drawing that differs in an invisible line shows.
TEST(PixelRepeat, TextOverTheOldPictureIsDrawnEachTime) {
    for (bool opaque : {false, true}) {
        int twice = Canvas(60, 20), reference = Canvas(60, 20);
        for (int n = 0; n < 2; ++n) {
            BeginPixelDrawing(CanvasTarget(twice));
            SetTextOpaque(opaque);
            DrawTextAt(2, 2, "W8", kBlack, kRed);
            EndPixelDrawing();
            BeginPixelDrawing(CanvasTarget(reference));
            SetTextOpaque(opaque);
            DrawTextAt(2, 2, "W8", kBlack, kRed);
            DrawLine(-5 - n, -5, -5 - n, -5, kBlack);   // outside the picture
            EndPixelDrawing();
        }
        EXPECT_TRUE(TestCanvasImage(twice) == TestCanvasImage(reference)) << "opaque " << opaque;
    }
}

// A drawing left open while its canvas goes or changes size: the platform's picture buffers are
// replaced under it.
TEST(PixelOpen, ADrawingOnACanvasThatGoesIsDroppedWithIt) {
    for (bool callsAfter : {false, true}) {
        SCOPED_TRACE(callsAfter ? "calls after the canvas went" : "left open");
        const int win = NewWindow(0, 0, 200, 200, "gone", WF_HIDDEN);
        BeginControls(win);
        const int gone = NewCanvas(0, 0, 40, 40, 0);
        EndControls();
        ASSERT_TRUE(BeginPixelDrawing(CanvasTarget(gone)));
        FillRect(0, 0, 40, 40, kRed);
        DrawTextAt(2, 2, "W8", kBlack, kWhite);
        DestroyWindow(win);
        if (callsAfter) {   // the rest of the drawing draws nothing
            FillRect(0, 0, 10, 10, kBlack);
            DrawTextAt(2, 2, "W8", kBlack, kWhite);
            EXPECT_EQ(ReadPixel(1, 1), 0u);
            EXPECT_EQ(TargetWidth(), 0);
            EndPixelDrawing();
        }
        const int cv = Canvas();
        ASSERT_TRUE(BeginPixelDrawing(CanvasTarget(cv)));   // finishes a drawing left open
        FillRect(0, 0, 4, 4, kRed);
        EndPixelDrawing();
        EXPECT_EQ(CountNonWhite(cv), 16);
        EXPECT_EQ(CanvasTarget(gone), 0);
    }
}

// What was drawn before the resize is in the old picture, which the new one takes over; what is
// drawn after lands in the new picture, as when each call drew at once.
TEST(PixelOpen, AResizeDuringADrawingKeepsBothPartsOfIt) {
    const auto before = [] {
        FillRect(0, 0, 100, 100, kRed);   // clipped to the old picture
        DrawLine(0, 9, 40, 9, kBlack);
        DrawTextAt(1, 1, "W8", kBlack, kWhite);
    };
    const auto after = [] {
        FillRect(25, 15, 3, 3, kBlack);
        DrawCircle(10, 15, 3, kRed);
        DrawTextAt(12, 8, "8", kBlack, kWhite);
    };
    const int cv = Canvas(20, 10), reference = Canvas(20, 10);
    ASSERT_TRUE(BeginPixelDrawing(CanvasTarget(cv)));
    before();
    SetControlGeometry(cv, KEEP, KEEP, 30, 20);
    EXPECT_EQ(TargetWidth(), 30);
    after();
    EXPECT_EQ(ReadPixel(26, 16), kBlack);
    EndPixelDrawing();

    ASSERT_TRUE(BeginPixelDrawing(CanvasTarget(reference)));
    before();
    EndPixelDrawing();
    SetControlGeometry(reference, KEEP, KEEP, 30, 20);
    ASSERT_TRUE(BeginPixelDrawing(CanvasTarget(reference)));
    after();
    EndPixelDrawing();
    EXPECT_EQ(Rows(cv, 0, 0, 30, 20), Rows(reference, 0, 0, 30, 20));
    EXPECT_TRUE(TestCanvasImage(cv) == TestCanvasImage(reference));

    // The same drawing again, now on the new picture as a whole, is no repeat of that one.
    const int fresh = Canvas(30, 20);
    for (int target : {cv, fresh}) {
        ASSERT_TRUE(BeginPixelDrawing(CanvasTarget(target)));
        before();
        after();
        EndPixelDrawing();
    }
    EXPECT_EQ(Rows(cv, 0, 0, 30, 20), Rows(fresh, 0, 0, 30, 20));
}
