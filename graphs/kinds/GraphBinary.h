#pragma once
// The binary-input graph: the input's state as one large "1" or "0" in the
// base plot area. No axes, no cursor, no zoom, no properties dialog.
#include "graphs/base/Graph.h"

namespace k2200 {

class CGraphBinary : public CGraph {
public:
    CGraphBinary() { sizeClass = 0; }

    bool HasProperties() override { return false; }
    void LayoutPlotAreas(int, int, int, int, int) override {}
    void UpdateFromData() override;
    void DrawGraph() override;
    // The value text from the buffer's state byte, whatever its has-data flag.
    void UpdateValueText() { ValueReadoutBinary(); }
    // The value's rectangle of the last drawing.
    const plat::Rect& ValueRect() const { return valueRect; }

private:
    plat::Rect valueRect{};
};

} // namespace k2200
