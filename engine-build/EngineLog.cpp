/*
 * Keeps one line queue with two users: the log sink fills it and the LOG request drains it.
 */
#include "engine-build/EngineLog.h"

#include "core/log/LogLineSink.h"
#include "online/server/OnlineServerFn.h"
#include "system/log/LogLineBuffer.h"

namespace k2200 {

namespace {

// The LOG request hands out each queued line once.
class DrainedLines final : public OnlineLogSource {
public:
    explicit DrainedLines(std::shared_ptr<LogLineBuffer> lines) : lines_(std::move(lines)) {}
    void RecentLines(std::vector<uint8_t>& out) override { lines_->Drain(out); }

private:
    std::shared_ptr<LogLineBuffer> lines_;
};

} // namespace

EngineLog::EngineLog(bool useSendingLogs) : lines_(std::make_shared<LogLineBuffer>()) {
    if (useSendingLogs) set_log_line_sink(lines_.get());
    online_log_source().Set(std::make_shared<DrainedLines>(lines_));
}

EngineLog::~EngineLog() {
    online_log_source().Set(nullptr);
    // The sink is a bare pointer, so it is cleared before the queue can go; a different sink
    // installed since then is left alone.
    if (log_line_sink() == lines_.get()) set_log_line_sink(nullptr);
}

} // namespace k2200
