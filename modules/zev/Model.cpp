/*
 * Turns JSON into the wire-frame model and back, and supplies the 4x4 matrices for turning,
 * scaling and moving it. Model::Read passes lengths and angles through the unit tables, so the
 * model in memory holds metres and radians; Write puts out metres and degrees. Load and
 * LoadOrThrow share one file loader and differ in how a failure reaches the caller. The matrices
 * use row vectors, and Multiply and Apply have to agree on that.
 */
#include "modules/zev/Model.h"

#include <json/json.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "core/json/JsonFile.h"
#include "core/texts/WavAnimationSection.h"
#include "system/utils/UtilsError.h"

namespace zev {

namespace {

constexpr double kGrad = 0.015707963267948967;    // pi/200

struct UnitFactor {
    std::string_view unit;
    double factor;
};

// Factors to the base unit: {"u": "mm", "v": 5} reads as 5 x 0.001 = 0.005 m.
constexpr UnitFactor kLengthUnits[] = {{"m", 1.0},      {"mm", 0.001},  {"um", 1e-6},    {"yd", 0.9144},
                                       {"ft", 0.3048},  {"in", 0.0254}, {"mils", 2.54e-5}};
constexpr UnitFactor kAngleUnits[] = {{"rad", 1.0}, {"deg", kDegree}, {"grad", kGrad}};

// A bare number as it is; anything else a unit object {"u", "v"}.
template <size_t N>
double read_with_unit(const Json::Value& value, const UnitFactor (&table)[N]) {
    // The bool test sends true and false on to get, which throws the type error instead of reading
    // them as 1 or 0. A null value, as from a missing member, takes both defaults below and gives
    // 0.
    if (value.isNumeric() && !value.isBool()) return value.asDouble();
    const std::string unit = value.get("u", "").asString();
    const double v = value.get("v", 0.0).asDouble();
    for (const UnitFactor& u : table)
        if (u.unit == unit) return v * u.factor;
    return v;
}

Json::Value unit_value(const char* unit, double v) {
    Json::Value out(Json::objectValue);
    out["u"] = unit;
    out["v"] = v;
    return out;
}

// Index access throws the library's type error for a non-empty object; a
// scalar has no elements.
template <typename Each>
void for_each_element(const Json::Value& list, Each&& each) {
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) each(list[i]);
}

// Numbers are compared exactly, so a vertex with a NaN coordinate differs even from itself.
bool same(const Vertex& a, const Vertex& b) { return a.id == b.id && a.x == b.x && a.y == b.y && a.z == b.z; }
bool same(const Edge& a, const Edge& b) { return a.a == b.a && a.b == b.b; }
bool same(const Direction& a, const Direction& b) {
    return a.id == b.id && a.vertId == b.vertId && a.azimuth == b.azimuth && a.elevation == b.elevation;
}
template <typename T>
bool same_list(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!same(a[i], b[i])) return false;
    return true;
}

Model load(const std::string& path, bool report) {
    Json::Value root;
    std::string error;
    const k2200::ResultCode rc = k2200::json_load_file(error, path, root, true);
    if (rc != k2200::RC_OK) {
        if (!report) return Model();
        // A parse failure carries the loader's error text; ThrowOnError below gets just the code.
        if (rc == k2200::RC_PARSE) throw utils::UtilsError(error, error);
        utils::ThrowOnError(rc);
    }
    return Model::Read(root);
}

} // namespace

int JsonAsInt(const Json::Value& value) {
    if (!value.isString()) return value.asInt();
    const std::string text = value.asString();
    errno = 0;
    const long long n = std::strtoll(text.c_str(), nullptr, 10);
    // strtoll stops at its own limits on overflow, so these two tests clamp longer digit strings
    // too: "5000000000" gives 2147483647, while "12abc" gives 12.
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int>(n);
}

// A numeric id 5 and the text "5" become the same id, so an edge may name its vertex in either
// form.
std::string JsonAsText(const Json::Value& value) { return value.asString(); }

double Model::ReadLength(const Json::Value& value) { return read_with_unit(value, kLengthUnits); }
double Model::ReadAngle(const Json::Value& value) { return read_with_unit(value, kAngleUnits); }
Json::Value Model::WriteLength(double metres) { return unit_value("m", metres); }
// ReadAngle multiplies by the same kDegree, so pi/2 goes out as 90 deg and comes back the same
// apart from rounding. The unit it was first read in is not kept.
Json::Value Model::WriteAngle(double radians) { return unit_value("deg", radians / kDegree); }

Model Model::Read(const Json::Value& value) {
    Model model;
    // Indexing a const value gives null for a missing member, and null has size 0, so an absent
    // list leaves the vector empty.
    for_each_element(value["vertices"], [&](const Json::Value& v) {
        Vertex vertex;
        vertex.id = JsonAsText(v["id"]);
        vertex.x = ReadLength(v["x"]);
        vertex.y = ReadLength(v["y"]);
        vertex.z = ReadLength(v["z"]);
        model.vertices.push_back(std::move(vertex));
    });
    for_each_element(value["edges"], [&](const Json::Value& e) {
        model.edges.push_back(Edge{JsonAsText(e["a"]), JsonAsText(e["b"])});
    });
    for_each_element(value["dirs"], [&](const Json::Value& d) {
        Direction dir;
        dir.id = JsonAsInt(d["id"]);
        dir.vertId = JsonAsText(d["vert_id"]);
        dir.azimuth = ReadAngle(d["azim"]);
        dir.elevation = ReadAngle(d["elev"]);
        model.dirs.push_back(std::move(dir));
    });
    const Json::Value& camera = value["camera"];
    if (!camera.isNull()) {
        // Even an empty camera object counts as a camera; members it lacks read as 0, scale
        // included.
        model.hasCamera = true;
        model.azimuth = camera.get("azimuth", 0.0).asDouble();
        model.elevation = camera.get("elevation", 0.0).asDouble();
        model.scale = camera.get("scale", 0.0).asDouble();
        model.shiftX = camera.get("shift_x", 0.0).asDouble();
        model.shiftY = camera.get("shift_y", 0.0).asDouble();
    }
    return model;
}

Json::Value Model::Write(const Model& model) {
    Json::Value out(Json::objectValue);
    for (const Vertex& v : model.vertices) {
        Json::Value item(Json::objectValue);
        item["id"] = v.id;
        item["x"] = WriteLength(v.x);
        item["y"] = WriteLength(v.y);
        item["z"] = WriteLength(v.z);
        // append turns the fresh null member into an array. An empty list therefore leaves its key
        // out, which Read takes as an empty list again.
        out["vertices"].append(item);
    }
    for (const Edge& e : model.edges) {
        Json::Value item(Json::objectValue);
        item["a"] = e.a;
        item["b"] = e.b;
        out["edges"].append(item);
    }
    for (const Direction& d : model.dirs) {
        Json::Value item(Json::objectValue);
        item["id"] = d.id;
        item["vert_id"] = d.vertId;
        item["azim"] = WriteAngle(d.azimuth);
        item["elev"] = WriteAngle(d.elevation);
        out["dirs"].append(item);
    }
    if (model.hasCamera) {
        Json::Value& camera = out["camera"];
        camera["azimuth"] = model.azimuth;
        camera["elevation"] = model.elevation;
        camera["scale"] = model.scale;
        camera["shift_x"] = model.shiftX;
        camera["shift_y"] = model.shiftY;
    }
    return out;
}

Model Model::Load(const std::string& path) {
    // The JSON library's type error derives from Json::Exception, not from std::runtime_error, so
    // the catch below lets it through.
    try {
        return load(path, false);
    } catch (const std::runtime_error&) {
        return Model();
    }
}

Model Model::LoadOrThrow(const std::string& path) {
    Model model;
    const std::string logText = "Error while loading model " + path;
    utils::WrapUtilsErrors(k2200::texts::WavAnimation.ErrLoadingModel, logText, [&] { model = load(path, true); });
    return model;
}

// no program calls this: part of the model's geometry that no view uses
Point3 Model::Centroid() const {
    Point3 c;
    if (vertices.empty()) return c;
    for (const Vertex& v : vertices) {
        c.x += v.x;
        c.y += v.y;
        c.z += v.z;
    }
    const double n = static_cast<double>(vertices.size());
    return Point3{c.x / n, c.y / n, c.z / n};
}

// Order counts: the same vertices listed in another order are a different shape.
bool Model::SameShape(const Model& other) const {
    return same_list(vertices, other.vertices) && same_list(edges, other.edges) && same_list(dirs, other.dirs);
}

// The camera numbers are compared even when hasCamera is false on both sides.
bool Model::operator==(const Model& other) const {
    return SameShape(other) && hasCamera == other.hasCamera && azimuth == other.azimuth &&
           elevation == other.elevation && scale == other.scale && shiftX == other.shiftX && shiftY == other.shiftY;
}

Matrix4 Matrix4::Identity() { return Scaling(1.0); }

// A quarter turn takes the row vector (0, 1, 0) to (0, 0, 1).
Matrix4 Matrix4::RotationX(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix4{{1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1}};
}

// no program calls this: the views turn about X and Z only
Matrix4 Matrix4::RotationY(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix4{{c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1}};
}

// A quarter turn takes (1, 0, 0) to (0, -1, 0): positive angles turn x toward -y, and swapping the
// signs of s would reverse the turn.
Matrix4 Matrix4::RotationZ(double a) {
    const double c = std::cos(a), s = std::sin(a);
    return Matrix4{{c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

// The last element stays 1; scaling it as well would be undone when a caller divides by w.
Matrix4 Matrix4::Scaling(double k) { return Matrix4{{k, 0, 0, 0, 0, k, 0, 0, 0, 0, k, 0, 0, 0, 0, 1}}; }

Matrix4 Matrix4::Translation(double tx, double ty, double tz) {
    return Matrix4{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1}};
}

// With row vectors v(ab) = (va)b. Translation(3, 0, 0) followed by Scaling(2) takes x = 1 to (1 +
// 3) x 2 = 8; the other order gives 1 x 2 + 3 = 5.
Matrix4 Matrix4::Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += a.At(i, k) * b.At(k, j);
            r.m[static_cast<size_t>(4 * i + j)] = sum;
        }
    return r;
}

// v.w weighs the translation row: 1 moves a point, 0 leaves a pure direction unmoved.
Vector4 Matrix4::Apply(const Vector4& v) const {
    const double in[4] = {v.x, v.y, v.z, v.w};
    double out[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out[c] += in[r] * At(r, c);
    return Vector4{out[0], out[1], out[2], out[3]};
}

} // namespace zev
