// The engine's queue of stored readings as the unit's service meets it when
// the disk fills up and when the queue folder is deleted from outside: no
// empty packet takes a place, nothing is answered empty while data is said to
// wait, new readings are queued again and the log says what happened.
#include <sys/resource.h>

#include <map>

#include "tests/engine-build/KolvaneProgram.h"

namespace enginebuildtest {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kSize = 5;

class KolvaneQueue : public KolvaneProgram {
protected:
    // Packets of about two readings of the default work each, in a pool of
    // the given size.
    void WriteOnlineCfg(int packets) {
        fs::create_directories(dir.File("work/data"));
        testsupport::WriteFile(dir.File("work/data/online.cfg"),
                               "[Queue]\r\nuse queue=2\r\nuse opc=2\r\noptimal packet=20000\r\nfile packets=" +
                                   std::to_string(packets) + "\r\n");
    }
    std::string QueueDir() const { return dir.File("work/data/queue"); }
    std::map<std::string, uintmax_t> QueueFiles() const {
        std::map<std::string, uintmax_t> files;
        std::error_code ec;
        for (fs::directory_iterator it(QueueDir(), ec), end; !ec && it != end; it.increment(ec)) {
            const uintmax_t size = fs::file_size(it->path(), ec);
            if (!ec) files[it->path().filename().string()] = size;
        }
        return files;
    }
    static uint64_t QueueSize(SimulatedService& queue) {
        Answer answer;
        if (!queue.Request(answer, kSize)) return UINT64_MAX;
        return uint64_t(uint32_t(answer.r1)) | uint64_t(uint32_t(answer.r2)) << 32;
    }
    // The engine's clock as its first card's block carries it, in 100 ns.
    int64_t EngineTime() const {
        const Block card = ReadBlock("K5800_CARD0");
        return card.data.size() >= 12 ? I64(card.data, 4) : 0;
    }
    // Until the engine has measured that many more seconds of its signal.
    bool WaitEngineSeconds(int seconds) const {
        const int64_t from = EngineTime();
        return Eventually([&] { return EngineTime() - from >= int64_t(seconds) * 10'000'000; });
    }
    static bool SetFileSizeLimit(pid_t pid, rlim_t soft) {
        rlimit limit{};
        if (::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit) != 0) return false;
        limit.rlim_cur = soft;
        return ::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr) == 0;
    }
    // Takes and acknowledges packets until the engine has none: a packet is
    // never answered empty while data is said to wait; each one holds whole
    // readings. The readings come back in order of their times.
    void DrainQueue(SimulatedService& queue, std::vector<testpeers::ServiceReading>& readings) {
        for (int guard = 0; guard < 100; ++guard) {
            const uint64_t waiting = QueueSize(queue);
            Answer answer;
            ASSERT_TRUE(queue.Request(answer, kSend, 50000000));
            ASSERT_TRUE(answer.crcOk);
            if (answer.r1 == 0) {
                EXPECT_EQ(waiting, 0u) << "an empty packet while data is said to wait";
                return;
            }
            EXPECT_TRUE(testpeers::ReadServiceReadings(answer.payload, readings));
            ASSERT_TRUE(queue.Request(answer, kAck));
        }
        ADD_FAILURE() << "the queue never ran empty";
    }
};

// The engine's files on a full disk (its file size limit at 0, writes then
// fail as on a full disk): a failed write is no packet, readings are queued
// again as soon as there is room, and the log, dead meanwhile, says what it
// lost. A damaged packet file met at the start is deleted with a line.
TEST_F(KolvaneQueue, AFullDiskQueuesNoEmptyPacketsAndTheLogSaysWhatItLost) {
    WriteOnlineCfg(6);
    fs::create_directories(QueueDir());
    testsupport::WriteFile(QueueDir() + "/file.packet.5", "abc");  // not one whole reading
    testsupport::WriteFile(QueueDir() + "/junk", "x");
    utils::ChildProcess& engine = Start({}, true);
    ASSERT_TRUE(Running()) << Log();
    // The engine's log reaches its file a little after the start.
    for (const std::string& line : {QueueDir() + "/file.packet.5 deleted, no packet (no whole reading)",
                                   QueueDir() + "/junk deleted, no packet (no packet number)"})
        EXPECT_TRUE(Eventually([&] { return Log().find("OnlineQueue: " + line) != std::string::npos; })) << line << "\n"
                                                                                                      << Log();
    auto queueClient = Connect(ports_[0]);
    ASSERT_TRUE(queueClient);
    SimulatedService& queue = *queueClient;

    // One packet full, the next begun; then the disk is full.
    ASSERT_TRUE(Eventually([&] {
        const auto files = QueueFiles();
        const auto second = files.find("file.packet.1");
        return second != files.end() && second->second > 0;
    })) << "two packets";
    ASSERT_TRUE(SetFileSizeLimit(engine.Pid(), 0));
    // More readings than the pool has packets.
    ASSERT_TRUE(WaitEngineSeconds(12));
    const auto during = QueueFiles();
    ASSERT_TRUE(WaitEngineSeconds(2));
    const auto later = QueueFiles();
    for (const auto& [name, size] : during) {
        if (size != 0) continue;
        EXPECT_FALSE(later.count(name) && later.at(name) == 0) << name << ": an empty packet kept";
    }
    EXPECT_LE(later.size(), 3u) << "only the packets with readings";

    // Packets wait while none is being filled: a client is told there is more.
    Answer answer;
    ASSERT_TRUE(queue.Request(answer, kSend, 50000000));
    EXPECT_GT(answer.r1, 0);
    ASSERT_TRUE(queue.Request(answer, kAck));
    const uint64_t waiting = QueueSize(queue);
    EXPECT_GT(waiting, 0u);
    EXPECT_EQ(answer.r1, 1) << waiting << " bytes wait";

    // Room again: new readings are queued, and the log goes on after a line
    // about what it lost.
    ASSERT_TRUE(SetFileSizeLimit(engine.Pid(), RLIM_INFINITY));
    EXPECT_TRUE(Eventually([&] { return QueueSize(queue) > waiting; })) << "new readings queued";
    EXPECT_TRUE(Eventually([&] {
        const std::string log = Log();
        return log.find(" log lines lost (Error while writing to log file ") != std::string::npos &&
               log.find("OnlineQueue: storing again") != std::string::npos;
    }));
    const std::string log = Log();
    EXPECT_NE(log.find(": 27, File too large)"), std::string::npos);
    EXPECT_NE(log.find("OnlineQueue: storing again"), std::string::npos);
    std::vector<testpeers::ServiceReading> readings;
    DrainQueue(queue, readings);
    EXPECT_FALSE(readings.empty());
    WriteStopRequest(1);
    EXPECT_EQ(Finish(engine), 0);
}

// The queue folder deleted while the engine runs: the packets that went with
// it are dropped with a line each and said to be lost, the size follows, the
// packet being filled is still delivered and new readings are queued again.
TEST_F(KolvaneQueue, PacketsDeletedFromOutsideAreDroppedAndTheQueueGoesOn) {
    WriteOnlineCfg(20);
    utils::ChildProcess& engine = Start();
    ASSERT_TRUE(Running()) << Log();
    auto queueClient = Connect(ports_[0]);
    ASSERT_TRUE(queueClient);
    SimulatedService& queue = *queueClient;
    ASSERT_TRUE(Eventually([&] { return QueueFiles().count("file.packet.3") > 0; })) << "three full packets";
    const auto deleted = QueueFiles();
    const int64_t deletedAt = EngineTime();
    fs::remove_all(QueueDir());

    // At most the packet being filled waits (it is still open); all others
    // are gone.
    EXPECT_LT(QueueSize(queue), 2u * 20000u);
    Answer answer;
    ASSERT_TRUE(queue.Request(answer, kSend, 50000000));
    EXPECT_EQ(answer.r3, 1) << "data lost";
    std::vector<testpeers::ServiceReading> readings;
    if (answer.r1 > 0) {
        EXPECT_TRUE(testpeers::ReadServiceReadings(answer.payload, readings));
        ASSERT_TRUE(queue.Request(answer, kAck));
    }
    DrainQueue(queue, readings);

    // New readings, in a new folder.
    readings.clear();
    ASSERT_TRUE(Eventually([&] { return QueueSize(queue) > 0; })) << "new readings queued";
    DrainQueue(queue, readings);
    ASSERT_FALSE(readings.empty());
    EXPECT_GT(readings.back().startTime, deletedAt);
    EXPECT_TRUE(fs::is_directory(QueueDir()));

    std::string log;
    size_t dropped = 0;
    // The engine's log reaches its file a little after the lines are made.
    EXPECT_TRUE(Eventually([&] {
        log = Log();
        dropped = 0;
        for (size_t at = 0; (at = log.find("was deleted or cut from outside", at)) != std::string::npos; ++at) ++dropped;
        return dropped >= deleted.size() - 1;
    }));
    EXPECT_GE(dropped, deleted.size() - 1);
    EXPECT_LE(dropped, deleted.size());
    EXPECT_EQ(log.find("could not open for reading"), std::string::npos);
    WriteStopRequest(1);
    EXPECT_EQ(Finish(engine), 0);
}

} // namespace
} // namespace enginebuildtest
