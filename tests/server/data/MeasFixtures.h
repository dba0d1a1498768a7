#pragma once
// Measurement items and engine cell blocks for the data server's tests.
#include <cstdint>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/records/ProjectItem.h"
#include "core/streams/StreamMem.h"
#include "online/MeasScript.h"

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

// The bytes of an engine script with one card, one measurement of each
// published class (ids 1-4: wideband, orders, amplitude and phase, fault
// source) and one other (id 5), written by the script's own writer.
inline std::vector<uint8_t> DemoScriptBytes() {
    k2200::MeasScript script;
    script.SetCounts(1, 5);
    const k2200::DataType types[] = {k2200::DataType::Wideband, k2200::DataType::Orders, k2200::DataType::Aps,
                                     k2200::DataType::Korim, k2200::DataType::Fresp};
    for (uint32_t i = 0; i < 5; ++i) script.SetMeasItem(i, MeasItem(i + 1, types[i]));
    std::vector<uint8_t> bytes;
    k2200::StreamMem stream;
    stream.OpenVector(&bytes);
    script.Write(stream);
    return bytes;
}

} // namespace servertest
