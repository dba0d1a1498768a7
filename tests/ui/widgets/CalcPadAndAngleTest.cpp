/*
 * Checks the calculator pad button, the angle markers with their connecting arcs, and the sensor
 * picture window by comparing computed rectangles, points and pixels with worked values. The
 * button and marker tests call Layout first, since hit areas and label positions come from it, and
 * then query or draw. Drawing goes into a bitmap of the test's own, except in the sensor test,
 * which composes the fixture's desktop and reads the resulting frame.
 */
#include "ui/widgets/AngleMarker.h"
#include "ui/widgets/CalcPadButton.h"
#include "ui/widgets/SensorHelperWindow.h"

#include <cmath>
#include <filesystem>
#include <numbers>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Dc.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"
#include "tests/ui/widgets/WidgetFixture.h"
#include "ui/keys/Ftion.h"
#include "ui/text/TextExtent.h"
#include "ui/widgets/ScreenLayout.h"

#include <gtest/gtest.h>

namespace {

struct Counter {
    int calls = 0;
    void Hit() { ++calls; }
};

class PadTest : public widgettest::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        MakeDesktop({800, 600});
        PlaceAndLayout(0);
    }
};

} // namespace

TEST_F(PadTest, PadButtonEdgesRoundHalfAwayFromZero) {
    struct Case {
        float left, top, right, bottom;
        int cx, cy;
        plat::Rect rect;
    };
    // Edges are percentages of the client size. 50% of 101 is 50.5 and becomes 51, -0.5% of 100 is
    // -0.5 and becomes -1, and 12.5% of 4 is 0.5 and becomes 1. Rounding halves to even or
    // truncating would fail these rows.
    const Case cases[] = {
        {0, 0, 50, 50, 101, 101, {0, 0, 51, 51}},
        {-0.5f, 10, 25, 33.3f, 100, 300, {-1, 30, 25, 100}},
        {12.5f, 0, 87.5f, 100, 4, 7, {1, 0, 4, 7}},
        {33.4f, 66.6f, 100, 100, 3, 3, {1, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        CalcPadButton b("7", c.left, c.top, c.right, c.bottom, nullptr, 0);
        EXPECT_EQ(b.GetRect(), (plat::Rect{})) << "empty until laid out";
        b.Layout(c.cx, c.cy);
        EXPECT_EQ(b.GetRect(), c.rect) << c.left << " " << c.cx;
    }
}

TEST_F(PadTest, DisabledPadButtonIsNeverHitAndRunsNothing) {
    Counter counter;
    // The button gets a bare pointer to this command, and the command one to the counter. Both are
    // declared ahead of the button so that they outlive it.
    FtionVoid<Counter> command(&counter, &Counter::Hit, false);
    CalcPadButton b("=", 0, 0, 50, 50, &command, CalcPadButton::kLargeFont);
    b.Layout(100, 100);
    EXPECT_TRUE(b.UsesLargeFont());
    EXPECT_FALSE(b.IsRepeating());
    EXPECT_TRUE(b.HitTest({10, 10}));
    // The right edge is exclusive: the rectangle is 0 to 50, so x = 50 already belongs to a
    // neighbour.
    EXPECT_FALSE(b.HitTest({50, 10}));
    b.Invoke();
    EXPECT_EQ(counter.calls, 1);
    b.SetEnabled(false); // before any paint: only stored
    EXPECT_FALSE(b.HitTest({10, 10}));
    b.Invoke();
    EXPECT_EQ(counter.calls, 1);

    CalcPadButton none("C", 0, 0, 50, 50, nullptr, 0);
    none.Layout(100, 100);
    EXPECT_TRUE(none.HitTest({10, 10}));
    none.Invoke(); // nothing to run
}

TEST_F(PadTest, PadButtonFaceFollowsPressAndStyle) {
    const GuiResources& res = GuiResources::Global();
    plat::Window owner;
    owner.Create(nullptr, {0, 0, 100, 40}, 0);
    struct Case {
        int flags;
        bool pressed;
        plat::Color face;
        bool framed;
    };
    const plat::Color white = plat::RGB(255, 255, 255);
    const Case cases[] = {
        {0, false, white, true},
        {0, true, res.lookColor[2], true},
        {CalcPadButton::kFilled, false, res.lookColor[50], true},
        {CalcPadButton::kNoFrame, false, white, false},
    };
    for (const Case& c : cases) {
        plat::Bitmap bmp(100, 40);
        plat::Dc dc(bmp);
        dc.FillRect({0, 0, 100, 40}, white);
        // The label is empty so that no glyph can cover the face pixel probed at the centre. The
        // second probe, at x = 0, lies on the frame.
        CalcPadButton b("", 0, 0, 100, 100, nullptr, c.flags);
        b.Layout(100, 40);
        b.Draw(owner, dc, c.pressed);
        EXPECT_EQ(bmp.GetPixel(50, 20), c.face) << c.flags << c.pressed;
        EXPECT_EQ(bmp.GetPixel(0, 20) == res.lookColor[0], c.framed) << c.flags;
    }
    owner.Destroy();
}

TEST_F(PadTest, MarkersSitOnTheirRayInsideTheRing) {
    AngleMarker m;
    m.Layout(100, 200, 150);
    m.Set(0, "A1", plat::RGB(255, 0, 0), nullptr);
    const plat::Size text = utils::GetTextExtentFont(GuiResources::Global().fontText, "A1");
    const int size = std::max(text.cx, text.cy) + 2;
    // The label is a square of this size, and half of it plus one pixel keeps it within the ring.
    // With size 18 and radius 100, d is 90, so angle 0 puts the centre at (200, 60) and angle 90
    // at (290, 150).
    const int d = 100 - (size / 2 + 1);
    struct Case {
        float angle;
        double s, c; // sine and cosine of the angle
    };
    const double h = std::sqrt(0.5);
    const Case cases[] = {{0, 0, 1}, {90, 1, 0}, {180, 0, -1}, {270, -1, 0}, {45, h, h}, {-45, -h, h}};
    for (const Case& c : cases) {
        m.SetAngle(c.angle);
        const auto at = [&](int dist) {
            // Truncation towards zero; the sines are computed from the angle as the marker does.
            const double a = c.angle * std::numbers::pi / 180.0;
            // The offset is truncated before it is added to the centre, which keeps opposite
            // angles symmetrical. Truncating the sum instead would shift points left of or above
            // the centre by a pixel.
            return plat::Point{200 + static_cast<int>(dist * std::sin(a)), 150 - static_cast<int>(dist * std::cos(a))};
        };
        EXPECT_EQ(m.LabelCentre(), at(d)) << c.angle;
        EXPECT_EQ(m.InnerPoint(), at(d - 10)) << c.angle;
        EXPECT_EQ(m.TickPoint(), at(d - 15)) << c.angle;
        // The table's sine and cosine check the direction independently of the lambda. Truncation
        // loses less than one pixel, hence the tolerance of 1.
        EXPECT_NEAR(m.LabelCentre().x, 200 + d * c.s, 1.0);
        EXPECT_NEAR(m.LabelCentre().y, 150 - d * c.c, 1.0);
        const plat::Rect r = m.LabelRect();
        EXPECT_EQ(r.Width(), size);
        EXPECT_EQ(r.left, m.LabelCentre().x - size / 2);
        EXPECT_EQ(r.top, m.LabelCentre().y - size / 2);
    }
    // At 90 degrees the marker sits right of the centre, at 0 above it.
    m.SetAngle(90);
    EXPECT_GT(m.LabelCentre().x, 200);
    EXPECT_EQ(m.LabelCentre().y, 150);
}

TEST_F(PadTest, ArcLengthAndTurnBetweenMarkers) {
    struct Case {
        float from, to;
        float length;
    };
    // Clockwise is positive. For plain gaps the length is the gap less 5 degrees, held to 30: 0 to
    // 20 gives 15, and 0 to 100 would give 95 but stays at 30. A gap of exactly 180 counts as
    // anticlockwise.
    const Case cases[] = {
        {0, 20, 15},   {20, 0, -15},  {0, 100, 30},  {100, 0, -30}, {10, 15, 0},
        {10, 12, 0},   // closer than 5 degrees: no arc rather than one turned round
        {350, 10, 30}, // the short way over 0 is clockwise
        {0, 200, -30}, {0, 180, -30},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(AngleMarker::ArcLength(c.from, c.to), c.length) << c.from << "->" << c.to;
}

TEST_F(PadTest, ArcsAreDrawnOnTheLabelCircle) {
    AngleMarker a, b;
    a.Layout(60, 100, 100);
    b.Layout(60, 100, 100);
    a.Set(0, "A", 0, nullptr);
    b.Set(90, "B", 0, nullptr);
    plat::Bitmap bmp(200, 200);
    plat::Dc dc(bmp);
    const plat::Color white = plat::RGB(255, 255, 255);
    dc.FillRect({0, 0, 200, 200}, white);
    a.DrawArcTo(dc, b);
    // One arc around 45 degrees (up and right), one around 225 degrees.
    const int r = 60 - a.LabelRect().Width() / 2;
    const plat::Color arc = GuiResources::Global().lookColor[21];
    const auto near = [&](double degrees) {
        const double t = degrees * std::numbers::pi / 180.0;
        const int x = 100 + static_cast<int>(std::lround(r * std::sin(t)));
        const int y = 100 - static_cast<int>(std::lround(r * std::cos(t)));
        return widgettest::HasColour(bmp, {x - 2, y - 2, x + 3, y + 3}, arc);
    };
    EXPECT_TRUE(near(45));
    EXPECT_TRUE(near(225));
    // 45 and 225 are the middles of the two gaps between the markers. 135 and 315 lie on the same
    // circle but well away from both arcs, so a full ring would fail here.
    EXPECT_FALSE(near(135));
    EXPECT_FALSE(near(315));
}

TEST_F(PadTest, SensorPictureSitsHiddenInTheCornerAndShowsItsDrawing) {
    testsupport::TempDir dir;
    std::filesystem::copy_file(testsupport::TestDataPath("ui/pictures/left_half.emf"), dir.File("SensorAngles.emf"));
    main.ShowWindow(true);
    // Create takes no parent, so the main window has to be registered before the loop.
    utils::SetMainWindow(&main);
    const plat::Rect area = ScreenMetrics::Global().workArea;
    const plat::Color background = GuiResources::Global().lookColor[37];
    for (const bool withPicture : {true, false}) {
        // The picture is looked up in the given folder under the name copied above. The second
        // round names a folder that does not exist, and the window must still be created.
        SensorHelperWindow w(withPicture ? dir.Path().string() : dir.File("none"));
        EXPECT_EQ(w.HasPicture(), withPicture);
        ASSERT_TRUE(w.Create());
        EXPECT_EQ(w.GetWindowRect(), (plat::Rect{area.right - 400, area.bottom - 247, area.right, area.bottom}));
        EXPECT_EQ(w.GetTop(), area.bottom - 247);
        EXPECT_EQ(w.GetId(), 1);
        EXPECT_FALSE(w.IsWindowVisible());
        EXPECT_FALSE(w.IsWindowEnabled());
        w.ShowWindow(true);
        desktop->Compose();
        // The window's position is in the main window's client coordinates, while the frame is
        // read in screen coordinates.
        const plat::Point corner = main.ClientToScreen(plat::Point{area.right - 400, area.bottom - 247});
        const plat::Bitmap& frame = backend->Frame();
        EXPECT_EQ(frame.GetPixel(corner.x, corner.y + 100), plat::RGB(0, 0, 0)) << "framed";
        // The drawing's left half is red; without it the face is plain.
        EXPECT_EQ(frame.GetPixel(corner.x + 50, corner.y + 100), withPicture ? plat::RGB(255, 0, 0) : background);
    }
}
