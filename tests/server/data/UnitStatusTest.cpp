/*
 * Checks how the unit status model turns the engine's memory blocks into typed server variables
 * and into one binary record. The helpers build each block's bytes, Blocks hands them to the model
 * by name, and RecordingVariables takes the server's place and keeps what was added, written and
 * removed. The model reads once when it is made and again at each Refresh; without a valid global
 * block the cards go and the other blocks are not read. EngineAway blanks the values and drops the
 * cards until the next Refresh. The last two tests go through real shared memory.
 */
#include "server/data/UnitStatus.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <variant>

#include "engine-build/StatusBlockSinks.h"
#include "online/SharedMemBlock.h"
#include "server/host/ServiceLog.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"

namespace servertest {
namespace {

using namespace k2200::service;
using Type = StatusVariables::Type;
constexpr uint32_t kBad = StatusVariables::kBadNoCommunication;
// In units of 100 ns, as kSecond below has it. The card blocks carry small times such as 1234, so
// a value's time shows which of the two it came from.
constexpr int64_t kNow = 133'000'000'000'000'000;

// Every call of the model, in order.
class RecordingVariables : public StatusVariables {
public:
    struct Written {
        Value value;
        uint32_t code;
        int64_t time;
    };
    bool Add(const std::string& item, const std::string& key, Type type) override {
        calls.push_back("add " + item + "." + key);
        types[item + "." + key] = type;
        return true;
    }
    bool Write(const std::string& item, const std::string& key, const Value& value, uint32_t code,
               int64_t time) override {
        return Store(item, key, value, code, time);
    }
    void Remove(const std::string& item, const std::string& key) override {
        // The entry in last stays, so a value can still be looked up after its variable went.
        // Whether a variable exists is told by types, which Count goes by.
        calls.push_back("remove " + item + "." + key);
        types.erase(item + "." + key);
    }
    template <typename T>
    T ValueOf(const std::string& name) const {
        // at throws for a name never written and get throws for another type, so a wrong name or
        // type ends the test with an exception rather than with a default value.
        return std::get<T>(last.at(name).value);
    }
    uint32_t CodeOf(const std::string& name) const { return last.at(name).code; }
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        // rfind from position 0 can match only at the start, so this counts names that begin with
        // the prefix: K5xxx_CARD_ takes in every card, K5xxx_CARD_A. just one.
        for (const auto& [name, type] : types) n += name.rfind(prefix, 0) == 0;
        return n;
    }

    bool Store(const std::string& item, const std::string& key, const Value& value, uint32_t code, int64_t time) {
        // types.at below throws when the variable was not added or is already removed, so a write
        // outside its lifetime fails the test.
        const std::string name = item + "." + key;
        // A write of a type other than the variable's would fail on the server.
        const Type expected = types.at(name);
        const Type given = std::holds_alternative<bool>(value)       ? Type::Boolean
                           : std::holds_alternative<int32_t>(value)  ? Type::Int32
                           : std::holds_alternative<uint32_t>(value) ? Type::UInt32
                                                                     : Type::Double;
        EXPECT_EQ(int(given), int(expected)) << name;
        last[name] = {value, code, time};
        ++writes;
        return true;
    }

    // Adds and removes only, in the order made; writes are not listed here.
    std::vector<std::string> calls;
    std::map<std::string, Type> types;
    std::map<std::string, Written> last;
    size_t writes = 0;
};

// Blocks by name from the test's own bytes; a missing entry is a missing block.
struct Blocks {
    std::map<std::string, std::vector<uint8_t>> bytes;

    StatusBlockOpener Opener() {
        // Each Read looks the name up anew, so a test can change, add or clear bytes between two
        // refreshes without making the status again. The source keeps a plain pointer to this
        // Blocks, which has to outlive it.
        return [this](const std::string& name) -> std::unique_ptr<StatusBlockSource> {
            struct Source : StatusBlockSource {
                Blocks* blocks;
                std::string name;
                bool Read(uint8_t* out, int32_t size) override {
                    auto it = blocks->bytes.find(name);
                    // A block of another size than asked for fails like a missing one; the tests
                    // with a short card block and with a false queue block rest on this.
                    if (it == blocks->bytes.end() || it->second.size() != size_t(size)) return false;
                    std::memcpy(out, it->second.data(), it->second.size());
                    return true;
                }
            };
            auto source = std::make_unique<Source>();
            source->blocks = this;
            source->name = name;
            return source;
        };
    }
};

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
void Put64(std::vector<uint8_t>& b, size_t at, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> Global(int32_t word0, int32_t cards) {
    std::vector<uint8_t> b(8);
    Put32(b, 0, uint32_t(word0));
    Put32(b, 4, uint32_t(cards));
    return b;
}
// icpChannel counts from 0 to 3 and the variables from 1, so 3 sets byte 19 and shows as icp_4.
// Bytes 20 to 23 are the flags; byte 32, the last, shows as non_rt.
std::vector<uint8_t> Card(uint32_t error, int64_t time, uint8_t icpChannel) {
    std::vector<uint8_t> b(33);
    Put32(b, 0, 33);
    Put64(b, 4, uint64_t(time));
    Put32(b, 12, error);
    b[16 + icpChannel] = 1;
    Put32(b, 20, 0x11);
    b[25] = 1;  // AC overload of channel 2
    b[32] = 1;
    return b;
}
std::vector<uint8_t> Mux(int32_t state, int32_t code, int32_t position) {
    std::vector<uint8_t> b(16);
    Put32(b, 0, 2);
    Put32(b, 4, uint32_t(state));
    Put32(b, 8, uint32_t(code));
    Put32(b, 12, uint32_t(position));
    return b;
}
std::vector<uint8_t> Board(uint32_t relays, uint32_t loops, uint32_t binaries) {
    // The tables have room for 128 relays, 128 loops and 8 inputs whatever the counts say: 16 +
    // 128 * 12 = 1552, 1552 + 128 * 16 = 3600, 3600 + 8 * 16 = 3728.
    std::vector<uint8_t> b(3728);
    Put32(b, 0, 2);
    Put32(b, 4, relays);
    Put32(b, 8, loops);
    Put32(b, 12, binaries);
    // The counts above go in as asked, but the tables are filled no further than their room, so a
    // count such as 129 or 0xffffffff can be tested without writing past the block. Relay 2 gets
    // state 2 at 16 + 12 + 8 = 36.
    for (uint32_t i = 0; i < std::min(relays, 128u); ++i) Put32(b, 16 + i * 12 + 8, i + 1);
    for (uint32_t i = 0; i < std::min(loops, 128u); ++i) {
        double mA = 4.0 + i;
        uint64_t bits;
        std::memcpy(&bits, &mA, 8);
        Put64(b, 1552 + i * 16 + 8, bits);
    }
    for (uint32_t i = 0; i < std::min(binaries, 8u); ++i) Put32(b, 3600 + i * 16 + 8, 1);
    return b;
}

class UnitStatusTest : public ::testing::Test {
protected:
    // The status gets a bare pointer to the variables and uses it up to its destructor, so the
    // fixture's shared_ptr must keep them alive until the status is gone.
    std::unique_ptr<CK5800_Status> Make() {
        StatusContext context;
        context.variables = variables.get();
        context.openBlock = blocks.Opener();
        context.now = [] { return kNow; };
        return std::make_unique<CK5800_Status>(std::move(context));
    }

    testsupport::AppLogCapture log;
    std::shared_ptr<RecordingVariables> variables = std::make_shared<RecordingVariables>();
    Blocks blocks;
};

TEST_F(UnitStatusTest, CardsMultiplexerAndBoardAreWrittenWithTheirTypesCodesAndTimes) {
    blocks.bytes["K5800_GLOBAL"] = Global(7, 2);
    blocks.bytes["K5800_CARD0"] = Card(0, 1234, 0);
    blocks.bytes["K5800_CARD1"] = Card(5, 5678, 3);
    blocks.bytes["K5800_MULTIPLEXER"] = Mux(1, -1, 3);
    blocks.bytes["K5800_ONLINE_BOARD"] = Board(2, 1, 1);
    // No Refresh follows: the constructor alone has read the blocks and written the values.
    auto status = Make();
    RecordingVariables& v = *variables;

    EXPECT_EQ(v.ValueOf<int32_t>("K5xxx.card_cnt"), 2);
    EXPECT_EQ(v.types.at("K5xxx.card_cnt"), Type::Int32);
    EXPECT_EQ(v.Count("K5xxx_CARD_A."), 16u);
    EXPECT_EQ(v.Count("K5xxx_CARD_B."), 16u);
    EXPECT_EQ(v.types.at("K5xxx_CARD_A.err_code"), Type::UInt32);
    EXPECT_EQ(v.types.at("K5xxx_CARD_A.icp_1"), Type::Boolean);
    EXPECT_EQ(v.ValueOf<uint32_t>("K5xxx_CARD_B.err_code"), 5u);
    EXPECT_TRUE(v.ValueOf<bool>("K5xxx_CARD_B.icp_4"));
    EXPECT_FALSE(v.ValueOf<bool>("K5xxx_CARD_B.icp_1"));
    EXPECT_TRUE(v.ValueOf<bool>("K5xxx_CARD_A.overload_ac_2"));
    EXPECT_FALSE(v.ValueOf<bool>("K5xxx_CARD_A.overload_dc_2"));
    EXPECT_EQ(v.ValueOf<uint32_t>("K5xxx_CARD_A.flags"), 0x11u);
    EXPECT_TRUE(v.ValueOf<bool>("K5xxx_CARD_A.flags_waiting_trig"));
    EXPECT_TRUE(v.ValueOf<bool>("K5xxx_CARD_A.non_rt"));
    // A card's values carry the card block's time; the others the clock's.
    EXPECT_EQ(v.last.at("K5xxx_CARD_A.err_code").time, 1234);
    EXPECT_EQ(v.last.at("K5xxx_CARD_B.non_rt").time, 5678);
    EXPECT_EQ(v.last.at("mpx.com_state").time, kNow);
    EXPECT_EQ(v.ValueOf<int32_t>("mpx.com_unexpected_answer_code"), -1);
    EXPECT_EQ(v.ValueOf<int32_t>("mpx.actual_multiplex"), 3);
    EXPECT_EQ(v.ValueOf<uint32_t>("ioboard.cntRelays"), 2u);
    EXPECT_EQ(v.ValueOf<uint32_t>("ioboard.Relay_2_state"), 2u);
    EXPECT_EQ(v.types.at("ioboard.Loop_1_value_mA"), Type::Double);
    EXPECT_DOUBLE_EQ(v.ValueOf<double>("ioboard.Loop_1_value_mA"), 4.0);
    EXPECT_EQ(v.ValueOf<uint32_t>("ioboard.Bin_1_value"), 1u);
    EXPECT_EQ(v.CodeOf("ioboard.Bin_1_rst"), StatusVariables::kGood);
    // Three variables for each relay and four for each input, so two relays make 6 and one input
    // makes 4.
    EXPECT_EQ(v.Count("ioboard.Relay_"), 6u);
    EXPECT_EQ(v.Count("ioboard.Bin_"), 4u);
}

TEST_F(UnitStatusTest, WithoutTheEngineTheCardsGoAndTheOthersKeepTheirLastValues) {
    blocks.bytes["K5800_GLOBAL"] = Global(1, 2);
    // The count says two cards, but the second card's block and the board's are left out, so they
    // read as missing.
    blocks.bytes["K5800_CARD0"] = Card(0, 1, 0);
    blocks.bytes["K5800_MULTIPLEXER"] = Mux(1, 0, 9);
    auto status = Make();
    RecordingVariables& v = *variables;
    // A card whose block is missing: error 1, Bad_NoCommunication, the clock's time.
    EXPECT_EQ(v.ValueOf<uint32_t>("K5xxx_CARD_B.err_code"), 1u);
    EXPECT_EQ(v.CodeOf("K5xxx_CARD_B.err_code"), kBad);
    EXPECT_EQ(v.last.at("K5xxx_CARD_B.err_code").time, kNow);
    EXPECT_EQ(v.CodeOf("ioboard.cntLoops"), kBad);

    blocks.bytes.clear();
    v.calls.clear();
    status->Refresh();
    EXPECT_EQ(v.ValueOf<int32_t>("K5xxx.card_cnt"), 0);
    EXPECT_EQ(v.CodeOf("K5xxx.card_cnt"), kBad);
    EXPECT_EQ(v.Count("K5xxx_CARD_"), 0u) << "the card items went with their variables";
    EXPECT_EQ(v.ValueOf<int32_t>("mpx.actual_multiplex"), 9) << "not refreshed without the global block";
    EXPECT_EQ(status->Record(), (std::vector<uint8_t>{0, 0, 0, 0}));

    // Back with the same count: the cards are built again.
    blocks.bytes["K5800_GLOBAL"] = Global(1, 2);
    status->Refresh();
    EXPECT_EQ(v.Count("K5xxx_CARD_A."), 16u);
    EXPECT_EQ(v.Count("K5xxx_CARD_B."), 16u);
}

// A killed engine leaves its blocks behind: while it is away they are not
// read, every value reads Bad_NoCommunication and the cards are dropped.
TEST_F(UnitStatusTest, WhileTheEngineIsAwayWhatItsBlocksStillHoldIsNotShown) {
    blocks.bytes["K5800_GLOBAL"] = Global(1, 2);
    blocks.bytes["K5800_CARD0"] = Card(0, 1, 0);
    blocks.bytes["K5800_CARD1"] = Card(0, 1, 0);
    blocks.bytes["K5800_MULTIPLEXER"] = Mux(1, 0, 9);
    blocks.bytes["K5800_ONLINE_BOARD"] = Board(2, 1, 1);
    auto status = Make();
    RecordingVariables& v = *variables;
    // The blocks are all still there with good bytes, so what is seen next comes from this call
    // and not from a failed read.
    status->EngineAway();
    EXPECT_EQ(v.ValueOf<int32_t>("K5xxx.card_cnt"), 0);
    EXPECT_EQ(v.CodeOf("K5xxx.card_cnt"), kBad);
    EXPECT_EQ(v.Count("K5xxx_CARD_"), 0u);
    for (const char* name : {"mpx.actual_multiplex", "ioboard.cntRelays", "ioboard.Relay_2_state", "ioboard.Bin_1_rst"})
        EXPECT_EQ(v.CodeOf(name), kBad) << name;
    // Blanked to 0 here, where a Refresh with a missing global block leaves the 9 in place.
    EXPECT_EQ(v.ValueOf<int32_t>("mpx.actual_multiplex"), 0);
    EXPECT_DOUBLE_EQ(v.ValueOf<double>("ioboard.Loop_1_value_mA"), 0.0);
    EXPECT_EQ(status->Record(), (std::vector<uint8_t>{0, 0, 0, 0}));
    // The engine back: its blocks are read again.
    status->Refresh();
    EXPECT_EQ(v.ValueOf<int32_t>("K5xxx.card_cnt"), 2);
    EXPECT_EQ(v.CodeOf("K5xxx.card_cnt"), StatusVariables::kGood);
    EXPECT_EQ(v.Count("K5xxx_CARD_B."), 16u);
    EXPECT_EQ(v.ValueOf<int32_t>("mpx.actual_multiplex"), 9);
    EXPECT_EQ(v.CodeOf("ioboard.Relay_2_state"), StatusVariables::kGood);
}

TEST_F(UnitStatusTest, ACountChangeRebuildsCardsAndBoardPointsAsked) {
    blocks.bytes["K5800_GLOBAL"] = Global(1, 2);
    blocks.bytes["K5800_ONLINE_BOARD"] = Board(1, 3, 0);
    auto status = Make();
    RecordingVariables& v = *variables;
    v.calls.clear();
    blocks.bytes["K5800_GLOBAL"] = Global(1, 3);
    blocks.bytes["K5800_ONLINE_BOARD"] = Board(1, 2, 0);
    status->Refresh();
    EXPECT_EQ(v.Count("K5xxx_CARD_C."), 16u);
    const auto has = [&](const std::string& call) {
        return std::find(v.calls.begin(), v.calls.end(), call) != v.calls.end();
    };
    // Card A exists before and after and is still taken down and made again, because a new count
    // rebuilds the cards already there too. The loops do the same when they go from 3 to 2, so
    // Loop_1 is added again and Loop_3 only removed.
    EXPECT_TRUE(has("remove K5xxx_CARD_A.err_code"));
    EXPECT_TRUE(has("add K5xxx_CARD_A.err_code"));
    EXPECT_TRUE(has("remove ioboard.Loop_3_value_mA"));
    EXPECT_TRUE(has("add ioboard.Loop_1_com_state"));
    EXPECT_FALSE(has("add ioboard.Loop_3_com_state"));
    EXPECT_FALSE(has("remove ioboard.Relay_1_state")) << "the relays kept their count";
    EXPECT_EQ(v.Count("ioboard.Loop_"), 6u);
}

// Counts no unit can have are a failed read, logged once, never sizes.
TEST_F(UnitStatusTest, CountsBeyondTheUnitAreAFailedReadLoggedOnce) {
    // Each limit is tried at its edge: kMaxCards, 128, 128 and 8 pass, one more fails. 0x7fffffff
    // and 0xffffffff are there because a size worked out from them could overflow.
    struct Case {
        int32_t cards;
        uint32_t relays, loops, binaries;
        bool globalOk, boardOk;
    } cases[] = {
        {-1, 0, 0, 0, false, true},
        {CK5800_Status::kMaxCards + 1, 0, 0, 0, false, true},
        {0x7fffffff, 0, 0, 0, false, true},
        {CK5800_Status::kMaxCards, 0, 0, 0, true, true},
        {1, 129, 0, 0, true, false},
        {1, 0, 129, 0, true, false},
        {1, 0, 0, 9, true, false},
        {1, 0xffffffffu, 0, 0, true, false},
        {1, 128, 128, 8, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cards) + " " + std::to_string(c.relays) + " " + std::to_string(c.loops) + " " +
                     std::to_string(c.binaries));
        variables = std::make_shared<RecordingVariables>();
        blocks.bytes["K5800_GLOBAL"] = Global(1, c.cards);
        blocks.bytes["K5800_ONLINE_BOARD"] = Board(c.relays, c.loops, c.binaries);
        auto status = Make();
        // A second read of the same bad counts; without the once-only rule each message would be
        // counted twice below.
        status->Refresh();
        EXPECT_EQ(status->GlobalValid(), c.globalOk);
        EXPECT_EQ(variables->CodeOf("K5xxx.card_cnt"), c.globalOk ? 0u : kBad);
        if (!c.globalOk) {
            EXPECT_EQ(variables->Count("K5xxx_CARD_"), 0u);
            continue;
        }
        EXPECT_EQ(variables->CodeOf("ioboard.cntRelays"), c.boardOk ? 0u : kBad);
        const std::vector<uint8_t> record = status->Record();
        ASSERT_GE(record.size(), 4u);
        // 12 bytes are the valid word, the block's first word and the count; 8 are the two words
        // that tell whether multiplexer and board follow. The multiplexer is missing in these
        // cases, and a card without a block still takes its 33 bytes. One card with a board gives
        // 12 + 33 + 8 + 3728 = 3781.
        EXPECT_EQ(record.size(), 12 + 33 * size_t(c.cards) + 8 + (c.boardOk ? 3728 : 0));
    }
    EXPECT_EQ(log.Count("Unit status: card count -1 out of range"), 1u);
    EXPECT_EQ(log.Count("Unit status: I/O board counts out of range (129 relays, 0 loops, 0 inputs)"), 1u);
}

// The record for each valid and missing combination, byte by byte.
TEST_F(UnitStatusTest, StatusRecordBytes) {
    struct Case {
        bool mux, board;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mux) + std::to_string(c.board));
        blocks.bytes.clear();
        // Four different bytes, so a swapped byte order in the record would show: 0x01020304 is
        // expected as 4, 3, 2, 1.
        blocks.bytes["K5800_GLOBAL"] = Global(0x01020304, 1);
        blocks.bytes["K5800_CARD0"] = Card(2, 99, 1);
        if (c.mux) blocks.bytes["K5800_MULTIPLEXER"] = Mux(3, 0x2a, 5);
        if (c.board) blocks.bytes["K5800_ONLINE_BOARD"] = Board(1, 1, 1);
        auto status = Make();
        std::vector<uint8_t> expected = {1, 0, 0, 0, 4, 3, 2, 1, 1, 0, 0, 0};
        const auto card = Card(2, 99, 1);
        expected.insert(expected.end(), card.begin(), card.end());
        // A word of 0 or 1 comes even when the block is missing, and only after a 1 do the block's
        // bytes follow, unchanged.
        expected.insert(expected.end(), {uint8_t(c.mux), 0, 0, 0});
        if (c.mux) {
            const auto mux = Mux(3, 0x2a, 5);
            expected.insert(expected.end(), mux.begin(), mux.end());
        }
        expected.insert(expected.end(), {uint8_t(c.board), 0, 0, 0});
        if (c.board) {
            const auto board = Board(1, 1, 1);
            expected.insert(expected.end(), board.begin(), board.end());
        }
        EXPECT_EQ(status->Record(), expected);
    }
}

TEST_F(UnitStatusTest, AShortBlockIsNoRecordAndTheModelDropsItsVariables) {
    blocks.bytes["K5800_GLOBAL"] = Global(1, 1);
    blocks.bytes["K5800_CARD0"] = std::vector<uint8_t>(20, 0);
    {
        // The inner scope ends the status, so its destructor has run before the last check.
        auto status = Make();
        EXPECT_EQ(variables->CodeOf("K5xxx_CARD_A.err_code"), kBad);
        EXPECT_GT(variables->types.size(), 0u);
    }
    EXPECT_TRUE(variables->types.empty()) << "every variable made was removed";
}

// since tells one queue from another: a changed value stands for a new engine's queue. Each
// dropped reading counts 100 bytes, so 7 dropped give the 700 bytes in the log line.
std::vector<uint8_t> Queue(uint64_t dropped, bool dropping, int64_t since = 77) {
    k2200::OnlineQueueState state;
    state.dropping = dropping;
    state.storing = !dropping;
    state.since = since;
    state.packetsUsed = 8;
    state.packetsTotal = 8;
    state.heldBytes = 8'000'000;
    state.droppedReadings = dropped;
    state.droppedBytes = dropped * 100;
    const auto bytes = state.ToBytes();
    return {bytes.begin(), bytes.end()};
}

// The engine's queue: its values from its block (Bad_NoCommunication while the
// engine is away), and its drops in the service log, a line when they begin,
// then with their count a minute later, two minutes after that and so on, one
// when readings are stored again; another queue (a new engine) counts anew.
TEST_F(UnitStatusTest, TheQueuesDropsAreShownAndLoggedAtGrowingSpacing) {
    testsupport::TempDir dir;
    ServiceLog::Instance().Open(dir.File("Pellion.log"), dir.File("opc.log"));
    // Takes out lines left from before, so the later reads see only what the status logs.
    ServiceLog::Instance().TakeQueue();
    constexpr int64_t kSecond = 10'000'000;
    int64_t now = kNow;
    blocks.bytes["K5800_GLOBAL"] = Global(1, 1);
    blocks.bytes["K5800_QUEUE"] = Queue(0, false);
    // The context is filled by hand here and not by Make, since its clock has to move.
    StatusContext context;
    context.variables = variables.get();
    context.openBlock = blocks.Opener();
    context.now = [&now] { return now; };
    CK5800_Status status(std::move(context));
    RecordingVariables& v = *variables;
    EXPECT_EQ(v.types.at("queue.bytes"), Type::Double);
    EXPECT_DOUBLE_EQ(v.ValueOf<double>("queue.bytes"), 8e6);
    EXPECT_FALSE(v.ValueOf<bool>("queue.dropping"));
    EXPECT_EQ(v.ValueOf<uint32_t>("queue.dropped"), 0u);
    EXPECT_EQ(v.CodeOf("queue.dropped_bytes"), StatusVariables::kGood);
    EXPECT_TRUE(ServiceLog::Instance().TakeQueue().empty());

    const std::string held = ", 8000000 bytes held in 8 of 8 packets";
    // The first line comes at once at 1 s, the next is due 60 s later, at 61, and the one after
    // that 120 s later, at 181; the steps at 60 and 180 stand just before and log nothing. Each
    // line tells the drops since the line before: 7 - 2 = 5, then 8 - 7 = 1. The end at 183 is
    // told at once, with the total of 9.
    struct Step {
        int64_t seconds;  // after the start
        uint64_t dropped;
        bool dropping;
        int64_t since;
        std::string line;  // the service log's, none when empty
    } steps[] = {
        {1, 2, true, 77, "Queue: readings dropped - 2 (200 bytes) so far" + held},
        {2, 5, true, 77, ""},
        {60, 6, true, 77, ""},
        {61, 7, true, 77, "Queue: readings dropped - 5 more (500 bytes), 7 in all (700 bytes)" + held},
        {180, 8, true, 77, ""},
        {181, 8, true, 77, "Queue: readings dropped - 1 more (100 bytes), 8 in all (800 bytes)" + held},
        {182, 9, true, 77, ""},
        {183, 9, false, 77, "Queue: readings stored again after 9 dropped (900 bytes)" + held},
        {184, 9, false, 77, ""},
        // A new engine's queue: its first drops are new ones.
        {185, 1, true, 78, "Queue: readings dropped - 1 (100 bytes) so far" + held},
        {186, 1, false, 78, "Queue: readings stored again after 1 dropped (100 bytes)" + held},
        {187, 3, true, 79, "Queue: readings dropped - 3 (300 bytes) so far" + held},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.seconds);
        now = kNow + step.seconds * kSecond;
        // At 185 the count falls from 9 to 1, which alone could show a new queue, but at 187 it
        // rises from 1 to 3, and only since tells that this is another queue with 3 drops of its
        // own.
        blocks.bytes["K5800_QUEUE"] = Queue(step.dropped, step.dropping, step.since);
        status.Refresh();
        EXPECT_EQ(v.ValueOf<uint32_t>("queue.dropped"), step.dropped);
        EXPECT_EQ(v.ValueOf<bool>("queue.dropping"), step.dropping);
        EXPECT_DOUBLE_EQ(v.ValueOf<double>("queue.dropped_bytes"), double(step.dropped * 100));
        const std::vector<std::string> lines = ServiceLog::Instance().TakeQueue();
        ASSERT_EQ(lines.size(), step.line.empty() ? 0u : 1u);
        if (!step.line.empty()) {
            // The line is sought behind a semicolon and a space, since the log puts text of its
            // own in front.
            EXPECT_NE(lines[0].find("; " + step.line), std::string::npos) << lines[0];
        }
    }

    status.EngineAway();
    for (const char* name : {"queue.bytes", "queue.dropping", "queue.dropped", "queue.dropped_bytes"})
        EXPECT_EQ(v.CodeOf(name), kBad) << name;
    EXPECT_EQ(v.ValueOf<uint32_t>("queue.dropped"), 0u);
    // A block that is no queue record reads as not there.
    blocks.bytes["K5800_QUEUE"] = Global(1, 1);
    status.Refresh();
    EXPECT_EQ(v.CodeOf("queue.bytes"), kBad);
    // Close comes before the temporary directory that holds the log files goes at the end of the
    // scope.
    ServiceLog::Instance().Close();
}

// Blocks from the engine's own writers, in shared memory.
TEST(UnitStatusShared, BlocksFromTheEnginesWritersAreRead) {
    const testsupport::SharedPrefixScope shared("unit-status-");
    {
        k2200::SharedBlockWriter global("K5800_GLOBAL", 8);
        const std::vector<uint8_t> g = Global(5, 1);
        ASSERT_TRUE(global.Write(g.data(), 8));
        k2200::CardStatusBlockSink card(0);
        StatusBlock block;
        block.time = 4242;
        block.errorCode = 7;
        block.icpError[2] = 1;
        ASSERT_TRUE(card.Write(block.ToBytes()));
        auto variables = std::make_shared<RecordingVariables>();
        StatusContext context;
        // openBlock is left empty, so the status opens the shared blocks by itself, where the
        // fixture's Make hands it Blocks.
        context.variables = variables.get();
        CK5800_Status status(std::move(context));
        EXPECT_EQ(variables->ValueOf<int32_t>("K5xxx.card_cnt"), 1);
        EXPECT_EQ(variables->ValueOf<uint32_t>("K5xxx_CARD_A.err_code"), 7u);
        EXPECT_TRUE(variables->ValueOf<bool>("K5xxx_CARD_A.icp_3"));
        EXPECT_EQ(variables->last.at("K5xxx_CARD_A.icp_3").time, 4242);
        EXPECT_EQ(variables->CodeOf("mpx.com_state"), kBad);
        EXPECT_EQ(variables->CodeOf("queue.bytes"), kBad) << "no queue block";
        // The queue block is made only after the status has once found it missing; the next
        // Refresh has to look for it again.
        k2200::SharedBlockWriter queue(k2200::OnlineQueueState::kBlock, k2200::OnlineQueueState::kSize);
        k2200::OnlineQueueState state;
        state.droppedReadings = 4;
        const auto bytes = state.ToBytes();
        ASSERT_TRUE(queue.Write(bytes.data(), int32_t(bytes.size())));
        status.Refresh();
        EXPECT_EQ(variables->ValueOf<uint32_t>("queue.dropped"), 4u);
        EXPECT_EQ(variables->CodeOf("queue.dropped"), StatusVariables::kGood);
    }
    // The writers gave their blocks up: a reader sees them not valid.
    {
        // The writers above are gone with their scope. The names are the same, so a block still
        // marked valid would be read here with its count of 1.
        auto variables = std::make_shared<RecordingVariables>();
        StatusContext context;
        context.variables = variables.get();
        CK5800_Status status(std::move(context));
        EXPECT_EQ(variables->CodeOf("K5xxx.card_cnt"), kBad);
    }
}

// A killed engine leaves its blocks valid with its records, and the next
// engine joins them, keeping what they hold until it writes its own: once
// they are emptied before a start, each block reads only once the new one
// has written it (the unit status is read throughout the new engine's start).
TEST(UnitStatusShared, WhatAKilledEngineLeftIsNotReadAsTheNextOnesStatus) {
    const testsupport::SharedPrefixScope shared("unit-status-");
    const auto put = [](const char* name, int32_t capacity, const std::vector<uint8_t>& bytes) {
        k2200::SharedMemBlock block(name);
        ASSERT_TRUE(block.Create(capacity));
        ASSERT_TRUE(block.Write(bytes.data(), int32_t(bytes.size())));
        // Closed without giving it up, as a killed writer leaves it.
    };
    const auto queueBytes = [](uint64_t dropped) {
        k2200::OnlineQueueState state;
        state.heldBytes = 1000;
        state.droppedReadings = dropped;
        const auto bytes = state.ToBytes();
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    };
    put("K5800_GLOBAL", 8, Global(8, 2));
    // The error 3 is what must not turn up later on the next engine's card.
    for (const char* card : {"K5800_CARD0", "K5800_CARD1"}) put(card, 33, Card(3, 1, 0));
    put("K5800_MULTIPLEXER", 16, Mux(1, 0, 9));
    put(k2200::OnlineQueueState::kBlock, k2200::OnlineQueueState::kSize, queueBytes(6));
    auto variables = std::make_shared<RecordingVariables>();
    StatusContext context;
    context.variables = variables.get();
    CK5800_Status status(std::move(context));
    RecordingVariables& v = *variables;
    // The left-over records have to be readable at first, or the checks after the emptying would
    // pass for no reason.
    ASSERT_EQ(v.ValueOf<int32_t>("K5xxx.card_cnt"), 2);
    ASSERT_EQ(v.ValueOf<uint32_t>("queue.dropped"), 6u);
    status.EngineAway();
    // Emptying comes after EngineAway and before the new engine joins; done later it could wipe a
    // record the new engine has just written.
    k2200::service::empty_unit_status_blocks();

    // The new engine joins its blocks as it starts; it has written none yet.
    k2200::SharedMemBlock global("K5800_GLOBAL"), queue(k2200::OnlineQueueState::kBlock);
    ASSERT_TRUE(global.Create(8));
    ASSERT_TRUE(queue.Create(k2200::OnlineQueueState::kSize));
    // Filled only further down, so the card's block stays emptied while the count already says one
    // card.
    std::optional<k2200::CardStatusBlockSink> card;
    k2200::SharedBlockWriter mpx("K5800_MULTIPLEXER", 16);
    status.Refresh();
    EXPECT_EQ(v.ValueOf<int32_t>("K5xxx.card_cnt"), 0);
    EXPECT_EQ(v.CodeOf("K5xxx.card_cnt"), kBad);
    EXPECT_EQ(v.Count("K5xxx_CARD_"), 0u);
    EXPECT_EQ(status.Record(), (std::vector<uint8_t>{0, 0, 0, 0})) << "the Get Status record: global not valid";
    // Its queue first, then its count; its one card; its multiplexer not yet.
    const std::vector<uint8_t> fresh = queueBytes(0);
    ASSERT_TRUE(queue.Write(fresh.data(), int32_t(fresh.size())));
    // The queue holds a good record now, but the global block does not, and Refresh goes no
    // further without it.
    status.Refresh();
    EXPECT_EQ(v.CodeOf("queue.bytes"), kBad) << "read with the count";
    const std::vector<uint8_t> count = Global(8, 1);
    ASSERT_TRUE(global.Write(count.data(), 8));
    status.Refresh();
    EXPECT_EQ(v.ValueOf<int32_t>("K5xxx.card_cnt"), 1);
    EXPECT_EQ(v.CodeOf("K5xxx.card_cnt"), StatusVariables::kGood);
    EXPECT_DOUBLE_EQ(v.ValueOf<double>("queue.bytes"), 1000.0);
    EXPECT_EQ(v.ValueOf<uint32_t>("queue.dropped"), 0u);
    EXPECT_EQ(v.CodeOf("queue.dropped"), StatusVariables::kGood);
    EXPECT_EQ(v.CodeOf("K5xxx_CARD_A.err_code"), kBad) << "the card before's error is not this one's";
    EXPECT_EQ(v.CodeOf("mpx.actual_multiplex"), kBad);
    card.emplace(0);
    ASSERT_TRUE(card->Write(StatusBlock().ToBytes()));
    status.Refresh();
    EXPECT_EQ(v.ValueOf<uint32_t>("K5xxx_CARD_A.err_code"), 0u);
    EXPECT_EQ(v.CodeOf("K5xxx_CARD_A.err_code"), StatusVariables::kGood);
    // 53 bytes: the valid word, the first word and count, one card, then two zero words for the
    // missing multiplexer and board.
    EXPECT_EQ(status.Record().size(), 4u + 8u + 33u + 4u + 4u);
}

} // namespace
} // namespace servertest
