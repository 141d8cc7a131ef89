// Pure geometry of the map and curve views: scales, positions, colours, live cell, markers.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editors/map_geometry.h"

namespace {

using namespace editors;

// Expected point colours: blue is the normal case, green the start block, orange a value above the
// warning limit and red a corner of the live cell. Where several apply, red beats orange and
// orange beats green.
const pf::Colour kOrange = pf::Rgb(255, 102, 0), kGreen = pf::Rgb(0, 150, 30), kBlue = pf::Rgb(0, 0, 255),
                 kRed = pf::Rgb(255, 0, 0);

// A map of 17 columns (0 to 16) by 9 rows (0 to 8) with one value in all cells; tests then
// overwrite the cells they need.
struct Map {
    MapValues v;
    explicit Map(uint16_t fill = 0) {
        for (auto& col : v)
            for (uint16_t& x : col) x = fill;
    }
};

// Walks the value axis with the step under test. The maximum itself gets no tick: 100 with step 10
// gives 0 to 90. A step of 0 would never end, so MapValueStep() has to return at least 1.
std::vector<int32_t> ValueTicks(int32_t axisMax) {
    std::vector<int32_t> out;
    for (int32_t v = 0; v < axisMax; v += MapValueStep(axisMax)) out.push_back(v);
    return out;
}

// Without zoom the largest value sets the axis, replaced by 100 for an all-zero map and capped at
// 60000. With zoom the stored limit sets it, raised to 10 if smaller. The maximum therefore stays
// above 0, which the division for the scale needs.
TEST(MapGeometry, AxisMaximumAndScaleFollowTheDataOrTheZoomLimit) {
    Map zeros, full(65535), some(0);
    some.v[7][3] = 4321;
    struct Case { const char* what; const MapValues* map; bool zoom; int32_t zoomLimit; int32_t axisMax; };
    // The cases without zoom also pass a limit of 200, to show that it is ignored there.
    const Case cases[] = {
        {"zero map", &zeros.v, false, 200, 100},
        {"largest value", &some.v, false, 200, 4321},
        {"full map, limited to mapValueLimitUs", &full.v, false, 200, 60000},
        {"kapp: the zoom limit, whatever the data", &full.v, true, 200, 200},
        {"kapp with a stored limit below 10", &full.v, true, 5, 10},
        {"kapp with a stored limit of 0", &zeros.v, true, 0, 10},
        {"kapp with a negative stored limit", &zeros.v, true, -400, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t m = MapAxisMaxUs(*c.map, c.zoom, c.zoomLimit, 60000);
        EXPECT_EQ(m, c.axisMax);
        const MapGeometry g = ComputeMapGeometry(450, 375, m);
        EXPECT_GE(MapValueStep(m), 1);
        // The value axis is 240 pixels high whatever the maximum, so only the pixels per
        // microsecond change.
        EXPECT_FLOAT_EQ(g.scaleY, float(240.0 / m));
    }
    // 240 / 100 = 2.4 pixels per microsecond, the scale that the point positions below are worked
    // out with.
    const MapGeometry g = ComputeMapGeometry(450, 375, 100);
    EXPECT_EQ(g.originX, 120);
    EXPECT_EQ(g.originY, 345);
    EXPECT_EQ(g.colStepPx, 18);
    EXPECT_EQ(g.rowStepPx, 10);
    EXPECT_FLOAT_EQ(g.scaleY, 2.4f);
}

TEST(MapGeometry, ValueAxisTicksAndLabels) {
    EXPECT_EQ(ValueTicks(100), (std::vector<int32_t>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
    EXPECT_EQ(ValueTicks(60000),
              (std::vector<int32_t>{0, 6000, 12000, 18000, 24000, 30000, 36000, 42000, 48000, 54000}));
    // 200 / 20 gives ten ticks, the same number as for the axes above.
    EXPECT_EQ(ValueTicks(200).size(), 10u);   // kapp at 200: step 20
    EXPECT_EQ(ValueTicks(10).size(), 10u);    // the smallest axis still has step 1
    // The blanks in front shrink as the number grows: two for 0 and 90, one for 6000, none for
    // 12000.
    EXPECT_EQ(MapValueLabel(0), "  0");
    EXPECT_EQ(MapValueLabel(90), "  90");
    EXPECT_EQ(MapValueLabel(6000), " 6000");
    EXPECT_EQ(MapValueLabel(12000), "12000");

    // The box on the 450 x 375 canvas, whatever M: axis tops and the tick rows.
    const MapGeometry g = ComputeMapGeometry(450, 375, 60000);
    // Upwards is negative. The axis stands at the back edge, 8 rows of 10 pixels up, so its top is
    // at -80 - 240 = -320.
    EXPECT_EQ(MapAxisY(g, 60000), -320);
    // Near() absorbs the small error of the single-precision scale.
    EXPECT_EQ(Near(-double(g.scaleY) * 60000), -240);
    EXPECT_EQ(MapAxisY(g, 0), -80);
    // -80 - 120 for half the axis, less the 8 pixels passed as the offset.
    EXPECT_EQ(MapAxisY(g, 30000, -8), -208);
}

// A point lies at x = 18 * col - 10 * row and y = -10 * row - 2.4 * value, so each row moves it
// left and up. Column 3, row 2, value 10 gives x = 54 - 20 = 34 and y = -20 - 24 = -44.
TEST(MapGeometry, PointPositionsLieOnTheObliqueGrid) {
    const MapGeometry g = ComputeMapGeometry(450, 375, 100);   // s = 2.4
    struct Case { int col, row; uint16_t v; int32_t x, y; };
    const Case cases[] = {
        {0, 0, 0, 0, 0},        {16, 0, 0, 288, 0},      {0, 8, 0, -80, -80},   {16, 8, 0, 208, -80},
        {3, 2, 10, 34, -44},    {1, 1, 5, 8, -22},       // -10 - 12 = -22
        {0, 0, 100, 0, -240},   {2, 0, 1, 36, -2},        // -2.4 -> -2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.row) + " v " + std::to_string(c.v));
        const PixelPoint p = MapPointPosition(g, c.col, c.row, c.v);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
    // Near() rounds halves to the even integer, which is why 12.5 goes down and 1.5 goes up. Many
    // expected pixels in this file depend on it.
    EXPECT_EQ(Near(-67.5), -68);
    EXPECT_EQ(Near(12.5), 12);
    EXPECT_EQ(Near(1.5), 2);
}

// The limit is 51000 divided by the column, less the largest of the three switching times. Column
// 7 gives 7285.7, rounded to 7286.
TEST(MapGeometry, WarningLimitColoursEachColumn) {
    const int16_t none[3] = {0, 0, 0};
    // Column 0 has nothing to divide by and gets 100000, which is more than a uint16_t can hold.
    EXPECT_FLOAT_EQ(MapWarningLimitUs(0, 85, none), 100000.0f);
    EXPECT_EQ(Near(MapWarningLimitUs(1, 85, none)), 51000);
    EXPECT_EQ(Near(MapWarningLimitUs(7, 85, none)), 7286);
    EXPECT_EQ(Near(MapWarningLimitUs(16, 85, none)), 3188);   // 3187.5 to the even integer

    // 51000 - 140 = 50860. Read as unsigned, -300 would be 65236 and would win.
    const int16_t switching[3] = {120, -300, 140};             // the largest, compared as signed
    EXPECT_EQ(Near(MapWarningLimitUs(1, 85, switching)), 50860);
    const int16_t huge[3] = {0, 4000, 0};
    // 3187.5 - 4000 = -812.5: the limit may go below zero and must not be clamped or turned into a
    // large unsigned number.
    const float negative = MapWarningLimitUs(16, 85, huge);
    // The last case below relies on the sign, so the test stops here if it is wrong.
    ASSERT_LT(negative, 0);

    struct Case { const char* what; uint16_t v; int col; float limit; pf::Colour colour; };
    // The limit of column 16 is 3187.5, yet 3188 is still blue and 3189 is orange: the value is
    // compared with the rounded limit.
    const Case cases[] = {
        {"column 16 at its limit", 3188, 16, MapWarningLimitUs(16, 85, none), kBlue},
        {"column 16 above it", 3189, 16, MapWarningLimitUs(16, 85, none), kOrange},
        {"column 0 is never orange", 65535, 0, MapWarningLimitUs(0, 85, none), kBlue},
        {"a negative limit makes 0 orange", 0, 16, negative, kOrange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MapPointColour(c.v, c.col, 0, c.limit, false, 0, 0, MAP_POINT_NORMAL), c.colour);
    }
}

TEST(MapGeometry, StartBlockIsGreenStrictlyBelowTheEditPoint) {
    const int16_t none[3] = {0, 0, 0};
    // Each point is judged by the limit of its own column. The default value 100 lies below the
    // smallest of them, about 3188, so orange can't interfere unless a case passes a larger value.
    auto colour = [&](int col, int row, int editCol, int editRow, bool start = true, uint16_t v = 100,
                      int mode = MAP_POINT_NORMAL) {
        return MapPointColour(v, col, row, MapWarningLimitUs(col, 85, none), start, editCol, editRow, mode);
    };
    // Goes through all 153 points. With the edit point at column 3, row 2, the green ones are
    // columns 0 to 2 in rows 0 and 1, six in all; the row and column of the edit point stay blue.
    for (int col = 0; col <= 16; ++col)
        for (int row = 0; row <= 8; ++row)
            EXPECT_EQ(colour(col, row, 3, 2), col < 3 && row < 2 ? kGreen : kBlue) << col << "," << row;
    EXPECT_EQ(colour(0, 0, 0, 5), kBlue);            // edit point in column 0: nothing green
    EXPECT_EQ(colour(0, 0, 5, 0), kBlue);            // ... or in row 0
    EXPECT_EQ(colour(1, 1, 3, 2, false), kBlue);     // "Start" not ticked
    EXPECT_EQ(colour(1, 1, 3, 2, true, 60000), kOrange);   // orange beats green
    // The same point as above, but as a live corner: red wins over both orange and green.
    EXPECT_EQ(colour(1, 1, 3, 2, true, 60000, MAP_POINT_LIVE_CORNER), kRed);
    // Red needs neither "Start" nor a large value.
    EXPECT_EQ(colour(9, 5, 3, 2, false, 100, MAP_POINT_LIVE_CORNER), kRed);
}

// One end above the limit is enough to hide a line, an end exactly on it isn't, and without zoom
// nothing is hidden.
TEST(MapGeometry, ZoomHidesLinesWithAnEndAboveTheLimit) {
    EXPECT_FALSE(MapLineHidden(false, 200, 5000, 5000));
    EXPECT_FALSE(MapLineHidden(true, 200, 200, 200));
    EXPECT_TRUE(MapLineHidden(true, 200, 201, 0));
    EXPECT_TRUE(MapLineHidden(true, 200, 0, 201));
}

TEST(MapGeometry, LiveCellAndItsFractions) {
    // A step of 100 per column and 10 per row makes swapped indices visible. The largest value is
    // 1000 + 1600 + 80 = 2680.
    Map map;
    for (int c = 0; c <= 16; ++c)
        for (int r = 0; r <= 8; ++r) map.v[c][r] = uint16_t(1000 + 100 * c + 10 * r);
    const MapGeometry g = ComputeMapGeometry(450, 375, MapAxisMaxUs(map.v, false, 200, 60000));

    // col and row name the lower corner of the cell, fx and fy the fractions within it; x and t
    // are the pixel distances along the speed and throttle axes.
    struct Case { const char* what; int32_t rpm; uint8_t throttle; int col, row; float fx, fy; double x, t; };
    // 2550 rpm is 2.55 columns: column 2, fraction 0.55, x = 2.55 * 18 = 45.9. 19 % is 19 / 12.5 =
    // 1.52 rows: row 1, fraction 0.52, t = 15.2. At the upper end the cell stops at 15 and 7 with
    // fraction 0.99, because the interpolation also needs the next column and row. The pixel
    // distances aren't held back: 110 % gives t = 88, beyond the last row at 80.
    const Case cases[] = {
        {"0 rpm, 0 %", 0, 0, 0, 0, 0.0f, 0.0f, 0.0, 0.0},
        {"2550 rpm, 19 %", 2550, 19, 2, 1, 0.55f, 0.52f, 45.9, 15.2},
        {"16000 rpm, 100 %", 16000, 100, 15, 7, 0.99f, 0.99f, 288.0, 80.0},
        {"throttle above 100 %", 8000, 110, 8, 7, 0.0f, 0.99f, 144.0, 88.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MapLiveCell cell = ComputeMapLiveCell(g, map.v, c.rpm, c.throttle);
        EXPECT_EQ(cell.col, c.col);
        EXPECT_EQ(cell.row, c.row);
        EXPECT_NEAR(cell.fx, c.fx, 1e-6);
        EXPECT_NEAR(cell.fy, c.fy, 1e-6);
        EXPECT_DOUBLE_EQ(cell.x, c.x);
        EXPECT_NEAR(cell.t, c.t, 1e-9);
        const double fx = cell.fx, fy = cell.fy;
        // Bilinear interpolation over the four corners, with the weights taken from the returned
        // fractions. As the map rises evenly, 2550 rpm and 19 % come to about 1000 + 255 + 15.2 =
        // 1270.2.
        const double expected = map.v[c.col][c.row] * (1 - fx) * (1 - fy) + map.v[c.col + 1][c.row] * fx * (1 - fy) +
                                map.v[c.col][c.row + 1] * (1 - fx) * fy + map.v[c.col + 1][c.row + 1] * fx * fy;
        EXPECT_FLOAT_EQ(cell.valueUs, float(expected));
    }
    // At the top corner the value is almost all V(16, 8).
    const MapLiveCell top = ComputeMapLiveCell(g, map.v, 16000, 100);
    // With both fractions at 0.99 the weights are 0.0001, 0.0099, 0.0099 and 0.9801, giving
    // 2678.9, not the corner's full 2680.
    EXPECT_NEAR(top.valueUs, 0.0001 * 2570 + 0.0099 * 2670 + 0.0099 * 2580 + 0.9801 * 2680, 0.01);
    EXPECT_FLOAT_EQ(ComputeMapLiveCell(g, map.v, 0, 0).valueUs, 1000.0f);
    // A live index out of the table (a speed above the clamp) still lands in the last cell.
    EXPECT_EQ(ComputeMapLiveCell(g, map.v, 65535, 255).col, 15);
}

TEST(MapGeometry, EditPointReadouts) {
    // Rows are 12.5 % apart and halves go to the even number: 12.5 reads 12 but 37.5 reads 38.
    const char* const throttle[9] = {"0", "12", "25", "38", "50", "62", "75", "88", "100"};
    for (int row = 0; row <= 8; ++row) EXPECT_EQ(MapThrottleReadout(row), throttle[row]) << row;
    EXPECT_EQ(MapRpmReadout(16), "16000");
    EXPECT_EQ(MapRpmReadout(0), "0");
}

// [SECTION] Curves

TEST(CurveGeometry, AxesTicksAndLabels) {
    // The two geometries differ in the last argument, the pixels per unit of value: 0.45 for the
    // temperature curves, 1.5 for ignition.
    const CurveGeometry temp = ComputeCurveGeometry(310, 115, 30, 0.45f);
    const CurveGeometry ign = ComputeCurveGeometry(310, 115, 30, 1.5f);
    EXPECT_EQ(temp.stepX, 15);
    EXPECT_EQ(temp.originY, 90);
    EXPECT_EQ(CurveAxisY(temp, StyleOfCurve(CURVE_AIR_TEMP).axisHeight), -67);   // 67.4999... in single precision
    EXPECT_EQ(CurveAxisY(ign, StyleOfCurve(CURVE_IGNITION).axisHeight), -75);

    struct Case { CurveKind kind; const CurveGeometry* g; std::vector<int32_t> ticks, labels; std::vector<std::string> texts; };
    // Temperature ticks lie 50 apart: 22.5, 45 and just under 67.5 pixels, hence -22, -45 and -67.
    // Ignition ticks lie 15 apart: 22.5, 45 and exactly 67.5, hence -68 at the end. Temperature
    // labels add 85 to the stored value, ignition labels show it as it is.
    const Case cases[] = {
        {CURVE_ENGINE_TEMP, &temp, {0, -22, -45, -67}, {-8, -30, -53, -75}, {" 85", "135", "185", "235"}},
        {CURVE_IGNITION, &ign, {0, -22, -45, -68}, {-8, -30, -53, -76}, {"  0", " 15", " 30", " 45"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StyleOfCurve(c.kind).yUnit);
        const CurveStyle& s = StyleOfCurve(c.kind);
        std::vector<int32_t> ticks, labels;
        std::vector<std::string> texts;
        // Unlike the map axis, the last value gets a tick too, so the bound is inclusive.
        for (int32_t v = 0; v <= s.yLast; v += s.yStep) {
            ticks.push_back(CurveAxisY(*c.g, v));
            labels.push_back(CurveAxisY(*c.g, v, -8));
            texts.push_back(CurveYLabel(c.kind, v));
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(texts, c.texts);
        // The unit stands where the next tick would be: 200 * 0.45 and 60 * 1.5 both make 90
        // pixels.
        EXPECT_EQ(CurveAxisY(*c.g, s.yUnitValue), -90);
    }
    // Temperature columns run from -20 in steps of 10, so index 16 is -20 + 160 = 140. Ignition
    // columns show the bare index.
    EXPECT_EQ(CurveXLabel(CURVE_AIR_TEMP, 0), "-20");
    EXPECT_EQ(CurveXLabel(CURVE_AIR_TEMP, 16), "140");
    EXPECT_EQ(CurveXLabel(CURVE_IGNITION, 16), "16");
    EXPECT_EQ(StyleOfCurve(CURVE_AIR_TEMP).xUnitOffsetSteps * temp.stepX + StyleOfCurve(CURVE_AIR_TEMP).xUnitDx, 260);
    EXPECT_EQ(StyleOfCurve(CURVE_IGNITION).xUnitOffsetSteps * ign.stepX + StyleOfCurve(CURVE_IGNITION).xUnitDx, 238);
}

// x is 15 pixels per index, y the value times the scale, upwards negative. Value 3 gives 1.35, so
// -1, on the temperature scale, and 4.5, so -4, on the ignition scale.
TEST(CurveGeometry, PointPositions) {
    const CurveGeometry temp = ComputeCurveGeometry(310, 115, 30, 0.45f);
    const CurveGeometry ign = ComputeCurveGeometry(310, 115, 30, 1.5f);
    struct Case { const CurveGeometry* g; int index; uint8_t value; int32_t x, y; };
    const Case cases[] = {
        {&temp, 0, 0, 0, 0},    {&temp, 4, 150, 60, -67},   {&temp, 1, 1, 15, 0},    {&temp, 2, 3, 30, -1},
        {&temp, 16, 255, 240, -115},                       {&ign, 5, 50, 75, -75},  {&ign, 1, 1, 15, -2},
        {&ign, 2, 3, 30, -4},
    };
    for (const Case& c : cases) {
        const PixelPoint p = CurvePointPosition(*c.g, c.index, c.value);
        EXPECT_EQ(p.x, c.x) << c.index << " " << int(c.value);
        EXPECT_EQ(p.y, c.y) << c.index << " " << int(c.value);
    }
}

// A temperature marker lies at (live + 20) * 1.5 pixels, so 90 degrees is at 165, and it is shown
// strictly between -20 and 140. Ignition takes 15 pixels per 1000 rpm and also shows both ends, 0
// and 16000.
TEST(CurveGeometry, LiveMarkers) {
    const CurveGeometry g = ComputeCurveGeometry(310, 115, 30, 0.45f);
    struct Case { CurveKind kind; double live; bool shown; int32_t x; };
    const Case cases[] = {
        {CURVE_AIR_TEMP, -19, true, 2},      {CURVE_AIR_TEMP, 0, true, 30},       {CURVE_AIR_TEMP, 139, true, 238},
        {CURVE_AIR_TEMP, -20, false, 0},     {CURVE_ENGINE_TEMP, 140, false, 0},  {CURVE_ENGINE_TEMP, 90, true, 165},
        {CURVE_IGNITION, 16000, true, 240},  {CURVE_IGNITION, 0, true, 0},        {CURVE_IGNITION, 2550, true, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " at " + std::to_string(c.live));
        double x = -1;
        // An ASSERT, so that x isn't compared after a wrong answer. For a hidden marker x isn't
        // looked at.
        ASSERT_EQ(CurveMarkerX(c.kind, g, c.live, &x), c.shown);
        if (c.shown) {
            EXPECT_EQ(Near(x), c.x);
        }
    }
    const CurveGeometry ign = ComputeCurveGeometry(310, 115, 30, 1.5f);
    // The same half-pixel case as with the axes: 0.45 in single precision stays just below 67.5
    // and rounds to -67, while the ignition scale hits 67.5 exactly.
    EXPECT_EQ(CurveAxisY(g, StyleOfCurve(CURVE_AIR_TEMP).markerHeight), -67);
    EXPECT_EQ(CurveAxisY(ign, StyleOfCurve(CURVE_IGNITION).markerHeight), -68);   // -67.5 to the even integer
}

// The first read-out comes from the column index, the second from the stored value. Engine index
// 11 is -20 + 110 = 90 and value 150 is 150 + 85 = 235; for ignition, index 16 is 16000 rpm and
// the value stays unchanged.
TEST(CurveGeometry, EditPointReadouts) {
    EXPECT_EQ(CurveFirstReadout(CURVE_AIR_TEMP, 0), "-20");
    EXPECT_EQ(CurveSecondReadout(CURVE_AIR_TEMP, 0), "85");
    EXPECT_EQ(CurveFirstReadout(CURVE_ENGINE_TEMP, 11), "90");
    EXPECT_EQ(CurveSecondReadout(CURVE_ENGINE_TEMP, 150), "235");
    EXPECT_EQ(CurveFirstReadout(CURVE_IGNITION, 16), "16000");
    EXPECT_EQ(CurveSecondReadout(CURVE_IGNITION, 25), "25");
}

}  // namespace
