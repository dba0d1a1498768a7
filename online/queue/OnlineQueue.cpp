/*
 * Buffers measurement readings in numbered packets, in memory or in files, until a consumer has
 * fetched and confirmed them. Push fills the current packet and moves it to the fifo when it takes
 * no more; Pop hands out the oldest packet, and Return frees it after delivery. At start, packet
 * files left in the queue directory are taken over in number order, so unsent readings survive a
 * restart. The pools own the packets, while the queue passes plain pointers around under its lock.
 * A separate thread logs the throughput.
 */
#include "online/queue/OnlineQueue.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/policy/EngineBuildPolicy.h"
#include "core/files/Paths.h"
#include "core/log/Logger.h"
#include "core/streams/StreamFile.h"
#include "online/queue/OnlineQueueCfg.h"
#include "platform/ByteOrder.h"
#include "platform/Time.h"
#include "settings/paths/AppPaths.h"

namespace k2200 {

namespace fs = std::filesystem;

namespace {

// As the largest value it also sorts names without a number behind the numbered packets.
constexpr uint64_t kNoNumber = std::numeric_limits<uint64_t>::max();
constexpr uint64_t kFirstLossReport = 1000000;
constexpr uint64_t kLossReportCeiling = 500000000;
constexpr uint32_t kReporterStopMs = 5000;

// The length of the leading whole blocks of a packet file: each block is a
// u32 count of the bytes after it, then those bytes. A crash inside a block
// leaves a tail that would shift every later reading for the service.
uint64_t whole_blocks_length(const std::string& path, uint64_t size) {
    StreamFile file;
    if (!file.OpenRead(path)) return 0;
    uint64_t position = 0;
    // position never exceeds size, so the subtraction cannot wrap. In a file of 30 bytes whose
    // first count is 10, the first block ends at 14; a second count of 20 exceeds the 12 bytes
    // left after its own word, and the result is 14.
    while (size - position >= 4) {
        unsigned char word[4];
        if (!file.Seek(static_cast<int64_t>(position)) || !file.Read(word, 4)) break;
        const uint64_t rest = plat::load_le<uint32_t>(word);
        if (rest > size - position - 4) break;
        position += 4 + rest;
    }
    return position;
}

} // namespace

// The number follows the last dot, or starts the name if there is none: "file.packet.12" gives 12.
// Characters after the digits are ignored, and a number beyond 64 bits counts as none.
uint64_t ParsePacketNumber(const std::string& name) {
    const size_t dot = name.rfind('.');
    std::string_view text(name);
    if (dot != std::string::npos) text.remove_prefix(dot + 1);
    // from_chars does not skip leading white space itself.
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    uint64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return kNoNumber;
    return value;
}

// ---- pool ----

OnlineQueuePacketPool::OnlineQueuePacketPool(bool memory, size_t count, std::string prefix, uint32_t capacity,
                                             OnlineQueueFailureLog* failures)
    : prefix_(std::move(prefix)), capacity_(capacity) {
    packets_.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        if (memory)
            packets_.push_back(std::make_unique<OnlineQueuePacketMem>());
        else
            packets_.push_back(std::make_unique<OnlineQueuePacketFile>());
        packets_.back()->SetFailureLog(failures);
    }
    // free_ holds plain pointers into packets_, which keeps ownership for the pool's whole life;
    // taking and freeing never creates or destroys a packet.
    free_.reserve(count);
    for (const auto& packet : packets_) free_.push_back(packet.get());
}

size_t OnlineQueuePacketPool::FreeCount() const {
    std::lock_guard guard(lock_);
    return free_.size();
}

void OnlineQueuePacketPool::Free(OnlineQueuePacket* packet) {
    std::lock_guard guard(lock_);
    free_.push_back(packet);
}

// Returns null when no packet is free or the opening fails. next_ is advanced outside the pool's
// lock, so calls to Take must not overlap; the queue ensures this by taking packets under its own
// lock.
OnlineQueuePacket* OnlineQueuePacketPool::Take() {
    OnlineQueuePacket* packet = nullptr;
    {
        std::lock_guard guard(lock_);
        if (free_.empty()) return nullptr;
        packet = free_.back();
        free_.pop_back();
    }
    packet->SetName(prefix_ + std::to_string(next_++));
    if (!packet->Open(capacity_)) {
        // Kept out, every failed open would shrink the queue for good.
        Free(packet);
        return nullptr;
    }
    return packet;
}

// Turns a file found on disk into a filled packet without opening it for writing. Every check that
// can refuse the file comes before a packet is taken from the free list, so no error return has to
// give one back.
OnlineQueuePacket* OnlineQueuePacketPool::Adopt(const std::string& path, std::string& why) {
    const uint64_t number = ParsePacketNumber(fs::path(path).filename().string());
    if (number == kNoNumber) {
        why = "no packet number";
        return nullptr;
    }
    std::error_code ec;
    const uint64_t size = fs::file_size(path, ec);
    if (ec || size == 0) {
        why = ec ? ec.message() : "empty";
        return nullptr;
    }
    const uint64_t whole = whole_blocks_length(path, size);
    // A packet counts its bytes in 32 bits; a larger file is no packet of ours.
    if (whole == 0 || whole > std::numeric_limits<uint32_t>::max()) {
        why = whole == 0 ? "no whole reading" : "too large for a packet";
        return nullptr;
    }
    if (whole < size) {
        fs::resize_file(path, whole, ec);
        if (ec) {
            why = "cannot cut after its last whole reading: " + ec.message();
            return nullptr;
        }
        app_log().Logf(0, "OnlineQueue: %s cut after its last whole reading (%llu of %llu bytes)", path.c_str(),
                       static_cast<unsigned long long>(whole), static_cast<unsigned long long>(size));
    }
    OnlineQueuePacket* packet = nullptr;
    {
        std::lock_guard guard(lock_);
        if (free_.empty()) {
            why = "no free packet";
            return nullptr;
        }
        packet = free_.back();
        free_.pop_back();
    }
    const std::string name = prefix_ + std::to_string(next_++);
    packet->SetName(name);
    if (fs::path(name).filename() != fs::path(path).filename()) {
        // Never over another waiting file (two names may carry one number).
        bool moved = false;
        // rename may replace an existing target, hence the test first; symlink_status makes even a
        // dangling link count as existing.
        if (!fs::exists(fs::symlink_status(name, ec))) {
            fs::rename(path, name, ec);
            moved = !ec;
        }
        if (!moved) {
            // The file keeps its old name, and numbering goes on above it: a file numbered 7 that
            // cannot be moved makes the next packet number 8.
            packet->SetName(path);
            next_ = number + 1;
        }
    }
    packet->SetSize(static_cast<uint32_t>(whole));
    return packet;
}

// ---- queue ----

size_t OnlineQueue::MemoryPacketCount() const { return memPool_->Count(); }

OnlineQueue::OnlineQueue(bool dataLogger) : OnlineQueue(dataLogger, path_join(AppPaths::DataDir(), "queue")) {}

OnlineQueue::OnlineQueue(bool dataLogger, const std::string& directory)
    : directory_(directory), dataLogger_(dataLogger), since_(plat::filetime_now()) {
    const OnlineQueueCfg& cfg = online_queue_cfg();
    packetCapacity_ = cfg.PacketCapacity();
    // The engine keeps no reading only in memory: a killed engine loses none.
    const EngineBuildPolicy* policy = engine_build_policy();
    // Without a policy, memory packets are allowed. A data logger, a files-only configuration or a
    // policy against them leaves the memory pool empty, and NewPacket then falls through to files.
    const bool memoryPackets = !policy || policy->queueMemoryPackets;
    const size_t memCount = dataLogger_ || cfg.filesOnly || !memoryPackets ? 0 : cfg.MemoryPacketCount();
    memPool_ = std::make_unique<OnlineQueuePacketPool>(true, memCount, "mem.packet.", packetCapacity_, &failures_);
    AdoptLeftFiles();
    // Multiplied in 64 bits and then capped: 5,000,000 s would be 5,000,000,000 ms, more than 32
    // bits hold.
    const uint64_t intervalMs = static_cast<uint64_t>(cfg.reportingIntervalSec) * 1000;
    reportingIntervalMs_ = static_cast<uint32_t>(std::min<uint64_t>(intervalMs, std::numeric_limits<uint32_t>::max()));
    // Started only after the pools and the interval are set, since the loop reads the interval at
    // once without a lock.
    reporter_.Start([this] { ReportingLoop(); });
    LogState();
}

void OnlineQueue::AdoptLeftFiles() {
    const OnlineQueueCfg& cfg = online_queue_cfg();
    std::vector<fs::path> entries;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(directory_, ec);
    if (fs::is_symlink(status)) {
        // Entries are deleted below: never in a folder reached through a link.
        app_log().Logf(0, "OnlineQueue: %s is a link, its files are left alone", directory_.c_str());
    } else if (fs::is_directory(status)) {
        for (fs::directory_iterator it(directory_, ec), end; !ec && it != end; it.increment(ec))
            entries.push_back(it->path());
    }
    // Directory order is unspecified, and sorting by text would put packet 10 before packet 9; the
    // numeric order restores the order of sending.
    std::stable_sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) {
        return ParsePacketNumber(a.filename().string()) < ParsePacketNumber(b.filename().string());
    });
    // The pool grows to the number of entries found, so that lowering the configured count does
    // not leave waiting files without a packet.
    filePool_ = std::make_unique<OnlineQueuePacketPool>(false, std::max<size_t>(cfg.FilePacketCount(), entries.size()),
                                                        path_join(directory_, "file.packet."), packetCapacity_,
                                                        &failures_);
    // Whatever is not adopted is deleted, subfolders with their contents included, whatever reason
    // Adopt gave. Nothing but packets may be kept in this directory.
    for (const fs::path& entry : entries) {
        OnlineQueuePacket* packet = nullptr;
        std::string why = "not a file";
        if (fs::is_regular_file(fs::symlink_status(entry, ec))) packet = filePool_->Adopt(entry.string(), why);
        if (packet) {
            fifo_.push_back(packet);
            continue;
        }
        // remove_all takes a link itself, never what it points to.
        fs::remove_all(entry, ec);
        if (ec)
            app_log().Logf(0, "OnlineQueue: cannot delete %s (%s)", entry.string().c_str(), ec.message().c_str());
        else
            app_log().Logf(0, "OnlineQueue: %s deleted, no packet (%s)", entry.string().c_str(), why.c_str());
    }
    ContinueNewest();
}

void OnlineQueue::ContinueNewest() {
    // The packet the last run was filling is filled on: a start that took a
    // packet of its own each time would use the packets up with a few
    // readings each when the engine restarts without a drain. Never the
    // oldest: the service may hold it already (handed out, not confirmed),
    // and it must come again as it was.
    if (fifo_.size() < 2) return;
    OnlineQueuePacket* newest = fifo_.back();
    // The packet leaves the fifo only after Continue succeeded; otherwise it stays there as a
    // finished packet and the first Push takes a new one.
    if (newest->Size() >= packetCapacity_ || !newest->Continue(packetCapacity_)) return;
    fifo_.pop_back();
    actual_ = newest;
    app_log().Logf(0, "OnlineQueue: %s left with %llu bytes is filled on", newest->Name().c_str(),
                   static_cast<unsigned long long>(newest->Size()));
}

// The reporting thread goes first because it uses the queue's lock and counters. The pools destroy
// the packets, so the pointers in the fifo are dropped before them.
OnlineQueue::~OnlineQueue() {
    reporter_.Stop(kReporterStopMs);
    fifo_.clear();
    filePool_.reset();
    memPool_.reset();
}

// Called with the queue's lock held. Memory is tried first, but only for a block strictly smaller
// than the capacity; a block of exactly that size goes to a file.
OnlineQueuePacket* OnlineQueue::NewPacket(size_t length) {
    if (length < packetCapacity_)
        if (OnlineQueuePacket* packet = memPool_->Take()) return packet;
    std::error_code ec;
    // Checked for each file packet, so a directory removed while the queue runs is created again.
    if (!fs::is_directory(directory_, ec)) {
        fs::create_directories(directory_, ec);
        if (ec) {
            app_log().Logf(0, "OnlineQueue: could not create directory %s (%d %s)", directory_.c_str(), ec.value(),
                           ec.message().c_str());
            return nullptr;
        }
    }
    return filePool_->Take();
}

// Stores one reading whole or counts it as dropped; there is no return value, so callers learn of
// a loss only through the log, TryState or the flag from Pop.
void OnlineQueue::Push(const std::vector<uint8_t>& block) {
    std::lock_guard guard(lock_);
    const int64_t length = static_cast<int64_t>(block.size());
    bytesIn_ += block.size();
    if (!actual_) {
        actual_ = NewPacket(block.size());
        LogStateLocked();
    }
    while (actual_) {
        const int64_t written = actual_->Write(block);
        if (written == length) {
            // A stored reading ends the loss episode: with the threshold back at 0, the next loss
            // is logged at once.
            lostBytes_ = 0;
            lossReportThreshold_ = 0;
            dropping_ = false;
            storing_ = true;
            return;
        }
        // Nothing written to a packet that holds data means it is full: it joins the fifo and the
        // same block is tried on a new packet. A new packet is empty, so the loop cannot come
        // through here for it again without a write.
        if (written == 0 && actual_->Size() > 0) {
            fifo_.push_back(actual_);
            actual_ = NewPacket(block.size());
            LogStateLocked();
            continue;
        }
        // A failed write (a full disk) or a fresh packet that takes nothing
        // (capacity 0): an empty packet is no packet, it goes back free so
        // that the next reading tries again; one that holds readings is sent.
        if (actual_->Size() == 0)
            ReleasePacket(actual_);
        else
            fifo_.push_back(actual_);
        actual_ = nullptr;
        break;
    }
    ReadingDropped(block.size());
}

// The dropped counters run for the queue's whole life, unlike lostBytes_, which restarts after
// each report.
void OnlineQueue::ReadingDropped(uint64_t bytes) {
    dropping_ = true;
    storing_ = false;
    ++droppedReadings_;
    droppedBytes_ += bytes;
    MemoryLost(bytes);
}

void OnlineQueue::MemoryLost(uint64_t bytes) {
    lostBytes_ += bytes;
    lost_ = true;
    // The first loss is logged at once. After that a line comes when another 1,000,000 bytes are
    // lost, then 2,000,000, and so on; the doubling ends at 512,000,000, the first step above the
    // ceiling.
    if (lostBytes_ >= lossReportThreshold_) {
        app_log().Logf(0, "OnlineQueue: memory lost %llu bytes", static_cast<unsigned long long>(lostBytes_));
        if (lossReportThreshold_ == 0)
            lossReportThreshold_ = kFirstLossReport;
        else if (lossReportThreshold_ < kLossReportCeiling)
            lossReportThreshold_ *= 2;
        lostBytes_ = 0;
    }
}

void OnlineQueue::ReleasePacket(OnlineQueuePacket* packet) {
    // Discard must come before Free: once on the free list, the packet can be taken for new data.
    packet->Discard();
    (packet->IsMemory() ? memPool_ : filePool_)->Free(packet);
}

// The caller must hold the lock and remove its own pointer to the packet, which is back on the
// free list afterwards. Name and size are logged before the release discards the packet.
void OnlineQueue::DropGone(OnlineQueuePacket* packet) {
    // Deleted or cut from outside: it can never be sent, and holding it would
    // stop every packet after it.
    app_log().Logf(0, "OnlineQueue: %s was deleted or cut from outside, %llu bytes lost", packet->Name().c_str(),
                   static_cast<unsigned long long>(packet->Size()));
    lost_ = true;
    ReleasePacket(packet);
}

void OnlineQueue::DropGoneFromFifo() {
    for (auto it = fifo_.begin(); it != fifo_.end();) {
        if ((*it)->Gone()) {
            DropGone(*it);
            it = fifo_.erase(it);
        } else {
            ++it;
        }
    }
}

// Hands out the packet in sending_, choosing one first if there is none. It stays there until
// Return, so a repeated Pop reads the same packet again and an interrupted transfer loses nothing.
// sendLock_ is taken before lock_, here and in Return; the opposite order could deadlock.
void OnlineQueue::Pop(std::vector<uint8_t>& out, bool& noActual, bool& lost) {
    out.clear();
    std::lock_guard send(sendLock_);
    OnlineQueuePacket* packet = nullptr;
    {
        std::lock_guard guard(lock_);
        if (sending_ && sending_->Gone()) {
            DropGone(sending_);
            sending_ = nullptr;
        }
        while (!sending_) {
            if (!fifo_.empty()) {
                sending_ = fifo_.front();
                fifo_.pop_front();
                app_log().Logf(1, "OnlineQueue: pop front %s %llu bytes", sending_->Name().c_str(),
                               static_cast<unsigned long long>(sending_->Size()));
            } else if (actual_ && actual_->Size() > 0) {
                // With the fifo empty, the packet still being filled is sent as it is, and the
                // next Push starts a new one.
                sending_ = actual_;
                actual_ = nullptr;
                app_log().Logf(1, "OnlineQueue: pop actual %s %llu bytes", sending_->Name().c_str(),
                               static_cast<unsigned long long>(sending_->Size()));
            } else {
                break;
            }
            if (sending_->Gone()) {
                DropGone(sending_);
                sending_ = nullptr;
            }
        }
        noActual = actual_ == nullptr;
        lost = lost_;
        // A loss is passed on once; the next Pop reports it only if something more was lost.
        lost_ = false;
        packet = sending_;
    }
    // Read runs without lock_, so a slow disk does not hold up Push on the measuring side.
    // sendLock_ is still held and keeps Return from releasing the packet meanwhile.
    if (!packet || !packet->Read(out)) return;  // a failed read leaves the packet to send again
    std::lock_guard guard(lock_);
    if (!out.empty()) {
        bytesOut_ += out.size();
        return;
    }
    // The read succeeded but brought nothing, so the bytes the packet claims to hold count as lost
    // and its place is freed for the next one.
    if (packet->Size() != 0) MemoryLost(packet->Size());
    ReleasePacket(packet);
    sending_ = nullptr;
}

// Confirms delivery and gives up the packet's data, so it must be called only once the receiver
// has everything. With nothing handed out it does nothing.
void OnlineQueue::Return() {
    std::lock_guard send(sendLock_);
    std::lock_guard guard(lock_);
    if (!sending_) return;
    app_log().Logf(1, "OnlineQueue: return %s", sending_->Name().c_str());
    ReleasePacket(sending_);
    sending_ = nullptr;
    LogStateLocked();
}

// Counts what is still waiting, without the packet already handed out. As a side effect, packets
// in the fifo whose files are gone are released and flagged as lost.
uint64_t OnlineQueue::GetSize() {
    std::lock_guard guard(lock_);
    DropGoneFromFifo();
    uint64_t size = actual_ ? actual_->Size() : 0;
    for (const OnlineQueuePacket* packet : fifo_) size += packet->Size();
    return size;
}

// Never waits for the queue: if the lock is taken it returns false and leaves out unchanged.
// Unlike GetSize, heldBytes includes the packet being sent.
bool OnlineQueue::TryState(OnlineQueueState& out) {
    std::unique_lock guard(lock_, std::try_to_lock);
    if (!guard.owns_lock()) return false;
    OnlineQueueState state;
    state.dropping = dropping_;
    state.storing = storing_;
    state.since = since_;
    state.packetsTotal = static_cast<uint32_t>(memPool_->Count() + filePool_->Count());
    state.packetsUsed = static_cast<uint32_t>(fifo_.size() + (actual_ ? 1 : 0) + (sending_ ? 1 : 0));
    for (const OnlineQueuePacket* packet : fifo_) state.heldBytes += packet->Size();
    for (const OnlineQueuePacket* packet : {actual_, sending_})
        if (packet) state.heldBytes += packet->Size();
    state.droppedReadings = droppedReadings_;
    state.droppedBytes = droppedBytes_;
    out = state;
    return true;
}

bool OnlineQueue::LogState() {
    std::lock_guard guard(lock_);
    return LogStateLocked();
}

// Each packet must be in exactly one place: a free list, the fifo, actual_ or sending_. With 14
// packets, 3 in the fifo and one being filled, 10 must be free; any other sum is logged as an
// error and returns false. The pools' locks are taken inside the queue's lock.
bool OnlineQueue::LogStateLocked() {
    const size_t totalMem = memPool_->Count(), totalFile = filePool_->Count();
    const size_t total = totalMem + totalFile;
    const size_t used = fifo_.size() + (actual_ ? 1 : 0) + (sending_ ? 1 : 0);
    const size_t freeMem = memPool_->FreeCount(), freeFile = filePool_->FreeCount();
    const size_t free = freeMem + freeFile;
    const bool ok = total == used + free;
    app_log().Logf(ok ? 1 : 0,
                   "OnlineQueue: totalMem = %zu, totalFile = %zu, total = %zu, used = %zu, freeMem = %zu, "
                   "freeFile = %zu, free = %zu, total2 = %zu, %s",
                   totalMem, totalFile, total, used, freeMem, freeFile, free, used + free, ok ? "ok" : "error");
    return ok;
}

void OnlineQueue::ReportingLoop() {
    while (reporter_.ShouldRun()) {
        uint64_t in = 0, out = 0;
        {
            std::lock_guard guard(lock_);
            in = bytesIn_;
            out = bytesOut_;
            // Clearing both in the same locked step as reading them makes each line cover just the
            // time since the previous one, with no byte counted twice or missed.
            bytesIn_ = bytesOut_ = 0;
        }
        app_log().Logf(0, "OnlineQueue: bytes in = %llu, bytes out = %llu", static_cast<unsigned long long>(in),
                       static_cast<unsigned long long>(out));
        reporter_.WaitStop(reportingIntervalMs_);
    }
}

utils::ServiceSlot<OnlineQueue>& CurrentOnlineQueue() {
    // Created on first use, so it does not depend on the initialisation order of other globals.
    static utils::ServiceSlot<OnlineQueue> slot;
    return slot;
}

} // namespace k2200
