#include "system/SysLog.h"

#include <memory>
#include <mutex>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "system/utils/SystemHelpers.h"

namespace utils {

namespace {

constinit std::mutex g_sinkLock;

// A shared pointer so that a line being written keeps its sink alive while
// another thread replaces it; the lock is never held during the write.
std::shared_ptr<const SysLogSink>& sink_slot() {
    static std::shared_ptr<const SysLogSink> slot;
    return slot;
}

} // namespace

void set_sys_log(SysLogSink sink) {
    auto next = sink ? std::make_shared<const SysLogSink>(std::move(sink)) : nullptr;
    std::lock_guard lock(g_sinkLock);
    sink_slot() = std::move(next);
}

void sys_log(int level, const std::string& text) {
    std::shared_ptr<const SysLogSink> sink;
    {
        std::lock_guard lock(g_sinkLock);
        sink = sink_slot();
    }
    if (sink)
        (*sink)(level, text);
    else
        k2200::app_log().Log(level, text);
}

void sys_log_error(const std::string& text, int err) {
    sys_log(0, k2200::format("%s: %d (%s)", text.c_str(), err,
                             GetSystemErrorText(static_cast<uint32_t>(err)).c_str()));
}

} // namespace utils
