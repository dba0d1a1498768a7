#pragma once
// The cursor and table positions of the graph properties dialog: the user
// sees and types x values (a frequency, a time, an octave band), the graph
// keeps record indices. This holds the graph's cursor context while the
// dialog runs, turns indices into shown texts and typed values into indices,
// and keeps every index inside the range the graph can index.
#include <cstdint>
#include <string>
#include <vector>

namespace k2200 {

class Axe;

// An index axis as the cursor rows use it: index to shown value, the inverse,
// and the shown-value step of one index.
class CursorAxis {
public:
    virtual ~CursorAxis() = default;
    virtual double ValueOf(double index) const = 0;
    virtual double IndexOf(double value) const = 0;
    virtual double Resolution() const = 0;
};

// A graph axis through its unit transform (index to shown value).
class AxeCursorAxis : public CursorAxis {
public:
    explicit AxeCursorAxis(const Axe& axe) : axe_(axe) {}
    double ValueOf(double index) const override;
    double IndexOf(double value) const override;
    double Resolution() const override;

private:
    const Axe& axe_;
};

// What the graph hands in; cursorIndex, delta and secondIndex are also the
// results.
struct GraphCursorContext {
    bool hasCursor = false;
    int32_t cursorIndex = 0;
    int32_t firstIndex = 0, lastIndex = 0;
    int32_t delta = 0;
    int32_t maxDelta = 0;
    std::string xUnitText;
    const CursorAxis* xAxis = nullptr;
    // One shown value (ascending) and one text per index: the octave bands.
    std::vector<double> valueList;
    std::vector<std::string> labelList;
    bool hasSecond = false;
    int32_t secondIndex = 0;
    int32_t secondFirst = 0, secondLast = 0;
    std::string secondUnitText;
    const CursorAxis* secondAxis = nullptr;
    // The graph keeps its cursor itself until a position is typed.
    bool cursorKeptByGraph = false;
    // The default distance of the distance cursors (one running-speed period
    // or line, else a twentieth of the data).
    int32_t defaultDelta = 0;
};

class GraphCursorPositions {
public:
    // Row ids of the dialog; a table row is kTableRow + position number.
    static constexpr int kCursorRow = 150, kSecondRow = 151, kDeltaRow = 152, kTableRow = 1000;

    void Init(const GraphCursorContext& context);
    GraphCursorContext& Context() { return c_; }
    const GraphCursorContext& Context() const { return c_; }
    bool CursorTyped() const { return cursorTyped_; }

    bool HasCursorRow() const { return !c_.labelList.empty() || c_.xAxis; }
    bool HasSecondRow() const { return c_.secondAxis != nullptr; }
    bool HasDeltaRow() const { return c_.xAxis != nullptr; }
    bool HasTableRows() const { return c_.xAxis != nullptr; }

    // Before the cursor rows are shown: a distance cursor without a distance
    // takes the default one, and the cursor is lowered so that a delta cursor
    // stays inside the data.
    void Prepare(bool usesDistance, bool deltaKind);

    // Shown texts of the rows.
    std::string CursorCaption() const;
    std::string SecondCaption() const;
    std::string DeltaCaption() const;
    std::string TableCaption(size_t k) const;
    std::string CursorText() const;
    std::string SecondText() const;
    std::string DeltaText() const;
    // Position k of the list; "off" for the row after the last.
    std::string TableText(const std::vector<uint32_t>& positions, size_t k) const;

    // Typed values (already read as numbers).
    void TypeCursor(double value);
    void TypeSecond(double value);
    void TypeDelta(double value);
    // k may be the row after the last position, which adds a position
    // (starting at the first index); the index is limited to the cursor's
    // range, since the graph indexes its data with it.
    void TypeTablePosition(std::vector<uint32_t>& positions, size_t k, double value) const;
    // "off" on position k: it and every later position go.
    static void CutTable(std::vector<uint32_t>& positions, size_t k);

    // The index of a shown value: nearest in the value list, else the
    // rounded inverse of the x axis; false without either (or for a value
    // that maps to no index).
    bool IndexOfValue(double value, int32_t& index) const;

    // "%.4f" without trailing zeros, "-" at or above the largest float.
    static std::string PositionText(double value);

private:
    std::string ValueText(const CursorAxis* axis, int32_t index) const;

    GraphCursorContext c_;
    bool cursorTyped_ = true;
};

// An index from a value of the inverse transform: rounded half away from
// zero and limited to first..last; false for not-a-number.
bool RoundedIndex(double x, int32_t first, int32_t last, int32_t& index);

} // namespace k2200
