#include "system/log/LogThrottle.h"

namespace utils {

LogThrottle::Decision LogThrottle::Take(uint32_t nowMs) {
    std::lock_guard lock(lock_);
    Decision decision;
    if (open_ && nowMs - start_ >= periodMs_) {
        decision.suppressed = dropped_;
        open_ = false;
    }
    if (!open_) {
        open_ = true;
        start_ = nowMs;
        passed_ = 0;
        dropped_ = 0;
    }
    if (passed_ < burst_) {
        ++passed_;
        decision.log = true;
    } else {
        ++dropped_;
    }
    return decision;
}

uint32_t LogThrottle::Flush(uint32_t nowMs) {
    std::lock_guard lock(lock_);
    if (!open_ || nowMs - start_ < periodMs_) return 0;
    const uint32_t dropped = dropped_;
    open_ = false;
    dropped_ = 0;
    return dropped;
}

uint32_t LogThrottle::MsToFlush(uint32_t nowMs) const {
    std::lock_guard lock(lock_);
    if (!open_ || dropped_ == 0) return kNoFlush;
    const uint32_t elapsed = nowMs - start_;
    return elapsed >= periodMs_ ? 0 : periodMs_ - elapsed;
}

} // namespace utils
