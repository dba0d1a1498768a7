#pragma once
// The engine's recent log lines: with [LOG] "use sending logs" on, every line
// of the logs opened with forwarding (the application log among them) is
// also kept in one process-wide queue, and the engine protocol's LOG request
// is answered with the lines queued since the last request.
#include <memory>

namespace k2200 {

class LogLineBuffer;

class EngineLog {
public:
    // Installs the queue as the log line sink when forwarding is on, and as
    // the LOG request's source either way (empty while nothing is queued).
    explicit EngineLog(bool useSendingLogs);
    // Takes both out again.
    ~EngineLog();
    EngineLog(const EngineLog&) = delete;
    EngineLog& operator=(const EngineLog&) = delete;

    LogLineBuffer& Lines() { return *lines_; }

private:
    std::shared_ptr<LogLineBuffer> lines_;
};

} // namespace k2200
