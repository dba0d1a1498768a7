#include "processing/speed/SpeedSourceCache.h"

#include <utility>

#include "core/params/SpeedSourceParam.h"
#include "processing/speed/SpeedSource.h"

namespace SignalAnalysis {

SpeedSourceCache::SpeedSourceCache() = default;
SpeedSourceCache::~SpeedSourceCache() = default;

std::shared_ptr<SpeedSource> SpeedSourceCache::Find(const k2200::SpeedSourceParam* setting) const {
    for (const auto& e : entries_) {
        const bool equal = !setting || !e.setting ? !setting && !e.setting : e.setting->IsEqual(*setting);
        if (equal) return e.source;
    }
    return {};
}

void SpeedSourceCache::Add(const k2200::SpeedSourceParam* setting, std::shared_ptr<SpeedSource> source) {
    entries_.push_back({setting ? setting->Clone() : nullptr, std::move(source)});
}

void SpeedSourceCache::Clear() { entries_.clear(); }

} // namespace SignalAnalysis
