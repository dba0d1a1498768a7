#pragma once
// The body of a measurement item: the cell parameters, the graph settings, the
// measurement's status bytes, a summary of its readings, the online unit's
// settings for it and an optional speed source. A plain value type: deep
// copies, compared field by field, stored as one block inside the item block.
//
// Block: length (227 + P + G + S + X, less 4 without the optional value and
// 45 for each absent reading), valid, status, the cell parameter block, the
// graph settings block, auxWord1, conditionCellId, the reading block, the
// optional-value block, controlButtons, hasOptions, the options block (when
// set), the last and previous reading blocks (empty blocks when absent), the
// speed-source block, thresholdValue, thresholdCellId, regulated, word2-4,
// speedCoef, minSpeed, maxSpeed, readingsPerStart.
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/cells/DataCellTypeParam.h"
#include "core/cells/GraphSettings.h"
#include "core/params/SpeedSourceParam.h"
#include "core/records/SpeedCheckSettings.h"
#include "platform/Time.h"

namespace k2200 {

class Stream;

// A summary of one reading.
struct CellReading {
    static constexpr uint32_t kSerializedSize = 49;
    static constexpr uint8_t kCompleteBits = 0x03;

    // status, time, the four values (equal or both NaN), count.
    bool operator==(const CellReading& other) const;
    bool operator!=(const CellReading& other) const { return !(*this == other); }
    // Bits 0 and 1 of the status both set.
    bool IsComplete() const { return (status & kCompleteBits) == kCompleteBits; }
    void MarkUpdated() {
        status = 1;
        count = 0;
    }
    void Clear() {
        status = 0;
        count = 0;
    }

    // Block: length 49, status, time, valueA-D, count. Reading starts from the
    // defaults.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;

    uint32_t size = 0;  // not stored
    uint8_t status = 1;
    plat::FileTime time = 0;
    double valueA = 0.0;
    double valueB = 0.0;
    double valueC = 0.0;
    double valueD = 0.0;
    int32_t count = 0;
};

// The measurement's own settings for the online unit's reading regulator and
// cell log.
struct CellOptions {
    static constexpr uint32_t kFixedSize = 41;

    bool operator==(const CellOptions& other) const;
    bool operator!=(const CellOptions& other) const { return !(*this == other); }

    // Reading starts from the defaults. A list count beyond the bytes left in
    // the block is damage (20), before anything is sized by it.
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t GetSerializedSize() const;

    uint32_t size = 0;  // not stored
    bool allReadings = false;
    bool checkChanges = false;
    uint32_t saveInterval = 21600;  // seconds
    std::vector<double> absLimits;
    std::vector<double> relLimits;
    std::vector<double> minLimits;
    bool saveFirstAfterCondition = false;
    uint32_t minInterval = 0;  // seconds
    int32_t valueDetection = 0;  // 1: a spectrum's largest line; else the summed power
    bool optD = false;
    uint32_t logLevel = 0;
    uint32_t summaryInterval = 86400;  // seconds
    bool optE = false;
};

class DataCell {
public:
    // The block's fixed part.
    static constexpr uint32_t kFixedSize = 227;

    DataCell() = default;
    // Deep copies of the readings, the speed source (its clone) and the speed
    // check.
    DataCell(const DataCell& other);
    DataCell(DataCell&& other) noexcept = default;
    DataCell& operator=(DataCell other) noexcept;
    ~DataCell() = default;
    void swap(DataCell& other) noexcept;

    // The cell as the program's default measurement starts it.
    static const DataCell& Default();

    // ---- stored form ----
    // Starts from the default cell; fields behind the block's end keep their
    // defaults. Readings that are not complete read as absent. False with the
    // stream's code (20 for a field cut short or a list count beyond its
    // block, 7 for a cell type without a layout).
    bool Read(Stream& stream);
    bool Write(Stream& stream) const;
    uint32_t GetSerializedSize() const;

    // ---- comparison ----
    // Every stored field and the speed check.
    bool operator==(const DataCell& other) const;
    bool operator!=(const DataCell& other) const { return !(*this == other); }
    // Whether measured data of one cell fit the other: compatible cell
    // parameters, the same condition and threshold cells, control buttons,
    // speed source, threshold, word3, speed window and coefficient, readings
    // per start and speed check.
    bool SameMeasurement(const DataCell& other) const;

    // ---- readings ----
    // status 0, the reading marked updated (status 1, count 0), the last and
    // previous readings dropped.
    void ClearResults();
    // Kept when complete with a valid second value; dropped otherwise.
    void SetLastReading(const CellReading& r);
    void SetPrevReading(const CellReading& r);
    void FreeLastReading() { lastReading.reset(); }
    void FreePrevReading() { prevReading.reset(); }
    // Drops the last and previous readings that are not complete.
    void DropIncompleteReadings();
    // The last reading when complete, else the previous one, else a default.
    const CellReading& GetCurrentReading() const;

    // ---- speed window ----
    bool IsSpeedOutOfRange(double speed) const { return speed < GetMinSpeed() || speed > GetMaxSpeed(); }
    double GetMinSpeed() const { return speedCoef * minSpeed; }
    double GetMaxSpeed() const { return speedCoef * maxSpeed; }

    bool valid = true;
    uint8_t status = 0;  // bit 0: taken; bit 1: second mark
    DataCellTypeParam typeParam;
    GraphSettings graph;
    uint32_t auxWord1 = 0;
    uint32_t conditionCellId = 0;
    CellReading reading;
    bool hasDelayAfterMin = false;
    uint32_t delayAfterMin = 0;  // seconds
    uint32_t controlButtons = 0;
    bool hasOptions = false;
    CellOptions options;
    std::unique_ptr<CellReading> lastReading;
    std::unique_ptr<CellReading> prevReading;
    std::unique_ptr<SpeedSourceParam> speedSource;
    double thresholdValue = -INFINITY;
    uint32_t thresholdCellId = 0;
    bool regulated = true;
    uint32_t word2 = 0;
    uint32_t word3 = 0;
    uint32_t word4 = 0;
    double speedCoef = 1.0;
    double minSpeed = 0.0;
    double maxSpeed = INFINITY;
    uint32_t readingsPerStart = 1;
    std::unique_ptr<SpeedCheckSettings> speedCheck;  // in memory only
};

inline void swap(DataCell& a, DataCell& b) noexcept { a.swap(b); }

} // namespace k2200
