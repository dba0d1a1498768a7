/*
 * Lets the dashboard be drawn whenever no frame is shown, whatever buffer or status say, and
 * empties the three title texts while the buffer has no data.
 */
#include "graphs/kinds/GraphDashboard.h"

#include "core/buffers/DataBuffer.h"

namespace k2200 {

bool CGraphDashboard::HasData() { return (buffer && buffer->hasData) || !frameShown; }

bool CGraphDashboard::IgnoresStatus() { return CGraph::IgnoresStatus() || !frameShown; }

void CGraphDashboard::UpdateFromData() {
    if (buffer && buffer->hasData) {
        UpdateSpeedText();
        UpdateStatusText();
    } else {
        progressText.clear();
        speedText.clear();
        statusText.clear();
    }
}

} // namespace k2200
