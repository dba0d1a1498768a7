#pragma once
// Measurement items and engine cell blocks for the data server's tests.
#include <cstdint>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamMem.h"

namespace servertest {

inline k2200::k2200_item MeasItem(uint32_t id, k2200::DataType type) {
    k2200::k2200_item item = k2200::k2200_item::Default();
    item.id = id;
    item.settings.kind = k2200::kItemMeasurement;
    item.Cell().typeParam.SetType(type, 0, true);
    return item;
}

// The cell parameter block the engine sends after a reading's header.
inline std::vector<uint8_t> CellBlock(k2200::DataType type) {
    k2200::DataCellTypeParam params = k2200::DataCellTypeParam::Default();
    params.SetType(type, 0, true);
    std::vector<uint8_t> block;
    k2200::StreamMem stream;
    stream.OpenVector(&block);
    params.Write(stream);
    return block;
}

} // namespace servertest
