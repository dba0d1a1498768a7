/*
 * Derives the remarks an export adds to a buffer's current record by setting the record's header
 * against what the cell's parameters ask for, with one shared helper deciding whether the cell
 * averages at all.
 */
#include "modules/export/RecordNotes.h"

#include <cstdint>
#include <vector>

#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasHeader.h"
#include "ui/text/StatusTexts.h"

namespace {

// The averages the cell asks for; 0 when it does not average.
uint32_t AskedAverages(const k2200::DataBuffer& buffer) {
    // A count of 1 is treated like a missing one, so callers need to test only for 0.
    const uint32_t* n = buffer.CellParams().GetAvgNum();
    return n && *n > 1 ? *n : 0;
}

} // namespace

std::string RecordStatusText(const k2200::DataBuffer& buffer) {
    const k2200::DataCellTypeParam& cell = buffer.CellParams();
    // The channels in the cell's order, as the graph names them.
    std::vector<uint8_t> channels;
    // Positions without a channel give null and are skipped, so the list may be shorter than
    // three.
    for (int i = 0; i < 3; ++i)
        if (const uint8_t* ch = cell.GetChannelByIndex(i)) channels.push_back(*ch);
    return ui::StatusFlagsToText(int32_t(buffer.CurrentHeader().status), channels);
}

std::string RecordAveragesText(const k2200::DataBuffer& buffer) {
    const uint32_t asked = AskedAverages(buffer);
    if (asked == 0) return {};
    return std::to_string(buffer.CurrentHeader().avgCount) + "/" + std::to_string(asked);
}

bool RecordAveragesCutShort(const k2200::DataBuffer& buffer) {
    const uint32_t asked = AskedAverages(buffer);
    // With 50 asked, 3 done gives true and 50 done gives false.
    return asked != 0 && buffer.CurrentHeader().avgCount < asked;
}
