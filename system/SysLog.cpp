#include "system/SysLog.h"

#include <memory>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "system/utils/ServiceSlot.h"
#include "system/utils/SystemHelpers.h"

namespace utils {

namespace {

// A reader keeps its sink alive while another thread replaces it.
ServiceSlot<const SysLogSink>& sink_slot() {
    static ServiceSlot<const SysLogSink> slot;
    return slot;
}

} // namespace

// no program calls this: the tests catch the system layer's log lines with it
void set_sys_log(SysLogSink sink) {
    sink_slot().Set(sink ? std::make_shared<const SysLogSink>(std::move(sink)) : nullptr);
}

void sys_log(int level, const std::string& text) {
    if (const auto sink = sink_slot().Get())
        (*sink)(level, text);
    else
        k2200::app_log().Log(level, text);
}

void sys_log_error(const std::string& text, int err) {
    sys_log(0, k2200::format("%s: %d (%s)", text.c_str(), err,
                             GetSystemErrorText(static_cast<uint32_t>(err)).c_str()));
}

} // namespace utils
