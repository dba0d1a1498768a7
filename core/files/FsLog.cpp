#include "core/files/FsLog.h"

#include <atomic>

namespace k2200 {

namespace {
std::atomic<FsLogSink> g_sink{nullptr};
}

void set_fs_log_sink(FsLogSink sink) {
    g_sink.store(sink, std::memory_order_release);
}

void fs_log(int level, const std::string& line) {
    if (FsLogSink sink = g_sink.load(std::memory_order_acquire))
        sink(level, line);
}

} // namespace k2200
