#pragma once
// The service log and the OPC log. Each is a plain text file that one writer
// appends to, line by line, and turns into a single ".bkp" backup when it
// reaches its size limit (unlike the numbered files of core/log). Lines read
// "yyyy/mm/dd hh:mm:ss.mmm; text" in local time (the log clock of
// core/log/LogClock.h), ended by CR LF. The service log also keeps its latest
// lines in memory, which the command server hands out on request.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace k2200::opcua {
enum class LogLevel;
}

namespace k2200::service {

// One log file with rotation into path + ".bkp".
class LogFileWriter {
public:
    static constexpr uint64_t kRotateBytes = 52'428'800;

    explicit LogFileWriter(uint64_t rotateBytes = kRotateBytes) : rotateBytes_(rotateBytes) {}
    // The size at which the file becomes the backup, from the next line on.
    void SetRotateBytes(uint64_t rotateBytes);
    ~LogFileWriter();
    LogFileWriter(const LogFileWriter&) = delete;
    LogFileWriter& operator=(const LogFileWriter&) = delete;

    // Takes the path; deletes the file first when asked; then opens it for
    // appending (created when missing); no file on failure.
    void Open(const std::string& path, bool deleteFirst);
    // Appends text and CR LF in one write; at the limit or beyond, the file
    // becomes the backup (a backup that is a folder is left alone) and a new
    // one is started. A line that cannot be written (a full disk, no file:
    // each line tries the open again) is counted, and the next line written
    // is preceded by one saying how many were lost and why.
    void Write(std::string_view text);
    bool IsOpen() const;
    const std::string& Path() const { return path_; }

private:
    void ReopenLocked();
    void Rotate();
    void Lose(const std::string& reason);

    mutable std::mutex mutex_;
    std::string path_;
    int fd_ = -1;
    uint64_t rotateBytes_;
    uint64_t lost_ = 0;
    std::string lostReason_;
};

// The longest formatted message; a longer one is cut at a character boundary.
inline constexpr size_t kMaxLogMessage = 8191;

// The time-stamped line of a message, as written to both files.
std::string FormatLogLine(std::string_view message);

// The service log with its recent-lines queue, and the OPC log (process-wide).
class ServiceLog {
public:
    static constexpr size_t kQueueLimit = 1500;
    static constexpr size_t kQueueTrim = 500;

    static ServiceLog& Instance();

    // Opens both files: the service log keeps its lines across starts, the
    // OPC log starts empty.
    void Open(const std::string& servicePath, const std::string& opcPath, uint64_t rotateBytes = LogFileWriter::kRotateBytes);
    // The size at which each file becomes its backup (the settings give it
    // once they are read, after the files opened).
    void SetRotateBytes(uint64_t rotateBytes);
    // Closes both; later lines are dropped (not queued either).
    void Close();
    bool IsOpen() const;

    void WriteText(std::string_view message);
    void WriteOpcText(std::string_view message);

    // The queued lines, emptying the queue in the same step (no line lost between).
    std::vector<std::string> TakeQueue();

private:
    mutable std::mutex writersMutex_;
    std::unique_ptr<LogFileWriter> service_, opc_;
    mutable std::mutex queueMutex_;
    std::deque<std::string> queue_;
};

// printf-style line into the service log.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style line into the OPC log.
void WriteOpcLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void WriteOpcLogText(std::string_view text);

// The OPC UA stack's log function: messages below the minimum level (INFO by
// default) are dropped, the rest go into the OPC log.
void UaLogCallback(opcua::LogLevel minimum, opcua::LogLevel level, const std::string& text);

} // namespace k2200::service
