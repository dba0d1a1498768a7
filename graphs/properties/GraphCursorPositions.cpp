/*
 * Converts between the sample indices that a graph's cursors use and the values a user reads and
 * types. Init copies the context into c_, and the later calls read and change that copy, so it has
 * to run first. The text methods turn an index into a value through the axis, while the Type
 * methods go back through IndexOfValue or RoundedIndex and limit the result to the data. Table
 * positions stay in the caller's vector.
 */
#include "graphs/properties/GraphCursorPositions.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/scales/Transform.h"
#include "core/texts/CheckedFormat.h"
#include "core/texts/CommonSection.h"
#include "core/texts/GraphPropertiesDlgSection.h"
#include "core/texts/GraphSection.h"
#include "graphs/axes/Axe.h"
#include "graphs/kinds/GraphOctave.h"
#include "ui/text/NumberFormat.h"

namespace k2200 {

double AxeCursorAxis::ValueOf(double index) const { return axe_.UnitChain().Apply(index); }
double AxeCursorAxis::IndexOf(double value) const { return axe_.UnitChain().ApplyInverse(value); }
// The difference cancels any offset of the unit chain. DeltaText and TypeDelta use this one step
// for the whole axis.
double AxeCursorAxis::Resolution() const { return ValueOf(1.0) - ValueOf(0.0); }

// NaN returns false and leaves index untouched; an empty range collapses to first. With 0..9, 1e12
// is held at 10, rounds to 10 and ends as 9.
bool RoundedIndex(double x, int32_t first, int32_t last, int32_t& index) {
    if (std::isnan(x)) return false;
    if (last < first) last = first;
    // Limited before rounding so that no value overflows the integer.
    const double held = std::clamp(x, double(first) - 1.0, double(last) + 1.0);
    index = std::clamp(int32_t(std::lround(held)), first, last);
    return true;
}

void GraphCursorPositions::Init(const GraphCursorContext& context) {
    c_ = context;
    c_.delta = std::max(0, c_.delta);
    c_.maxDelta = std::max(0, c_.maxDelta);
    cursorTyped_ = !c_.cursorKeptByGraph;
}

void GraphCursorPositions::Prepare(bool usesDistance, bool deltaKind) {
    // This comes before the upper limit below, which subtracts the delta.
    if (usesDistance && c_.delta <= 0) c_.delta = std::clamp(c_.defaultDelta, 0, std::max(1, c_.maxDelta));
    // The second cursor, at cursor + delta, must stay inside the data: with indices 0..100 and a
    // delta of 30, a cursor at 90 moves to 70.
    const int32_t upper = deltaKind ? std::max(c_.firstIndex, c_.lastIndex - c_.delta) : c_.lastIndex;
    if (c_.cursorIndex > upper) c_.cursorIndex = upper;
}

std::string GraphCursorPositions::PositionText(double value) {
    return ui::DecimalToText(value);
}

std::string GraphCursorPositions::ValueText(const CursorAxis* axis, int32_t index) const {
    return axis ? PositionText(axis->ValueOf(index)) : std::string(ui::UnknownValueText);
}

std::string GraphCursorPositions::CursorCaption() const {
    return FormatChecked("%s [%s]", "%s [%s]", texts::GraphPropertiesDlg.CursorPosition, c_.xUnitText);
}

std::string GraphCursorPositions::SecondCaption() const {
    return FormatChecked("%s [%s]", "%s [%s]", texts::GraphPropertiesDlg.CursorPosition, c_.secondUnitText);
}

std::string GraphCursorPositions::DeltaCaption() const {
    return FormatChecked("%s [%s]", "%s [%s]", texts::Graph.DeltaX, c_.xUnitText);
}

std::string GraphCursorPositions::TableCaption(size_t k) const {
    return FormatChecked("Table %d [%s]", "Table %d [%s]", int32_t(k + 1), c_.xUnitText);
}

std::string GraphCursorPositions::CursorText() const {
    if (!c_.labelList.empty()) {
        // An index outside the list shows the first label.
        const bool inside = c_.cursorIndex >= 0 && size_t(c_.cursorIndex) < c_.labelList.size();
        return c_.labelList[inside ? size_t(c_.cursorIndex) : 0];
    }
    return ValueText(c_.xAxis, c_.cursorIndex);
}

std::string GraphCursorPositions::SecondText() const { return ValueText(c_.secondAxis, c_.secondIndex); }

std::string GraphCursorPositions::DeltaText() const {
    return c_.xAxis ? PositionText(c_.delta * c_.xAxis->Resolution()) : std::string(ui::UnknownValueText);
}

std::string GraphCursorPositions::TableText(const std::vector<uint32_t>& positions, size_t k) const {
    // A row without a position reads as off, which is how the row after the last one appears.
    if (k >= positions.size()) return texts::Common.Off;
    return ValueText(c_.xAxis, int32_t(positions[k]));
}

bool GraphCursorPositions::IndexOfValue(double value, int32_t& index) const {
    if (!c_.valueList.empty()) {
        if (std::isnan(value)) return false;
        index = CGraphOctave::NearestBand(c_.valueList, value);
        return true;
    }
    if (!c_.xAxis) return false;
    // The wide bounds only protect the integer; limiting to the data is left to the callers.
    return RoundedIndex(c_.xAxis->IndexOf(value), INT32_MIN / 2, INT32_MAX / 2, index);
}

void GraphCursorPositions::TypeCursor(double value) {
    // Set even when the value yields no index and the cursor stays put.
    cursorTyped_ = true;
    int32_t index = 0;
    if (!IndexOfValue(value, index)) return;
    c_.cursorIndex = std::clamp(index, c_.firstIndex, std::max(c_.firstIndex, c_.lastIndex));
}

void GraphCursorPositions::TypeSecond(double value) {
    if (!c_.secondAxis) return;
    // On NaN the second index keeps its old value.
    RoundedIndex(c_.secondAxis->IndexOf(value), c_.secondFirst, c_.secondLast, c_.secondIndex);
}

void GraphCursorPositions::TypeDelta(double value) {
    if (!c_.xAxis || std::isnan(value)) return;
    // The sign is dropped: -2.2 at a resolution of 0.5 gives 4.4 steps, so 4. A zero resolution
    // gives infinity, which ends at the maximum, or NaN for 0 / 0, which keeps the maximum set
    // below.
    const double steps = std::fabs(value) / std::fabs(c_.xAxis->Resolution());
    int32_t delta = c_.maxDelta;
    if (!std::isnan(steps)) RoundedIndex(steps, 1, std::max(1, c_.maxDelta), delta);
    // With a maxDelta of 0 the rounding range is 1..1, so this brings the delta back to 0.
    c_.delta = std::min(delta, c_.maxDelta);
}

void GraphCursorPositions::TypeTablePosition(std::vector<uint32_t>& positions, size_t k, double value) const {
    // The dialog shows one row past the last position, never more.
    if (k > positions.size()) return;
    // A new row starts at the first index, inside the data.
    if (k == positions.size()) positions.push_back(uint32_t(std::max(0, c_.firstIndex)));
    int32_t index = 0;
    if (!IndexOfValue(value, index)) return;
    index = std::clamp(index, c_.firstIndex, std::max(c_.firstIndex, c_.lastIndex));
    positions[k] = uint32_t(std::max(0, index));
}

void GraphCursorPositions::CutTable(std::vector<uint32_t>& positions, size_t k) {
    // Drops row k and every row after it, so the table never has a gap.
    if (k < positions.size()) positions.resize(k);
}

} // namespace k2200
