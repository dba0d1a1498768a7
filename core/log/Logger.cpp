#include "core/log/Logger.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <new>

#include "core/log/LogClock.h"
#include "core/log/LogLineSink.h"
#include "core/text/Format.h"

namespace k2200 {
namespace {

class SystemLogClock final : public LogClock {
public:
    plat::SystemTime LocalTime() const override { return plat::local_now(); }
    uint32_t TickCount() const override { return plat::tick_count(); }
};

const SystemLogClock kSystemClock;
std::atomic<const LogClock*> g_clock{nullptr};
std::atomic<LogLineSink*> g_sink{nullptr};

bool is_separator(char c) { return c == '/' || c == '\\'; }

size_t last_separator(std::string_view path) {
    for (size_t i = path.size(); i > 0; --i)
        if (is_separator(path[i - 1])) return i - 1;
    return std::string_view::npos;
}

std::string directory_of(std::string_view path) {
    const size_t sep = last_separator(path);
    return sep == std::string_view::npos ? std::string() : std::string(path.substr(0, sep));
}

// The position of the extension's dot in a file name, or npos: none when there
// is no dot, the dot is the first character, or only dots precede it.
size_t extension_dot(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::string_view::npos;
    if (name.find_first_not_of('.') >= dot) return std::string_view::npos;
    return dot;
}

// Splits at the extension of the file name only: a dot in a folder name
// ("logs.d/app") must not move the files into another folder.
void split_extension(std::string_view path, std::string& base, std::string& extension) {
    const size_t sep = last_separator(path);
    const size_t nameStart = sep == std::string_view::npos ? 0 : sep + 1;
    const size_t dot = extension_dot(path.substr(nameStart));
    if (dot == std::string_view::npos) {
        base.assign(path);
        extension.clear();
    } else {
        base.assign(path.substr(0, nameStart + dot));
        extension.assign(path.substr(nameStart + dot));
    }
}

std::string file_stem(std::string_view path) {
    const size_t sep = last_separator(path);
    std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
    const size_t dot = extension_dot(name);
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string system_error_text(int err) {
    char buf[256];
    // GNU strerror_r may return a static string instead of filling buf.
    return std::string(strerror_r(err, buf, sizeof buf));
}

// The longest prefix of at most max UTF-16 code units that keeps whole characters.
size_t utf16_prefix(std::string_view text, size_t max) {
    size_t units = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        if (lead >= 0xF0 && lead < 0xF8) len = 4;
        else if (lead >= 0xE0 && lead < 0xF0) len = 3;
        else if (lead >= 0xC0 && lead < 0xE0) len = 2;
        if (len > text.size() - i) len = text.size() - i;
        const size_t need = len == 4 ? 2 : 1;
        if (units + need > max) break;
        units += need;
        i += len;
    }
    return i;
}

} // namespace

void set_log_clock(const LogClock* clock) { g_clock.store(clock); }

const LogClock& log_clock() {
    const LogClock* clock = g_clock.load();
    return clock ? *clock : kSystemClock;
}

void set_log_line_sink(LogLineSink* sink) { g_sink.store(sink); }
LogLineSink* log_line_sink() { return g_sink.load(); }

void FormatLogTimestamp(std::string& out, bool withoutMilliseconds) {
    const plat::SystemTime t = log_clock().LocalTime();
    out = withoutMilliseconds
              ? format("%04d/%02d/%02d %02d:%02d:%02d;", t.year, t.month, t.day, t.hour, t.minute,
                       t.second)
              : format("%04d/%02d/%02d %02d:%02d:%02d.%03d;", t.year, t.month, t.day, t.hour,
                       t.minute, t.second, t.milliseconds);
}

// no program calls this: the log lines get their stamps through the logger's own stamp format
std::string FormatFileTimeText(plat::FileTime time, bool withoutMilliseconds) {
    plat::SystemTime t;
    if (!plat::filetime_to_systemtime(time, t)) t = plat::SystemTime{};
    return withoutMilliseconds
               ? format("%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                        t.second)
               : format("%04d/%02d/%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour,
                        t.minute, t.second, t.milliseconds);
}

Logger& app_log() {
    alignas(Logger) static unsigned char storage[sizeof(Logger)];
    static Logger* const log = ::new (storage) Logger();
    return *log;
}

// no program calls this: failures are logged with the errno text at the caller
void LogLastError(std::string_view text) {
    LogError(errno, text);
}

void LogError(int code, std::string_view text) {
    const std::string what(text.empty() ? std::string_view("Last error") : text);
    app_log().Logf(0, "%s: %d (%s)", what.c_str(), code, system_error_text(code).c_str());
}

std::string LostLogLinesText(uint64_t count, std::string_view reason) {
    const std::string why(reason);
    return format("%llu log lines lost (%s)", static_cast<unsigned long long>(count), why.c_str());
}

Logger::Logger() = default;
Logger::~Logger() = default;

void Logger::Open(const std::string& path, int32_t maxLines, int32_t maxFiles, bool forward,
                  const std::string& tag) {
    Close();
    base_.clear();
    extension_.clear();
    maxLines_ = maxLines;
    maxFiles_ = maxFiles;
    forward_ = forward;
    tag_ = tag.empty() ? file_stem(path) : tag;
    split_extension(path, base_, extension_);

    // The most recently modified file of the set is the current one; among equal
    // times the lowest index. Sub-second times tell apart files rotated within
    // one second, so that the newer one is never taken for the older and truncated.
    currentIndex_ = 1;
    bool found = false;
    timespec best{};
    for (int32_t n = 1; n <= maxFiles_; ++n) {
        struct stat st {};
        if (::stat(FileName(n).c_str(), &st) != 0) continue;
        const timespec m = st.st_mtim;
        if (!found || m.tv_sec > best.tv_sec ||
            (m.tv_sec == best.tv_sec && m.tv_nsec > best.tv_nsec)) {
            found = true;
            best = m;
            currentIndex_ = n;
        }
    }

    lineCount_ = 0;
    currentPath_ = FileName(currentIndex_);
    // Only a regular file is read: a device or pipe in its place could block or never end.
    struct stat current {};
    fileBytes_ = 0;
    if (::stat(currentPath_.c_str(), &current) == 0 && S_ISREG(current.st_mode)) {
        fileBytes_ = uint64_t(current.st_size);
        if (std::unique_ptr<std::FILE, FileCloser> in{std::fopen(currentPath_.c_str(), "rb")}) {
            char block[4096];
            size_t got;
            while ((got = std::fread(block, 1, sizeof block, in.get())) > 0)
                for (size_t i = 0; i < got; ++i)
                    if (block[i] == '\n') ++lineCount_;
        }
    }
    openAttempted_ = false;
    writeFailed_ = false;
    lostLines_ = 0;
    lostReason_.clear();

    folder_ = directory_of(path);
    if (!folder_.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder_, ec);  // a failure shows on the first line
    }
}

std::string Logger::FileName(int32_t n) const {
    if (base_.empty()) return std::string();
    return format("%s_(%d)%s", base_.c_str(), n, extension_.c_str());
}

int32_t Logger::Effective(int32_t level) const {
    return level == -1 ? defaultLevel_.load(std::memory_order_relaxed) : level;
}

bool Logger::IsEnabled(int32_t level) const {
    return Effective(level) <= threshold_.load(std::memory_order_relaxed);
}

// no program calls this: callers compare GetLevel themselves
bool Logger::IsLevelEnabled(int32_t level) const {
    std::lock_guard<std::mutex> guard(lock_);
    return IsEnabled(level);
}

int32_t Logger::GetLevel() const {
    std::lock_guard<std::mutex> guard(lock_);
    return threshold_.load();
}

void Logger::SetThreshold(int32_t threshold) {
    std::lock_guard<std::mutex> guard(lock_);
    threshold_.store(threshold);
}

void Logger::SetDefaultLevel(int32_t level) {
    std::lock_guard<std::mutex> guard(lock_);
    defaultLevel_.store(level);
}

void Logger::SetNoMilliseconds() { noMilliseconds_ = true; }

void Logger::SetHeader(std::string_view header) {
    header_.assign(header);
    if (!header_.empty() && header_.back() != '\n') header_ += '\n';
}

// no program calls this: every log keeps its file open between writes
void Logger::SetCloseAfterWrite() {
    closeAfterWrite_ = true;
    Close();
}

void Logger::CloseFile() {
    Close();
    openAttempted_ = false;
    writeFailed_ = false;
}

void Logger::Log(int32_t level, std::string_view text) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!IsEnabled(level)) return;
    reported_ = false;
    RotateIfFull();
    Stamp();
    pending_ += text;
    Flush();
}

void Logger::Logf(int32_t level, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    WriteFormatted(level, nullptr, 0, fmt, args);
    va_end(args);
}

void Logger::LogHex(int32_t level, const void* data, size_t length, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    WriteFormatted(level, data, length, fmt, args);
    va_end(args);
}

void Logger::WriteFormatted(int32_t level, const void* data, size_t length, const char* fmt, va_list args) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!IsEnabled(level)) return;
    reported_ = false;
    RotateIfFull();
    Stamp();
    const std::string message = vformat(fmt, args);
    pending_.append(message, 0, utf16_prefix(message, kMaxFormatted));
    if (data) {
        static constexpr char kDigits[] = "0123456789abcdef";
        const auto* bytes = static_cast<const uint8_t*>(data);
        pending_ += ' ';
        for (size_t i = 0; i < length; ++i) {
            pending_ += kDigits[bytes[i] >> 4];
            pending_ += kDigits[bytes[i] & 0xF];
            pending_ += ' ';
        }
    }
    Flush();
}

void Logger::Write(std::string_view text) {
    std::lock_guard<std::mutex> guard(lock_);
    reported_ = false;
    RotateIfFull();
    Stamp();
    pending_ += text;
    Flush();
}

void Logger::WriteUnstamped(std::string_view text) {
    std::lock_guard<std::mutex> guard(lock_);
    reported_ = false;
    pending_.assign(text);
    Flush();
}

void Logger::LogWinError(std::string_view text) {
    const int err = errno;
    const std::string what(text);
    Logf(0, "%s Err %d, %s", what.c_str(), err, system_error_text(err).c_str());
}

void Logger::Stamp() {
    FormatLogTimestamp(pending_, noMilliseconds_);
}

namespace {
std::atomic<bool>& owner_only_files() {
    static std::atomic<bool> flag{false};
    return flag;
}
} // namespace

void Logger::SetOwnerOnlyFiles(bool ownerOnly) { owner_only_files().store(ownerOnly); }

bool Logger::OpenCurrent(const char* mode) {
    currentPath_ = FileName(currentIndex_);
    errno = 0;
    if (owner_only_files().load() && !currentPath_.empty()) {
        const bool append = mode[0] == 'a';
        const int fd = ::open(currentPath_.c_str(),
                              O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | (append ? O_APPEND : O_TRUNC), 0640);
        if (fd >= 0) {
            ::fchmod(fd, 0640); // a file made before keeps no wider mode
            file_.reset(::fdopen(fd, mode));
            if (!file_) ::close(fd);
        } else {
            file_.reset();
        }
    } else {
        file_.reset(currentPath_.empty() ? nullptr : std::fopen(currentPath_.c_str(), mode));
    }
    openErrno_ = file_ ? 0 : (currentPath_.empty() ? ENOENT : errno);
    struct stat opened {};
    fileBytes_ = file_ && ::fstat(::fileno(file_.get()), &opened) == 0 ? uint64_t(opened.st_size) : 0;
    // Every line is flushed anyway; unbuffered, a failed write leaves no rest
    // that closing the file would write later.
    if (file_) std::setvbuf(file_.get(), nullptr, _IONBF, 0);
    lastOpenTick_ = log_clock().TickCount();
    openAttempted_ = true;
    return file_ != nullptr;
}

bool Logger::WriteBytes(std::string_view text) {
    // The files keep CR LF line ends.
    std::string bytes;
    bytes.reserve(text.size() + 2);
    for (char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    errno = 0;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file_.get()) == bytes.size() &&
                    std::fflush(file_.get()) == 0;
    if (!ok) writeErrno_ = errno ? errno : EIO;
    else fileBytes_ += bytes.size();
    return ok;
}

void Logger::WriteHeaderIfEmpty() {
    if (file_ && !header_.empty() && lineCount_ == 0 && WriteBytes(header_)) ++lineCount_;
}

void Logger::RotateIfFull() {
    if (lineCount_ < maxLines_ && fileBytes_ < kMaxFileBytes) return;
    ++currentIndex_;
    lineCount_ = 0;
    if (currentIndex_ > maxFiles_) currentIndex_ = 1;
    Close();
    if (OpenCurrent("wb")) {
        WriteHeaderIfEmpty();
    } else {
        // Reported here: the line that follows falls into the retry pause and
        // would drop silently.
        Report(true, openErrno_);
    }
}

void Logger::Report(bool opening, int err) {
    std::string stamp;
    FormatLogTimestamp(stamp, noMilliseconds_);
    const std::string reason = format(opening ? "Error while opening log file %s: %d, %s"
                                              : "Error while writing to log file %s: %d, %s",
                                      currentPath_.c_str(), err, system_error_text(err).c_str());
    errorText_ = stamp + reason + "\n";
    if (lostLines_ == 0) lostReason_ = reason;
    // A failed open is reported at each attempt (an hour apart); a failed
    // write, which the next line tries again, once for the lines it loses.
    const bool report = opening || lostLines_ == 0;
    reported_ = true;
    writeFailed_ = !opening;
    if (report && this != &app_log()) app_log().Write(errorText_);
    Close();
}

bool Logger::WriteLostLine() {
    if (lostLines_ == 0) return true;
    std::string line;
    FormatLogTimestamp(line, noMilliseconds_);
    line += LostLogLinesText(lostLines_, lostReason_);
    line += '\n';
    return WriteBytes(line);
}

void Logger::Flush() {
    if (pending_.empty()) return;
    if (pending_.back() != '\n') pending_ += '\n';
    if (!file_) {
        const uint32_t since = log_clock().TickCount() - lastOpenTick_;  // wraps correctly
        // After a failed write the next line tries again: a full disk frees up.
        if (!closeAfterWrite_ && openAttempted_ && !writeFailed_ && since <= kRetryPauseMs) {
            Lose();
            Forward();
            return;  // dropped during the pause
        }
        if (OpenCurrent("ab")) WriteHeaderIfEmpty();
    }
    if (!file_) {
        Report(true, openErrno_);
        Lose();
    } else {
        struct stat before {};
        const bool sized = ::fstat(::fileno(file_.get()), &before) == 0;
        const bool hadLost = lostLines_ > 0;
        if (WriteLostLine() && WriteBytes(pending_)) {
            lineCount_ += hadLost ? 2 : 1;
            lostLines_ = 0;
        } else {
            // No torn line stays for the next one to follow.
            if (sized && S_ISREG(before.st_mode)) (void)::ftruncate(::fileno(file_.get()), before.st_size);
            Report(false, writeErrno_);
            Lose();
        }
    }
    Forward();
    if (closeAfterWrite_) Close();
}

void Logger::Forward() {
    if (!forward_) return;
    if (LogLineSink* sink = log_line_sink())
        sink->Add(tag_, pending_, reported_ ? errorText_ : std::string());
}

} // namespace k2200
