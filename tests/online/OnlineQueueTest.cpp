#include "online/queue/OnlineQueue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <limits>
#include <map>

#include "online/queue/OnlineQueueCfg.h"
#include "platform/ByteOrder.h"
#include "system/log/LogThrottle.h"
#include "system/threads/WorkerThread.h"
#include "tests/support/AppLogCapture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

namespace onlinetest {
namespace {

namespace fs = std::filesystem;
using k2200::OnlineQueue;

// A reading as the regulator stores it: a u32 count of the bytes after it,
// then a source tag, a sequence number and filler.
std::vector<uint8_t> Reading(uint32_t source, uint32_t sequence, size_t total) {
    std::vector<uint8_t> block(std::max<size_t>(total, 12), static_cast<uint8_t>(sequence));
    plat::store_le<uint32_t>(block.data(), static_cast<uint32_t>(block.size() - 4));
    plat::store_le<uint32_t>(block.data() + 4, source);
    plat::store_le<uint32_t>(block.data() + 8, sequence);
    return block;
}

// The readings of a packet, split by their counts.
std::vector<std::vector<uint8_t>> Split(const std::vector<uint8_t>& packet) {
    std::vector<std::vector<uint8_t>> readings;
    size_t at = 0;
    while (packet.size() - at >= 4) {
        const size_t rest = plat::load_le<uint32_t>(packet.data() + at);
        if (rest > packet.size() - at - 4) break;
        readings.emplace_back(packet.begin() + static_cast<std::ptrdiff_t>(at),
                              packet.begin() + static_cast<std::ptrdiff_t>(at + 4 + rest));
        at += 4 + rest;
    }
    EXPECT_EQ(at, packet.size()) << "a packet ends inside a reading";
    return readings;
}

class OnlineQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        k2200::app_log().SetThreshold(1);
        cfg().optimalPacket = 100;
        cfg().memoryPackets = 2;
        cfg().filePackets = 3;
    }
    void TearDown() override { cfg().SetDefaults(); }
    static k2200::OnlineQueueCfg& cfg() { return k2200::online_queue_cfg(); }
    std::string QueueDir() const { return dir_.File("queue"); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (fs::directory_iterator it(QueueDir(), ec), end; !ec && it != end; it.increment(ec))
            names.push_back(it->path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Pops and returns until the queue is empty: the packets in order.
    std::vector<std::vector<uint8_t>> DrainPackets(OnlineQueue& q) {
        std::vector<std::vector<uint8_t>> packets;
        for (int guard = 0; guard < 1000; ++guard) {
            std::vector<uint8_t> out;
            bool noActual = false, lost = false;
            q.Pop(out, noActual, lost);
            if (out.empty()) break;
            packets.push_back(std::move(out));
            q.Return();
        }
        return packets;
    }
    // The queue's state, once its reporting worker lets go of it.
    static k2200::OnlineQueueState StateOf(OnlineQueue& q) {
        k2200::OnlineQueueState state;
        EXPECT_TRUE(testsupport::Eventually([&] { return q.TryState(state); }));
        return state;
    }
    // The readings of every packet, in order.
    std::vector<std::vector<uint8_t>> Drain(OnlineQueue& q) {
        std::vector<std::vector<uint8_t>> readings;
        for (const auto& packet : DrainPackets(q))
            for (auto& r : Split(packet)) readings.push_back(std::move(r));
        return readings;
    }

    testsupport::AppLogCapture log_;
    testsupport::TempDir dir_;
};

TEST(ParsePacketNumber, NumberAfterTheLastDot) {
    const uint64_t none = std::numeric_limits<uint64_t>::max();
    const std::pair<const char*, uint64_t> cases[] = {
        {"file.packet.12", 12}, {"a.b.7x", 7}, {"12", 12}, {"x. 5", 5},   {"noext", none},
        {"x.", none},           {"x.-1", none}, {"x.+3", none}, {"x.99999999999999999999", none},
    };
    for (const auto& [name, number] : cases) EXPECT_EQ(k2200::ParsePacketNumber(name), number) << name;
}

TEST_F(OnlineQueueTest, LargeBlocksGoToFilesSmallOnesToMemory) {
    OnlineQueue q(false, QueueDir());
    q.Push(Reading(1, 1, 30));
    EXPECT_TRUE(Files().empty());
    EXPECT_EQ(q.GetSize(), 30u);
    std::vector<uint8_t> out;
    bool noActual = true, lost = true;
    q.Pop(out, noActual, lost);
    EXPECT_EQ(out, Reading(1, 1, 30));
    EXPECT_TRUE(noActual);
    EXPECT_FALSE(lost);
    EXPECT_EQ(q.GetSize(), 0u);  // the packet being sent is not counted
    q.Return();

    q.Push(Reading(1, 2, 150));  // beyond the capacity: a file, taken whole
    EXPECT_EQ(Files(), std::vector<std::string>{"file.packet.0"});
    q.Pop(out, noActual, lost);
    EXPECT_EQ(out, Reading(1, 2, 150));
    q.Return();
    EXPECT_TRUE(Files().empty());
}

TEST_F(OnlineQueueTest, DataLoggerAndFilesOnlyUseNoMemory) {
    for (const bool dataLogger : {true, false}) {
        cfg().filesOnly = !dataLogger;
        log_.Clear();
        OnlineQueue q(dataLogger, QueueDir());
        EXPECT_TRUE(log_.Contains("totalMem = 0, totalFile = 3"));
        q.Push(Reading(1, 1, 20));
        EXPECT_EQ(Files().size(), 1u);
        EXPECT_EQ(Drain(q).size(), 1u);
    }
}

TEST_F(OnlineQueueTest, FullPoolsLoseBlocksAndReportItOnce) {
    cfg().filePackets = 1;
    OnlineQueue q(false, QueueDir());
    // 60 + 60 reaches the capacity of 100: one reading per memory packet;
    // the file packet takes readings while it holds less than 100 bytes.
    for (uint32_t i = 0; i < 4; ++i) q.Push(Reading(1, i, 60));
    EXPECT_EQ(Files().size(), 1u);
    EXPECT_FALSE(log_.Contains("memory lost"));
    q.Push(Reading(1, 4, 60));
    EXPECT_TRUE(log_.Contains("OnlineQueue: memory lost 60 bytes"));
    EXPECT_TRUE(q.LogState());

    std::vector<uint8_t> out;
    bool noActual = false, lost = false;
    q.Pop(out, noActual, lost);
    EXPECT_TRUE(lost);
    EXPECT_EQ(out, Reading(1, 0, 60));
    q.Pop(out, noActual, lost);  // again, not returned: the same bytes
    EXPECT_FALSE(lost);
    EXPECT_EQ(out, Reading(1, 0, 60));
    q.Return();
    q.Return();  // nothing to return
    const auto rest = Drain(q);
    ASSERT_EQ(rest.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(rest[i], Reading(1, i + 1, 60));
    EXPECT_TRUE(q.LogState());
}

// What the engine tells the service: packets and bytes held (the one handed
// out included), the readings dropped and their bytes, and whether the latest
// reading was dropped or stored.
TEST_F(OnlineQueueTest, StateCountsWhatIsHeldAndWhatWasDropped) {
    cfg().memoryPackets = 0;
    cfg().filePackets = 1;
    OnlineQueue q(false, QueueDir());
    k2200::OnlineQueueState state = StateOf(q);
    EXPECT_NE(state.since, 0);
    EXPECT_FALSE(state.dropping || state.storing) << "no reading yet";
    EXPECT_EQ(state.packetsTotal, 1u);
    EXPECT_EQ(state.packetsUsed, 0u);
    for (uint32_t i = 0; i < 3; ++i) q.Push(Reading(1, i, 40));  // full at 120 bytes
    q.Push(Reading(1, 3, 40));
    q.Push(Reading(1, 4, 50));
    state = StateOf(q);
    EXPECT_TRUE(state.dropping);
    EXPECT_FALSE(state.storing);
    EXPECT_EQ(state.packetsUsed, 1u);
    EXPECT_EQ(state.heldBytes, 120u);
    EXPECT_EQ(state.droppedReadings, 2u);
    EXPECT_EQ(state.droppedBytes, 90u);
    std::vector<uint8_t> out;
    bool noActual = false, lost = false;
    q.Pop(out, noActual, lost);
    EXPECT_TRUE(lost);
    state = StateOf(q);
    EXPECT_EQ(state.heldBytes, 120u) << "the packet handed out is still held";
    EXPECT_EQ(q.GetSize(), 0u);
    q.Return();
    q.Push(Reading(1, 5, 40));
    const int64_t since = state.since;
    state = StateOf(q);
    EXPECT_FALSE(state.dropping);
    EXPECT_TRUE(state.storing);
    EXPECT_EQ(state.heldBytes, 40u);
    EXPECT_EQ(state.droppedReadings, 2u) << "counted since the queue started";
    EXPECT_EQ(state.since, since);
}

TEST(OnlineQueueState, RecordBytes) {
    k2200::OnlineQueueState state;
    state.dropping = true;
    state.since = 0x0102030405060708;
    state.packetsUsed = 7;
    state.packetsTotal = 8;
    state.heldBytes = 0x1'0000'0002;
    state.droppedReadings = 3;
    state.droppedBytes = 0x2'0000'0004;
    const auto bytes = state.ToBytes();
    const std::array<uint8_t, 48> expected{48, 0, 0, 0, 1, 0, 0, 0, 8, 7, 6, 5, 4, 3, 2, 1,
                                           7,  0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                           3,  0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    k2200::OnlineQueueState back;
    ASSERT_TRUE(k2200::OnlineQueueState::FromBytes(bytes.data(), bytes.size(), back));
    EXPECT_EQ(back.ToBytes(), bytes);
    state.dropping = false;
    state.storing = true;
    EXPECT_EQ(state.ToBytes()[4], 2);
    ASSERT_TRUE(k2200::OnlineQueueState::FromBytes(state.ToBytes().data(), 48, back));
    EXPECT_TRUE(back.storing && !back.dropping);
    // Another size, or a record that says another size, is no record.
    EXPECT_FALSE(k2200::OnlineQueueState::FromBytes(bytes.data(), 40, back));
    std::array<uint8_t, 48> other = bytes;
    other[0] = 40;
    EXPECT_FALSE(k2200::OnlineQueueState::FromBytes(other.data(), other.size(), back));
}

TEST_F(OnlineQueueTest, LossReportsAtADoublingThreshold) {
    cfg().memoryPackets = 0;
    cfg().filePackets = 0;
    OnlineQueue q(false, QueueDir());
    q.Push(std::vector<uint8_t>(10, 1));
    q.Push(std::vector<uint8_t>(600000, 1));
    EXPECT_FALSE(log_.Contains("memory lost 600000"));
    q.Push(std::vector<uint8_t>(500000, 1));
    EXPECT_TRUE(log_.Contains("OnlineQueue: memory lost 10 bytes"));
    EXPECT_TRUE(log_.Contains("OnlineQueue: memory lost 1100000 bytes"));
    q.Push(std::vector<uint8_t>(1500000, 1));  // below the doubled threshold of 2000000
    EXPECT_FALSE(log_.Contains("memory lost 1500000"));
}

TEST_F(OnlineQueueTest, ZeroCapacityNeverQueuesEmptyPackets) {
    cfg().optimalPacket = 0;
    OnlineQueue q(false, QueueDir());
    q.Push(Reading(1, 1, 20));
    EXPECT_TRUE(q.LogState());
    EXPECT_EQ(q.GetSize(), 0u);
    std::vector<uint8_t> out;
    bool noActual = false, lost = false;
    q.Pop(out, noActual, lost);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(lost);
}

// A full disk (the file size limit here): a packet whose first write fails
// is no packet and goes back free, the failures are logged a few at a time,
// and the first reading stored again says so.
TEST_F(OnlineQueueTest, FailedWritesQueueNoEmptyPacketsAndAreLoggedAFewAtATime) {
    cfg().memoryPackets = 0;
    OnlineQueue q(false, QueueDir());
    q.Push(Reading(1, 0, 40));
    testsupport::FileSizeLimit full(0);
    ASSERT_TRUE(full.Ok());
    for (uint32_t i = 1; i <= 12; ++i) q.Push(Reading(1, i, 40));
    full.Lift();
    EXPECT_EQ(Files(), std::vector<std::string>{"file.packet.0"});
    EXPECT_EQ(q.GetSize(), 40u);
    EXPECT_TRUE(q.LogState());
    size_t logged = 0;
    for (const std::string& line : log_.Lines()) logged += line.find("could not write 40 bytes (27 ") != std::string::npos;
    EXPECT_GE(logged, 1u);
    EXPECT_LE(logged, size_t(utils::LogThrottle::kDefaultBurst));
    EXPECT_FALSE(log_.Contains("storing again"));

    q.Push(Reading(1, 13, 40));
    EXPECT_TRUE(log_.Contains("OnlineQueue: storing again"));
    const auto readings = Drain(q);
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0], Reading(1, 0, 40));
    EXPECT_EQ(readings[1], Reading(1, 13, 40));
}

// A packet whose file cannot be opened stays free for the next reading.
TEST_F(OnlineQueueTest, AFailedOpenLeavesThePacketFree) {
    cfg().memoryPackets = 0;
    cfg().filePackets = 1;
    OnlineQueue q(false, QueueDir());
    fs::create_directories(QueueDir() + "/file.packet.0");  // the first name cannot be a file
    q.Push(Reading(1, 1, 20));
    EXPECT_TRUE(log_.Contains("file.packet.0 error - could not open"));
    EXPECT_TRUE(q.LogState());
    q.Push(Reading(1, 2, 20));
    const auto readings = Drain(q);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0], Reading(1, 2, 20));
}

// Packet files deleted or cut from outside are dropped with a line each and
// reported lost; the packets behind them are sent.
TEST_F(OnlineQueueTest, PacketFilesGoneFromOutsideAreDroppedAndTheRestSent) {
    cfg().memoryPackets = 0;
    OnlineQueue q(false, QueueDir());
    for (uint32_t i = 0; i < 6; ++i) q.Push(Reading(1, i, 60));  // two a packet, the last one open
    ASSERT_EQ(Files().size(), 3u);
    fs::remove(QueueDir() + "/file.packet.0");
    fs::resize_file(QueueDir() + "/file.packet.1", 100);
    EXPECT_EQ(q.GetSize(), 120u);  // what is left: the open packet
    EXPECT_TRUE(log_.Contains("file.packet.0 was deleted or cut from outside, 120 bytes lost"));
    EXPECT_TRUE(log_.Contains("file.packet.1 was deleted or cut from outside, 120 bytes lost"));
    std::vector<uint8_t> out;
    bool noActual = false, lost = false;
    q.Pop(out, noActual, lost);
    EXPECT_TRUE(lost);
    EXPECT_EQ(Split(out), (std::vector<std::vector<uint8_t>>{Reading(1, 4, 60), Reading(1, 5, 60)}));
    q.Return();
    EXPECT_FALSE(log_.Contains("could not open for reading"));
    EXPECT_TRUE(q.LogState());
}

TEST_F(OnlineQueueTest, FilesSurviveARestartInOrder) {
    cfg().memoryPackets = 0;
    {
        OnlineQueue q(false, QueueDir());
        for (uint32_t i = 0; i < 5; ++i) q.Push(Reading(2, i, 40));  // three in the first packet
        std::vector<uint8_t> out;
        bool noActual = false, lost = false;
        q.Pop(out, noActual, lost);  // sent but never confirmed: sent again
        EXPECT_EQ(Split(out).size(), 3u);
    }
    EXPECT_EQ(Files().size(), 2u);
    OnlineQueue again(false, QueueDir());
    const auto readings = Drain(again);
    ASSERT_EQ(readings.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(readings[i], Reading(2, i, 40));
    EXPECT_TRUE(Files().empty());
}

// An engine killed again and again before the service drains: each start
// fills on the packet the last one was filling, so readings are dropped only
// once every packet is full (here the first keeps one reading, the other
// two four each), and they come back in order.
TEST_F(OnlineQueueTest, RestartsWithoutADrainFillEveryPacketBeforeDropping) {
    cfg().memoryPackets = 0;
    constexpr uint32_t kRoom = 1 + 4 + 4;
    for (uint32_t run = 0; run <= kRoom; ++run) {
        OnlineQueue q(false, QueueDir());
        q.Push(Reading(4, run, 30));
        const k2200::OnlineQueueState state = StateOf(q);
        EXPECT_EQ(state.droppedReadings, run < kRoom ? 0u : 1u) << "start " << run;
        EXPECT_EQ(state.dropping, run == kRoom) << "start " << run;
    }
    EXPECT_EQ(Files().size(), 3u);
    OnlineQueue q(false, QueueDir());
    const auto readings = Drain(q);
    ASSERT_EQ(readings.size(), kRoom);
    for (uint32_t i = 0; i < kRoom; ++i) EXPECT_EQ(readings[i], Reading(4, i, 30));
}

// Which packet left by a run is filled on: the newest, when it has room and is
// not the oldest (which the service may hold, handed out and not confirmed:
// it comes again as it was). A newest cut after its last whole reading is
// filled on after it.
TEST_F(OnlineQueueTest, TheNewestLeftPacketIsFilledOnNeverTheOldest) {
    cfg().memoryPackets = 0;
    std::vector<uint8_t> cut = Reading(2, 1, 30);
    cut.insert(cut.end(), {9, 0, 0, 0, 1, 2});  // killed inside a reading
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> left;  // file.packet.0, .1, ...
        bool filledOn;
        size_t files;  // after one more reading
    } cases[] = {
        {"one packet", {Reading(1, 1, 30)}, false, 2},
        {"two, the newest with room", {Reading(1, 1, 30), Reading(2, 1, 30)}, true, 2},
        {"two, the newest full", {Reading(1, 1, 30), Reading(2, 1, 100)}, false, 3},
        {"two, the newest cut", {Reading(1, 1, 30), cut}, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(QueueDir());
        fs::create_directories(QueueDir());
        log_.Clear();
        for (size_t i = 0; i < c.left.size(); ++i)
            testsupport::WriteFile(QueueDir() + "/file.packet." + std::to_string(i),
                                   std::string(c.left[i].begin(), c.left[i].end()));
        OnlineQueue q(false, QueueDir());
        EXPECT_EQ(log_.Contains("is filled on"), c.filledOn);
        EXPECT_TRUE(q.LogState());
        q.Push(Reading(3, 1, 30));
        EXPECT_EQ(Files().size(), c.files);
        const auto packets = DrainPackets(q);
        for (const auto& packet : packets) Split(packet);  // whole readings only
        ASSERT_EQ(packets.size(), c.files);
        EXPECT_EQ(packets[0], c.left[0]) << "the oldest as it was";
        if (c.filledOn) {
            // The newest's whole reading (a cut one's tail went), then the new one.
            std::vector<uint8_t> last(c.left.back().begin(), c.left.back().begin() + 30);
            const std::vector<uint8_t> more = Reading(3, 1, 30);
            last.insert(last.end(), more.begin(), more.end());
            EXPECT_EQ(packets.back(), last);
        } else {
            EXPECT_EQ(packets.back(), Reading(3, 1, 30)) << "in a packet of its own";
        }
        EXPECT_TRUE(Files().empty());
    }
}

// A packet handed out and not confirmed when the engine ended comes again as
// it was from the next engine, with the readings stored meanwhile after it.
TEST_F(OnlineQueueTest, APacketHandedOutBeforeARestartComesAgainAsItWas) {
    cfg().memoryPackets = 0;
    std::vector<uint8_t> handedOut;
    {
        OnlineQueue q(false, QueueDir());
        for (uint32_t i = 0; i < 4; ++i) q.Push(Reading(5, i, 40));  // three in the first packet
        bool noActual = false, lost = false;
        q.Pop(handedOut, noActual, lost);
        ASSERT_EQ(Split(handedOut).size(), 3u);
    }
    OnlineQueue q(false, QueueDir());
    q.Push(Reading(5, 4, 40));
    std::vector<uint8_t> out;
    bool noActual = false, lost = false;
    q.Pop(out, noActual, lost);
    EXPECT_EQ(out, handedOut);
    q.Return();
    q.Pop(out, noActual, lost);
    EXPECT_EQ(Split(out), (std::vector<std::vector<uint8_t>>{Reading(5, 3, 40), Reading(5, 4, 40)}));
}

TEST_F(OnlineQueueTest, StartUpAdoptsPacketFilesAndDeletesTheRest) {
    fs::create_directories(QueueDir());
    auto put = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        testsupport::WriteFile(QueueDir() + "/" + name, std::string(bytes.begin(), bytes.end()));
    };
    put("file.packet.7", Reading(7, 7, 30));
    put("file.packet.3", Reading(3, 3, 30));
    put("junk", Reading(9, 9, 30));
    put("file.packet.9", {});
    std::vector<uint8_t> cut = Reading(11, 1, 30);
    const std::vector<uint8_t> second = Reading(11, 2, 30);
    cut.insert(cut.end(), second.begin(), second.begin() + 17);  // a crash inside the second reading
    put("file.packet.11", cut);
    put("file.packet.12", {5, 0, 0, 0, 1});  // not one whole reading
    fs::create_directories(QueueDir() + "/sub.5/deeper");
    // A link among the entries goes; what it points to stays.
    const std::string outside = dir_.File("outside.5");
    testsupport::WriteFile(outside, "keep");
    fs::create_symlink(outside, QueueDir() + "/link.4");
    fs::create_directory_symlink(dir_.Path(), QueueDir() + "/dirlink.6");

    OnlineQueue q(false, QueueDir());
    EXPECT_EQ(Files(), (std::vector<std::string>{"file.packet.0", "file.packet.1", "file.packet.2"}));
    EXPECT_EQ(testsupport::ReadFile(outside), "keep");
    EXPECT_TRUE(fs::exists(dir_.File("outside.5")));
    EXPECT_EQ(q.GetSize(), 90u);
    const auto readings = Drain(q);
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(readings[0], Reading(3, 3, 30));
    EXPECT_EQ(readings[1], Reading(7, 7, 30));
    EXPECT_EQ(readings[2], Reading(11, 1, 30));
    EXPECT_TRUE(log_.Contains("cut after its last whole reading"));
    for (const char* deleted : {"junk deleted, no packet (no packet number)", "file.packet.9 deleted, no packet (empty)",
                                "file.packet.12 deleted, no packet (no whole reading)",
                                "sub.5 deleted, no packet (not a file)", "link.4 deleted, no packet (not a file)"})
        EXPECT_TRUE(log_.Contains("OnlineQueue: " + QueueDir() + "/" + deleted)) << deleted;
    // New packets continue after the adopted numbers.
    q.Push(Reading(1, 1, 150));
    EXPECT_EQ(Files(), std::vector<std::string>{"file.packet.3"});
}

TEST_F(OnlineQueueTest, TwoNamesWithOneNumberAreBothKept) {
    fs::create_directories(QueueDir());
    const auto a = Reading(1, 1, 20), b = Reading(2, 2, 20);
    testsupport::WriteFile(QueueDir() + "/other.0", std::string(a.begin(), a.end()));
    testsupport::WriteFile(QueueDir() + "/file.packet.0", std::string(b.begin(), b.end()));
    OnlineQueue q(false, QueueDir());
    const auto readings = Drain(q);
    EXPECT_EQ(readings.size(), 2u);
}

TEST_F(OnlineQueueTest, ManyLeftFilesGrowTheFilePool) {
    fs::create_directories(QueueDir());
    const auto r = Reading(1, 1, 20);
    for (int i = 0; i < 250; ++i)
        testsupport::WriteFile(QueueDir() + "/file.packet." + std::to_string(i), std::string(r.begin(), r.end()));
    OnlineQueue q(false, QueueDir());
    EXPECT_TRUE(log_.Contains("totalFile = 250"));
    EXPECT_EQ(q.GetSize(), 250u * 20u);
}

TEST_F(OnlineQueueTest, LinkedQueueFolderIsLeftAlone) {
    const std::string target = dir_.File("elsewhere");
    fs::create_directories(target);
    testsupport::WriteFile(target + "/junk", "x");
    fs::create_directory_symlink(target, QueueDir());
    OnlineQueue q(false, QueueDir());
    EXPECT_TRUE(fs::exists(target + "/junk"));
    EXPECT_EQ(q.GetSize(), 0u);
}

TEST_F(OnlineQueueTest, CurrentQueueSlotReplacesItsQueue) {
    k2200::CurrentOnlineQueue().Set(std::make_shared<OnlineQueue>(false, QueueDir()));
    auto held = k2200::CurrentOnlineQueue().Get();
    held->Push(Reading(1, 1, 20));
    k2200::CurrentOnlineQueue().Set(nullptr);
    EXPECT_EQ(held->GetSize(), 20u);  // still usable by whoever holds it
    EXPECT_EQ(k2200::CurrentOnlineQueue().Get(), nullptr);
}

// Readers on several threads push while two connections send and confirm.
TEST_F(OnlineQueueTest, ThreadsPushWhileConnectionsPop) {
    cfg().optimalPacket = 400;
    cfg().memoryPackets = 4;
    cfg().filePackets = 400;
    OnlineQueue q(false, QueueDir());
    constexpr uint32_t kPerSource = 300;
    std::atomic<int> pushersDone{0};
    std::vector<std::unique_ptr<WorkerThread>> pushers;
    for (uint32_t source = 0; source < 3; ++source) {
        pushers.push_back(std::make_unique<WorkerThread>());
        pushers.back()->Start([&q, &pushersDone, source] {
            for (uint32_t i = 0; i < kPerSource; ++i) q.Push(Reading(source, i, 20 + (i % 7) * 10));
            ++pushersDone;
        });
    }
    std::mutex receivedLock;
    std::vector<std::vector<uint8_t>> received;
    std::vector<std::unique_ptr<WorkerThread>> connections;
    for (int c = 0; c < 2; ++c) {
        connections.push_back(std::make_unique<WorkerThread>());
        WorkerThread* self = connections.back().get();
        connections.back()->Start([&, self] {
            while (self->ShouldRun()) {
                std::vector<uint8_t> out;
                bool noActual = false, lost = false;
                {
                    // One command after the other on each connection; the
                    // queue keeps the two connections apart.
                    std::lock_guard guard(receivedLock);
                    q.Pop(out, noActual, lost);
                    EXPECT_FALSE(lost);
                    for (auto& r : Split(out)) received.push_back(std::move(r));
                    if (!out.empty()) q.Return();
                }
                if (out.empty()) self->WaitStop(1);
            }
        });
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return pushersDone == 3; }));
    EXPECT_TRUE(testsupport::Eventually([&] { return q.GetSize() == 0; })) << "the connections take every reading";
    for (auto& c : connections) c->Stop(uint32_t(testsupport::WaitBoundMs()));
    for (auto& p : pushers) p->Stop(uint32_t(testsupport::WaitBoundMs()));
    const auto tail = Drain(q);
    received.insert(received.end(), tail.begin(), tail.end());
    std::map<uint32_t, uint32_t> next;
    for (const auto& r : received) {
        const uint32_t source = plat::load_le<uint32_t>(r.data() + 4);
        const uint32_t sequence = plat::load_le<uint32_t>(r.data() + 8);
        EXPECT_EQ(sequence, next[source]++) << "source " << source;
    }
    for (uint32_t source = 0; source < 3; ++source) EXPECT_EQ(next[source], kPerSource);
    EXPECT_TRUE(q.LogState());
}

} // namespace
} // namespace onlinetest
