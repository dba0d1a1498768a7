/*
 * Checks how zev::Model is read from JSON, written, loaded from files and compared, and how the
 * Matrix4 builders lay out their values. Read turns values tagged with a unit into metres and
 * radians and takes bare numbers as they are. Write puts out metres and degrees, so a round trip
 * passes through the angle conversion twice. A missing list or value gives a default, while a
 * value of the wrong kind ends in Json::Exception. Load and LoadOrThrow differ in what they do
 * with a file that is missing or does not parse.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <cmath>
#include <numbers>

#include "modules/zev/Model.h"
#include "system/utils/UtilsError.h"
#include "tests/support/JsonText.h"
#include "tests/support/TempDir.h"

using testsupport::parse;

TEST(ZevModel, LengthsAndAnglesInTheirUnits) {
    const zev::Model m = zev::Model::Read(parse(R"({"vertices": [
        {"id": "A", "x": {"u": "mm", "v": 250}, "y": 1.5, "z": {"u": "in", "v": 10}},
        {"id": 7, "x": {"u": "MM", "v": 2}, "y": {"u": "yd", "v": 1}, "z": {"u": "mils", "v": 1000}},
        {"id": "C", "x": {"u": "um", "v": 5}, "y": {"u": "ft", "v": 2}, "z": {"u": "m", "v": 3}},
        {"id": "D"}],
      "dirs": [{"id": "12abc", "vert_id": "A", "azim": {"u": "grad", "v": 100}, "elev": {"u": "deg"}},
               {"id": "abc", "vert_id": 3, "azim": 0.5, "elev": {"u": "deg", "v": 90}},
               {"id": 7.9, "azim": {"u": "rad", "v": 2}},
               {"id": " -4x"}]})"));
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_DOUBLE_EQ(m.vertices[0].x, 0.25);
    EXPECT_DOUBLE_EQ(m.vertices[0].y, 1.5);
    // Inches and mils share one base: 10 x 0.0254 = 0.254, and 1000 mils are one inch, 0.0254.
    EXPECT_DOUBLE_EQ(m.vertices[0].z, 0.254);
    EXPECT_EQ(m.vertices[1].id, "7");
    // Unit names are case-sensitive: "MM" is not "mm", so no factor applies and 2 stays 2.
    EXPECT_DOUBLE_EQ(m.vertices[1].x, 2.0);  // unknown unit: the value as it is
    EXPECT_DOUBLE_EQ(m.vertices[1].y, 0.9144);
    EXPECT_DOUBLE_EQ(m.vertices[1].z, 0.0254);
    EXPECT_DOUBLE_EQ(m.vertices[2].x, 5e-6);
    EXPECT_DOUBLE_EQ(m.vertices[2].y, 0.6096);
    EXPECT_DOUBLE_EQ(m.vertices[2].z, 3.0);
    EXPECT_EQ(m.vertices[3].x, 0.0);
    ASSERT_EQ(m.dirs.size(), 4u);
    // Direction ids are whole numbers read from the front of the text: "12abc" gives 12, " -4x"
    // gives -4, and "abc" has no digits and gives 0. The number 7.9 loses its fraction.
    EXPECT_EQ(m.dirs[0].id, 12);
    // 100 grad are a quarter turn. The elevation beside it has a unit but no value and reads as 0.
    EXPECT_DOUBLE_EQ(m.dirs[0].azimuth, std::numbers::pi / 2);
    EXPECT_EQ(m.dirs[0].elevation, 0.0);
    EXPECT_EQ(m.dirs[1].id, 0);
    // A numeric vertex id becomes text, so it can be compared with the ids of the vertices.
    EXPECT_EQ(m.dirs[1].vertId, "3");
    EXPECT_DOUBLE_EQ(m.dirs[1].azimuth, 0.5);
    EXPECT_DOUBLE_EQ(m.dirs[1].elevation, std::numbers::pi / 2);
    EXPECT_EQ(m.dirs[2].id, 7);
    EXPECT_DOUBLE_EQ(m.dirs[2].azimuth, 2.0);
    EXPECT_EQ(m.dirs[3].id, -4);
    EXPECT_FALSE(m.hasCamera);
}

TEST(ZevModel, ListsCameraAndTypeErrors) {
    // A number, a null or a string in place of a list counts as an empty list. A filled object
    // there is an error, as the loop at the end of this test shows.
    EXPECT_TRUE(zev::Model::Read(parse(R"({"vertices": 5, "edges": null, "dirs": "x"})")).IsEmpty());
    EXPECT_FALSE(zev::Model::Read(parse(R"({"camera": null})")).hasCamera);
    // An empty camera object still counts as a camera, with zeros for its values, whereas null
    // counts as none.
    const zev::Model empty = zev::Model::Read(parse(R"({"camera": {}})"));
    EXPECT_TRUE(empty.hasCamera);
    EXPECT_EQ(empty.scale, 0.0);
    const zev::Model cam =
        zev::Model::Read(parse(R"({"camera": {"azimuth": 1, "elevation": 2, "scale": 3, "shift_x": 4, "shift_y": 5}})"));
    // Five different values, so two swapped fields would show.
    EXPECT_EQ((std::vector<double>{cam.azimuth, cam.elevation, cam.scale, cam.shiftX, cam.shiftY}),
              (std::vector<double>{1, 2, 3, 4, 5}));
    // Wrong kinds end the read with the library's error.
    for (const char* text : {R"({"vertices": [{"x": "1.0"}]})", R"({"vertices": {"a": 1}})",
                             R"({"camera": 5})", R"({"vertices": [{"x": true}]})", R"({"edges": [{"a": {"b": 1}}]})"})
        EXPECT_THROW(zev::Model::Read(parse(text)), Json::Exception) << text;
}

TEST(ZevModel, WrittenAndReadBack) {
    zev::Model m;
    // The repeated id "A" and the edge to "missing" are deliberate: writing and reading must carry
    // them through without checking references.
    m.vertices = {{"A", 0.25, -1.0, 3.5}, {"B", 1.0, 2.0, 0.0}, {"A", 0.0, 0.0, 0.0}};
    m.edges = {{"A", "B"}, {"B", "missing"}};
    m.dirs = {{3, "A", 0.3, -0.2}, {-1, "B", std::numbers::pi, 0.0}};
    m.hasCamera = true;
    m.azimuth = 0.1;
    m.elevation = 0.2;
    m.scale = 1.5;
    m.shiftX = -3.0;
    m.shiftY = 4.0;
    const Json::Value written = zev::Model::Write(m);
    EXPECT_EQ(written["vertices"][0]["x"]["u"].asString(), "m");
    EXPECT_EQ(written["dirs"][1]["azim"]["u"].asString(), "deg");
    EXPECT_DOUBLE_EQ(written["dirs"][1]["azim"]["v"].asDouble(), 180.0);
    EXPECT_TRUE(written["dirs"][0]["id"].isInt());
    const zev::Model back = zev::Model::Read(written);
    EXPECT_EQ(back.vertices.size(), 3u);
    ASSERT_EQ(back.dirs.size(), 2u);
    // 0.3 rad goes out as degrees and comes back, which may cost the last bits. The scale is not
    // converted and is compared exactly.
    EXPECT_NEAR(back.dirs[0].azimuth, 0.3, 1e-15);
    EXPECT_TRUE(back.hasCamera);
    EXPECT_EQ(back.scale, 1.5);
    EXPECT_EQ(back.edges[1].b, "missing");

    zev::Model noCamera;
    noCamera.vertices = m.vertices;
    EXPECT_FALSE(zev::Model::Write(noCamera).isMember("camera"));
    // Empty lists are left out just as a missing camera is, so an empty model becomes an empty
    // object.
    EXPECT_EQ(testsupport::js(zev::Model::Write(zev::Model())), "{}");
}

TEST(ZevModel, ComparisonAndCentroid) {
    zev::Model a;
    a.vertices = {{"A", 1, 2, 3}, {"B", 3, 4, 5}};
    const zev::Point3 c = a.Centroid();
    EXPECT_EQ(c.x, 2.0);
    EXPECT_EQ(c.y, 3.0);
    EXPECT_EQ(c.z, 4.0);
    // Without vertices the mean would be 0 / 0, so the centroid falls back to 0.
    EXPECT_EQ(zev::Model().Centroid().x, 0.0);
    zev::Model b = a;
    b.hasCamera = true;
    // SameShape leaves the camera out of the comparison, while == includes it.
    EXPECT_TRUE(a.SameShape(b));
    EXPECT_NE(a, b);
    b = a;
    EXPECT_EQ(a, b);
    b.vertices[1].id = "C";
    EXPECT_FALSE(a.SameShape(b));
    // Restored from a, so that the added edge is the one difference left.
    b = a;
    b.edges.push_back({"A", "B"});
    EXPECT_FALSE(a.SameShape(b));
}

TEST(ZevModel, FilesLoadedQuietlyOrWithTheError) {
    testsupport::TempDir dir;
    // NaN is not part of standard JSON, but the loader accepts it and the coordinate stays NaN.
    testsupport::WriteFile(dir.File("ok.json"), R"({"vertices": [{"id": "A", "x": NaN}]})");
    testsupport::WriteFile(dir.File("bad.json"), "{ not json");
    testsupport::WriteFile(dir.File("typed.json"), R"({"vertices": [{"x": "1"}]})");
    const zev::Model ok = zev::Model::Load(dir.File("ok.json"));
    ASSERT_EQ(ok.vertices.size(), 1u);
    EXPECT_TRUE(std::isnan(ok.vertices[0].x));
    EXPECT_TRUE(zev::Model::Load(dir.File("bad.json")).IsEmpty());
    EXPECT_TRUE(zev::Model::Load(dir.File("missing.json")).IsEmpty());
    // This file parses, so Load does not treat it as unreadable: the error from the string
    // coordinate passes through even the quiet loader.
    EXPECT_THROW(zev::Model::Load(dir.File("typed.json")), Json::Exception);
    EXPECT_EQ(zev::Model::LoadOrThrow(dir.File("ok.json")).vertices.size(), 1u);
    for (const char* name : {"bad.json", "missing.json"}) {
        try {
            zev::Model::LoadOrThrow(dir.File(name));
            ADD_FAILURE() << name;
        } catch (const utils::UtilsError& e) {
            EXPECT_EQ(e.GetFirstMessage(), "Error while loading model") << name;
            // The general message comes first and at least one more follows with it, for a missing
            // file as well as for bad text.
            EXPECT_GE(e.Messages().size(), 2u) << name;
        }
    }
}

TEST(ZevModel, TransformBuilders) {
    // The expected matrices are written row by row. The translation stands in the last row, so
    // points are row vectors multiplied from the left. RotationZ(a) then takes (1, 0, 0) to (c,
    // -s, 0).
    const double a = 0.3, c = std::cos(a), s = std::sin(a);
    const struct {
        zev::Matrix4 m;
        std::array<double, 16> want;
    } cases[] = {
        {zev::Matrix4::RotationX(a), {1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}},
        {zev::Matrix4::RotationY(a), {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}},
        {zev::Matrix4::RotationZ(a), {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
        {zev::Matrix4::Scaling(2.5), {2.5, 0, 0, 0, 0, 2.5, 0, 0, 0, 0, 2.5, 0, 0, 0, 0, 1}},
        {zev::Matrix4::Translation(1, 2, 3), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].m.m, cases[i].want) << i;
    // Shows that At takes the row first: element (0, 1) is -s, while (1, 0) would be s.
    EXPECT_EQ(zev::Matrix4::RotationZ(a).At(0, 1), -s);
}
