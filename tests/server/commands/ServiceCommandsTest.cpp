// The commands as the service builds them: a ServiceHost over a unit folder,
// its command port and OPC UA server on loopback, its watchdog running a
// stand-in engine program, and the engine's links served by the simulated
// engine.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <set>
#include <thread>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "opcua/UaTypes.h"
#include "server/commands/CommandTable.h"
#include "server/host/ServiceHost.h"
#include "system/process/SystemClock.h"
#include "tests/opcua/UaTestClient.h"
#include "tests/peers/SimulatedEngineLink.h"
#include "tests/server/commands/CommandClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/FreePort.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

using namespace k2200::service;
using servertest::Client;
using servertest::Field;
using servertest::Request;
using servertest::ResultOf;
using servertest::Utf16;
using testpeers::SimulatedEngineLink;

namespace {

constexpr uint8_t kOneReading = 10, kSpeed = 12;

class ServiceCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::canonical(dir.Path()).string();
        // The engine's lock and shared blocks are this unit's own.
        const char* lockDir = std::getenv("K2200_LOCK_DIR");
        savedLockDir = lockDir ? lockDir : "";
        ::setenv("K2200_LOCK_DIR", root.c_str(), 1);
        shared.emplace("svc-cmds-");
        for (const char* folder : {"Data/queue", "Regulator", "Bin"}) std::filesystem::create_directories(dir.Path() / folder);
        for (const char* f : {"script.k58", "script.vexel"})
            std::filesystem::copy_file(testsupport::TestDataPath(std::string("server/") + f), dir.File("Data/") + f);
        const uint16_t uaPort = testsupport::FreePort();
        testsupport::WriteFile(dir.File("Data/Pellion.ini"),
                               "[Socket]\nListenAddress=127.0.0.1\n[Engine]\nCommandPort=" +
                                   std::to_string(engine.CommandPort()) + "\nDataPort=" +
                                   std::to_string(engine.DataPort()) + "\n[ua]\nbind=127.0.0.1\nport=" +
                                   std::to_string(uaPort) + "\nUpdateRateMS=50\nloguaspeed=1\n");
        testsupport::WriteFile(dir.File("Data/Pellion.users"), "op:$6$salt$hash\n");
        std::filesystem::permissions(dir.Path() / "Data" / "Pellion.users", std::filesystem::perms::owner_read |
                                                                                std::filesystem::perms::owner_write);
        // An engine program the watchdog starts and watches; its links are the simulated engine's.
        testsupport::WriteFile(dir.File("Bin/kolvane"), "#!/bin/sh\nexec sleep 120\n");
        std::filesystem::permissions(dir.Path() / "Bin" / "kolvane", std::filesystem::perms::owner_all);

        ServiceHost::Options options;
        options.root = root;
        options.commandPort = 0;
        options.clock = std::make_shared<utils::RecordingClock>();
        options.timings.startPauseMs = 10;
        options.timings.stopGracePasses = 1;
        options.timings.terminatePauseMs = 10;
        host = std::make_unique<ServiceHost>(options);
        host->Run();
        ASSERT_TRUE(host->Threads()->Server().IsListening());
        client = std::make_unique<Client>(host->Threads()->Server().Port());
        this->uaPort = uaPort;
    }
    void TearDown() override {
        client.reset();
        if (host) host->Stop(false);
        host.reset();
        shared.reset();
        if (savedLockDir.empty()) ::unsetenv("K2200_LOCK_DIR");
        else ::setenv("K2200_LOCK_DIR", savedLockDir.c_str(), 1);
    }

    // One request over the command port: its result, and the answer's data.
    int32_t Ask(int32_t code, const std::string& data, std::string* answerData = nullptr) {
        if (!client->Send(Request(code, data))) return -1;
        const auto answer = client->Answer();
        if (!answer) return -1;
        if (answerData) *answerData = answer->size() > 4 ? answer->substr(4) : std::string();
        return ResultOf(*answer);
    }
    // The engine runs under the watchdog and the data server talks to it.
    bool EngineUp() {
        return testsupport::Eventually([&] {
            std::lock_guard hold(host->Threads()->DataServer().mutex);
            return host->Threads()->DataServer().server != nullptr;
        });
    }
    std::vector<SimulatedEngineLink::Request> Sent(uint8_t command) const {
        std::vector<SimulatedEngineLink::Request> out;
        for (const auto& r : engine.Requests())
            if (r.command == command) out.push_back(r);
        return out;
    }
    std::string Log() const { return testsupport::ReadFile(dir.File("Data/QR7log/Pellion.log")); }

    testsupport::TempDir dir;
    std::optional<testsupport::SharedPrefixScope> shared;
    std::string root, savedLockDir;
    uint16_t uaPort = 0;
    SimulatedEngineLink engine;
    std::unique_ptr<ServiceHost> host;
    std::unique_ptr<Client> client;
};

// The users file (the login hashes) and the settings are the service's
// secrets: a client reads them no more than it writes them, whatever the path
// says, while the files the PC software fetches stay readable.
TEST_F(ServiceCommandsTest, TheServicesSecretsAreNeverRead) {
    const std::string users = testsupport::ReadFile(dir.File("Data/Pellion.users"));
    testsupport::WriteFile(dir.File("Pellion.ini"), "[Socket]\nAllowedUsers=x\n");
    testsupport::WriteFile(dir.File("Pellion.users"), "old:$6$salt$hash\n");
    // Copies where a case-blind file system would show the same file, an
    // editor's backup, the safe write's work copy, a hard link and a link.
    testsupport::WriteFile(dir.File("Data/PELLION.USERS"), users);
    testsupport::WriteFile(dir.File("Data/pellion.Ini"), users);
    testsupport::WriteFile(dir.File("Data/Pellion.users~"), users);
    testsupport::WriteFile(dir.File("Data/Pellion.ini.bck"), users);
    std::filesystem::create_hard_link(dir.Path() / "Data" / "Pellion.users", dir.Path() / "Data" / "hashes.txt");
    std::filesystem::create_symlink(dir.File("Data/Pellion.users"), dir.Path() / "Data" / "link.txt");
    const std::vector<std::string> refused = {
        "Data/Pellion.users",
        "Data\\Pellion.users",
        "SERVERPATHData\\Pellion.users",
        root + "/Data/Pellion.users",
        "./Data/./Pellion.users",
        ".//Data//Pellion.users",
        "Data/queue/../Pellion.users",
        "Data/Pellion.ini",
        "SERVERPATHData/Pellion.ini",
        "Pellion.ini",
        "SERVERPATHPellion.users",
        root + "/Pellion.users",
        "Data/PELLION.USERS",
        "Data/pellion.Ini",
        "Data/Pellion.users~",
        "Data/Pellion.ini.bck",
        "Data/hashes.txt",
        "Data/link.txt",
    };
    for (const std::string& path : refused) {
        std::string data;
        EXPECT_EQ(Ask(4, Field(path), &data), kResultCannotOpen) << path;
        EXPECT_TRUE(data.empty()) << path;
        EXPECT_NE(Ask(3, Field(path) + "replaced"), kResultDone) << path << ": nor written";
    }
    EXPECT_EQ(testsupport::ReadFile(dir.File("Data/Pellion.users")), users);
    EXPECT_NE(Log().find(": Path refused - Data/Pellion.users"), std::string::npos);

    const std::string script = testsupport::ReadFile(dir.File("Data/script.k58"));
    for (const char* path : {"Data/script.k58", "SERVERPATHData/script.k58"}) {
        std::string data;
        EXPECT_EQ(Ask(4, Field(path), &data), kResultDone) << path;
        EXPECT_EQ(data, script) << path;
    }
    std::string data;
    EXPECT_EQ(Ask(4, Field("Data/QR7log/Pellion.log"), &data), kResultDone) << "the logs are no secret";
}

// The engine keeps its queue's packets open and counted: the queue is
// emptied only with the engine stopped.
TEST_F(ServiceCommandsTest, TheQueueIsEmptiedOnlyWithTheEngineStopped) {
    ASSERT_TRUE(EngineUp());
    testsupport::WriteFile(dir.File("Data/queue/packet_0.bin"), "readings");
    testsupport::WriteFile(dir.File("Regulator/r.json"), "{}");
    for (const char* folder : {"Data/queue", "SERVERPATHData\\queue\\", "./Data/queue/"}) {
        EXPECT_EQ(Ask(36, Field(folder)), kResultFailed) << folder;
        EXPECT_TRUE(std::filesystem::exists(dir.File("Data/queue/packet_0.bin"))) << folder;
    }
    EXPECT_NE(Log().find("DELETEFOLDER refused - the engine runs on its queue there"), std::string::npos);
    EXPECT_EQ(Ask(36, Field("Regulator")), kResultDone) << "another configured folder";
    EXPECT_FALSE(std::filesystem::exists(dir.File("Regulator/r.json")));

    // Nor is one of its packets replaced or removed.
    EXPECT_EQ(Ask(3, Field("Data/queue/packet_0.bin") + "other"), kResultFailed);
    EXPECT_EQ(Ask(3, Field("Data/queue/packet_1.bin") + "new"), kResultFailed);
    EXPECT_EQ(Ask(25, Utf16("SERVERPATHData\\queue\\packet_0.bin")), kResultFailed);
    EXPECT_EQ(testsupport::ReadFile(dir.File("Data/queue/packet_0.bin")), "readings");
    EXPECT_FALSE(std::filesystem::exists(dir.File("Data/queue/packet_1.bin")));
    EXPECT_NE(Log().find("Send File refused - the engine runs on its queue there; Stop Meas first"), std::string::npos);
    EXPECT_NE(Log().find("CMD Delete file refused - the engine runs on its queue there; Stop Meas first"),
              std::string::npos);
    EXPECT_EQ(Ask(3, Field("Data/queued.bin") + "beside"), kResultDone) << "a file beside the queue";

    EXPECT_EQ(Ask(10, ""), kResultDone); // Stop Meas
    EXPECT_EQ(Ask(3, Field("Data/queue/packet_1.bin") + "new"), kResultDone);
    EXPECT_EQ(Ask(25, Utf16("Data/queue/packet_1.bin")), kResultDone);
    EXPECT_EQ(Ask(36, Field("SERVERPATHData\\queue")), kResultDone);
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("Data/queue")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("Data/queue")));
}

// A name of 255 bytes, the longest the file system takes, is a file like
// any other: written, replaced, read and deleted.
TEST_F(ServiceCommandsTest, TheLongestFileNameIsServed) {
    const std::string path = "Data/" + std::string(251, 'n') + ".txt";
    EXPECT_EQ(Ask(3, Field(path) + "first"), kResultDone);
    EXPECT_EQ(Ask(3, Field(path) + "second"), kResultDone);
    std::string data;
    EXPECT_EQ(Ask(4, Field(path), &data), kResultDone);
    EXPECT_EQ(data, "second");
    EXPECT_EQ(Ask(25, Utf16(path)), kResultDone);
    EXPECT_FALSE(std::filesystem::exists(dir.File(path)));
    EXPECT_EQ(Ask(3, Field("Data/" + std::string(256, 'n')) + "x"), kResultCannotCreate) << "one byte more";
}

// A folder below the root that another account may write into: while a
// thread swaps one of its components for a link to a folder outside the
// root and back, transfers, deletions and DELETEFOLDER run through the
// command port. Nothing outside is read, written or removed.
TEST_F(ServiceCommandsTest, APathSwappedForALinkNeverLeadsOutsideTheRoot) {
    testsupport::TempDir outsideDir;
    const auto outside = outsideDir.Path();
    std::filesystem::create_directories(outside / "inner");
    testsupport::WriteFile((outside / "secret.txt").string(), "outside");
    testsupport::WriteFile((outside / "victim.txt").string(), "outside");
    testsupport::WriteFile((outside / "inner" / "keep.txt").string(), "outside");
    auto listing = [](const std::filesystem::path& folder) {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            names.insert(e.path().lexically_relative(folder).string());
        return names;
    };
    const auto before = listing(outside);

    // Data/drop/sub is a folder or, swapped with it, Data/drop/alt, a link to
    // the outside folder; so is Regulator/inner with Regulator/alt.
    const std::filesystem::path data = dir.Path() / "Data", drop = data / "drop", reg = dir.Path() / "Regulator";
    std::filesystem::create_directories(drop / "sub");
    testsupport::WriteFile((drop / "sub" / "secret.txt").string(), "inside");
    std::filesystem::create_directory_symlink(outside, drop / "alt");
    const int sub = ::open((drop / "sub").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(sub, 0);
    std::atomic<bool> stop{false};
    std::atomic<long> swaps{0};
    std::thread swapper([&] {
        while (!stop.load()) {
            // DELETEFOLDER takes Regulator's entries away: they come back.
            ::mkdir((reg / "inner").c_str(), 0777);
            const int inner = ::open((reg / "inner").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (inner >= 0) {
                ::close(::openat(inner, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
                ::close(inner);
            }
            ::symlink(outside.c_str(), (reg / "alt").c_str());
            ::renameat2(AT_FDCWD, (reg / "inner").c_str(), AT_FDCWD, (reg / "alt").c_str(), RENAME_EXCHANGE);
            if (::renameat2(AT_FDCWD, (drop / "sub").c_str(), AT_FDCWD, (drop / "alt").c_str(), RENAME_EXCHANGE) == 0)
                ++swaps;
        }
    });
    int written = 0, read = 0, cleaned = 0;
    for (int i = 0; i < 100; ++i) {
        // The victim comes back inside through the folder's own descriptor.
        ::close(::openat(sub, "victim.txt", O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
        const int sent = Ask(3, Field("Data/drop/sub/sent.txt") + "sent");
        EXPECT_TRUE(sent == kResultDone || sent == kResultCannotCreate) << sent;
        written += sent == kResultDone;
        std::string got;
        const int answer = Ask(4, Field("Data/drop/sub/secret.txt"), &got);
        EXPECT_TRUE(answer == kResultDone || answer == kResultCannotOpen) << answer;
        if (answer == kResultDone) {
            EXPECT_EQ(got, "inside");
            ++read;
        }
        // Refused (2) when the check meets the link, else done.
        const int deleted = Ask(25, Utf16("Data/drop/sub/victim.txt"));
        EXPECT_TRUE(deleted == kResultDone || deleted == kResultFailed) << deleted;
        // Failed when an entry comes back while the folder is emptied.
        const int cleared = Ask(36, Field("Regulator"));
        EXPECT_TRUE(cleared == kResultDone || cleared == kResultFailed) << cleared;
        cleaned += cleared == kResultDone;
    }
    stop = true;
    swapper.join();
    ::close(sub);
    EXPECT_GT(swaps.load(), 0);
    EXPECT_GT(written, 0);
    EXPECT_GT(read, 0);
    EXPECT_GT(cleaned, 0);
    EXPECT_EQ(listing(outside), before);
    for (const char* name : {"secret.txt", "victim.txt", "inner/keep.txt"})
        EXPECT_EQ(testsupport::ReadFile((outside / name).string()), "outside") << name;
}

// File exist with half a character of path: answered, and the connection
// goes on.
TEST_F(ServiceCommandsTest, FileExistWithAnOddLengthIsAnswered) {
    testsupport::WriteFile(dir.File("Data/a.txt"), "x");
    EXPECT_EQ(Ask(26, Utf16("Data/a.txt")), kResultDone);
    for (const std::string& data : {Utf16("Data/a.txt") + "x", std::string("D"), Utf16("Data/a.txt").substr(1)})
        EXPECT_EQ(Ask(26, data), kResultFailed) << data.size();
    EXPECT_EQ(Ask(0, ""), kResultDone);
    EXPECT_NE(Log().find("CMD File exist - path of odd length 21"), std::string::npos);
}

// Saving a reading of a measurement the unit does not have fails: the engine
// would take the request, do nothing and answer as if it had.
TEST_F(ServiceCommandsTest, SavingOneReadingOfAnUnknownIdFails) {
    ASSERT_TRUE(EngineUp());
    auto ids = [](std::initializer_list<uint32_t> list) {
        std::string out = servertest::Le32(uint32_t(list.size()));
        for (uint32_t id : list) out += servertest::Le32(id);
        return out;
    };
    EXPECT_EQ(Ask(41, ids({77})), kResultEngineUnavailable);
    EXPECT_EQ(Ask(41, ids({2, 77})), kResultEngineUnavailable);
    EXPECT_TRUE(Sent(kOneReading).empty());
    EXPECT_NE(Log().find("Saving All Data One reading - unknown id 77"), std::string::npos);
    EXPECT_EQ(Ask(41, ids({2, 5})), kResultDone);
    EXPECT_EQ(Ask(41, ids({})), kResultDone) << "no ids: every measurement";
    const auto sent = Sent(kOneReading);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].p2, 2);
    EXPECT_EQ(sent[1].p2, 0);
}

// A speed input takes speeds only: what is none is refused to the client and
// never reaches the engine. The tree's input "speed_pump" is engine input 2
// with the speed 2 x value + 1 Hz.
TEST_F(ServiceCommandsTest, ASpeedInputRefusesWhatIsNoSpeed) {
    ASSERT_TRUE(EngineUp());
    // The data server's OPC UA side listens once its thread has started.
    ASSERT_TRUE(testsupport::Eventually([&] { return Client(uaPort).Connected(); }));
    k2200::opcua::test::Harness ua(uaPort, nullptr);
    ua.connect();
    auto write = [&](float value) {
        const auto answer = ua.call(673, [&](k2200::opcua::UaWriter& w) {
            k2200::opcua::DataValue d;
            d.hasValue = true;
            d.value = k2200::opcua::Variant::scalar(k2200::opcua::TypeId::Float, value);
            w.i32(1), w.nodeId(k2200::opcua::NodeId(1, "speed_pump")), w.u32(13), w.nullString(), w.dataValue(d);
        });
        return answer.fields().u32Array().at(0);
    };
    const struct {
        float value;
        bool sent;
    } cases[] = {
        {std::numeric_limits<float>::quiet_NaN(), false},
        {std::numeric_limits<float>::infinity(), false},
        {-std::numeric_limits<float>::infinity(), false},
        {1e30f, false},
        {-1.0f, false},    // -1 Hz
        {25000.0f, false}, // 50001 Hz
        {12.5f, true},     // 26 Hz
        {24999.5f, true},  // 50000 Hz
        {-0.5f, true},     // 0 Hz
    };
    std::vector<float> expected;
    for (const auto& c : cases) {
        EXPECT_EQ(write(c.value), c.sent ? k2200::opcua::Status::Good : k2200::opcua::Status::BadOutOfRange)
            << c.value;
        if (c.sent) expected.push_back(float(double(c.value) * 2 + 1));
    }
    ASSERT_TRUE(testsupport::Eventually([&] { return Sent(kSpeed).size() >= expected.size(); }));
    std::vector<float> sent;
    for (const auto& r : Sent(kSpeed)) {
        EXPECT_EQ(r.p1, 2);
        float hz = 0;
        std::memcpy(&hz, &r.p2, 4);
        sent.push_back(hz);
    }
    EXPECT_EQ(sent, expected);
    EXPECT_NE(testsupport::ReadFile(dir.File("Data/QR7log/K5816_OPC.log")).find("refused: not from 0 to 50000 Hz"),
              std::string::npos);
}

} // namespace
