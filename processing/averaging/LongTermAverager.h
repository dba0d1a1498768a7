#pragma once
// Long-term averages of one online point's condition values: the average,
// minimum and maximum of the last completed interval (an hour by default) and
// of three windows of earlier intervals back to back (23 hours, 6 days and 21
// days by default), published into the point's values record. The whole state
// survives a restart in a state file; a text log of every completed interval
// is optional, and a point without history can be seeded with 28 days of it.
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <memory>
#include <string>

#include "core/log/Logger.h"
#include "core/records/VexelPointValues.h"
#include "platform/Time.h"

namespace Json {
class Value;
}
namespace k2200 {
class Stream;
}

class LongTermAverager {
public:
    struct Sample {
        plat::FileTime begin = 0;
        plat::FileTime end = 0;
        double value = 0;  // DBL_MAX when the reading has no value
        uint32_t status = 0;
        bool valid = false;
    };

    struct Window {
        int64_t length = 0;
        k2200::LongTermAverage* published = nullptr;
        plat::FileTime begin = 0;
        plat::FileTime end = 0;
        Window* next = nullptr;
        std::deque<std::shared_ptr<k2200::LongTermAverage>> records;  // oldest first
        bool completed = false;

        void Add(std::shared_ptr<k2200::LongTermAverage> r);
        void Advance(plat::FileTime t);
        void Compute(k2200::LongTermAverage& out) const;
        void Dump(std::ostream& os) const;
    };

    struct Accumulator {
        int64_t length = 0;
        k2200::LongTermAverage* published = nullptr;
        plat::FileTime begin = 0;
        plat::FileTime end = 0;
        Window* next = nullptr;
        uint32_t cnt = 0;
        uint32_t num_samples = 0;
        double sum = DBL_MAX;
        double minimum = 0;
        double maximum = 0;
        bool completed = false;
        bool started = false;
        k2200::VexelLiveValue* live = nullptr;

        Accumulator();
        void Start(plat::FileTime t);
        void Complete();
        void ClearSums();
    };

    // DataProcessorVexel passes logInitialState true and saveInterval 0.
    LongTermAverager(k2200::VexelPointValues* values, const std::string& statePath, bool logInitialState,
                     uint32_t saveInterval, int64_t length1, int64_t length2, int64_t length3, int64_t length4);
    // No state file, no log.
    LongTermAverager(k2200::VexelPointValues* values, int64_t length1, int64_t length2, int64_t length3,
                     int64_t length4);
    ~LongTermAverager();
    LongTermAverager(const LongTermAverager&) = delete;
    LongTermAverager& operator=(const LongTermAverager&) = delete;

    void AddSample(const Sample& s);

    // Writes the state file (nothing without a state path); a failure is logged.
    void Save();
    bool SaveTo(const std::string& path);
    void Load();
    void Reset();

    bool Write(k2200::Stream& stream) const;
    bool Read(k2200::Stream& stream);
    uint32_t BlockSize() const;
    void ToJson(Json::Value& out) const;
    void FromJson(const Json::Value& in);

    bool operator==(const LongTermAverager& o) const;
    bool operator!=(const LongTermAverager& o) const { return !(*this == o); }

    // The state file of a point in the Averaging folder; empty (no state file,
    // logged) when the name is not one plain file-name component.
    static std::string StatePath(const std::string& name, int32_t id, int32_t channel, const std::string& kind);
    static std::string StatePathIn(const std::string& folder, const std::string& name, int32_t id, int32_t channel,
                                   const std::string& kind);
    // Deletes state and log files of other measurement sets older than 28 days.
    static void RemoveOldStateFiles(const std::string& keepName);
    static void RemoveOldStateFilesIn(const std::string& folder, const std::string& keepName, plat::FileTime now);

    const Accumulator& GetAccumulator() const { return acc_; }
    const Window& GetWindow(int i) const { return windows_[i]; }
    const std::string& GetStatePath() const { return statePath_; }
    bool GetCreateTrend() const { return createTrend_; }

private:
    void Build(int64_t l1, int64_t l2, int64_t l3, int64_t l4);
    void Seed(const Sample& s);
    void WriteLogEntry();
    bool WriteState(std::string& bytes) const;

    std::string statePath_;
    uint32_t saveInterval_ = 0;
    uint32_t counter_ = 0;
    int32_t logLevel_ = 0;
    k2200::VexelPointValues* values_ = nullptr;
    Accumulator acc_;
    Window windows_[3];
    std::string pending_;
    k2200::Logger log_;
    bool createTrend_ = false;
};
