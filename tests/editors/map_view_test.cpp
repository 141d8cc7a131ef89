// The rendered map and curve canvases: pixels at positions computed by the view geometry.
#include <QImage>
#include <gtest/gtest.h>

#include "app/event_loop.h"
#include "app/globals.h"
#include "app/settings.h"
#include "editors/map_geometry.h"
#include "editors/map_view.h"
#include "editors/table_editor.h"
#include "forms/Hauptdialog.h"
#include "link/link.h"
#include "link/setup_block.h"
#include "platform/pf.h"
#include "platform/pf_test.h"

namespace {

using namespace editors;

const pf::Colour kBackground = pf::Rgb(232, 232, 232);
const pf::Colour kOrange = pf::Rgb(255, 102, 0), kGreen = pf::Rgb(0, 150, 30), kBlue = pf::Rgb(0, 0, 255),
                 kRed = pf::Rgb(255, 0, 0), kOlive = pf::Rgb(127, 127, 0), kGrey = pf::Rgb(127, 127, 127),
                 kBlack = pf::Rgb(0, 0, 0);

// SetUp gives each test the same start: windows opened, a flat map of 1000, and the check boxes
// for start block, zoom and live positions off, so a test turns on just what it checks. The pixel
// helpers read the canvas as last drawn, so a draw call has to come before them.
class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::InitGlobals();
        app::OpenAllWindows();
        app::canvasBackgroundColour = kBackground;
        app::mapValueLimitUs = 60000;
        app::mapZoomLimitUs = 200;
        app::injectionRateWarnPercent = 85;
        for (int i = 1; i <= 3; ++i) orvlink::injectorSwitchTimeUs[i] = 0;
        FillMap(1000);
        for (int box : {forms::mapStartCheck, forms::mapZoomCheck, forms::mapPosCheck, forms::airTempPosCheck,
                        forms::engineTempPosCheck, forms::ignitionPosCheck})
            pf::SetControlState(box, 0);
        orvlink::rpmClamped = 0;
        orvlink::throttlePercent = 0;
    }

    static void FillMap(uint16_t v) {
        for (auto& col : orvlink::injectionMap)
            for (uint16_t& x : col) x = v;
    }

    // Geometry of the next map draw, for computing positions.
    static MapGeometry NextMapGeometry() {
        // The result follows the map values and the zoom box as they stand at the call, so a test
        // must ask for it after its last change to either. The 60000 repeats the mapValueLimitUs
        // stored by SetUp and has to stay equal to it.
        const bool zoom = pf::ControlState(forms::mapZoomCheck) == 1;
        return ComputeMapGeometry(450, 375, MapAxisMaxUs(orvlink::injectionMap, zoom, app::mapZoomLimitUs, 60000));
    }

    // Pixel at a position relative to the map's drawing origin.
    static pf::Colour MapPixel(int x, int y) {
        // The origin comes from the globals at the moment of the call, not from a MapGeometry. The
        // OR sets the alpha byte to 255, so a comparison depends on red, green and blue alone.
        return pf::Colour(pf::TestCanvasImage(forms::mapCanvas).pixel(mapOriginX + x, mapOriginY + y)) | 0xFF000000u;
    }
    // Pixel halfway along the row line from point (col, row) to (col + 1, row) (flat rows only).
    static pf::Colour RowLineMiddle(const MapGeometry& g, int col, int row) {
        // The height of the left point is used for the whole segment, hence the flat rows. The
        // column can be 15 at most, because point 16 has no neighbour to its right.
        const PixelPoint a = MapPointPosition(g, col, row, orvlink::injectionMap[col][row]);
        return MapPixel(a.x + g.colStepPx / 2, a.y);
    }
    static pf::Colour CurvePixel(int canvas, int originX, int originY, int x, int y) {
        return pf::Colour(pf::TestCanvasImage(canvas).pixel(originX + x, originY + y)) | 0xFF000000u;
    }
};

TEST_F(MapViewTest, WarningColoursPerColumnOnTheRenderedMap) {
    FillMap(6000);   // above the limits of columns 9..16 (5667 at column 9), below those of 1..8
    DrawInjectionMap();
    const MapGeometry g = NextMapGeometry();
    ASSERT_EQ(mapAxisMaxUs, 6000);
    EXPECT_EQ(mapOriginY, 345);
    EXPECT_EQ(mapColStepPx, 18);
    // The axis is 240 px high, and 240 / 6000 gives 0.04 px per microsecond.
    EXPECT_FLOAT_EQ(mapScaleY, 0.04f);
    // Seventeen columns make sixteen segments, and each takes the colour of its left point: the
    // one from 8 to 9 stays blue although point 9 is over its limit. The limits agree with 85 % of
    // one revolution, 6375 µs at 8000 rpm and 5667 µs at 9000 rpm.
    for (int col = 0; col < 16; ++col)
        EXPECT_EQ(RowLineMiddle(g, col, 0), col >= 9 ? kOrange : kBlue) << "column " << col;
    EXPECT_EQ(MapPixel(0, 0), kBlack);       // front floor edge
    EXPECT_EQ(MapPixel(-80, -200), kBlack);  // value axis
    EXPECT_EQ(MapPixel(0, -100), kBackground) << "no vertical at the front-left corner";
}

TEST_F(MapViewTest, StartBlockCellsAreGreen) {
    pf::SetControlState(forms::mapStartCheck, 1);
    // The edit point (3, 2) bounds the block from outside: points with a column below 3 and a row
    // below 2 belong to it. The segment from (2, 1) to (3, 1) is therefore green, since its left
    // point decides.
    mapEditCol = 3;
    mapEditRow = 2;
    DrawInjectionMap();
    const MapGeometry g = NextMapGeometry();
    EXPECT_EQ(RowLineMiddle(g, 1, 0), kGreen);
    EXPECT_EQ(RowLineMiddle(g, 2, 1), kGreen);
    EXPECT_EQ(RowLineMiddle(g, 3, 0), kBlue);   // the edit point's own column is not in the block
    EXPECT_EQ(RowLineMiddle(g, 1, 2), kBlue);   // nor its row
}

TEST_F(MapViewTest, KappHidesSegmentsAboveTheZoomLimit) {
    FillMap(100);
    // One point over the limit of 200 takes away both row segments that meet at it; the segment
    // from column 6 onwards has to be there again.
    orvlink::injectionMap[5][0] = 300;
    pf::SetControlState(forms::mapZoomCheck, 1);
    DrawInjectionMap();
    const MapGeometry g = NextMapGeometry();
    ASSERT_EQ(mapAxisMaxUs, 200);
    EXPECT_EQ(RowLineMiddle(g, 2, 0), kBlue);
    EXPECT_EQ(RowLineMiddle(g, 4, 0), kBackground) << "line into the point above the limit";
    EXPECT_EQ(MapPixel(5 * g.colStepPx + g.colStepPx / 2, MapAxisY(g, 100) + 80), kBackground) << "line out of it";
    EXPECT_EQ(RowLineMiddle(g, 6, 0), kBlue);

    // A stored limit of 0 draws a 0..10 axis instead of hanging or dividing by zero.
    app::mapZoomLimitUs = 0;
    DrawInjectionMap();
    EXPECT_EQ(mapAxisMaxUs, 10);
    // The same 240 px axis now spans 10 µs, so 240 / 10 = 24 px per microsecond.
    EXPECT_FLOAT_EQ(mapScaleY, 24.0f);
}

TEST_F(MapViewTest, LivePositionLinesValueAndRedCell) {
    pf::SetControlState(forms::mapPosCheck, 1);
    // 2550 rpm is 2.55 columns of 18 px, or 45.9 px to the right. 19 % is 1.52 rows of 12.5 %,
    // each 10 px left and 10 px up, or 15.2 px. Both fall inside the cell that starts at column 2,
    // row 1.
    orvlink::rpmClamped = 2550;
    orvlink::throttlePercent = 19;
    DrawInjectionMap();
    const MapGeometry g = NextMapGeometry();
    EXPECT_FLOAT_EQ(liveMapValueUs, 1000.0f);
    EXPECT_EQ(MapPixel(150, -15), kOlive) << "throttle line at near(-15.2)";
    EXPECT_EQ(MapPixel(Near(45.9 - 40), -40), kOlive) << "engine-speed line across the floor";
    EXPECT_EQ(MapPixel(31, -100), kGrey) << "value line at near(45.9 - 15.2)";
    EXPECT_EQ(MapPixel(31, Near(-15.2 - 1000 * double(g.scaleY))), kGrey) << "circle on its top";
    EXPECT_EQ(RowLineMiddle(g, 2, 1), kRed);   // front edge of the cell (2, 1)
    EXPECT_EQ(RowLineMiddle(g, 2, 2), kRed);   // back edge
    EXPECT_EQ(RowLineMiddle(g, 1, 1), kBlue);
    EXPECT_EQ(RowLineMiddle(g, 3, 1), kBlue);
}

TEST_F(MapViewTest, EditCursorRingAndReadoutsOnlyWhileTheMapIsInEdit) {
    mapEditCol = 5;
    mapEditRow = 3;
    // Emptied first, so that a text found after the draw can only have been written by it.
    pf::SetControlText(forms::mapRpmText, "");
    DrawInjectionMap();
    const MapGeometry g = NextMapGeometry();
    const PixelPoint p = MapPointPosition(g, 5, 3, 1000);
    EXPECT_EQ(MapPixel(p.x + 3, p.y), kBlue) << "no cursor with editMode 0";
    EXPECT_EQ(pf::ControlText(forms::mapRpmText), "");

    editMode = 1;
    DrawInjectionMap();
    EXPECT_EQ(editCursorX, p.x);
    EXPECT_EQ(editCursorY, p.y);
    // The ring covers the distances 3 and 4 px from the point. At 2 px the blue row line shows
    // through, which tells a ring from a filled disc.
    EXPECT_EQ(MapPixel(p.x + 3, p.y), kRed);
    EXPECT_EQ(MapPixel(p.x + 4, p.y), kRed);
    EXPECT_EQ(MapPixel(p.x, p.y - 4), kRed);
    EXPECT_EQ(MapPixel(p.x + 2, p.y), kBlue) << "the ring is open inside";
    // Column 5 stands for 5000 rpm. Row 3 is 3 * 12.5 = 37.5 %, shown rounded as 38.
    EXPECT_EQ(pf::ControlText(forms::mapRpmText), "5000");
    EXPECT_EQ(pf::ControlText(forms::mapThrottleText), "38");
    EXPECT_EQ(pf::ControlText(forms::mapValueText), "1000");

    // An edit point outside the table is drawn at the nearest point and reads nothing outside.
    mapEditCol = 40;
    mapEditRow = -3;
    DrawInjectionMap();
    EXPECT_EQ(pf::ControlText(forms::mapRpmText), "16000");
    EXPECT_EQ(pf::ControlText(forms::mapThrottleText), "0");
}

TEST_F(MapViewTest, CurveLineAxisMarkerAndCursor) {
    for (int i = 0; i < 17; ++i) orvlink::ignitionCurve[i] = 10;   // y near(-15)
    pf::SetControlState(forms::ignitionPosCheck, 1);
    // One curve step of 15 px is 1000 rpm, so the marker stands at 8 * 15 = 120 px and the ring of
    // index 4 at 60 px.
    orvlink::rpmClamped = 8000;
    editMode = 3;
    ignitionEditIndex = 4;
    DrawIgnitionCurve();
    EXPECT_EQ(ignitionCurveStepX, 15);
    EXPECT_EQ(ignitionCurveOriginY, 90);
    auto px = [](int x, int y) { return CurvePixel(forms::ignitionCurveCanvas, 30, 90, x, y); };
    EXPECT_EQ(px(7 * 15 + 7, -15), kBlue) << "curve line";
    EXPECT_EQ(px(100, 0), kBlack) << "x axis";
    EXPECT_EQ(px(0, -40), kBlack) << "y axis";
    EXPECT_EQ(px(0, -75), kBlack) << "y axis top";
    EXPECT_EQ(px(120, -30), kOlive) << "marker at 8000 rpm";
    EXPECT_EQ(px(60 + 4, -15), kRed) << "edit ring at index 4";
    EXPECT_EQ(pf::ControlText(forms::ignitionCurveRpmText), "4000");
    EXPECT_EQ(pf::ControlText(forms::ignitionCurveValueText), "10");

    // Temperature curve: a value of 150 lies level with the axis top; no marker at 140 °C.
    for (int i = 0; i < 17; ++i) orvlink::airTempCurve[i] = 150;
    pf::SetControlState(forms::airTempPosCheck, 1);
    orvlink::airTempC = 140;
    editMode = 0;
    DrawAirTempCurve();
    auto air = [](int x, int y) { return CurvePixel(forms::airTempCurveCanvas, 30, 90, x, y); };
    EXPECT_EQ(air(7 * 15 + 7, -67), kBlue);
    EXPECT_EQ(air(0, -40), kBlack);
    EXPECT_EQ(air(238, -30), kBackground);
    // One degree below the cut-off the marker is back. The position agrees with a scale of 1.5 px
    // per degree starting at -20 °C: 159 * 1.5 = 238.5, seen at 238.
    orvlink::airTempC = 139;
    DrawAirTempCurve();
    EXPECT_EQ(air(238, -30), kOlive);
    EXPECT_EQ(pf::ControlText(forms::airTempCurveTempText), "") << "not in edit: read-outs untouched";
}

}  // namespace
