#pragma once
// Summaries of static (single-value) measurements for route previews: name,
// id, the cell's reading blocks, its unit and the measurement's reference
// value. Computed once per id through the item's own data buffer and kept
// until the cache goes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/records/DataCell.h"
#include "core/units/Unit.h"

namespace k2200 {

class DataBuffer;
class ProjectAnalyser;
class ProjectAnalyserView;
class k2200_item;

struct StaticValueSummary {
    uint32_t valid = 0;
    std::string name;
    uint32_t itemWord = 0;  // the item's code page, stored right after its body
    uint32_t id = 0;
    CellReading cellBlock;       // the cell's own reading summary
    CellReading effectiveBlock;  // the last complete reading, else the previous one, else a default
    double referenceValue = 0.0;  // "no value" without a reference
    Unit unit;
};

class StaticValueCache {
public:
    using BufferFactory = std::function<std::unique_ptr<DataBuffer>(const k2200_item*, ProjectAnalyserView*)>;

    // The buffers come from the buffer factory unless another one is given.
    explicit StaticValueCache(ProjectAnalyser& project, BufferFactory factory = {});
    ~StaticValueCache();

    StaticValueSummary Get(uint32_t id);
    std::vector<StaticValueSummary> GetAll(uint32_t id);

private:
    StaticValueSummary Compute(uint32_t id);

    ProjectAnalyser& project_;
    BufferFactory factory_;
    std::map<uint32_t, StaticValueSummary> cache_;
};

} // namespace k2200
