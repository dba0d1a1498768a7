#include "online/queue/OnlineQueuePacket.h"

#include <filesystem>
#include <limits>
#include <new>

#include "core/log/Logger.h"

namespace k2200 {

// ---- memory ----

bool OnlineQueuePacketMem::Open(uint32_t capacity) {
    capacity_ = capacity;
    bytes_.clear();
    // The whole capacity once: filling never reallocates, and a reused packet
    // keeps its storage.
    try {
        bytes_.reserve(capacity);
    } catch (const std::bad_alloc&) {
        app_log().Logf(0, "OnlineQueue: cannot reserve %u bytes for %s", capacity, name_.c_str());
        return false;
    }
    return true;
}

int64_t OnlineQueuePacketMem::Write(const std::vector<uint8_t>& block) {
    if (bytes_.size() + block.size() >= capacity_) return 0;
    bytes_.insert(bytes_.end(), block.begin(), block.end());
    return static_cast<int64_t>(block.size());
}

bool OnlineQueuePacketMem::Read(std::vector<uint8_t>& out) {
    out = bytes_;
    return true;
}

// ---- file ----

bool OnlineQueuePacketFile::Open(uint32_t capacity) {
    capacity_ = capacity;
    size_ = 0;
    if (!file_.Create(name_)) {
        app_log().Logf(0, "OnlineQueue: cannot create %s (%d)", name_.c_str(), file_.lastResult);
        return false;
    }
    return true;
}

int64_t OnlineQueuePacketFile::Write(const std::vector<uint8_t>& block) {
    if (size_ >= capacity_) {
        file_.Close();
        return 0;
    }
    if (block.size() > std::numeric_limits<uint32_t>::max()) {
        app_log().Logf(0, "OnlineQueue: block of %zu bytes too long for %s", block.size(), name_.c_str());
        return -1;
    }
    if (!file_.IsOpen() && !file_.OpenAppend(name_)) {
        app_log().Logf(0, "OnlineQueue: cannot open %s (%d)", name_.c_str(), file_.lastResult);
        return -1;
    }
    if (!file_.Write(block.data(), static_cast<uint32_t>(block.size()))) {
        app_log().Logf(0, "OnlineQueue: write error %s (%d)", name_.c_str(), file_.lastResult);
        return -1;
    }
    size_ += block.size();
    return static_cast<int64_t>(block.size());
}

bool OnlineQueuePacketFile::Read(std::vector<uint8_t>& out) {
    out.clear();
    // A reader of its own, so the writing handle's position never moves.
    StreamFile reader;
    if (size_ > std::numeric_limits<uint32_t>::max() || !reader.OpenRead(name_)) {
        app_log().Logf(0, "OnlineQueue: cannot read %s (%d)", name_.c_str(), reader.lastResult);
        return false;
    }
    if (file_.IsOpen()) file_.Flush();
    out.resize(size_);
    if (size_ > 0 && !reader.Read(out.data(), static_cast<uint32_t>(size_))) {
        app_log().Logf(0, "OnlineQueue: read error %s (%d)", name_.c_str(), reader.lastResult);
        out.clear();
        return false;
    }
    return true;
}

void OnlineQueuePacketFile::Release() {
    file_.Close();
    size_ = 0;
    std::error_code ec;
    if (std::filesystem::remove(name_, ec))
        app_log().Logf(1, "OnlineQueue: %s deleted", name_.c_str());
    else if (ec)
        app_log().Logf(0, "OnlineQueue: cannot delete %s (%s)", name_.c_str(), ec.message().c_str());
}

} // namespace k2200
