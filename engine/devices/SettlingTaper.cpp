#include "engine/devices/SettlingTaper.h"

#include <cmath>
#include <mutex>
#include <utility>

namespace {

struct TaperCache {
    std::mutex lock;
    // Oldest first.
    std::vector<std::pair<uint64_t, std::shared_ptr<const std::vector<double>>>> tables;
};

TaperCache& taper_cache() {
    static TaperCache k;
    return k;
}

} // namespace

double SettlingTaper::Weight(uint64_t n, uint64_t length) {
    return 0.5 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(n) / static_cast<double>(2 * length - 1)));
}

std::shared_ptr<const std::vector<double>> SettlingTaper::Table(uint64_t length) {
    if (length == 0 || length > kMaxTableLength) return nullptr;
    TaperCache& k = taper_cache();
    {
        std::lock_guard guard(k.lock);
        for (const auto& [held, table] : k.tables)
            if (held == length) return table;
    }
    // Made outside the lock: devices starting together do not wait on each other.
    auto table = std::make_shared<std::vector<double>>(length);
    for (uint64_t n = 0; n < length; ++n) (*table)[n] = Weight(n, length);
    std::lock_guard guard(k.lock);
    for (const auto& [held, other] : k.tables)
        if (held == length) return other;
    uint64_t kept = length;
    for (const auto& [held, other] : k.tables) kept += held;
    while (kept > kMaxTableLength) {
        kept -= k.tables.front().first;
        k.tables.erase(k.tables.begin());
    }
    k.tables.emplace_back(length, table);
    return table;
}
