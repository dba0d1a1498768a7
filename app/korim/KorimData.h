#pragma once
// The Korim screen's one measurement: the fault-source cell with its buffer
// and the running speed the reading is analysed at.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/cells/CellMembers.h"

namespace k2200 {
class CellWrapper;
class DataBuffer;
class DataBufferKorim;
struct Unit;
} // namespace k2200

struct KorimData {
    KorimData();
    ~KorimData();
    KorimData(const KorimData&) = delete;
    KorimData& operator=(const KorimData&) = delete;

    // Copied from the speed entry: the speed came from a speed source.
    std::uint8_t speedSource = 0;
    // The entered speed in Hz; 0 when it could not be converted.
    double speed = 0.0;
    std::unique_ptr<k2200::CellWrapper> cell;

    // A fresh cell of the fault-source type over the settings, its buffer
    // prepared and empty.
    void SetSettings(const k2200::KorimParams& settings);
    // The display unit of the cell and of its result, spectrum and order views.
    void SetUnit(const k2200::Unit& unit);
    void GetCells(std::vector<k2200::DataBuffer*>& out) const;
    void Clear();
    bool HasReading() const;
    k2200::DataBufferKorim* Buffer() const;
};
