#include "server/data/UnitStatus.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/log/Logger.h"
#include "core/text/Format.h"
#include "core/time/FileTime.h"
#include "online/SharedMemBlock.h"
#include "platform/ByteOrder.h"
#include "server/host/ServiceLog.h"
#include "server/ua/UaPublisher.h"

namespace k2200::service {

namespace {

using Type = StatusVariables::Type;
constexpr uint32_t kGood = StatusVariables::kGood;
constexpr uint32_t kBad = StatusVariables::kBadNoCommunication;

// Where the parts of the I/O board block lie.
constexpr size_t kRelays = 16, kRelayStride = 12;
constexpr size_t kLoops = 1552, kLoopStride = 16;
constexpr size_t kBinaries = 3600, kBinaryStride = 16;

class SharedStatusBlock final : public StatusBlockSource {
public:
    explicit SharedStatusBlock(const std::string& name) : block_(name) {}
    bool Read(uint8_t* out, int32_t size) override {
        if (!block_.ReopenForRead()) return false;
        int32_t length = size;
        // A block shorter than its record is no record: stale bytes would
        // pass for fresh ones.
        if (!block_.Read(out, length) || length != size) {
            block_.Close();
            return false;
        }
        return true;
    }
    void Empty() override {
        // Forced open: a block given up keeps its record for the writer that joins it next.
        block_.Close();
        if (!block_.Open(SharedMemBlock::kModeReadWrite, true)) return;
        block_.Write(nullptr, 0);
        block_.Release();
    }

private:
    SharedMemBlock block_;
};

// Converted once a second per thread: each conversion reads the zone file's
// state, and a refresh writes dozens of variables.
int64_t local_now() { return int64_t(LocalNow()); }

int32_t i32_at(const uint8_t* data, size_t offset) { return plat::load_le<int32_t>(data + offset); }
uint32_t u32_at(const uint8_t* data, size_t offset) { return plat::load_le<uint32_t>(data + offset); }

// The card variables in their order; the channel ones for channels 1 to 4.
std::vector<std::pair<std::string, Type>> card_variables() {
    std::vector<std::pair<std::string, Type>> keys{{"err_code", Type::UInt32}};
    for (int c = 1; c <= 4; ++c) {
        keys.emplace_back(format("icp_%d", c), Type::Boolean);
        keys.emplace_back(format("overload_ac_%d", c), Type::Boolean);
        keys.emplace_back(format("overload_dc_%d", c), Type::Boolean);
    }
    keys.emplace_back("flags", Type::UInt32);
    keys.emplace_back("flags_waiting_trig", Type::Boolean);
    keys.emplace_back("non_rt", Type::Boolean);
    return keys;
}

struct PointKeys {
    const char* name;
    Type type;
};
constexpr PointKeys kRelayKeys[] = {
    {"com_state", Type::UInt32}, {"com_unexpected_answer_code", Type::Int32}, {"state", Type::UInt32}};
constexpr PointKeys kLoopKeys[] = {
    {"com_state", Type::UInt32}, {"com_unexpected_answer_code", Type::Int32}, {"value_mA", Type::Double}};
constexpr PointKeys kBinaryKeys[] = {{"com_state", Type::UInt32},
                                     {"com_unexpected_answer_code", Type::Int32},
                                     {"value", Type::UInt32},
                                     {"rst", Type::UInt32}};

} // namespace

std::unique_ptr<StatusBlockSource> open_shared_status_block(const std::string& name) {
    return std::make_unique<SharedStatusBlock>(name);
}

std::string RelayNodeKey(uint32_t index, const char* key) { return format("Relay_%u_%s", index + 1, key); }
std::string LoopNodeKey(uint32_t index, const char* key) { return format("Loop_%u_%s", index + 1, key); }
std::string BinNodeKey(uint32_t index, const char* key) { return format("Bin_%u_%s", index + 1, key); }

// ---- one item ----

CStatusItems::CStatusItems(StatusContext& context, std::string name) : context_(context), name_(std::move(name)) {}

CStatusItems::~CStatusItems() {
    if (context_.variables)
        for (const std::string& key : nodes_) context_.variables->Remove(name_, key);
}

bool CStatusItems::Add(const std::string& key, StatusVariables::Type type) {
    if (!context_.variables) return false;
    if (nodes_.count(key)) Remove(key);
    if (!context_.variables->Add(name_, key, type)) return false;
    nodes_.insert(key);
    return true;
}

void CStatusItems::Remove(const std::string& key) {
    if (nodes_.erase(key) && context_.variables) context_.variables->Remove(name_, key);
}

// A key whose variable was not made is not written.
bool CStatusItems::WriteBool(const std::string& key, bool value, uint32_t code, int64_t time) {
    return nodes_.count(key) && context_.variables->Write(name_, key, value, code, time);
}
bool CStatusItems::WriteInt32(const std::string& key, int32_t value, uint32_t code, int64_t time) {
    return nodes_.count(key) && context_.variables->Write(name_, key, value, code, time);
}
bool CStatusItems::WriteUInt32(const std::string& key, uint32_t value, uint32_t code, int64_t time) {
    return nodes_.count(key) && context_.variables->Write(name_, key, value, code, time);
}
bool CStatusItems::WriteDouble(const std::string& key, double value, uint32_t code, int64_t time) {
    return nodes_.count(key) && context_.variables->Write(name_, key, value, code, time);
}

// ---- a card ----

std::string moduleitem::BlockName(int32_t index) { return format("K5800_CARD%d", index); }

moduleitem::moduleitem(StatusContext& context, int32_t index)
    : CStatusItems(context, format("K5xxx_CARD_%c", char('A' + index))), index_(index) {
    plat::store_le<int32_t>(data_.data(), kSize);
    for (const auto& [key, type] : card_variables()) Add(key, type);
    block_ = context.openBlock(BlockName(index));
    Refresh();
}

void moduleitem::Refresh() {
    std::array<uint8_t, kSize> fresh{};
    valid_ = block_ && block_->Read(fresh.data(), kSize);
    uint32_t code = kGood;
    int64_t time = 0;
    if (valid_) {
        data_ = fresh;
        time = plat::load_le<int64_t>(data_.data() + 4);
    } else {
        data_.fill(0);
        plat::store_le<int32_t>(data_.data(), kSize);
        plat::store_le<uint32_t>(data_.data() + 12, 1);
        code = kBad;
        time = Now();
    }
    const uint8_t* d = data_.data();
    WriteUInt32("err_code", u32_at(d, 12), code, time);
    for (int c = 0; c < 4; ++c) {
        WriteBool(format("icp_%d", c + 1), d[16 + c] != 0, code, time);
        WriteBool(format("overload_ac_%d", c + 1), d[24 + c] != 0, code, time);
        WriteBool(format("overload_dc_%d", c + 1), d[28 + c] != 0, code, time);
    }
    WriteUInt32("flags", u32_at(d, 20), code, time);
    WriteBool("flags_waiting_trig", (d[20] & 1) != 0, code, time);
    WriteBool("non_rt", d[32] != 0, code, time);
}

// ---- the multiplexer ----

mpxitem::mpxitem(StatusContext& context, const std::string& name) : CStatusItems(context, name) {
    Add("com_state", Type::UInt32);
    Add("com_unexpected_answer_code", Type::Int32);
    Add("actual_multiplex", Type::Int32);
    block_ = context.openBlock(kBlock);
    Refresh();
}

void mpxitem::Refresh() {
    std::array<uint8_t, kSize> fresh{};
    if (!block_ || !block_->Read(fresh.data(), kSize)) {
        MarkUnread();
        return;
    }
    valid_ = true;
    data_ = fresh;
    const int64_t time = Now();
    WriteUInt32("com_state", u32_at(data_.data(), 4), kGood, time);
    WriteInt32("com_unexpected_answer_code", i32_at(data_.data(), 8), kGood, time);
    WriteInt32("actual_multiplex", i32_at(data_.data(), 12), kGood, time);
}

void mpxitem::MarkUnread() {
    valid_ = false;
    data_ = {};
    const int64_t time = Now();
    WriteUInt32("com_state", 0, kBad, time);
    WriteInt32("com_unexpected_answer_code", 0, kBad, time);
    WriteInt32("actual_multiplex", 0, kBad, time);
}

// ---- the I/O board ----

onlineboarditem::onlineboarditem(StatusContext& context, const std::string& name)
    : CStatusItems(context, name), data_(kSize, 0) {
    Add("cntRelays", Type::UInt32);
    Add("cntLoops", Type::UInt32);
    Add("cntBinaries", Type::UInt32);
    block_ = context.openBlock(kBlock);
    Refresh();
}

void onlineboarditem::MarkUnread() {
    valid_ = false;
    WriteAllBad(Now());
}

void onlineboarditem::WriteAllBad(int64_t time) {
    WriteUInt32("cntRelays", 0, kBad, time);
    WriteUInt32("cntLoops", 0, kBad, time);
    WriteUInt32("cntBinaries", 0, kBad, time);
    const uint32_t relays = u32_at(data_.data(), 4), loops = u32_at(data_.data(), 8),
                   binaries = u32_at(data_.data(), 12);
    for (uint32_t i = 0; i < loops; ++i) {
        WriteUInt32(LoopNodeKey(i, "com_state"), 0, kBad, time);
        WriteInt32(LoopNodeKey(i, "com_unexpected_answer_code"), 0, kBad, time);
        WriteDouble(LoopNodeKey(i, "value_mA"), 0.0, kBad, time);
    }
    for (uint32_t i = 0; i < relays; ++i) {
        WriteUInt32(RelayNodeKey(i, "com_state"), 0, kBad, time);
        WriteInt32(RelayNodeKey(i, "com_unexpected_answer_code"), 0, kBad, time);
        WriteUInt32(RelayNodeKey(i, "state"), 0, kBad, time);
    }
    for (uint32_t i = 0; i < binaries; ++i)
        for (const PointKeys& k : kBinaryKeys)
            if (k.type == Type::Int32) WriteInt32(BinNodeKey(i, k.name), 0, kBad, time);
            else WriteUInt32(BinNodeKey(i, k.name), 0, kBad, time);
}

void onlineboarditem::Refresh() {
    std::vector<uint8_t> fresh(kSize, 0);
    valid_ = block_ && block_->Read(fresh.data(), kSize);
    const int64_t time = Now();
    if (valid_) {
        const uint32_t relays = u32_at(fresh.data(), 4), loops = u32_at(fresh.data(), 8),
                       binaries = u32_at(fresh.data(), 12);
        // The counts bound loops over fixed arrays: a block beyond them is refused.
        if (relays > kMaxRelays || loops > kMaxLoops || binaries > kMaxBinaries) {
            if (!countsReported_)
                app_log().Logf(0, "Unit status: I/O board counts out of range (%u relays, %u loops, %u inputs)",
                               relays, loops, binaries);
            countsReported_ = true;
            valid_ = false;
        }
    }
    if (!valid_) {
        // The copy kept is the last good one, whose counts are in range.
        WriteAllBad(time);
        return;
    }
    countsReported_ = false;
    // Variables follow the counts: loops, relays, then binary inputs.
    struct Group {
        size_t countOffset;
        const PointKeys* keys;
        size_t keyCount;
        std::string (*nodeKey)(uint32_t, const char*);
    };
    const Group groups[] = {{8, kLoopKeys, std::size(kLoopKeys), LoopNodeKey},
                            {4, kRelayKeys, std::size(kRelayKeys), RelayNodeKey},
                            {12, kBinaryKeys, std::size(kBinaryKeys), BinNodeKey}};
    for (const Group& g : groups) {
        const uint32_t before = u32_at(data_.data(), g.countOffset), now = u32_at(fresh.data(), g.countOffset);
        if (before == now) continue;
        for (uint32_t i = 0; i < before; ++i)
            for (size_t k = 0; k < g.keyCount; ++k) Remove(g.nodeKey(i, g.keys[k].name));
        for (uint32_t i = 0; i < now; ++i)
            for (size_t k = 0; k < g.keyCount; ++k) Add(g.nodeKey(i, g.keys[k].name), g.keys[k].type);
    }
    data_ = std::move(fresh);
    const uint8_t* d = data_.data();
    const uint32_t relays = u32_at(d, 4), loops = u32_at(d, 8), binaries = u32_at(d, 12);
    WriteUInt32("cntRelays", relays, kGood, time);
    WriteUInt32("cntLoops", loops, kGood, time);
    WriteUInt32("cntBinaries", binaries, kGood, time);
    for (uint32_t i = 0; i < loops; ++i) {
        const uint8_t* p = d + kLoops + i * kLoopStride;
        WriteUInt32(LoopNodeKey(i, "com_state"), u32_at(p, 0), kGood, time);
        WriteInt32(LoopNodeKey(i, "com_unexpected_answer_code"), i32_at(p, 4), kGood, time);
        WriteDouble(LoopNodeKey(i, "value_mA"), plat::load_le<double>(p + 8), kGood, time);
    }
    for (uint32_t i = 0; i < relays; ++i) {
        const uint8_t* p = d + kRelays + i * kRelayStride;
        WriteUInt32(RelayNodeKey(i, "com_state"), u32_at(p, 0), kGood, time);
        WriteInt32(RelayNodeKey(i, "com_unexpected_answer_code"), i32_at(p, 4), kGood, time);
        WriteUInt32(RelayNodeKey(i, "state"), u32_at(p, 8), kGood, time);
    }
    for (uint32_t i = 0; i < binaries; ++i) {
        const uint8_t* p = d + kBinaries + i * kBinaryStride;
        WriteUInt32(BinNodeKey(i, "com_state"), u32_at(p, 0), kGood, time);
        WriteInt32(BinNodeKey(i, "com_unexpected_answer_code"), i32_at(p, 4), kGood, time);
        WriteUInt32(BinNodeKey(i, "value"), u32_at(p, 8), kGood, time);
        WriteUInt32(BinNodeKey(i, "rst"), u32_at(p, 12), kGood, time);
    }
}

// ---- the queue ----

queueitem::queueitem(StatusContext& context, const std::string& name) : CStatusItems(context, name) {
    Add("bytes", Type::Double);
    Add("dropping", Type::Boolean);
    Add("dropped", Type::UInt32);
    Add("dropped_bytes", Type::Double);
    block_ = context.openBlock(OnlineQueueState::kBlock);
    Refresh();
}

void queueitem::Refresh() {
    std::array<uint8_t, OnlineQueueState::kSize> bytes{};
    OnlineQueueState state;
    if (!block_ || !block_->Read(bytes.data(), OnlineQueueState::kSize) ||
        !OnlineQueueState::FromBytes(bytes.data(), bytes.size(), state)) {
        MarkUnread();
        return;
    }
    const int64_t time = Now();
    const uint64_t mostCounted = std::numeric_limits<uint32_t>::max();
    WriteDouble("bytes", double(state.heldBytes), kGood, time);
    WriteBool("dropping", state.dropping, kGood, time);
    WriteUInt32("dropped", uint32_t(std::min(state.droppedReadings, mostCounted)), kGood, time);
    WriteDouble("dropped_bytes", double(state.droppedBytes), kGood, time);
    Note(state, time);
}

void queueitem::MarkUnread() {
    const int64_t time = Now();
    WriteDouble("bytes", 0.0, kBad, time);
    WriteBool("dropping", false, kBad, time);
    WriteUInt32("dropped", 0, kBad, time);
    WriteDouble("dropped_bytes", 0.0, kBad, time);
}

void queueitem::Note(const OnlineQueueState& state, int64_t now) {
    // Another queue (a new engine, a new project) counts from 0.
    if (state.since != since_ || state.droppedReadings < readings_ || state.droppedBytes < bytes_) {
        since_ = state.since;
        readings_ = bytes_ = 0;
    }
    const uint64_t readings = state.droppedReadings - readings_, bytes = state.droppedBytes - bytes_;
    readings_ = state.droppedReadings;
    bytes_ = state.droppedBytes;
    pendingReadings_ += readings;
    pendingBytes_ += bytes;
    runReadings_ += readings;
    runBytes_ += bytes;
    using ull = unsigned long long;
    const std::string held = format("%llu bytes held in %u of %u packets", ull(state.heldBytes), state.packetsUsed,
                                    state.packetsTotal);
    // A clock set back is no reason to stay silent.
    const bool due = now >= nextLine_ || now < nextLine_ - spacing_;
    if (!dropping_ && readings > 0) {
        dropping_ = true;
        spacing_ = kFirstSpacing;
        WriteLog("Queue: readings dropped - %llu (%llu bytes) so far, %s", ull(readings), ull(bytes), held.c_str());
    } else if (dropping_ && pendingReadings_ > 0 && due) {
        spacing_ = std::min(2 * spacing_, kLongestSpacing);
        WriteLog("Queue: readings dropped - %llu more (%llu bytes), %llu in all (%llu bytes), %s",
                 ull(pendingReadings_), ull(pendingBytes_), ull(runReadings_), ull(runBytes_), held.c_str());
    } else {
        if (dropping_ && state.storing) {
            WriteLog("Queue: readings stored again after %llu dropped (%llu bytes), %s", ull(runReadings_),
                     ull(runBytes_), held.c_str());
            dropping_ = false;
            runReadings_ = runBytes_ = 0;
        }
        if (!dropping_) pendingReadings_ = pendingBytes_ = 0;
        return;
    }
    pendingReadings_ = pendingBytes_ = 0;
    nextLine_ = now + spacing_;
}

// ---- the unit ----

CK5800_Status::CK5800_Status(StatusContext context)
    : StatusContextHolder(std::move(context)), CStatusItems(StatusContextHolder::context, "K5xxx") {
    StatusContext& c = StatusContextHolder::context;
    if (!c.openBlock) c.openBlock = open_shared_status_block;
    if (!c.now) c.now = local_now;
    Add("card_cnt", Type::Int32);
    std::lock_guard hold(itemLock_);
    globalBlock_ = c.openBlock(kGlobalBlock);
    Refresh();
    mpx_ = std::make_unique<mpxitem>(c, "mpx");
    board_ = std::make_unique<onlineboarditem>(c, "ioboard");
    queue_ = std::make_unique<queueitem>(c, "queue");
}

CK5800_Status::~CK5800_Status() {
    std::lock_guard hold(itemLock_);
    globalBlock_.reset();
    mpx_.reset();
    board_.reset();
    queue_.reset();
    cards_.clear();
}

void CK5800_Status::DropCards() { cards_.clear(); }

void CK5800_Status::Refresh() {
    std::lock_guard hold(itemLock_);
    uint8_t global[8] = {};
    bool read = globalBlock_ && globalBlock_->Read(global, 8);
    const int32_t n = read ? i32_at(global, 4) : 0;
    if (read && (n < 0 || n > kMaxCards)) {
        // Each card costs a block and sixteen variables: a count no unit can
        // have is no count.
        if (!countReported_) app_log().Logf(0, "Unit status: card count %d out of range", n);
        countReported_ = true;
        read = false;
    }
    if (!read) {
        MarkGlobalUnread();
        return;
    }
    countReported_ = false;
    globalValid_ = true;
    if (n != cardCount_) {
        DropCards();
        for (int32_t i = 0; i < n; ++i)
            cards_.push_back(std::make_unique<moduleitem>(StatusContextHolder::context, i));
    }
    WriteInt32("card_cnt", n, kGood, Now());
    globalWord0_ = i32_at(global, 0);
    cardCount_ = n;
    for (const auto& card : cards_) card->Refresh();
    if (mpx_) mpx_->Refresh();
    if (board_) board_->Refresh();
    if (queue_) queue_->Refresh();
}

void CK5800_Status::MarkGlobalUnread() {
    WriteInt32("card_cnt", 0, kBad, Now());
    globalValid_ = false;
    DropCards();
    // Built again when the block can be read.
    cardCount_ = -1;
}

void CK5800_Status::EngineAway() {
    std::lock_guard hold(itemLock_);
    MarkGlobalUnread();
    if (mpx_) mpx_->MarkUnread();
    if (board_) board_->MarkUnread();
    if (queue_) queue_->MarkUnread();
}

std::vector<uint8_t> CK5800_Status::Record() {
    std::lock_guard hold(itemLock_);
    std::vector<uint8_t> record;
    auto put32 = [&record](int32_t value) {
        uint8_t bytes[4];
        plat::store_le<int32_t>(bytes, value);
        record.insert(record.end(), bytes, bytes + 4);
    };
    if (!globalValid_) {
        put32(0);
        return record;
    }
    record.reserve(12 + moduleitem::kSize * cards_.size() + 8 + mpxitem::kSize + onlineboarditem::kSize);
    put32(1);
    put32(globalWord0_);
    put32(int32_t(cards_.size()));
    for (const auto& card : cards_) record.insert(record.end(), card->Data().begin(), card->Data().end());
    const bool mpxValid = mpx_ && mpx_->Valid();
    put32(mpxValid ? 1 : 0);
    if (mpxValid) record.insert(record.end(), mpx_->Data().begin(), mpx_->Data().end());
    const bool boardValid = board_ && board_->Valid();
    put32(boardValid ? 1 : 0);
    if (boardValid) record.insert(record.end(), board_->Data().begin(), board_->Data().end());
    return record;
}

void empty_unit_status_blocks() {
    std::vector<std::string> names{CK5800_Status::kGlobalBlock, mpxitem::kBlock, onlineboarditem::kBlock,
                                   OnlineQueueState::kBlock};
    for (int32_t i = 0; i < CK5800_Status::kMaxCards; ++i) names.push_back(moduleitem::BlockName(i));
    for (const std::string& name : names) {
        // A block never made holds nothing, and opening one would make its lock.
        if (plat::SharedObject::Exists(SharedMemBlock::DataObjectName(name))) SharedStatusBlock(name).Empty();
    }
}

std::unique_ptr<UnitStatusModel> UnitStatusFactory::operator()(StatusVariables& variables) const {
    StatusContext context;
    context.variables = &variables;
    return std::make_unique<CK5800_Status>(std::move(context));
}

} // namespace k2200::service
