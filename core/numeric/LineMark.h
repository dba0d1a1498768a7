#pragma once
// Marker lines that the data buffers keep for a graph: single lines and pairs of
// lines (segments), and a value that falls back to its default.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace k2200 {

struct LineMark {
    double start = 0.0;
    double end = 0.0;
    double value = 0.0;
    int32_t kind = 0;
    std::string label;
    int32_t flag = 0;

    LineMark() = default;
    LineMark(double position, double value, int32_t kind, std::string label, int32_t flag)
        : start(position), end(position), value(value), kind(kind), label(std::move(label)),
          flag(flag) {}
};

class LineMarkList {
public:
    std::vector<LineMark> marks;
    bool visible = true;
    std::vector<std::pair<uint32_t, uint32_t>> pairs;  // indices into marks

    // Appends both marks and the pair of their indices.
    void AddSegment(const LineMark& a, const LineMark& b);
    // The first mark of that kind; throws std::out_of_range when there is none.
    const LineMark& FindByKind(int32_t kind) const;
    LineMark& FindByKind(int32_t kind);
    void Clear();
};

// A value whose 0 means "use the default".
class ValueWithDefault {
public:
    explicit ValueWithDefault(double defaultValue = 0.0)
        : value_(defaultValue), default_(defaultValue) {}
    ValueWithDefault(double value, double defaultValue) : default_(defaultValue) { Set(value); }

    void Set(double value) { value_ = value == 0.0 ? default_ : value; }
    double Get() const { return value_; }
    double GetDefault() const { return default_; }

private:
    double value_;
    double default_;
};

} // namespace k2200
