#pragma once
// Buffers of measurements for the online tests: a project item of an id, a
// data type and a first channel (input number for binary inputs).
#include <cstdint>
#include <memory>
#include <mutex>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/ResultBuffers.h"
#include "core/buffers/TrendBuffers.h"
#include "core/records/ProjectItem.h"

namespace onlinetest {

inline std::unique_ptr<k2200::DataBuffer> MakeBuffer(uint32_t id, k2200::DataType type, uint8_t channel = 0,
                                                     uint32_t controlButtons = 0, uint32_t logLevel = 0,
                                                     bool online = true) {
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    item.cellId = id + 100;
    item.Cell().typeParam.SetType(type, 0, true);
    if (uint8_t* c = item.Cell().typeParam.GetChannel1()) *c = channel;
    item.Cell().controlButtons = controlButtons;
    item.Cell().hasOptions = online;  // marked for online storage
    item.Cell().options.logLevel = logLevel;
    const k2200::DataCellTypeParam& cell = item.Cell().typeParam;
    auto buffer = k2200::create_buffer_by_type(int32_t(cell.type), int32_t(cell.sourcetype), &cell);
    if (buffer) buffer->SetItem(item);
    return buffer;
}

// A condition point whose first point holds a live value.
inline std::unique_ptr<k2200::FinalBuffer<k2200::DataBufferVexel>> ConditionPoint(uint32_t id, double live) {
    auto b = std::make_unique<k2200::FinalBuffer<k2200::DataBufferVexel>>();
    k2200::k2200_item item;
    k2200::make_default_measurement_item(item);
    item.id = id;
    b->SetItem(item);
    b->nodeValues.points[0].used = true;
    b->nodeValues.points[0].live.live = live;
    return b;
}

// The stored state of a binary input's buffer, read under its lock (the
// board's thread stores).
inline uint8_t BinaryState(const k2200::DataBuffer& buffer) {
    std::lock_guard guard(buffer.Mutex());
    return dynamic_cast<const k2200::DataBufferBinary&>(buffer).state;
}

inline int32_t RecordCount(const k2200::DataBuffer& buffer) {
    std::lock_guard guard(buffer.Mutex());
    return buffer.recordCount;
}

} // namespace onlinetest
