// The recording cell's graph.
#include "graphs/kinds/GraphRecord.h"

#include <cstdio>
#include <mutex>

#include "core/buffers/ResultBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/texts/DeviceMsgSection.h"

namespace k2200 {

std::string TicksToHmsText(std::int64_t ticks) {
    // One second is 10,000,000 ticks and the division drops the remainder, so 36,619,999,999 ticks
    // give 3,661 seconds and the text 01:01:01.
    const std::int64_t seconds = ticks > 0 ? ticks / 10000000 : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

void CGraphRecord::PrepareData() {
    CGraph::PrepareData();
    const RecordParams* params = buffer ? buffer->CellParams().Member<RecordParams>() : nullptr;
    const std::int64_t d = params ? params->recording.GetLengthTicks() : 0;
    // An empty text, from a zero length or from a missing buffer or parameters, makes DrawGraph
    // show the elapsed time alone.
    lengthText = d == 0 ? std::string() : TicksToHmsText(d);
}

void CGraphRecord::DrawGraph() {
    const auto* record = dynamic_cast<const DataBufferRecord*>(buffer);
    // The cast also yields null for a null buffer; the title of the previous drawing then stays as
    // it was.
    if (!record) return;
    const std::string elapsed = TicksToHmsText(record->recordedDuration);
    title = lengthText.empty() ? elapsed : elapsed + " / " + lengthText;
    plat::Dc& dc = MemDc();
    dc.SetTextColor(textColour);
    dc.SelectFont(style->titleFont);
    plotArea.DrawTitle(dc, title, {});
    if (record->waitingForTrigger) {
        dc.SelectFont(style->axisFont);
        plotArea.DrawTextLineRight(dc, texts::DeviceMsg.WaitingTrig, 0);
    }
    // Row 1, because row 0 is where the trigger text goes.
    DrawStatusLine(plotArea, 1);
}

} // namespace k2200
