/*
 * Checks zev::ModelView in three ways: projected points against stored reference numbers, painted
 * pictures by the colour of chosen pixels, and camera moves and navigation by the view's public
 * fields. A test gives the view a model, sets camera, view size and selection directly, then calls
 * paint or a navigation method. These fields persist between calls, so later steps in a test
 * depend on earlier ones. Most paint tests look along y with azimuth 0 and elevation pi/2, which
 * puts model x to the right and z up, so pixel positions can be worked out by hand.
 */
#include "modules/zev/ModelView.h"

#include <cmath>
#include <limits>

#include "platform/gui/Bitmap.h"
#include "platform/gui/Image.h"
#include "tests/support/ReferenceData.h"

#include <gtest/gtest.h>

using zev::ModelView;

namespace {

// The model of tests/data/zev/projection.py.
zev::Model reference_model() {
    zev::Model m;
    // The reference file lists its points in the order of these vertices and its arrow tips in the
    // order of these directions, so data and model have to change together.
    m.vertices = {{"A", 0, 0, 0}, {"B", 1, 0, 0}, {"C", 1, 2, 0}, {"D", 0, 2, 1.5}, {"E", 0.5, 1, 3}};
    m.edges = {{"A", "B"}, {"B", "C"}, {"C", "D"}, {"D", "A"}, {"D", "E"}};
    m.dirs = {{1, "A", 0.0, 0.0}, {2, "A", M_PI / 2, 0.0}, {3, "B", 0.0, M_PI / 2}, {4, "D", 0.7, 0.3},
              {5, "D", -2.0, -0.4}};
    return m;
}

// The displaced reference points belong to these values, together with the factor 1.7 used in the
// test.
double reference_value(int dir) {
    switch (dir) {
    case 1: return 0.2;
    case 2: return -0.1;
    case 3: return 0.05;
    case 4: return 0.3;
    case 5: return 0.1;
    default: return 0.0;
    }
}

void set_camera(ModelView& v, const std::vector<double>& cams, size_t i) {
    // The cameras are packed one after another, seven numbers each: two angles, scale, two shifts,
    // width and height. Camera 2 starts at index 14.
    const double* c = &cams[7 * i];
    v.azimuth = c[0];
    v.elevation = c[1];
    v.scale = c[2];
    v.shiftX = c[3];
    v.shiftY = c[4];
    v.viewWidth = static_cast<int>(c[5]);
    v.viewHeight = static_cast<int>(c[6]);
}

// Each role has a colour of its own, so the colour of a pixel tells what was drawn there last.
zev::ViewColours test_colours() {
    zev::ViewColours c;
    c.vertices = plat::RGB(250, 250, 250);
    c.selectedVertices = plat::RGB(250, 0, 0);
    c.suggestedVertices = plat::RGB(200, 200, 0);
    c.edges = plat::RGB(0, 0, 250);
    c.dirs = plat::RGB(0, 150, 250);
    c.measuredDirs = plat::RGB(0, 190, 0);
    c.selectedDirs = plat::RGB(250, 0, 250);
    c.axes = plat::RGB(148, 148, 148);
    c.background = plat::RGB(0, 0, 0);
    return c;
}

// The rectangle is cut to the bitmap first. Its right and bottom edges are not included.
bool has_colour(const plat::Bitmap& b, const plat::Rect& r, plat::Color c) {
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, b.Height()); ++y)
        for (int x = std::max(r.left, 0); x < std::min(r.right, b.Width()); ++x)
            if (b.GetPixel(x, y) == c) return true;
    return false;
}

// Anything but the background inside the rectangle.
bool has_ink(const plat::Bitmap& b, const plat::Rect& r) {
    // Not cut to the bitmap as in has_colour, so the rectangle must lie inside it.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (b.GetPixel(x, y) != test_colours().background) return true;
    return false;
}

// Paints the view on a w x h bitmap with the test colours.
plat::Bitmap paint(ModelView& v, int w, int h, std::function<double(int)> value = {}, double k = 0.0,
                   bool animating = false) {
    plat::Bitmap b(w, h);
    plat::Dc dc(b);
    ModelView::Frame f;
    // The frame carries what changes from one paint to the next, while camera and selection stay
    // in the view. A default call has no value function and no deflection, so the model is drawn
    // at rest.
    f.client = {0, 0, w, h};
    f.value = std::move(value);
    f.deflection = k;
    f.animating = animating;
    f.font = plat::Font::FromPixels(12, "DejaVu Sans");
    f.colours = test_colours();
    v.Paint(dc, f);
    return b;
}

} // namespace

TEST(ModelViewTest, ProjectionsMatchTheReferenceForEveryCamera) {
    const testsupport::ReferenceData ref("zev/projection.txt");
    ModelView v;
    const zev::Model model = reference_model();
    v.SetModel(model);
    EXPECT_NEAR(v.Radius(), ref["radius"][0], 1e-12);
    const auto& cams = ref["cameras"];
    for (size_t c = 0; c < cams.size() / 7; ++c) {
        SCOPED_TRACE(c);
        set_camera(v, cams, c);
        // Built after set_camera, because the matrix depends on the camera fields just set.
        const zev::Matrix4 m = v.ViewMatrix();
        const auto& points = ref["points_" + std::to_string(c)];
        const auto& displaced = ref["displaced_" + std::to_string(c)];
        const auto& tips = ref["tips_" + std::to_string(c)];
        for (size_t i = 0; i < model.vertices.size(); ++i) {
            const zev::Vertex& vx = model.vertices[i];
            const auto p = v.Project(m, {vx.x, vx.y, vx.z});
            ASSERT_TRUE(p);
            EXPECT_NEAR(p->x, points[2 * i], 1e-9);
            EXPECT_NEAR(p->y, points[2 * i + 1], 1e-9);
            // The vertex is moved in model space first and projected afterwards, with the same
            // matrix as the point at rest.
            const auto d = v.Project(m, v.Displaced(vx, reference_value, 1.7));
            ASSERT_TRUE(d);
            EXPECT_NEAR(d->x, displaced[2 * i], 1e-9);
            EXPECT_NEAR(d->y, displaced[2 * i + 1], 1e-9);
        }
        for (size_t j = 0; j < model.dirs.size(); ++j) {
            const zev::Direction& dir = model.dirs[j];
            // Found by id. Each direction of the reference model names an existing vertex, so the
            // pointer is set before it is used.
            const zev::Vertex* vx = nullptr;
            for (const auto& x : model.vertices)
                if (x.id == dir.vertId) vx = &x;
            const auto base = v.Project(m, {vx->x, vx->y, vx->z});
            // The arrow starts from the vertex's screen point, so the tip is computed from the
            // projected base and not from the model point.
            const plat::PointF tip = ModelView::ArrowTip(m, *base, v.DirUnit(dir));
            EXPECT_NEAR(tip.x, tips[2 * j], 1e-9);
            EXPECT_NEAR(tip.y, tips[2 * j + 1], 1e-9);
            // Arrows are at most 30 pixels long on the screen.
            EXPECT_LE(std::hypot(tip.x - base->x, tip.y - base->y), 30.0 + 1e-9);
        }
    }
}

TEST(ModelViewTest, DisplacementSumsTheDirectionsOfItsVertexOnly) {
    zev::Model m;
    m.vertices = {{"A", 1, 2, 3}, {"B", 0, 0, 0}};
    // Directions 1 and 3 point the same way along x, 2 points up along z, and 4 belongs to the
    // other vertex.
    m.dirs = {{1, "A", 0.0, 0.0}, {2, "A", 0.0, M_PI / 2}, {3, "A", 0.0, 0.0}, {4, "B", M_PI / 2, 0.0}};
    ModelView v;
    v.SetModel(m);
    auto value = [](int id) { return id == 1 ? 2.0 : id == 2 ? 3.0 : id == 3 ? -0.5 : 0.0; };
    const zev::Point3 p = v.Displaced(m.vertices[0], value, 2.0);
    // The values of directions 1 and 3 add up before the factor applies: 1 + 2 x 1.5 = 4. Along z
    // it is 3 + 2 x 3 = 9.
    EXPECT_NEAR(p.x, 1 + 2 * (2.0 - 0.5), 1e-12);
    EXPECT_NEAR(p.y, 2, 1e-12);
    EXPECT_NEAR(p.z, 3 + 2 * 3.0, 1e-12);
    // Direction 4 has the value 0, and 0 times infinity is NaN. The vertex has to stay in place
    // instead of taking that product.
    const zev::Point3 b = v.Displaced(m.vertices[1], value, std::numeric_limits<double>::infinity());
    EXPECT_EQ(b.x, 0.0);
    EXPECT_EQ(b.y, 0.0);
    EXPECT_EQ(b.z, 0.0);
}

TEST(ModelViewTest, ArrowLabelsLieBeyondTheTipOnAllFourSides) {
    // Looking along y: model x to the right, model z up.
    struct Case {
        const char* name;
        double azimuth, elevation;
        plat::Rect beyond, behind;
    };
    // The single vertex is the centroid and projects to (150, 150). The rectangles keep 32 pixels
    // away from it and the arrow is 30 long, so ink beyond the tip can only be the label.
    const Case cases[] = {
        {"right", 0.0, 0.0, {182, 130, 260, 170}, {40, 130, 118, 170}},
        {"left", M_PI, 0.0, {40, 130, 118, 170}, {182, 130, 260, 170}},
        {"up", 0.0, M_PI / 2, {130, 60, 170, 118}, {130, 182, 170, 260}},
        {"down", 0.0, -M_PI / 2, {130, 182, 170, 260}, {130, 60, 170, 118}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zev::Model m;
        m.vertices = {{"V", 0, 0, 0}};
        m.dirs = {{7, "V", c.azimuth, c.elevation}};
        ModelView v({0.0, M_PI / 2, true, false, true});
        v.SetModel(m);
        v.viewWidth = v.viewHeight = 300;
        v.selectedDirs.clear();
        const plat::Bitmap b = paint(v, 300, 300);
        EXPECT_TRUE(has_ink(b, c.beyond));
        EXPECT_FALSE(has_ink(b, c.behind));
        // These directions lie in the plane of the screen, so the arrow has its full length.
        const plat::PointF tip = ModelView::ArrowTip(v.ViewMatrix(), {150, 150}, v.DirUnit(m.dirs[0]));
        EXPECT_NEAR(std::hypot(tip.x - 150, tip.y - 150), 30.0, 1e-9);
    }
    // The angle handed to the label placement: 180 to the right, 270 above.
    EXPECT_DOUBLE_EQ(ModelView::LabelAngle({0, 0}, {30, 0}), 180.0);
    // Screen y grows downwards, so -30 is up. The angle is 180 plus the counterclockwise angle of
    // the arrow: 90 + 180 = 270 upwards, -90 + 180 = 90 downwards, and 360 rather than 0 to the
    // left.
    EXPECT_DOUBLE_EQ(ModelView::LabelAngle({0, 0}, {0, -30}), 270.0);
    EXPECT_DOUBLE_EQ(ModelView::LabelAngle({0, 0}, {-30, 0}), 360.0);
    EXPECT_DOUBLE_EQ(ModelView::LabelAngle({0, 0}, {0, 30}), 90.0);
}

TEST(ModelViewTest, ADirectionTowardsTheViewerHasAZeroLengthArrow) {
    ModelView v({0.0, M_PI / 2, true, false, true});
    zev::Model m;
    m.vertices = {{"V", 0, 0, 0}};
    // Azimuth pi/2 points along y, straight along the line of sight. What remains on the screen is
    // rounding noise, and stretching that to 30 pixels would give an arrow in an arbitrary
    // direction, so the tip must stay on the base.
    m.dirs = {{1, "V", M_PI / 2, 0.0}};
    v.SetModel(m);
    const plat::PointF tip = ModelView::ArrowTip(v.ViewMatrix(), {10, 20}, v.DirUnit(m.dirs[0]));
    EXPECT_NEAR(tip.x, 10.0, 1e-9);
    EXPECT_NEAR(tip.y, 20.0, 1e-9);
}

TEST(ModelViewTest, NonFinitePointsAreNotDrawnAndDoNotBlankTheRest) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    zev::Model m;
    // Two sound vertices, one with NaN and one with infinity. The edges and directions below hang
    // on them in turn, and some name vertices that do not exist.
    m.vertices = {{"A", -1, 0, 0}, {"B", 1, 0, 0}, {"N", nan, 0, 0}, {"I", 0, inf, 0}};
    m.edges = {{"A", "B"}, {"A", "N"}, {"I", "B"}, {"A", "missing"}};
    m.dirs = {{1, "N", 0, 0}, {2, "A", nan, 0}, {3, "B", 0, 0}, {4, "nowhere", 0, 0}};
    ModelView v({0.0, M_PI / 2, true, false, false});
    v.SetModel(m);
    v.viewWidth = v.viewHeight = 200;
    v.scale = 40;
    // Selection and suggestion both point at the NaN vertex, so neither of their colours may
    // appear in the picture.
    v.selectedDirs = {1};
    v.suggestedVertex = "N";
    // In this phase the paint test below does get its ring, so a missing ring here is not due to
    // blinking.
    v.blinkPhase = false;
    // A and B lie 1 from their centre. The non-finite vertices must stay out of centre and radius,
    // or they would make both useless.
    EXPECT_DOUBLE_EQ(v.Radius(), 1.0);
    const plat::Bitmap b = paint(v, 200, 200, [&](int id) { return id == 3 ? nan : 0.0; }, 1.0);
    // Holds the screen points of the latest paint by vertex id. A vertex that could not be drawn
    // has no entry.
    const auto& points = v.LastPoints();
    EXPECT_EQ(points.count("N"), 0u);
    EXPECT_EQ(points.count("I"), 0u);
    ASSERT_EQ(points.count("A"), 1u);
    // B is displaced by NaN: gone as well; A still stands where it should.
    EXPECT_EQ(points.count("B"), 0u);
    // 100 - 1 x 40 = 60. A stays put although its direction 2 has a NaN azimuth.
    EXPECT_NEAR(points.at("A").x, 60.0, 1e-9);
    EXPECT_NEAR(points.at("A").y, 100.0, 1e-9);
    EXPECT_EQ(b.GetPixel(60, 100), test_colours().vertices);
    EXPECT_FALSE(has_colour(b, {0, 0, 200, 200}, test_colours().selectedDirs));
    EXPECT_FALSE(has_colour(b, {0, 0, 200, 200}, test_colours().suggestedVertices));
}

TEST(ModelViewTest, FarPointsAreClippedNotWalked) {
    zev::Model m;
    // At scale 1 the far ends project about 1e12 pixels away, more than a 32-bit coordinate holds.
    // The edges have to be cut to the picture before they become whole pixels, and stepping along
    // their full length would take far too long.
    m.vertices = {{"A", 0, 0, 0}, {"B", 1e12, 0, 0}, {"C", -1e12, 0, 0}};
    m.edges = {{"A", "B"}, {"C", "B"}};
    ModelView v({0.0, M_PI / 2, true, false, false});
    v.SetModel(m);
    v.viewWidth = v.viewHeight = 100;
    v.shiftX = v.shiftY = 0;
    const plat::Bitmap b = paint(v, 100, 100);
    // The centroid is at the origin, so the edge C-B crosses the picture's middle row.
    EXPECT_EQ(b.GetPixel(0, 50), test_colours().edges);
    EXPECT_EQ(b.GetPixel(99, 50), test_colours().edges);
}

TEST(ModelViewTest, PaintDrawsVertexEdgeArrowsRingAndTriad) {
    zev::Model m;
    m.vertices = {{"A", -1, 0, 0}, {"B", 1, 0, 0}, {"C", 1, 0, 1}};
    m.edges = {{"A", "B"}};
    // Unmeasured left at A, measured up at B, selected right at C.
    m.dirs = {{1, "A", M_PI, 0}, {2, "B", 0, M_PI / 2}, {3, "C", 0, 0}};
    ModelView v({0.0, M_PI / 2, true, true, false});
    v.SetModel(m);
    v.viewWidth = v.viewHeight = 200;
    // One model unit is 40 pixels, and the centroid falls on (100, 100).
    v.scale = 40;
    v.measuredDirs = {2};
    v.selectedDirs = {3};
    v.suggestedVertex = "A";
    v.blinkPhase = false;
    const zev::ViewColours c = test_colours();
    // Centroid (1/3, 0, 1/3): A at (46.7, 113.3), B at (126.7, 113.3), C at (126.7, 73.3).
    const plat::Bitmap b = paint(v, 200, 200);
    // Sampled two rows above the centre, because the edge and the arrow of direction 1 both run
    // along row 113.
    EXPECT_EQ(b.GetPixel(46, 111), c.vertices);
    // With ZEV_PNG set to a directory the picture is saved there to look at. The checks do not
    // depend on it.
    if (const char* dir = std::getenv("ZEV_PNG")) plat::save_png(b, std::string(dir) + "/view.png");
    EXPECT_EQ(b.GetPixel(86, 113), c.edges);
    // The arrow runs 30 pixels left from 46.7 to 16.7, so column 30 lies on it. The other two
    // arrows are sampled inside their length in the same way.
    EXPECT_EQ(b.GetPixel(30, 113), c.dirs);
    EXPECT_EQ(b.GetPixel(126, 95), c.measuredDirs);
    EXPECT_EQ(b.GetPixel(145, 73), c.selectedDirs);
    // C is highlighted because it carries the selected direction. Its mark reaches three rows
    // below the centre, which the plain mark in the animated picture below must not do in this
    // colour.
    EXPECT_EQ(b.GetPixel(126, 76), c.selectedVertices);
    // A narrow strip above A is searched rather than one pixel, so the check does not hang on the
    // exact radius of the ring.
    EXPECT_TRUE(has_colour(b, {36, 103, 57, 108}, c.suggestedVertices));
    // The triad: x to the right and z up from (150, 50).
    EXPECT_EQ(b.GetPixel(165, 50), c.axes);
    EXPECT_EQ(b.GetPixel(150, 35), c.axes);

    // While animating: no highlight, no ring; measured stays, unmeasured blinks.
    v.blinkUnmeasured = true;
    v.blinkPhase = true;
    // No value function and a deflection of 0 keep the vertices where they were, so the same
    // pixels can be compared. Directions 1 and 3 are both unmeasured and vanish in this phase.
    const plat::Bitmap a = paint(v, 200, 200, {}, 0.0, true);
    EXPECT_EQ(a.GetPixel(126, 73), c.vertices);
    EXPECT_NE(a.GetPixel(126, 76), c.selectedVertices);
    EXPECT_FALSE(has_colour(a, {0, 0, 200, 200}, c.suggestedVertices));
    EXPECT_NE(a.GetPixel(30, 113), c.dirs);
    EXPECT_NE(a.GetPixel(145, 73), c.selectedDirs);
    EXPECT_EQ(a.GetPixel(126, 95), c.measuredDirs);
}

TEST(ModelViewTest, WheelStepsKeepThePointUnderTheCursorAndUndo) {
    ModelView v;
    v.SetModel(reference_model());
    v.viewWidth = 320;
    v.viewHeight = 240;
    v.scale = 30;
    v.shiftX = 7;
    v.shiftY = -3;
    const plat::Rect client{0, 0, 320, 240};
    const plat::Point cursor{250, 40};
    // The model point under the cursor: offset from the projection centre over the scale.
    const double before = v.scale;
    // For x this is (250 - 160 - 7) / 30 = 2.77. Putting it back through the new scale and shift
    // must give the cursor again after each step, so Wheel has to correct the shift whenever it
    // changes the scale.
    const double ux = (cursor.x - 160 - v.shiftX) / v.scale, uy = (cursor.y - 120 - v.shiftY) / v.scale;
    // Two steps each way. A step back must use the exact inverse factor, or scale and shift would
    // drift from 30, 7 and -3.
    for (int delta : {120, 120, -120, -120}) {
        v.Wheel(delta, cursor, client);
        EXPECT_NEAR(160 + v.shiftX + ux * v.scale, cursor.x, 1e-9);
        EXPECT_NEAR(120 + v.shiftY + uy * v.scale, cursor.y, 1e-9);
    }
    EXPECT_NEAR(v.scale, before, 1e-12);
    EXPECT_NEAR(v.shiftX, 7, 1e-9);
    EXPECT_NEAR(v.shiftY, -3, 1e-9);
}

TEST(ModelViewTest, StepsAndFit) {
    ModelView v;
    v.Pan(3, -4);
    v.Rotate(0.5, -0.25);
    v.Zoom(2);
    // 3 x 2 = 6 and -4 x 2 = -8: zooming by 2 about the middle of the view has to double the shift
    // along with the scale.
    EXPECT_DOUBLE_EQ(v.shiftX, 6);
    EXPECT_DOUBLE_EQ(v.shiftY, -8);
    EXPECT_DOUBLE_EQ(v.scale, 2);
    // The angles start from the defaults 2.0 and 2.1, so the steps give 2.5 and 1.85.
    EXPECT_DOUBLE_EQ(v.azimuth, 2.5);
    EXPECT_DOUBLE_EQ(v.elevation, 1.85);
    // A view without a model has nothing to fit.
    EXPECT_FALSE(v.Fit(320, 240, 200, 1));

    v.SetModel(reference_model());
    // Deliberately different from the size given to Fit, which must replace it: the centroid below
    // lands in the middle of 320 x 240. The shift left by Pan and Zoom has to go as well.
    v.viewWidth = 100;
    v.viewHeight = 50;
    ASSERT_TRUE(v.Fit(320, 240, 200, 2.1));
    // The last argument is half the extent to be shown: 200 pixels over 2 x 2.1 units, about 47.6.
    EXPECT_NEAR(v.scale, 200 / 4.2, 1e-12);
    const zev::Point3 c = v.GetModel().Centroid();
    const auto p = v.Project(v.ViewMatrix(), c);
    EXPECT_NEAR(p->x, 160, 1e-9);
    EXPECT_NEAR(p->y, 120, 1e-9);
}

TEST(ModelViewTest, NavigationWalksVisibleDirectionsAndVertices) {
    zev::Model m;
    m.vertices = {{"P1", 0, 0, 0}, {"P2", 1, 0, 0}, {"P3", 0, 1, 0}, {"P4", 9, 9, 9}};
    // P1 is joined to P2 and P3, while P4 is joined to P2 alone and so is no neighbour of P1.
    m.edges = {{"P1", "P2"}, {"P3", "P1"}, {"P2", "P4"}};
    m.dirs = {{1, "P1", 0, 0}, {2, "P1", 1, 0}, {3, "P1", 2, 0}, {4, "P2", 0, 0}, {5, "P3", 0, 0}, {6, "P4", 0, 0}};
    ModelView v;
    v.SetModel(m);
    ASSERT_TRUE(v.SelectDirs({1}, false));
    // Selecting a direction also moves the suggestion to its vertex.
    EXPECT_EQ(v.suggestedVertex, "P1");

    struct Step {
        const char* what;
        int expectDir;
    };
    // Directions at P1: 1 -> 2 -> 3 -> 1, and back.
    for (const Step& s : {Step{"next", 2}, Step{"next", 3}, Step{"next", 1}, Step{"prev", 3}, Step{"prev", 2}}) {
        // Each step starts from the selection left by the one before, and the walk wraps at both
        // ends.
        EXPECT_TRUE(v.NextDir(v.suggestedVertex, std::string(s.what) == "next"));
        EXPECT_EQ(v.selectedDirs, std::vector<int>{s.expectDir}) << s.what;
    }
    // Vertices around P1 by id: P1, P2, P3 (P4 is not joined to P1).
    EXPECT_TRUE(v.StepVertex(true));
    EXPECT_EQ(v.suggestedVertex, "P2");
    EXPECT_TRUE(v.StepVertex(true));
    EXPECT_EQ(v.suggestedVertex, "P3");
    EXPECT_TRUE(v.StepVertex(true));
    EXPECT_EQ(v.suggestedVertex, "P1");
    EXPECT_TRUE(v.StepVertex(false));
    EXPECT_EQ(v.suggestedVertex, "P3");
    // The suggestion is at P3, but the selected direction 2 belongs to P1.
    EXPECT_TRUE(v.SuggestedVertexLacksSelection());
    // Next direction from the suggested vertex: 2 is not there, so its smallest.
    EXPECT_TRUE(v.NextDir(v.suggestedVertex, true));
    EXPECT_EQ(v.selectedDirs, std::vector<int>{5});
    EXPECT_FALSE(v.SuggestedVertexLacksSelection());

    // Hidden measured directions are never landed on; P2 has none left.
    v.SelectDirs({1}, false);
    // Of P1's directions 1 and 3 stay visible, so the step from 1 passes over 2.
    v.measuredDirs = {2, 4};
    v.hideMeasured = true;
    EXPECT_TRUE(v.NextDir("P1", true));
    EXPECT_EQ(v.selectedDirs, std::vector<int>{3});
    EXPECT_EQ(v.NavigableVerticesAround("P1"), (std::vector<std::string>{"P1", "P3"}));
    // Direction 4 is measured and therefore hidden. The refusal leaves the old selection as it
    // was.
    EXPECT_FALSE(v.SelectDirs({4}, false));
    EXPECT_EQ(v.selectedDirs, std::vector<int>{3});
    // Several ids: appended once each; unknown ids are skipped.
    EXPECT_TRUE(v.SelectDirs({99, 5, 1, 5, 3}, false));
    EXPECT_EQ(v.selectedDirs, (std::vector<int>{5, 1, 3}));
    // The suggestion follows the first id taken, 5 at P3, and not the last, 3 at P1.
    EXPECT_EQ(v.suggestedVertex, "P3");
    // A selection that names no direction stops the walk.
    v.selectedDirs = {42};
    EXPECT_FALSE(v.NextDir("P1", true));
    EXPECT_FALSE(v.StepVertex(true));
    v.selectedDirs.clear();
    EXPECT_FALSE(v.NextDir("P1", true));
    // Suggesting needs a direction at the vertex; the first visible one is selected.
    EXPECT_FALSE(v.SuggestVertex("nowhere"));
    // Works although P2's one direction is hidden. Selecting a direction there then fails, because
    // that step looks for a visible one.
    EXPECT_TRUE(v.SuggestVertex("P2"));
    EXPECT_FALSE(v.SelectFirstDirOfSuggestedVertex(true));
    EXPECT_TRUE(v.SuggestVertex("P1"));
    EXPECT_TRUE(v.SelectFirstDirOfSuggestedVertex(true));
    EXPECT_EQ(v.selectedDirs, std::vector<int>{1});
    // With the directions switched off nothing is taken.
    v.showDirs = false;
    // Direction 3 is known and not measured, so the switch alone causes the refusal.
    EXPECT_FALSE(v.SelectDirs({3}, false));
}

TEST(ModelViewTest, CameraDefaultsAndTheStoredCamera) {
    zev::Model m = reference_model();
    m.hasCamera = true;
    m.azimuth = 0.3;
    m.elevation = 1.1;
    m.scale = 7;
    m.shiftX = 4;
    m.shiftY = 5;
    ModelView v;
    // A new view starts with its own default camera, to which ResetCamera returns below.
    EXPECT_DOUBLE_EQ(v.azimuth, 2.0);
    EXPECT_DOUBLE_EQ(v.elevation, 2.1);
    v.SetModel(m);
    v.TakeModelCamera();
    // The azimuth changes sign on its way from the model to the view. The other four values are
    // taken as they are.
    EXPECT_DOUBLE_EQ(v.azimuth, -0.3);
    EXPECT_DOUBLE_EQ(v.elevation, 1.1);
    EXPECT_DOUBLE_EQ(v.scale, 7);
    EXPECT_DOUBLE_EQ(v.shiftX, 4);
    EXPECT_DOUBLE_EQ(v.shiftY, 5);
    v.ResetCamera();
    EXPECT_DOUBLE_EQ(v.azimuth, 2.0);
    EXPECT_DOUBLE_EQ(v.scale, 1.0);
}
