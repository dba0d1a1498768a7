#pragma once
// The condition values of one online measuring point: four averaging windows
// of the measured value, the live value, the fast-change ratio, the point's id
// and its severity limits. Its block form (354 bytes) is also its image on the
// wire and inside the long-term averager's state file.
//
// Built here with its stored forms (block, JSON, text dump, equality) because
// the long-term averager keeps it in its state file; the evaluation (semaphore
// states, output clean-up, merging) comes with the online runtime.
#include <cfloat>
#include <cstdint>
#include <iosfwd>
#include <limits>

#include "core/cells/VexelSeverity.h"
#include "platform/Time.h"

namespace Json {
class Value;
}

namespace k2200 {

class Stream;
class BlockReader;
class BlockWriter;

// The result of one averaging interval or window (57 bytes).
struct LongTermAverage {
    static constexpr uint32_t kBlockSize = 57;
    uint32_t size = kBlockSize;
    bool completed = false;
    plat::FileTime begin = 0;
    plat::FileTime end = 0;
    int32_t cnt = 0;  // number of averaged values
    double avg = DBL_MAX;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
    int32_t num_samples = 0;       // samples offered, averaged or not
    int32_t semaphore_status = 0;  // evaluation state, set by the online runtime

    bool Write(Stream& stream) const;
    // Fields absent from the block keep their values.
    bool Read(Stream& stream);
    void ToJson(Json::Value& out) const;
    void FromJson(const Json::Value& in);
    // "  completed"/"uncompleted", begin, end, cnt, avg, minimum, maximum and
    // num_samples; sets fixed notation with one decimal on the stream.
    void Dump(std::ostream& os) const;
    // Every field but size; doubles equal or both NaN.
    bool operator==(const LongTermAverage& o) const;
};

using VexelAvgWindow = LongTermAverage;

struct VexelLiveValue {
    static constexpr uint32_t kBlockSize = 45;
    uint32_t size = kBlockSize;
    plat::FileTime time = 0;
    uint32_t status = 8192;  // "Not available"
    double live = DBL_MAX;
    double minimum = DBL_MAX;
    double maximum = DBL_MAX;
    int32_t semaphore_status = 0;
    bool valid = false;
    bool operator==(const VexelLiveValue& o) const;  // status not compared
    // live when valid is set and live holds a value, else 0.0.
    double ValueOrZero() const;
    // Whether the live value is one the service gets as a number: valid, a
    // value, and none of the marks (machine stopped, overload) that withhold it.
    bool CarriesValue() const;
};

struct VexelFastChange {
    static constexpr uint32_t kBlockSize = 32;
    uint32_t size = kBlockSize;
    double live = 0.0;
    double warning = 2.0;
    double danger = 4.0;
    int32_t semaphore_status = 0;
    bool operator==(const VexelFastChange& o) const;
};

struct VexelPointValues {
    static constexpr uint32_t kBlockSize = 354;
    uint32_t size = kBlockSize;
    bool used = false;
    LongTermAverage avg1, avg2, avg3, avg4;
    VexelLiveValue live;
    VexelFastChange fast_change;
    int32_t point_id = 0;
    VexelSeverity severity;  // the point's own limits (core/cells)

    // Back to the initial values (point id and severity kept).
    void Reset();
    // In place, on absolute values: limits, averages and live values become
    // percent of ref100, each part gets its semaphore state (0 none, 1 below
    // warning, 2 warning, 3 danger), and the fast change is avg1 / avg2 (at
    // most 1000). Without a usable ref100 (0, no value, not finite) nothing
    // is converted and every state is 0.
    void Evaluate();
    // Before values go to the service: no value becomes 0.0, and a measured
    // 0.0 becomes 0.000123.
    void ForOutput();
    // Takes other whole when it is used and this one is not, or when its live
    // value holds a value and is larger; the live status words are ORed either way.
    void MergeMax(const VexelPointValues& other);
    bool WriteBlock(Stream& stream) const;
    // Starts from the defaults with point id 0 and a zeroed severity; false
    // when the stream reports an error (fields read so far stay).
    bool ReadBlock(Stream& stream);
    void ToJson(Json::Value& out) const;
    bool FromJson(const Json::Value& in);
    std::ostream& Dump(std::ostream& os) const;
    bool operator==(const VexelPointValues& o) const;
};

}  // namespace k2200
