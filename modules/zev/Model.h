#pragma once
// The machine model of the deflection-shape screens: the 3-D wire frame of the
// measured machine (named vertices, edges between them, measurement directions
// fixed at vertices) and optionally the camera it was last viewed with. A plain
// value record, read from and written to a JSON object; the model file holds
// one, the animation settings embed one under "model".
//
// JSON object, every member optional:
//   "vertices": [{"id": text, "x": length, "y": length, "z": length}]
//   "edges":    [{"a": text, "b": text}]
//   "dirs":     [{"id": integer, "vert_id": text, "azim": angle, "elev": angle}]
//   "camera":   {"azimuth", "elevation", "scale", "shift_x", "shift_y"} numbers
// A length is a number (metres) or {"u": "m"|"mm"|"um"|"yd"|"ft"|"in"|"mils",
// "v": number}; an angle a number (radians) or {"u": "rad"|"deg"|"grad", "v"}.
// An unknown unit text takes "v" as it is. Ids are not checked: duplicates and
// references to missing vertices stay, users look vertices up and cope.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace zev {

// Radians per degree, as the stored angles and phases are converted.
inline constexpr double kDegree = 0.017453292519943295;

struct Vertex {
    std::string id;
    double x = 0.0, y = 0.0, z = 0.0;  // metres
};

struct Edge {
    std::string a, b;  // vertex ids
};

struct Direction {
    int32_t id = 0;
    std::string vertId;
    double azimuth = 0.0, elevation = 0.0;  // radians
};

struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// The direction-id rule: a JSON text by a lenient decimal conversion (leading
// blanks and a sign, digits up to the first other character, 0 without any),
// any other value as a 32-bit integer (a real truncated toward zero).
int JsonAsInt(const Json::Value& value);
// A text member; a number becomes its decimal text, null the empty text.
std::string JsonAsText(const Json::Value& value);

class Model {
public:
    Model() = default;

    // Values of the wrong JSON kind throw the JSON library's type error (no
    // partial model comes out).
    static Model Read(const Json::Value& value);
    static Json::Value Write(const Model& model);
    static double ReadLength(const Json::Value& value);
    static double ReadAngle(const Json::Value& value);
    static Json::Value WriteLength(double metres);
    static Json::Value WriteAngle(double radians);

    // The model file; a missing, unreadable or unparsable file, or a runtime
    // error while reading, gives the empty model. Type errors pass.
    static Model Load(const std::string& path);
    // The same for callers that report: failures throw utils::UtilsError
    // carrying the cause and "Error while loading model".
    static Model LoadOrThrow(const std::string& path);

    bool IsEmpty() const { return vertices.empty(); }
    // Mean of the vertex coordinates; (0, 0, 0) without vertices.
    Point3 Centroid() const;
    // The three lists equal element by element (texts byte for byte, numbers exactly).
    bool SameShape(const Model& other) const;
    bool operator==(const Model& other) const;
    bool operator!=(const Model& other) const { return !(*this == other); }

    std::vector<Vertex> vertices;
    std::vector<Edge> edges;
    std::vector<Direction> dirs;
    bool hasCamera = false;
    double azimuth = 0.0, elevation = 0.0, scale = 0.0, shiftX = 0.0, shiftY = 0.0;
};

struct Vector4 {
    double x = 0.0, y = 0.0, z = 0.0, w = 0.0;
};

// Element (r, c) at 4r + c; translations in row 3. Points are row vectors
// multiplied from the left.
struct Matrix4 {
    std::array<double, 16> m{};

    double At(int r, int c) const { return m[static_cast<size_t>(4 * r + c)]; }
    static Matrix4 Identity();
    static Matrix4 RotationX(double a);
    static Matrix4 RotationY(double a);
    static Matrix4 RotationZ(double a);
    static Matrix4 Scaling(double k);
    static Matrix4 Translation(double tx, double ty, double tz);
    // a applied first, then b.
    static Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
    // The row vector v times the matrix.
    Vector4 Apply(const Vector4& v) const;
};

} // namespace zev
