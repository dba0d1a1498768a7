/*
 * Prepares a balancing measurement in two steps: first the item is filled, then a buffer is
 * created from it and given the channel's sensor and settings. The caller can adjust the item in
 * between.
 */
#include "modules/balancing/BalancingCell.h"

#include <algorithm>

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/records/ProjectItem.h"

namespace k2200 {

void make_balancing_item(k2200_item& item, uint32_t id, uint8_t channel, const Unit& unit, uint32_t averages,
                         const MeasPlaceSettings& sources) {
    make_default_measurement_item(item);
    // Set after the defaults so that they cannot overwrite it.
    item.id = id;
    DataCell& cell = item.Cell();
    DataCellTypeParam& params = cell.typeParam;
    params.SetType(DataType::Aps, 0, true);
    const uint32_t count = std::max<uint32_t>(1, averages);
    params.SetChannel1(&channel);
    params.SetUnit(&unit);
    params.SetAvgNum(&count);
    // The item gets its own clone, independent of the sources; no speed source stays null.
    cell.speedSource = sources.speedSource ? sources.speedSource->Clone() : nullptr;
    cell.speedCoef = 1.0;
}

std::unique_ptr<DataBuffer> make_balancing_buffer(const k2200_item& item, uint8_t channel,
                                                  MeasPlaceSettings& sources) {
    std::unique_ptr<DataBuffer> buffer = create_buffer_for_item(&item, nullptr);
    if (!buffer) return nullptr;
    // Index 0 is the item's single channel, whatever the input's number; a missing sensor or
    // settings record is skipped.
    if (const Sensor* sensor = sources.GetSensor(channel)) buffer->SetSensor(0, *sensor);
    if (const ChannelSettings* settings = sources.GetChannel(channel)) buffer->SetChannelRecord(0, *settings);
    return buffer;
}

} // namespace k2200
