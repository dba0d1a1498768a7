/*
 * Stores byte strings in memory or in a file until the packet is full. Open sets the capacity and
 * empties the packet, Write appends whole strings and answers 0 when full, Read hands out a copy
 * of the contents and Discard drops them. Open and write failures go through LogFailure to the
 * failure log, and stored strings reach it through NoteStored, so it can tell when storing works
 * again. For a file, size_ marks the end of the last whole string, and a failed write cuts the
 * file back to it.
 */
#include "online/queue/OnlineQueuePacket.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <system_error>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "platform/Time.h"

namespace k2200 {

namespace {

// "<what> (<failure text>)", or only what when the failure has no text.
std::string packet_failure(const char* what, const char* failure) {
    std::string line(what);
    if (failure && *failure) line = line + " (" + failure + ")";
    return line;
}

} // namespace

void OnlineQueueFailureLog::Failed(const std::string& line) {
    // Set before throttling, so a failure whose line is held back still makes the next stored
    // string report the recovery.
    failing_ = true;
    const utils::LogThrottle::Decision decision = throttle_.Take(plat::tick_count());
    if (decision.suppressed) app_log().Logf(0, "OnlineQueue: %u more failures not logged", decision.suppressed);
    if (decision.log) app_log().Log(0, line);
}

void OnlineQueueFailureLog::Stored() {
    // The relaxed load keeps the usual case to one read; the exchange then lets a single caller
    // log the recovery when several store at once.
    if (failing_.load(std::memory_order_relaxed) && failing_.exchange(false)) app_log().Log(0, "OnlineQueue: storing again after failures");
}

void OnlineQueuePacket::LogFailure(const std::string& line) {
    if (failureLog_)
        failureLog_->Failed(line);
    else
        app_log().Log(0, line);
}

// ---- memory ----

bool OnlineQueuePacketMem::Open(uint32_t capacity) {
    capacity_ = capacity;
    bytes_.clear();
    try {
        // The whole capacity once: filling never reallocates, and a reused
        // packet keeps its storage.
        if (bytes_.capacity() < capacity) bytes_.reserve(capacity);
    } catch (const std::exception& e) {
        char what[512];
        std::snprintf(what, sizeof what, "OnlineQueue: %s error - could not open %u bytes", name_.c_str(), capacity);
        LogFailure(packet_failure(what, e.what()));
        return false;
    }
    app_log().Logf(1, "OnlineQueue: %s opened", name_.c_str());
    return true;
}

int32_t OnlineQueuePacketMem::Write(const std::vector<uint8_t>& bytes) {
    // Added in 64 bits so the sum cannot wrap. With capacity 100 and 60 bytes held, 39 more are
    // taken and 40 are refused; a string as long as the capacity is refused even by an empty
    // packet.
    if (static_cast<uint64_t>(bytes_.size()) + bytes.size() >= capacity_) return 0;
    try {
        bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    } catch (const std::exception& e) {
        char what[512];
        std::snprintf(what, sizeof what, "OnlineQueue: %s error - could not write %u bytes", name_.c_str(),
                      static_cast<unsigned>(bytes.size()));
        LogFailure(packet_failure(what, e.what()));
        return -1;
    }
    NoteStored();
    return static_cast<int32_t>(bytes.size());
}

// Copies, so the contents stay until Discard. A failure here goes straight to the application log:
// marked as failing, it would make the next write report that storing has resumed.
bool OnlineQueuePacketMem::Read(std::vector<uint8_t>& out) {
    try {
        out = bytes_;
    } catch (const std::exception& e) {
        out.clear();
        char what[512];
        std::snprintf(what, sizeof what, "OnlineQueue: %s error - could not read %u bytes", name_.c_str(), Size());
        app_log().Log(0, packet_failure(what, e.what()));
        return false;
    }
    return true;
}

// ---- file ----

bool OnlineQueuePacketFile::Open(uint32_t capacity) {
    capacity_ = capacity;
    size_ = 0;
    if (!file_.Open(name_, WinFile::kRead | WinFile::kWrite, WinFile::kShareRead, WinFile::kCreateAlways)) {
        const int error = file_.LastError();
        LogFailure(format("OnlineQueue: %s error - could not open (%d %s)", name_.c_str(), error, std::strerror(error)));
        return false;
    }
    app_log().Logf(1, "OnlineQueue: %s opened", name_.c_str());
    return true;
}

// SetSize must have given the length to keep before this call; with size 0 the file is cut to
// nothing.
bool OnlineQueuePacketFile::Continue(uint32_t capacity) {
    capacity_ = capacity;
    // Cut to the size taken up: bytes after it would come between two
    // readings for the service.
    if (!file_.Open(name_, WinFile::kRead | WinFile::kWrite, WinFile::kShareRead, WinFile::kOpenExisting) ||
        !file_.Truncate(size_)) {
        // Taken before Close, so that closing cannot replace the error to be logged.
        const int error = file_.LastError();
        file_.Close();
        LogFailure(format("OnlineQueue: %s error - could not open to continue (%d %s)", name_.c_str(), error,
                          std::strerror(error)));
        return false;
    }
    app_log().Logf(1, "OnlineQueue: %s continued at %u bytes", name_.c_str(), size_);
    return true;
}

int32_t OnlineQueuePacketFile::Write(const std::vector<uint8_t>& bytes) {
    // Looks at the size before the write: with capacity 100 and 99 bytes held, 50 more are stored
    // and the size becomes 149. The next call closes the file and returns 0.
    if (size_ >= capacity_) {
        file_.Close();
        return 0;
    }
    const uint64_t after = static_cast<uint64_t>(size_) + bytes.size();
    // The size field and the return value are 32 bits: a string that would
    // overflow either is refused like a failed write.
    const bool fits = bytes.size() <= static_cast<size_t>(std::numeric_limits<int32_t>::max()) &&
                      after <= std::numeric_limits<uint32_t>::max();
    if (fits && file_.IsOpen() && file_.Write(bytes.data(), bytes.size())) {
        size_ = static_cast<uint32_t>(after);
        NoteStored();
        return static_cast<int32_t>(bytes.size());
    }
    // The first cause that applies: too large, not open, the file's own error, and EIO when it
    // recorded none.
    const int error = !fits ? EFBIG : !file_.IsOpen() ? EBADF : file_.LastError() ? file_.LastError() : EIO;
    LogFailure(format("OnlineQueue: %s error - could not write %u bytes (%d %s)", name_.c_str(),
                      static_cast<unsigned>(bytes.size()), error, std::strerror(error)));
    // A partly written string would shift every later one: the file goes back
    // to the last whole string.
    if (file_.IsOpen()) file_.Truncate(size_);
    return -1;
}

bool OnlineQueuePacketFile::Read(std::vector<uint8_t>& out) {
    if (size_ == 0) {
        out.clear();
        return true;
    }
    const bool wasOpen = file_.IsOpen();
    try {
        out.resize(size_);
    } catch (const std::exception& e) {
        out.clear();
        app_log().Logf(0, "OnlineQueue: %s error - could not read %u bytes (%d %s)", name_.c_str(), size_, ENOMEM,
                       e.what());
        return false;
    }
    if (!wasOpen) {
        if (!file_.Open(name_, WinFile::kRead, WinFile::kShareRead, WinFile::kOpenExisting)) {
            const int error = file_.LastError();
            out.clear();
            app_log().Logf(0, "OnlineQueue: %s error - could not open for reading (%d %s)", name_.c_str(), error,
                           std::strerror(error));
            return false;
        }
        app_log().Logf(1, "OnlineQueue: %s opened for reading", name_.c_str());
    }
    const bool ok = file_.Seek(0, WinFile::kBegin) && file_.Read(out.data(), size_);
    // Read before the Seek below can change it.
    const int error = file_.LastError() ? file_.LastError() : EIO;
    // A packet still being filled goes on writing at its end.
    if (wasOpen && !ok) file_.Seek(size_, WinFile::kBegin);
    if (!ok) {
        out.clear();
        app_log().Logf(0, "OnlineQueue: %s error - could not read %u bytes (%d %s)", name_.c_str(), size_, error,
                       std::strerror(error));
        return false;
    }
    app_log().Logf(1, "OnlineQueue: %s %d bytes was read", name_.c_str(), static_cast<int>(size_));
    return true;
}

// size_ keeps its value here; the next Open sets it to 0.
void OnlineQueuePacketFile::Discard() {
    file_.Close();
    if (std::remove(name_.c_str()) == 0) {
        app_log().Logf(1, "OnlineQueue: %s deleted", name_.c_str());
    } else {
        // A file already gone is what was wanted: routine detail then.
        const int error = errno;
        app_log().Logf(error == ENOENT ? 1 : 0, "OnlineQueue: %s error - could not delete file (%d %s)",
                       name_.c_str(), error, std::strerror(error));
    }
}

// A closed file is lost when its path is missing, is no regular file or is shorter than size_:
// with 500 bytes counted, a 400-byte file is lost and a 600-byte one is not. Other stat errors,
// such as denied access, answer false, since the file may be readable later.
bool OnlineQueuePacketFile::Gone() const {
    if (file_.IsOpen() || size_ == 0) return false;  // an open file reads even when deleted
    struct stat st {};
    if (::stat(name_.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
    return !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) < size_;
}

} // namespace k2200
