#pragma once
// The speed sources of a measurement set, one per distinct setting: the
// engine asks for the source of a setting before it builds one, and adds
// what it built (also an empty source when building failed).
#include <memory>
#include <vector>

namespace k2200 {
class SpeedSourceParam;
}

namespace SignalAnalysis {

class SpeedSource;

class SpeedSourceCache {
public:
    SpeedSourceCache();
    ~SpeedSourceCache();
    SpeedSourceCache(const SpeedSourceCache&) = delete;
    SpeedSourceCache& operator=(const SpeedSourceCache&) = delete;

    // The source of the first entry with a source whose setting equals this one by the
    // setting's own equality (two absent settings are equal); empty when none.
    std::shared_ptr<SpeedSource> Find(const k2200::SpeedSourceParam* setting) const;
    // Keeps a copy of the setting (none for an absent one) with the source.
    void Add(const k2200::SpeedSourceParam* setting, std::shared_ptr<SpeedSource> source);
    // As Add, but the source takes the place of an equal setting's empty
    // entry (a failed earlier creation) instead of adding one more.
    void Store(const k2200::SpeedSourceParam* setting, std::shared_ptr<SpeedSource> source);
    size_t Size() const { return entries_.size(); }
    void Clear();

private:
    struct Entry {
        std::unique_ptr<k2200::SpeedSourceParam> setting;
        std::shared_ptr<SpeedSource> source;
    };
    std::vector<Entry> entries_;
};

} // namespace SignalAnalysis
