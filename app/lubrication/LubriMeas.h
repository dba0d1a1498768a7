#pragma once
// The lubrication measurement: the overall acceleration level of one channel
// and its spectrum, the level at the first reading as the reference.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Time.h"

namespace k2200 {
class CellWrapper;
class DataBuffer;
} // namespace k2200

struct LubriMeas {
    LubriMeas();
    ~LubriMeas();
    LubriMeas(const LubriMeas&) = delete;
    LubriMeas& operator=(const LubriMeas&) = delete;

    std::uint8_t channel = 0;
    std::unique_ptr<k2200::CellWrapper> overall;
    std::unique_ptr<k2200::CellWrapper> spectrum;
    plat::FileTime lastRecordTime = 0;
    bool newData = false;
    bool hasValue = false;
    double reference = 0.0;
    double current = 0.0;

    // Builds both cells for the 0-based AC channel, fresh and empty.
    void Init(std::uint8_t acChannel);
    void GetBuffers(std::vector<k2200::DataBuffer*>& out) const;
    // Forgets the values and the reference; empties both buffers.
    void Reset();
    // Takes the newest overall value; the first one becomes the reference.
    void Update();
    k2200::DataBuffer* OverallBuffer() const;
    k2200::DataBuffer* SpectrumBuffer() const;
};
