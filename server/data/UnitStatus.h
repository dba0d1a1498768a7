#pragma once
// The unit status model: the hardware state that the engine publishes in its
// shared blocks ("K5800_GLOBAL", "K5800_CARD%d", "K5800_MULTIPLEXER",
// "K5800_ONLINE_BOARD") and the state of its queue ("K5800_QUEUE"), copied at
// each refresh and written into status variables with a status code and a
// time, and the binary unit status record
// that Get Status answers:
//   int32 global valid (0: the record ends here)
//   int32 global word 0, int32 card count n, n x 33 bytes of card blocks,
//   int32 multiplexer valid [16 bytes], int32 board valid [3728 bytes]
// all little-endian. A block that is missing, not valid, shorter than its
// record or holds counts beyond what a unit can have is a failed read: its
// values are written as 0 with Bad_NoCommunication.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "online/queue/OnlineQueueState.h"
#include "server/data/DataServer.h"
#include "server/data/StatusVariables.h"

namespace k2200::service {

// One shared block as the model reads it; Read copies exactly size bytes or fails.
class StatusBlockSource {
public:
    virtual ~StatusBlockSource() = default;
    virtual bool Read(uint8_t* out, int32_t size) = 0;
    // No engine runs: what the last one left is emptied and given up, as a
    // block that its writer has just made, so that nothing reads it until
    // an engine writes it again.
    virtual void Empty() {}
};
using StatusBlockOpener = std::function<std::unique_ptr<StatusBlockSource>(const std::string& name)>;
// Over SharedMemBlock with the reader's reopening rule.
std::unique_ptr<StatusBlockSource> open_shared_status_block(const std::string& name);

struct StatusContext {
    // Not owned; null: nothing is published (the record alone).
    StatusVariables* variables = nullptr;
    StatusBlockOpener openBlock = open_shared_status_block;
    // Local time as a FILETIME; default: the clock.
    std::function<int64_t()> now;
};

// One group of status variables; drops the variables it made when it goes.
class CStatusItems {
public:
    CStatusItems(StatusContext& context, std::string name);
    virtual ~CStatusItems();
    CStatusItems(const CStatusItems&) = delete;
    CStatusItems& operator=(const CStatusItems&) = delete;

    const std::string& Name() const { return name_; }
    bool Add(const std::string& key, StatusVariables::Type type);
    void Remove(const std::string& key);
    bool HasNode(const std::string& key) const { return nodes_.count(key) != 0; }
    // A key without a variable is not written (false).
    bool WriteBool(const std::string& key, bool value, uint32_t code, int64_t time);
    bool WriteInt32(const std::string& key, int32_t value, uint32_t code, int64_t time);
    bool WriteUInt32(const std::string& key, uint32_t value, uint32_t code, int64_t time);
    bool WriteDouble(const std::string& key, double value, uint32_t code, int64_t time);

protected:
    int64_t Now() const { return context_.now(); }
    StatusContext& context_;

private:
    std::string name_;
    std::set<std::string> nodes_;
};

class moduleitem : public CStatusItems {
public:
    static constexpr int32_t kSize = 33;
    // "K5800_CARD%d" with the card index.
    static std::string BlockName(int32_t index);
    moduleitem(StatusContext& context, int32_t index);
    void Refresh();
    const std::array<uint8_t, kSize>& Data() const { return data_; }
    bool Valid() const { return valid_; }

private:
    std::unique_ptr<StatusBlockSource> block_;
    std::array<uint8_t, kSize> data_{};
    bool valid_ = false;
    int32_t index_;
};

class mpxitem : public CStatusItems {
public:
    static constexpr int32_t kSize = 16;
    static constexpr const char* kBlock = "K5800_MULTIPLEXER";
    mpxitem(StatusContext& context, const std::string& name);
    void Refresh();
    // Its values as of a block that cannot be read.
    void MarkUnread();
    const std::array<uint8_t, kSize>& Data() const { return data_; }
    bool Valid() const { return valid_; }

private:
    std::unique_ptr<StatusBlockSource> block_;
    std::array<uint8_t, kSize> data_{};
    bool valid_ = false;
};

class onlineboarditem : public CStatusItems {
public:
    static constexpr int32_t kSize = 3728;
    static constexpr const char* kBlock = "K5800_ONLINE_BOARD";
    static constexpr uint32_t kMaxRelays = 128, kMaxLoops = 128, kMaxBinaries = 8;
    onlineboarditem(StatusContext& context, const std::string& name);
    void Refresh();
    // Its values as of a block that cannot be read (the points of the last copy).
    void MarkUnread();
    const std::vector<uint8_t>& Data() const { return data_; }
    bool Valid() const { return valid_; }

private:
    // Writes every variable of the points held in data_ as 0, Bad_NoCommunication.
    void WriteAllBad(int64_t time);
    std::unique_ptr<StatusBlockSource> block_;
    std::vector<uint8_t> data_;
    bool valid_ = false;
    bool countsReported_ = false;
};

// The engine's queue: "queue_bytes" held, "queue_dropping" (its latest
// reading was dropped), "queue_dropped" readings and "queue_dropped_bytes"
// since the engine's queue started. Drops go into the service log as well:
// a line when they begin, one with the count at growing spacing (a minute,
// doubling up to an hour) while they go on, and one when readings are
// stored again.
class queueitem : public CStatusItems {
public:
    static constexpr int64_t kFirstSpacing = 60LL * 10'000'000;   // a minute, in FILETIME ticks
    static constexpr int64_t kLongestSpacing = 3600LL * 10'000'000;
    queueitem(StatusContext& context, const std::string& name);
    void Refresh();
    void MarkUnread();

private:
    void Note(const OnlineQueueState& state, int64_t now);

    std::unique_ptr<StatusBlockSource> block_;
    // The queue the counts are of (its start), and its counts at the last read.
    int64_t since_ = 0;
    uint64_t readings_ = 0, bytes_ = 0;
    // Drops since the last line, and those of the whole run of drops.
    uint64_t pendingReadings_ = 0, pendingBytes_ = 0, runReadings_ = 0, runBytes_ = 0;
    bool dropping_ = false;
    int64_t nextLine_ = 0, spacing_ = kFirstSpacing;
};

// "Relay_%d_%s", "Loop_%d_%s", "Bin_%d_%s" with index + 1.
std::string RelayNodeKey(uint32_t index, const char* key);
std::string LoopNodeKey(uint32_t index, const char* key);
std::string BinNodeKey(uint32_t index, const char* key);

// Holds the root's context so that it outlives every item (a base built first).
struct StatusContextHolder {
    explicit StatusContextHolder(StatusContext c) : context(std::move(c)) {}
    StatusContext context;
};

class CK5800_Status : private StatusContextHolder, public CStatusItems, public UnitStatusModel {
public:
    // Card blocks a unit can have; a larger count is a failed read.
    static constexpr int32_t kMaxCards = 16;
    static constexpr const char* kGlobalBlock = "K5800_GLOBAL";

    explicit CK5800_Status(StatusContext context);
    ~CK5800_Status() override;

    void Refresh() override;
    // As when the global block cannot be read: "card_cnt" 0 with
    // Bad_NoCommunication, no cards; the multiplexer and the board, whose
    // blocks the engine writes as well, read as not readable too.
    void EngineAway() override;
    std::vector<uint8_t> Record() override;

    int32_t CardCount() const { return cardCount_; }
    bool GlobalValid() const { return globalValid_; }

private:
    void DropCards();
    // "card_cnt" 0 with Bad_NoCommunication and no cards.
    void MarkGlobalUnread();

    std::recursive_mutex itemLock_;
    int32_t globalWord0_ = -1;
    int32_t cardCount_ = -1;
    bool globalValid_ = false;
    bool countReported_ = false;
    std::unique_ptr<StatusBlockSource> globalBlock_;
    std::vector<std::unique_ptr<moduleitem>> cards_;
    std::unique_ptr<mpxitem> mpx_;
    std::unique_ptr<onlineboarditem> board_;
    std::unique_ptr<queueitem> queue_;
};

// For when no engine runs: empties the blocks an engine may have left (the
// global, multiplexer, I/O board and queue blocks and every card block a
// unit can have) and gives them up, as blocks their writer has just made, so
// that each reads as without communication until the next engine has
// written its own record into it.
void empty_unit_status_blocks();

// The data server's maker of the model over the shared blocks and the data
// server's status variables.
struct UnitStatusFactory {
    std::unique_ptr<UnitStatusModel> operator()(StatusVariables& variables) const;
};

} // namespace k2200::service
