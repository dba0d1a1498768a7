/*
 * Writes the service log and the OPC log and keeps recent service lines in memory for a reader to
 * collect. The Write functions format a message, cut it to a maximum length and pass it to the
 * single ServiceLog, which adds the time stamp and hands the line to a LogFileWriter. Each writer
 * guards its own file, reopens it after a failure, counts lost lines and rotates by size.
 * ServiceLog has one lock for the writers and another for the queue.
 */
#include "server/host/ServiceLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "opcua/UaServer.h"
#include "platform/Encoding.h"

namespace k2200::service {
namespace {

// The formatted message, cut to kMaxLogMessage bytes without splitting a character.
std::string format_message(const char* format, va_list args) {
    // A va_list can be walked only once; the copy serves the first attempt and leaves args for the
    // second pass on long messages.
    va_list copy;
    va_copy(copy, args);
    std::string text(kMaxLogMessage + 1, '\0');
    const int n = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (n < 0) return {};
    if (size_t(n) > kMaxLogMessage) {
        // The whole text, so that the cut sees the character it would split.
        text.assign(size_t(n) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, args);
    }
    // Here n is the full length without the NUL, so this drops the terminator and any unused space
    // before the cut.
    text.resize(size_t(n));
    text.resize(plat::utf8_prefix_length(text, kMaxLogMessage));
    return text;
}

// A write may take only part of the data: if 60 of 100 bytes go out, the loop goes on with the
// remaining 40. An interrupted call is repeated; any other error ends it with false.
bool write_all(int fd, const char* data, size_t length) {
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        length -= size_t(n);
    }
    return true;
}

} // namespace

LogFileWriter::~LogFileWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void LogFileWriter::Open(const std::string& path, bool deleteFirst) {
    std::lock_guard lock(mutex_);
    path_ = path;
    if (deleteFirst && !path_.empty()) ::unlink(path_.c_str());
    ReopenLocked();
}

void LogFileWriter::SetRotateBytes(uint64_t rotateBytes) {
    std::lock_guard lock(mutex_);
    rotateBytes_ = rotateBytes;
}

// The caller must hold mutex_. On failure fd_ stays -1, and the next Write tries again. O_APPEND
// puts each write at the file's current end, and O_NOFOLLOW refuses a log path that is itself a
// symbolic link.
void LogFileWriter::ReopenLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (path_.empty()) return;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0640);
}

// Keeps the reason of the first loss only and counts the rest, so three failed lines become one
// note with a count of 3 ahead of the next line that gets through.
void LogFileWriter::Lose(const std::string& reason) {
    if (lost_++ == 0) lostReason_ = reason;
}

bool LogFileWriter::IsOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

// An empty path drops the text without counting it as lost. Text comes without a line ending; CR
// LF is added here.
void LogFileWriter::Write(std::string_view text) {
    std::lock_guard lock(mutex_);
    if (path_.empty()) return;
    if (fd_ < 0) {
        ReopenLocked();  // each line tries again: a full disk frees up
        if (fd_ < 0) {
            const int error = errno;
            Lose(format("Error while opening log file %s: %d, %s", path_.c_str(), error, std::strerror(error)));
            return;
        }
    }
    std::string line;
    if (lost_ > 0) line = FormatLogLine(LostLogLinesText(lost_, lostReason_)) + "\r\n";
    line += text;
    line += "\r\n";
    struct stat before {};
    const bool sized = ::fstat(fd_, &before) == 0;
    if (!write_all(fd_, line.data(), line.size())) {
        const int error = errno ? errno : EIO;
        // No torn line stays for the next one to follow.
        if (sized && S_ISREG(before.st_mode)) (void)::ftruncate(fd_, before.st_size);
        Lose(format("Error while writing to log file %s: %d, %s", path_.c_str(), error, std::strerror(error)));
        return;
    }
    // Cleared only after the whole write succeeded, since the note about lost lines went out in
    // that same write.
    lost_ = 0;
    struct stat st {};
    // Checked after writing, so a file can pass the limit by its last line; that line moves to the
    // backup with the rest.
    if (::fstat(fd_, &st) == 0 && uint64_t(st.st_size) >= rotateBytes_) Rotate();
}

void LogFileWriter::Rotate() {
    ::close(fd_);
    fd_ = -1;
    const std::string backup = path_ + ".bkp";
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is removed and its target left alone. A
    // folder of that name stays, and the rename then fails.
    if (::lstat(backup.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(backup.c_str());
    (void)::rename(path_.c_str(), backup.c_str());
    // Whether or not the move worked, the log starts again empty.
    ::unlink(path_.c_str());
    ReopenLocked();
}

std::string FormatLogLine(std::string_view message) {
    // The stamp of every other log of the unit, milliseconds in three digits,
    // so that lines sort by their text.
    std::string line;
    FormatLogTimestamp(line, false);
    line += ' ';
    line += message;
    return line;
}

ServiceLog& ServiceLog::Instance() {
    static ServiceLog log;
    return log;
}

// Both files are opened before the lock is taken, so other threads wait only for the swap. The
// service log is continued, while the OPC log is deleted and begun anew.
void ServiceLog::Open(const std::string& servicePath, const std::string& opcPath, uint64_t rotateBytes) {
    auto service = std::make_unique<LogFileWriter>(rotateBytes);
    service->Open(servicePath, false);
    auto opc = std::make_unique<LogFileWriter>(rotateBytes);
    opc->Open(opcPath, true);
    std::lock_guard lock(writersMutex_);
    service_ = std::move(service);
    opc_ = std::move(opc);
}

// Affects only writers that are open now; a later Open brings its own limit, so this has to follow
// it.
void ServiceLog::SetRotateBytes(uint64_t rotateBytes) {
    std::lock_guard lock(writersMutex_);
    if (service_) service_->SetRotateBytes(rotateBytes);
    if (opc_) opc_->SetRotateBytes(rotateBytes);
}

void ServiceLog::Close() {
    std::lock_guard lock(writersMutex_);
    service_.reset();
    opc_.reset();
}

bool ServiceLog::IsOpen() const {
    std::lock_guard lock(writersMutex_);
    return service_ != nullptr;
}

// The two locks are taken one after the other, never together, so file output does not hold up
// TakeQueue. With the log closed, nothing is queued either.
void ServiceLog::WriteText(std::string_view message) {
    const std::string line = FormatLogLine(message);
    {
        std::lock_guard lock(writersMutex_);
        if (!service_) return;
        service_->Write(line);
    }
    std::lock_guard lock(queueMutex_);
    // Drops the oldest kQueueTrim lines in one go once the limit is passed, which bounds the
    // memory when nobody collects them.
    if (queue_.size() > kQueueLimit) queue_.erase(queue_.begin(), queue_.begin() + kQueueTrim);
    queue_.push_back("S;" + line);
}

void ServiceLog::WriteOpcText(std::string_view message) {
    std::lock_guard lock(writersMutex_);
    if (opc_) opc_->Write(FormatLogLine(message));
}

// Copying and clearing under one lock means that no line is handed out twice or lost between the
// two steps.
std::vector<std::string> ServiceLog::TakeQueue() {
    std::lock_guard lock(queueMutex_);
    std::vector<std::string> lines(queue_.begin(), queue_.end());
    queue_.clear();
    return lines;
}

void WriteLog(const char* format, ...) {
    ServiceLog& log = ServiceLog::Instance();
    // Spares the formatting when there is no log; WriteText tests again under its lock, because
    // Close may come in between.
    if (!log.IsOpen()) return;
    va_list args;
    va_start(args, format);
    const std::string message = format_message(format, args);
    va_end(args);
    log.WriteText(message);
}

void WriteOpcLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string message = format_message(format, args);
    va_end(args);
    ServiceLog::Instance().WriteOpcText(message);
}

// Takes the text as it is, so a percent sign in it is not read as a format.
void WriteOpcLogText(std::string_view text) {
    ServiceLog::Instance().WriteOpcText(text.substr(0, plat::utf8_prefix_length(text, kMaxLogMessage)));
}

void UaLogCallback(opcua::LogLevel minimum, opcua::LogLevel level, const std::string& text) {
    // Levels below the minimum are dropped; one equal to it is written.
    if (int(level) < int(minimum)) return;
    WriteOpcLogText(text);
}

} // namespace k2200::service
