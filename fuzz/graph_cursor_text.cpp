// Texts typed into the graph properties' cursor, distance and table rows:
// whatever is typed, every index stays inside the range the graph indexes
// its data with, and a table grows by one row at most.
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "graphs/properties/GraphCursorPositions.h"
#include "ui/paramdlg/ParamDlgRows.h"

namespace {
struct Axis : k2200::CursorAxis {
    double step = 0.5, offset = 0;
    double ValueOf(double index) const override { return (index + offset) * step; }
    double IndexOf(double value) const override { return value / step - offset; }
    double Resolution() const override { return step; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1024) return 0;
    Axis axis;
    // The first byte picks the axis: a step of 0 or a negative one included.
    axis.step = double(int(data[0] % 7) - 2) * 0.25;
    axis.offset = data[0] & 0x80 ? -3 : 0;
    k2200::GraphCursorContext c;
    c.hasCursor = true;
    c.firstIndex = data[1] % 5;
    c.lastIndex = c.firstIndex + data[1] / 5;
    c.maxDelta = c.lastIndex - c.firstIndex;
    // The graph hands in a cursor inside its data.
    c.cursorIndex = c.firstIndex + data[1] % 3;
    c.xAxis = &axis;
    c.secondAxis = &axis;
    c.secondLast = 9;
    if (data[0] & 0x40) {
        c.valueList = {31.5, 63, 125, 250};
        c.labelList = {"a", "b", "c", "d"};
    }
    k2200::GraphCursorPositions p;
    p.Init(c);
    std::vector<uint32_t> table;
    const std::string text(fuzz::as_text(data + 2, size - 2));
    const double typed = LenientNumber(text);
    p.TypeCursor(typed);
    p.TypeSecond(typed);
    p.TypeDelta(typed);
    p.TypeTablePosition(table, 0, typed);
    p.TypeTablePosition(table, 1, -typed);
    p.Prepare(true, true);
    const k2200::GraphCursorContext& r = p.Context();
    if (r.cursorIndex < c.firstIndex || r.cursorIndex > c.lastIndex) fuzz::fail("cursor outside the data");
    if (r.secondIndex < 0 || r.secondIndex > 9) fuzz::fail("second cursor outside its data");
    if (r.delta < 0 || r.delta > c.maxDelta) fuzz::fail("distance outside the data");
    if (table.size() != 2) fuzz::fail("the table did not grow by one row each");
    for (uint32_t v : table)
        if (int64_t(v) < c.firstIndex || int64_t(v) > c.lastIndex) fuzz::fail("table position outside the data");
    (void)p.CursorText();
    (void)p.DeltaText();
    (void)p.TableText(table, 1);
    (void)p.SecondText();
    return 0;
}
