/*
 * Computes a summary the first time an id is asked for and answers later requests from a map, so
 * changes to the item or its reference after that do not show. Get and GetAll share that map;
 * Compute supplies its entries by having the item's own data buffer load the reference from the
 * project's folder. An id without a static measurement is stored too, with valid 0, and is not
 * tried again.
 */
#include "core/projects/StaticValueCache.h"

#include "core/buffers/CellWrapper.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/files/Paths.h"
#include "core/projects/ProjectAnalyser.h"
#include "core/records/ItemNaming.h"
#include "core/records/MeasHeader.h"
#include "core/records/Reference.h"

namespace k2200 {

StaticValueCache::StaticValueCache(ProjectAnalyser& project, BufferFactory factory)
    : project_(project), factory_(std::move(factory)) {
    if (!factory_) factory_ = [](const k2200_item* item, ProjectAnalyserView* view) {
        return create_buffer_for_item(item, view);
    };
}

StaticValueCache::~StaticValueCache() = default;

StaticValueSummary StaticValueCache::Get(uint32_t id) {
    auto it = cache_.find(id);
    if (it == cache_.end()) it = cache_.emplace(id, Compute(id)).first;
    return it->second;
}

std::vector<StaticValueSummary> StaticValueCache::GetAll(uint32_t id) {
    std::vector<StaticValueSummary> out;
    const k2200_item* item = project_.GetItem(id);
    if (!item) return out;
    if (item->Kind() == kItemMeasurement) {
        StaticValueSummary s = Get(id);
        if (s.valid) out.push_back(s);
        return out;
    }
    // Measurements that are not static drop out through valid, so the list can be empty.
    for (const k2200_item* below : project_.GetSubtree(id)) {
        if (below->Kind() != kItemMeasurement) continue;
        StaticValueSummary s = Get(below->id);
        if (s.valid) out.push_back(s);
    }
    return out;
}

StaticValueSummary StaticValueCache::Compute(uint32_t id) {
    StaticValueSummary s;
    s.referenceValue = invalid_value();
    const k2200_item* item = project_.GetItem(id);
    if (!item || item->Kind() != kItemMeasurement || !item->Cell().typeParam.IsStaticType()) return s;
    std::unique_ptr<DataBuffer> buffer = factory_(item, &project_);
    // The cell's type and the buffer's class must both be static; a factory that returns another
    // kind of buffer, or none, leaves valid at 0.
    if (!buffer || !dynamic_cast<DataBufferStatic*>(buffer.get())) return s;
    s.valid = 1;
    s.id = item->id;
    s.name = item->GetName();
    s.itemWord = item->codePage;
    s.cellBlock = item->Cell().reading;
    s.effectiveBlock = item->Cell().GetCurrentReading();
    if (const Unit* unit = item->Cell().typeParam.GetUnit()) s.unit = *unit;
    const std::string folder = project_.GetPath();
    // Without a folder the summary is still valid; only the reference stays at "no value".
    if (!folder.empty()) {
        buffer->Open(data_dir(folder), project_.GetName());
        buffer->LoadReference(ref_dir(folder));
        if (const auto* reference = dynamic_cast<const ReferenceValue*>(buffer->GetReference()))
            s.referenceValue = reference->value;
    }
    return s;
}

} // namespace k2200
