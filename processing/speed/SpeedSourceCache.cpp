/*
 * Keeps sources in a plain list that is searched in order with the setting's own equality. Find
 * passes over empty entries, so a failed creation looks like a missing one and can be tried again;
 * Store then fills that entry.
 */
#include "processing/speed/SpeedSourceCache.h"

#include <utility>

#include "core/params/SpeedSourceParam.h"
#include "processing/speed/SpeedSource.h"

namespace SignalAnalysis {

SpeedSourceCache::SpeedSourceCache() = default;
// Defined here because deleting the entries' settings needs the complete SpeedSourceParam, which
// the header only declares.
SpeedSourceCache::~SpeedSourceCache() = default;

std::shared_ptr<SpeedSource> SpeedSourceCache::Find(const k2200::SpeedSourceParam* setting) const {
    for (const auto& e : entries_)
        if (e.source && k2200::SpeedSourceParam::Same(e.setting.get(), setting)) return e.source;
    return {};
}

void SpeedSourceCache::Store(const k2200::SpeedSourceParam* setting, std::shared_ptr<SpeedSource> source) {
    for (auto& e : entries_) {
        if (!e.source && k2200::SpeedSourceParam::Same(e.setting.get(), setting)) {
            e.source = std::move(source);
            return;
        }
    }
    Add(setting, std::move(source));
}

void SpeedSourceCache::Add(const k2200::SpeedSourceParam* setting, std::shared_ptr<SpeedSource> source) {
    entries_.push_back({setting ? setting->Clone() : nullptr, std::move(source)});
}

void SpeedSourceCache::Clear() { entries_.clear(); }

} // namespace SignalAnalysis
