#include "system/log/StatusChangeLog.h"

#include "core/log/Logger.h"

namespace k2200 {

void StatusChangeLog::Commit() {
    if (newText_ != lastText_) {
        app_log().Log(0, prefix_ + newText_);
        lastText_ = newText_;
    }
    newText_.clear();
}

} // namespace k2200
