// The binary-input graph.
#include "graphs/kinds/GraphBinary.h"

#include <cfloat>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"

namespace k2200 {

void CGraphBinary::UpdateFromData() {
    if (!HasData()) {
        speedText.clear();
        statusText.clear();
        return;
    }
    UpdateProgressText();
    UpdateSpeedText();
    UpdateStatusText();
}

void CGraphBinary::DrawGraph() {
    UpdateValueText();
    plat::Dc& dc = MemDc();
    // The text colour the read-out chose is the value's colour. A state has
    // no minimum or maximum: the cell's option only offers the line.
    const bool offerMinMax = buffer && buffer->CellParams().IsAveraged();
    valueRect = plotArea.DrawValueDisplay(dc, valueReadout, {}, valueTable.get(), {}, {}, DBL_MAX, DBL_MAX, false,
                                          offerMinMax, {});
    DrawStatusLine(plotArea, 0);
}

} // namespace k2200
