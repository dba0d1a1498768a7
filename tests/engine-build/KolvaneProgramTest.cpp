// The built engine's start, measuring, links and stop.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <stdexcept>
#include <optional>
#include <set>
#include <thread>

#include "engine-build/KolvaneApp.h"
#include "online/MeasScript.h"
#include "system/config/Config.h"
#include "system/process/Process.h"
#include "tests/peers/SimulatedService.h"
#include "tests/support/FreePort.h"
#include "tests/support/OtherUserPeer.h"
#include "tests/support/TempDir.h"
#include "tests/engine-build/KolvaneProgram.h"

namespace enginebuildtest {
namespace {

// Enough rounds of the measuring loop (one a second) for several time-outs
// of its longest watched section (3 s).
constexpr int kIdleRounds = 10;

TEST_F(KolvaneProgram, MeasuresTheDefaultAndServesItUntilTheStopRequest) {
    utils::ChildProcess& engine = Start();
    ASSERT_TRUE(Running()) << Log();
    for (const char* file : {"work/data/script.k58", "work/data/script.vexel", "work/data/online.cfg",
                             "work/data/QR7.cfg", "work/data/demo/machine.txt"})
        EXPECT_TRUE(std::filesystem::exists(dir.File(file))) << file;

    // The heartbeat advances; the global block counts the slots; each card
    // block is stamped again for every processed block.
    const int64_t first = Heartbeat();
    EXPECT_TRUE(Eventually([&] { return Heartbeat() > first; }));
    const Block global = ReadBlock("K5800_GLOBAL");
    ASSERT_TRUE(global.present);
    EXPECT_EQ(global.capacity, 8);
    const int32_t cards = I32(global.data, 4);
    EXPECT_GE(cards, 1);
    Block card = ReadBlock("K5800_CARD0");
    ASSERT_TRUE(Eventually([&] { return (card = ReadBlock("K5800_CARD0")).present && card.valid == 1; }));
    EXPECT_EQ(card.capacity, 33);
    EXPECT_EQ(I32(card.data, 0), 33);
    const int64_t cardTime = I64(card.data, 4);
    EXPECT_TRUE(Eventually([&] { return I64(ReadBlock("K5800_CARD0").data, 4) > cardTime; }));

    // The protocol on both ports: stored readings with their CRCs, the latest
    // reading of each measurement, the condition values, the recent log lines.
    auto queueClient = Connect(ports_[0]);
    auto cellsClient = Connect(ports_[1]);
    ASSERT_TRUE(queueClient && cellsClient);
    SimulatedService& queue = *queueClient;
    SimulatedService& cells = *cellsClient;
    Answer answer;
    std::vector<testpeers::ServiceReading> readings;
    ASSERT_TRUE(CollectReadings(queue, readings, [&] {
        std::set<uint32_t> ids;
        for (const auto& r : readings) ids.insert(r.itemId);
        return ids.count(1) && ids.count(2);
    })) << "stored readings of both measurements";
    for (const uint32_t id : {1u, 2u}) {
        ASSERT_TRUE(cells.Request(answer, kActual, int32_t(id)));
        EXPECT_TRUE(answer.crcOk);
        EXPECT_GT(answer.r1, 0) << id;
    }
    ASSERT_TRUE(cells.Request(answer, kVexelCopied));
    EXPECT_EQ(answer.code, 0);
    EXPECT_TRUE(answer.crcOk);
    ASSERT_TRUE(cells.Request(answer, kActual, 1));
    EXPECT_TRUE(answer.crcOk);
    ASSERT_TRUE(queue.Request(answer, kLog));
    EXPECT_TRUE(answer.crcOk);

    // A second instance leaves at once; a "proj:" run takes no lock.
    utils::ChildProcess& second = Start();
    EXPECT_EQ(Finish(second), 3);
    utils::ChildProcess& project = Start({"-proj:" + dir.File("missing-project")});
    const std::optional<int> projectCode = Finish(project);
    ASSERT_TRUE(projectCode.has_value());
    EXPECT_NE(*projectCode, 3) << "the run met no lock";

    WriteStopRequest(1);
    EXPECT_EQ(Finish(engine), 0);
    EXPECT_EQ(ReadBlock("K5800_GLOBAL").valid, 0);
    EXPECT_EQ(ReadBlock("K5800_CARD0").valid, 0);
    EXPECT_EQ(ReadBlock("K5800_WATCHDOG").valid, 0);
    // The set-up wrote "online.cfg" back with every key in force.
    const Tools::Config onlineCfg(dir.File("work/data/online.cfg"));
    EXPECT_EQ(onlineCfg.GetValue("Queue", "use queue", ""), "2");
    for (const char* key : {"use opc", "optimal packet", "memory packets", "file packets", "reporting interval [sec]"})
        EXPECT_NE(onlineCfg.FindValue("Queue", key), nullptr) << key;
    for (const char* key : {"all readings", "adaptive", "summary interval [sec]"})
        EXPECT_NE(onlineCfg.FindValue("Regulator", key), nullptr) << key;
    const std::string log = Log();
    EXPECT_NE(log.find("Meas Engine started..."), std::string::npos);
    EXPECT_NE(log.find("Another instance of the application is already running"), std::string::npos);
    EXPECT_NE(log.find("Stop request 1"), std::string::npos);
    EXPECT_NE(log.find("App Endpoint"), std::string::npos);
    // Only the channel the demo feeds is enabled (the others would be decoded
    // and filtered for a silent input).
    for (int n = 1; n <= 4; ++n) {
        const size_t at = log.find("AC " + std::to_string(n) + ": ");
        ASSERT_NE(at, std::string::npos) << n;
        const std::string line = log.substr(at, log.find('\n', at) - at);
        EXPECT_NE(line.find(n == 1 ? "enbaled: 1" : "enbaled: 0"), std::string::npos) << line;
    }
}

// The loop log of a script with loops follows the settings store's "LOG"
// section (its defaults for what the file lacks), never keys of the same
// names in online.cfg; the log says where it writes and how much it keeps.
TEST_F(KolvaneProgram, TheLoopLogTakesTheStoresSwitchLinesAndFiles) {
    // The first start writes the default work; its script then gets a loop.
    utils::ChildProcess& first = Start();
    ASSERT_TRUE(Running()) << Log();
    WriteStopRequest(1);
    ASSERT_EQ(Finish(first), 0);
    const std::string script = dir.File("work/data/script.k58");
    k2200::MeasScript loops;
    ASSERT_EQ(loops.LoadFile(script), 0);
    loops.Loops.push_back(k2200::ScriptLoop());
    ASSERT_EQ(loops.SaveVerified(script), 0);

    using Keys = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* name;
        Keys store, onlineCfg;
        const char* line;  // the log line expected, or none
    };
    const Case cases[] = {
        {"on, sizes from the store's defaults", {{"log loops", "on"}}, {}, ": 1000000 lines per file, 2 files"},
        {"on, the store's sizes", {{"log loops", "on"}, {"log loops lines", "50"}, {"log loops files", "3"}},
         {{"log loops lines", "7"}, {"log loops files", "9"}}, ": 50 lines per file, 3 files"},
        {"off in the store, on in online.cfg", {{"log loops", "off"}}, {{"log loops", "1"}}, nullptr},
        {"absent from the store, on in online.cfg", {}, {{"log loops", "1"}}, nullptr},
    };
    const std::string loopLog = dir.File("work/data/QR7log/loops.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [file, keys] : {std::pair{"work/data/QR7.cfg", c.store}, {"work/data/online.cfg", c.onlineCfg}}) {
            Tools::Config config(dir.File(file));
            config.RemoveSection("LOG");
            for (const auto& [key, value] : keys) config.SetValue("LOG", key, value);
            ASSERT_TRUE(config.Save()) << file;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("work/data/QR7log")))
            if (entry.path().extension() == ".log") std::filesystem::remove(entry.path());
        utils::ChildProcess& engine = Start();
        ASSERT_TRUE(Eventually([&] { return Log().find("Meas loop started.") != std::string::npos; })) << Log();
        WriteStopRequest(1);
        ASSERT_EQ(Finish(engine), 0);
        const std::string log = Log();
        const size_t at = log.find("Loop log ");
        if (!c.line) {
            EXPECT_EQ(at, std::string::npos) << log;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.substr(at, log.find_first_of("\r\n", at) - at), "Loop log " + loopLog + c.line);
    }
}

// An idle engine's measuring rounds (a heartbeat each, watched by the
// freezing detector) end in time: its log reports no freeze. Then SIGTERM
// stops it as stop request 1.
TEST_F(KolvaneProgram, IdleRoundsReportNoFreezeAndSigtermIsStopRequestOne) {
    utils::ChildProcess& engine = Start();
    ASSERT_TRUE(Running()) << Log();
    int rounds = 0;
    for (int64_t last = Heartbeat(); rounds < kIdleRounds;) {
        ASSERT_TRUE(Eventually([&] { return Heartbeat() != last; })) << "round " << rounds << "\n" << Log();
        last = Heartbeat();
        ++rounds;
    }
    ASSERT_TRUE(engine.Signal(SIGTERM));
    EXPECT_EQ(Finish(engine), 0);
    const std::string log = Log();
    for (const char* report : {"WAIT_TIMEOUT", "Finished after timeout."})
        EXPECT_EQ(log.find(report), std::string::npos) << report << "\n" << log;
    EXPECT_NE(log.find("Signal 15: stop request 1"), std::string::npos) << log;
    EXPECT_NE(log.find("Meas loop stopped"), std::string::npos);
    EXPECT_EQ(ReadBlock("K5800_WATCHDOG").valid, 0);
}

// A lock folder whose lock file cannot be opened runs no engine: the log says
// the file and the system's error, and the code is not the one for a second
// instance (the first case above gives that one).
TEST_F(KolvaneProgram, ALockFileThatCannotBeOpenedIsNoOtherInstance) {
    const std::string missing = dir.File("missing");
    std::vector<std::string> argv = Args();
    for (std::string& a : argv)
        if (a.rfind("-lockdir:", 0) == 0) a = "-lockdir:" + missing;
    utils::ChildProcess engine;
    ASSERT_EQ(engine.Spawn(argv), 0);
    const std::optional<int> code = Finish(engine);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, k2200::KolvaneApp::kExitLockNotOpened);
    EXPECT_NE(*code, k2200::KolvaneApp::kExitAlreadyRunning);
    const std::string log = Log();
    EXPECT_NE(log.find("The lock file cannot be opened: " + missing + "/kolvane.lock: " + std::strerror(ENOENT) +
                       " (" + std::to_string(ENOENT) + ")"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Another instance"), std::string::npos) << log;
}

// A killed engine loses no stored reading: the queue keeps them in files, and
// the next start hands them out.
TEST_F(KolvaneProgram, AKilledEngineDeliversItsQueuedReadingsAfterARestart) {
    utils::ChildProcess& engine = Start();
    ASSERT_TRUE(Running()) << Log();
    auto queueClient = Connect(ports_[0]);
    ASSERT_TRUE(queueClient);
    Answer answer;
    ASSERT_TRUE(Eventually([&] { return queueClient->Request(answer, 5) && (answer.r1 > 0 || answer.r2 > 0); }))
        << "something queued";
    queueClient.reset();
    // The engine's own local clock, as its readings carry it.
    const int64_t beforeKill = I64(ReadBlock("K5800_CARD0").data, 4);
    ASSERT_TRUE(engine.Kill());
    utils::ChildProcess& again = Start();
    ASSERT_TRUE(Eventually([&] { return ReadBlock("K5800_WATCHDOG").valid == 1 && Heartbeat() != 0; }));
    auto afterClient = Connect(ports_[0]);
    ASSERT_TRUE(afterClient);
    SimulatedService& after = *afterClient;
    std::vector<testpeers::ServiceReading> readings;
    ASSERT_TRUE(CollectReadings(after, readings, [&] {
        for (const auto& r : readings)
            if (r.startTime <= beforeKill) return true;
        return false;
    })) << "a reading stored before the kill";
    again.Signal(SIGTERM);
    EXPECT_EQ(Finish(again), 0);
}

// Both links as a local attacker meets them: another user is closed without
// an answer and does not replace the service's link (an acknowledgement would
// drop the packet it holds), and a flood of garbage writes a few log lines.
TEST_F(KolvaneProgram, ItsLinksServeOnlyItsUserAndGarbageLogsLittle) {
    utils::ChildProcess& engine = Start();
    ASSERT_TRUE(Running()) << Log();
    auto queueClient = Connect(ports_[0]);
    auto cellsClient = Connect(ports_[1]);
    ASSERT_TRUE(queueClient && cellsClient);
    Answer answer;
    constexpr uint8_t kPing = 0;
    if (testsupport::CanRunAsOtherUser()) {
        const SimulatedService::Header ack = SimulatedService::MakeHeader(kAck);
        for (const uint16_t port : ports_) {
            const auto other = testsupport::RunAsOtherUser(port, std::string(ack.begin(), ack.end()));
            ASSERT_TRUE(other.ran && other.connected) << port;
            EXPECT_TRUE(other.closed) << port;
            EXPECT_EQ(other.received, 0u) << port;
        }
        ASSERT_TRUE(queueClient->Request(answer, kPing)) << "the service's link stays";
        ASSERT_TRUE(cellsClient->Request(answer, kPing));
        EXPECT_NE(Log().find("refused a peer of another user"), std::string::npos);
    }

    auto logBytes = [this] {
        uintmax_t bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.File("work/data/QR7log")))
            if (entry.path().extension() == ".log") bytes += std::filesystem::file_size(entry.path());
        return bytes;
    };
    const uintmax_t before = logBytes();
    std::vector<uint8_t> noise(4u << 20);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 37 + 11);
    // From a socket of its own (the newest peer takes the link): the engine
    // answers bad headers, so a reader drains them until the engine closes
    // after the sender's end.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(ports_[0]);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    std::thread drain([fd] {
        char buffer[65536];
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    });
    size_t sent = 0;
    while (sent < noise.size()) {
        const ssize_t n = ::send(fd, noise.data() + sent, noise.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    drain.join();
    ::close(fd);
    EXPECT_EQ(sent, noise.size());
    auto again = Connect(ports_[0]);
    ASSERT_TRUE(again && again->Request(answer, kPing));
    EXPECT_EQ(answer.code, 0);
    EXPECT_LT(logBytes() - before, uintmax_t(64 * 1024)) << "4 MiB of garbage";
    for (const auto& entry : std::filesystem::directory_iterator(dir.File("work/data/QR7log")))
        if (entry.path().extension() == ".log") {
            EXPECT_EQ(uint32_t(std::filesystem::status(entry.path()).permissions()) & 0007u, 0u) << entry.path();
        }
    WriteStopRequest(1);
    EXPECT_EQ(Finish(engine), 0);
}

// A condition project whose "root" lies below the top, as a client can send
// it: the engine refuses it with a log line and measures its script without
// it; the default project written in its place is read at the next start.
TEST_F(KolvaneProgram, AConditionProjectThatIsNotOneTreeIsRefusedAtTheRunStart) {
    const std::string vexel = dir.File("work/data/script.vexel");
    std::filesystem::create_directories(dir.File("work/data"));
    testsupport::WriteFile(
        vexel, R"({"type":"root","subitems":[{"type":"machine","subitems":[{"type":"root"},{"type":"point"}]}]})");
    utils::ChildProcess& engine = Start();
    ASSERT_TRUE(Running()) << Log();
    auto queueClient = Connect(ports_[0]);
    ASSERT_TRUE(queueClient);
    std::vector<testpeers::ServiceReading> readings;
    ASSERT_TRUE(CollectReadings(*queueClient, readings, [&] { return !readings.empty(); })) << "it measures";
    EXPECT_TRUE(engine.IsRunning());
    std::string log = Log();
    EXPECT_NE(log.find("script.vexel: a node of type \"root\" below the top, the file is not one tree; refused."),
              std::string::npos) << log;
    EXPECT_EQ(log.find("Vexel: succesfully read"), std::string::npos);
    queueClient.reset();
    WriteStopRequest(1);
    ASSERT_EQ(Finish(engine), 0);

    std::filesystem::remove(vexel);
    utils::ChildProcess& again = Start();
    // The first run's heartbeat is still in its block: the read is waited for.
    EXPECT_TRUE(Eventually([&] { return Log().find("Vexel: succesfully read (1 meases)") != std::string::npos; }))
        << Log();
    WriteStopRequest(1);
    EXPECT_EQ(Finish(again), 0);
}

// The condition values of the default work's first point against the demo's
// machine, which runs up to 25 Hz and then between 25 and 50 Hz with an
// acceleration amplitude that grows with its frequency: 10 g RMS at 25 Hz (a demo amplitude of 1 is 1000 mV RMS on a 100 mV/g sensor) up to
// 20 g at 50 Hz, so its velocity stays that of 10 g at 25 Hz.
TEST_F(KolvaneProgram, TheDefaultPointCarriesTheDemoMachinesValues) {
    constexpr double kPi = 3.141592653589793;
    const double velocityMms = 10.0 * 9.80665 * 1000.0 / (2.0 * kPi * 25.0);
    utils::ChildProcess& engine = Start();
    ASSERT_TRUE(Running()) << Log();
    auto cellsClient = Connect(ports_[1]);
    ASSERT_TRUE(cellsClient);
    // The copied form: "brlt", node id, the 2244-byte record, "tlrb" per node.
    // In the record: four 28-byte timed values from offset 4 (speed,
    // velocity, acceleration, processed acceleration: u32 size, f64 value,
    // u32 status, ...), then six 354-byte defect blocks from offset 116 whose
    // live value is the f64 at offset 249, point id the i32 at 310 and the
    // 100 % mark the f64 at 338.
    struct Point {
        double speed = 0, velocity = 0, acceleration = 0;
        uint32_t speedStatus = 1, velocityStatus = 1, accelerationStatus = 1;
        double machineLive = 0, unbalanceLive = 0, ref100 = 0;
        int32_t pointId = 0;
    } point;
    auto f64 = [](const std::vector<uint8_t>& b, size_t at) {
        double d;
        std::memcpy(&d, b.data() + at, 8);
        return d;
    };
    Answer answer;
    const bool found = Eventually([&] {
        if (!cellsClient->Request(answer, kVexelCopied) || answer.code != 0 || !answer.crcOk) return false;
        const std::vector<uint8_t>& b = answer.payload;
        for (size_t at = 0; at + 8 + 2244 + 4 <= b.size(); at += 8 + 2244 + 4) {
            if (std::memcmp(b.data() + at, "brlt", 4) != 0) return false;
            if (I32(b, at + 4) != 100) continue;
            const size_t r = at + 8;
            point.speed = f64(b, r + 4 + 4);
            point.speedStatus = uint32_t(I32(b, r + 4 + 12));
            point.velocity = f64(b, r + 32 + 4);
            point.velocityStatus = uint32_t(I32(b, r + 32 + 12));
            point.acceleration = f64(b, r + 60 + 4);
            point.accelerationStatus = uint32_t(I32(b, r + 60 + 12));
            point.machineLive = f64(b, r + 116 + 249);
            point.unbalanceLive = f64(b, r + 116 + 2 * 354 + 249);
            point.pointId = I32(b, r + 116 + 310);
            point.ref100 = f64(b, r + 116 + 338);
            // The demo starts from standstill: its machine runs up to 25 Hz first.
            return point.speedStatus == 0 && point.velocityStatus == 0 && point.accelerationStatus == 0 &&
                   point.speed > 24.0;
        }
        return false;
    });
    ASSERT_TRUE(found) << "speed status " << point.speedStatus << ", velocity " << point.velocityStatus
                       << ", acceleration " << point.accelerationStatus;
    EXPECT_NEAR(point.velocity, velocityMms, 0.03 * velocityMms);
    EXPECT_GT(point.acceleration, 9.5) << "g, not the velocity's " << point.velocity;
    EXPECT_LT(point.acceleration, 20.5);
    EXPECT_GT(point.speed, 20.0);
    EXPECT_LT(point.speed, 55.0);
    // The machine condition is the velocity, in percent of the default 100 % mark.
    EXPECT_EQ(point.pointId, 100);
    EXPECT_EQ(point.ref100, 3.0);
    EXPECT_NEAR(point.machineLive, point.velocity * 100.0 / 3.0, 0.05 * velocityMms * 100.0 / 3.0);
    EXPECT_GT(point.unbalanceLive, 0.0);
    WriteStopRequest(1);
    EXPECT_EQ(Finish(engine), 0);
}

} // namespace
} // namespace enginebuildtest
