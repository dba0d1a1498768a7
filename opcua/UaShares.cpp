/*
 * Counts the places held by each share and in all, so that a request can be judged before it is
 * granted. Callers ask check first and then call take, which tests no limit itself.
 */
#include "opcua/UaShares.h"

#include <algorithm>

namespace k2200::opcua {

ShareTable::ShareTable(uint32_t total, uint32_t perShare, bool halfOfFree) : total_(total), halfOfFree_(halfOfFree) {
    uint32_t limit = perShare ? perShare : UINT32_MAX;
    // A total of 10 caps a share at 9, even when perShare is 0 or 50.
    if (total_ > 1) limit = std::min(limit, total_ - 1);
    shareLimit_ = limit;
}

ShareTable::Verdict ShareTable::check(std::string_view share, uint32_t count) const {
    if (!share.empty()) {
        const uint64_t own = held(share);
        if (own + count > shareLimit_) return Verdict::ShareFull;
        // With 100 places, 60 held and 20 of them by this share, it may hold (100 - 40) / 2 = 30,
        // so 10 more are granted.
        if (halfOfFree_ && total_ && own + count > (uint64_t(total_) - (all_ - own)) / 2) return Verdict::ShareFull;
    }
    if (total_ && uint64_t(all_) + count > total_) return Verdict::TableFull;
    return Verdict::Granted;
}

void ShareTable::take(std::string_view share, uint32_t count) {
    auto it = held_.find(share);
    if (it == held_.end()) it = held_.emplace(std::string(share), 0).first;
    it->second += count;
    all_ += count;
}

void ShareTable::give(std::string_view share, uint32_t count) {
    auto it = held_.find(share);
    if (it == held_.end()) return;
    count = std::min(count, it->second);
    it->second -= count;
    all_ -= count;
    // An emptied share is dropped, so the map holds no idle peers.
    if (it->second == 0) held_.erase(it);
}

uint32_t ShareTable::held(std::string_view share) const {
    auto it = held_.find(share);
    return it == held_.end() ? 0 : it->second;
}

} // namespace k2200::opcua
