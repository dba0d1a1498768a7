#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <thread>

#include "core/files/SafeFiles.h"
#include "online/SharedMemBlock.h"
#include "server/commands/CommandContext.h"
#include "server/commands/CommandServer.h"
#include "server/commands/CommandTable.h"
#include "server/host/ServiceLog.h"
#include "server/host/ServicePaths.h"
#include "server/host/ServiceSettings.h"
#include "system/process/SystemClock.h"
#include "tests/server/commands/CommandClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/KillHarness.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

const auto field = servertest::Field;

std::string le16s(std::initializer_list<uint16_t> values) {
    std::string out;
    for (uint16_t v : values) {
        out += char(v & 0xFF);
        out += char(v >> 8);
    }
    return out;
}

const auto utf16 = servertest::Utf16;

std::string random_bytes(size_t size, uint32_t seed) {
    std::mt19937 generator(seed);
    std::string out(size, '\0');
    for (char& c : out) c = char(generator());
    return out;
}

uint32_t le32_at(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::canonical(dir.Path()).string();
        std::filesystem::create_directories(dir.Path() / "Data" / "queue");
        std::filesystem::create_directories(dir.Path() / "Regulator");
        testsupport::WriteFile(dir.File("Data/Pellion.ini"), ini);
        paths = ServicePaths::ForRoot(root);
        settings = std::make_unique<ServiceSettings>(paths.settingsFile);
        ServiceLog::Instance().Open(dir.File("Data/Pellion.log"), dir.File("Data/opc.log"));
        CommandContext context;
        context.paths = &paths;
        context.settings = settings.get();
        context.clock = &clock;
        context.startWatchdog = [this] { running = true; return true; };
        context.stopWatchdog = [this] { running = false; };
        context.watchdogRunning = [this] { return running; };
        RegisterUnitCommands(table, context);
        RegisterFileCommands(table, context);
    }
    void TearDown() override { ServiceLog::Instance().Close(); }

    CommandAnswer Run(int32_t code, const std::string& data) { return servertest::RunCommand(table, code, data, &ok); }
    std::string Log() { return testsupport::ReadFile(dir.File("Data/Pellion.log")); }

    std::string ini = "[Exec]\ntrue=/bin/true\nsleep=/bin/sleep\nsh=/bin/sh\n";
    testsupport::TempDir dir;
    std::string root;
    ServicePaths paths;
    std::unique_ptr<ServiceSettings> settings;
    utils::RecordingClock clock;
    bool running = false;
    bool ok = false;
    CommandTable table;
};

TEST_F(CommandsTest, SendAndReceiveFilesInsideTheRoot) {
    EXPECT_EQ(Run(3, field("SERVERPATHData\\a.bin", 1024) + "content").result, kResultDone);
    EXPECT_EQ(testsupport::ReadFile(root + "/Data/a.bin"), "content");
    const CommandAnswer read = Run(4, field("Data/a.bin", 1024));
    EXPECT_EQ(read.result, kResultDone);
    EXPECT_EQ(std::string(read.data.begin(), read.data.end()), "content");

    EXPECT_EQ(Run(3, field("Data/empty.bin", 1024)).result, kResultFailed) << "empty content answers 2";
    EXPECT_EQ(Run(4, field("Data/empty.bin", 1024)).result, kResultFailed) << "an empty file answers 2";
    EXPECT_EQ(Run(3, field("x", 1000)).result, kResultFailed) << "short data";
    EXPECT_EQ(Run(3, field("..\\..\\evil", 1024) + "x").result, kResultCannotCreate);
    EXPECT_EQ(Run(3, field("/tmp/evil", 1024) + "x").result, kResultCannotCreate);
    EXPECT_EQ(Run(3, field("nofolder/x/y", 1024) + "x").result, kResultCannotCreate);
    EXPECT_EQ(Run(4, field("/etc/passwd", 1024)).result, kResultCannotOpen);
    EXPECT_EQ(Run(4, field("Data/missing", 1024)).result, kResultCannotOpen);
    EXPECT_NE(Log().find("C0001: File written"), std::string::npos);
}

TEST_F(CommandsTest, ASendFileKilledMidwayLeavesTheOldOrTheNewFile) {
    const std::string target = root + "/Data/script.k58";
    const std::string oldContent(300'000, 'o'), newContent(300'000, 'n');
    testsupport::WriteFile(target, oldContent);
    const std::string sendNew = field("SERVERPATHData/script.k58", 1024) + newContent;
    const std::string sendOld = field("SERVERPATHData/script.k58", 1024) + oldContent;
    testsupport::KillRepeatedly(
        [&](int round) { Run(3, round % 2 == 0 ? sendNew : sendOld); },
        [&](int) {
            k2200::restore_safe_copy(target);
            const std::string now = testsupport::ReadFile(target);
            EXPECT_TRUE(now == oldContent || now == newContent) << "size " << now.size();
        },
        30, 20000);
}

TEST_F(CommandsTest, ExecRunsOnlyListedProgramsWithoutAShell) {
    auto exec = [&](const std::string& name, const std::string& params, uint32_t waitMs) {
        std::string data = field(name, 1024) + field(params, 100);
        for (int i = 0; i < 4; ++i) data += char(waitMs >> (8 * i));
        return Run(5, data).result;
    };
    // A program that ends is waited for up to the suite's bound.
    const uint32_t bound = uint32_t(testsupport::WaitBoundMs());
    EXPECT_EQ(exec("true", "", bound), kResultDone);
    EXPECT_EQ(exec("/bin/true", "", bound), kResultFailed) << "names only, from the list";
    EXPECT_EQ(exec("rm", "-rf /", bound), kResultFailed);
    // Parameters are arguments, never shell text.
    const std::string marker = root + "/marker";
    EXPECT_EQ(exec("sh", "-c \"touch " + marker + "\"", bound), kResultDone);
    EXPECT_TRUE(std::filesystem::exists(marker));
    // The program's own time-out: a short one, before a sleep that outlasts the bound.
    EXPECT_EQ(exec("sleep", std::to_string(2 * testsupport::WaitBound().count() / 1000), 100), kResultProgramTimeout);
    EXPECT_NE(Log().find("Exec evt tout"), std::string::npos);
    EXPECT_EQ(Run(5, field("true", 1100)).result, kResultFailed) << "short data";
    exec("\xff\xfe", "", 10);
    EXPECT_FALSE(ok) << "text that is not UTF-8 ends the connection";
}

// The program outlasts the suite's bound: only the stop, given once the
// command waits on it, can end the wait before the program ends.
TEST_F(CommandsTest, AnExecWithoutLimitEndsWhenTheServerStops) {
    const std::string seconds = std::to_string(2 * testsupport::WaitBound().count() / 1000);
    std::string data = field("sleep", 1024) + field(seconds, 100) + std::string("\xff\xff\xff\xff", 4);
    std::string payload = std::string("\x05\0\0\0", 4) + data;
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        EXPECT_TRUE(testsupport::Eventually([&] { return Log().find("Exec wait") != std::string::npos; }));
        stop = true;
    });
    int32_t code = 0;
    CommandAnswer answer;
    EXPECT_TRUE(DispatchRequest(table, 1, bytes(payload), code, answer, &stop));
    stopper.join();
    EXPECT_EQ(answer.result, kResultProgramTimeout);
    EXPECT_NE(Log().find("Exec evt tout"), std::string::npos) << "the program was ended, not waited for";
}

TEST_F(CommandsTest, DeleteExistVersionAndFolders) {
    testsupport::WriteFile(root + "/Data/gone.txt", "x");
    EXPECT_EQ(Run(26, utf16("Data/gone.txt")).result, kResultDone);
    EXPECT_EQ(Run(25, utf16("Data/gone.txt")).result, kResultDone);
    EXPECT_FALSE(std::filesystem::exists(root + "/Data/gone.txt"));
    EXPECT_EQ(Run(25, utf16("Data/gone.txt")).result, kResultDone) << "missing counts as deleted";
    EXPECT_EQ(Run(26, utf16("Data/gone.txt")).result, kResultFailed);
    EXPECT_EQ(Run(26, "").result, kResultFailed);
    EXPECT_EQ(Run(25, "").result, kResultFailed);
    EXPECT_EQ(Run(25, utf16("../outside")).result, kResultFailed);
    Run(25, std::string("\x00\xd8", 2));
    EXPECT_FALSE(ok) << "a lone surrogate ends the connection";

    const std::string sign = std::string("K2200:VE") + "RSION-NT";
    testsupport::WriteFile(root + "/Bin", "");
    std::filesystem::remove(root + "/Bin");
    testsupport::WriteFile(root + "/prog", "xx" + sign + le16s({1, 2, 3, 4}));
    const CommandAnswer version = Run(28, utf16("SERVERPATHprog"));
    EXPECT_EQ(version.result, kResultDone);
    EXPECT_EQ(std::string(version.data.begin(), version.data.end()), le16s({1, 2, 3, 4}));
    EXPECT_EQ(Run(28, utf16("Data/Pellion.ini")).result, kResultFailed);

    testsupport::WriteFile(root + "/Data/queue/p1", "1");
    std::filesystem::create_directories(root + "/Data/queue/sub");
    EXPECT_EQ(Run(36, field("SERVERPATHData\\queue", 1024)).result, kResultDone);
    EXPECT_TRUE(std::filesystem::is_empty(root + "/Data/queue"));
    EXPECT_TRUE(std::filesystem::exists(root + "/Data/queue"));
    EXPECT_EQ(Run(36, field("SERVERPATHData", 1024)).result, kResultFailed) << "not a configured folder";
    EXPECT_TRUE(std::filesystem::exists(root + "/Data/Pellion.ini"));
}

// What the service keeps for itself: no command writes, replaces or deletes it,
// whichever way the path names it.
TEST_F(CommandsTest, TheServicesOwnFilesAreNeverWrittenOrDeleted) {
    const std::vector<std::string> kept = {
        "pellion",           "Bin/kolvane",        "Bin/dorvik",        "Bin/QR7coef/fir.coef",
        "Data/Pellion.ini",  "Data/Pellion.users", "Pellion.ini",       "Pellion.users",
        "pellion.service",   "K5816_SN.TXT",       "Data/QR7log/Pellion.log", "other/file",
        "Data/Pellion.lock",
    };
    for (const std::string& name : kept) {
        std::filesystem::create_directories(std::filesystem::path(root + "/" + name).parent_path());
        testsupport::WriteFile(root + "/" + name, "kept");
    }
    const std::string before = testsupport::ReadFile(root + "/Data/Pellion.ini");
    for (const std::string& name : kept) {
        std::string backslashed = name;
        std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
        for (const std::string& form : {name, "SERVERPATH" + name, root + "/" + name, ".//" + name, backslashed}) {
            SCOPED_TRACE(form);
            const CommandAnswer sent = Run(3, field(form, 1024) + "replaced");
            EXPECT_NE(sent.result, kResultDone);
            Run(25, utf16(form));
        }
        EXPECT_EQ(testsupport::ReadFile(root + "/" + name), name == "Data/Pellion.ini" ? before : "kept") << name;
    }
    // A folder that holds any of them is not emptied, even when configured.
    for (const char* folder : {"Data", "Bin", "Data/QR7log", "."}) {
        EXPECT_FALSE(ClientWriteRules::For(paths).MayClear(root + "/" + folder)) << folder;
        EXPECT_EQ(Run(36, field("SERVERPATH" + std::string(folder), 1024)).result, kResultFailed) << folder;
    }
    // The folders the PC software fills stay writable.
    for (const char* name : {"Data/script.k58", "Data/limits.json", "Data/queue/p1", "Regulator/r.json"}) {
        EXPECT_EQ(Run(3, field(name, 1024) + "new").result, kResultDone) << name;
        EXPECT_EQ(Run(25, utf16(name)).result, kResultDone) << name;
    }
    EXPECT_TRUE(ClientWriteRules::For(paths).MayClear(root + "/Regulator"));
    EXPECT_TRUE(ClientWriteRules::For(paths).MayClear(root + "/Data/queue/"));
}

// The steps of the attack: write the settings with a shell in [Exec], then run it.
TEST_F(CommandsTest, NoClientCanListAProgramOrRunOneItWrote) {
    const std::string shellIni = "[Exec]\nsh=/bin/sh\nsh2=" + root + "/Data/run.sh\n";
    EXPECT_EQ(Run(3, field("Data/Pellion.ini", 1024) + shellIni).result, kResultCannotCreate);
    EXPECT_EQ(Run(3, field("Pellion.ini", 1024) + shellIni).result, kResultCannotCreate);
    auto exec = [&](const std::string& name) {
        std::string data = field(name, 1024) + field("-c \"id > " + root + "/Data/id.txt\"", 100);
        for (int i = 0; i < 4; ++i) data += char(i == 1 ? 0x13 : 0); // 4864 ms
        return Run(5, data).result;
    };
    EXPECT_EQ(exec("sh2"), kResultFailed) << "not listed when the service started";

    // A listed program in a folder clients write is not run either.
    testsupport::WriteFile(dir.File("Data/Pellion.ini"), "[Exec]\nrun=" + root + "/Data/run.sh\n");
    ServiceSettings listed(paths.settingsFile);
    CommandContext context;
    context.paths = &paths;
    context.settings = &listed;
    context.clock = &clock;
    CommandTable withList;
    RegisterFileCommands(withList, context);
    testsupport::WriteFile(root + "/Data/run.sh", "#!/bin/sh\ntouch " + root + "/Data/ran\n");
    std::filesystem::permissions(root + "/Data/run.sh", std::filesystem::perms::owner_all);
    std::string data = field("run", 1024) + field("", 100) + std::string("\x88\x13\0\0", 4);
    bool done = false;
    EXPECT_EQ(servertest::RunCommand(withList, 5, data, &done).result, kResultFailed);
    EXPECT_FALSE(std::filesystem::exists(root + "/Data/ran"));
    EXPECT_NE(Log().find("lies where clients write"), std::string::npos);
}

TEST_F(CommandsTest, ClockIdentityAndMeasurementState) {
    const plat::SystemTime now{2026, 12, 4, 17, 10, 0, 0, 0};
    clock.SetNow(now);
    auto time = [](uint16_t second, uint16_t ms) { return le16s({2026, 12, 4, 17, 10, 0, second, ms}); };
    EXPECT_EQ(Run(11, time(0, 400)).result, kResultDone);
    EXPECT_TRUE(clock.Requests().empty()) << "400 ms away: the clock stays";
    EXPECT_EQ(Run(11, time(0, 500)).result, kResultDone);
    EXPECT_EQ(clock.Requests(), (std::vector<std::string>{"local 2026-12-17 10:00:00.500", "local 2026-12-17 10:00:00.500"}));
    EXPECT_EQ(Run(11, time(0, 500).substr(0, 15)).result, kResultFailed);
    EXPECT_EQ(Run(11, le16s({2026, 13, 0, 40, 10, 0, 0, 0})).result, kResultClockNotSet);
    clock.SetResult(false);
    EXPECT_EQ(Run(14, time(5, 0)).result, kResultClockNotSet);
    clock.SetResult(true);
    EXPECT_EQ(Run(14, time(5, 0)).result, kResultDone);
    const CommandAnswer got = Run(12, "");
    EXPECT_EQ(std::string(got.data.begin(), got.data.end()), le16s({2026, 12, 4, 17, 10, 0, 0, 0}));

    EXPECT_EQ(Run(8, "").result, kResultFailed) << "no serial file";
    testsupport::WriteFile(root + "/K5816_SN.TXT", "SN12345678");
    const CommandAnswer serial = Run(8, "");
    EXPECT_EQ(serial.data.size(), 64u);
    EXPECT_EQ(std::string(serial.data.begin(), serial.data.begin() + 10), "SN12345678");
    EXPECT_EQ(serial.data[10], 0);

    EXPECT_EQ(Run(16, "").data, (std::vector<uint8_t>{2, 0, 0, 0}));
    EXPECT_EQ(Run(27, "").data, (std::vector<uint8_t>{0, 0, 0, 0}));
    Run(9, "");
    EXPECT_EQ(Run(27, "").data, (std::vector<uint8_t>{1, 0, 0, 0}));
    Run(10, "");
    EXPECT_EQ(Run(27, "").data, (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(CommandsTest, ConfirmationBlockIsReadThroughSharedMemory) {
    const testsupport::SharedPrefixScope shared("svc-cmd-");
    EXPECT_EQ(Run(13, "").data, (std::vector<uint8_t>{1, 0, 0, 0})) << "no block: 1";
    {
        k2200::SharedMemBlock block("TS_CONFIRM");
        ASSERT_TRUE(block.Create(4));
        const uint8_t set[4] = {5, 0, 0, 0};
        block.Write(set, 4);
        EXPECT_EQ(Run(13, "").data, (std::vector<uint8_t>{0, 0, 0, 0}));
        const uint8_t clear[4] = {0, 0, 0, 0};
        block.Write(clear, 4);
        EXPECT_EQ(Run(13, "").data, (std::vector<uint8_t>{1, 0, 0, 0}));
        block.Release();
    }
}

// The file commands behind a command server over loopback: transfers pass
// in pieces, and one that fails on the way leaves the old file.
class CommandsOverSocketTest : public CommandsTest {
protected:
    void SetUp() override {
        CommandsTest::SetUp();
        CommandServer::Options options;
        options.port = 0;
        ASSERT_EQ(server.Start(options), 0);
    }
    void TearDown() override {
        server.Stop();
        CommandsTest::TearDown();
    }
    // The files of Data/ besides the settings, the logs and the queue folder.
    std::vector<std::string> DataFiles() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(root + "/Data")) {
            const std::string name = entry.path().filename().string();
            if (name != "queue" && name != "Pellion.ini" && name.find(".log") == std::string::npos)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
    bool Ping(servertest::Client& c) {
        return c.Send(servertest::Request(0)) && servertest::ResultOf(c.Answer().value_or("?????")) == kResultDone;
    }

    CommandServer server{table};
};

TEST_F(CommandsOverSocketTest, LargeFilesPassBothWaysWhole) {
    const std::string content = random_bytes((3u << 20) + 7, 1);
    servertest::Client client(server.Port());
    ASSERT_TRUE(client.Send(servertest::Request(3, field("Data/big.bin", 1024) + content)));
    EXPECT_EQ(client.Answer().value_or("?????"), std::string(4, '\0'));
    EXPECT_EQ(testsupport::ReadFile(root + "/Data/big.bin"), content);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{"big.bin"}) << "no work file left";

    ASSERT_TRUE(client.Send(servertest::Request(4, field("SERVERPATHData/big.bin", 1024))));
    const auto header = client.Read(20);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->substr(0, 12), "BROLT_SOCKET");
    ASSERT_EQ(le32_at(*header, 12), 4 + content.size());
    const auto payload = client.Read(4 + content.size());
    ASSERT_TRUE(payload);
    // The CRC in the header is the whole payload's, as the client checks it.
    EXPECT_EQ(le32_at(*header, 16), testpeers::SimulatedEngineLink::Crc32(
                                        reinterpret_cast<const uint8_t*>(payload->data()), payload->size()));
    EXPECT_EQ(servertest::ResultOf(*payload), kResultDone);
    EXPECT_TRUE(payload->compare(4, std::string::npos, content) == 0);
    EXPECT_TRUE(Ping(client));
}

TEST_F(CommandsOverSocketTest, ASendFileThatFailsOnTheWayLeavesTheOldFile) {
    const std::string old = "the old content";
    const std::string request = servertest::Request(3, field("Data/kept.bin", 1024) + random_bytes(1u << 20, 2));
    const std::string block = servertest::Block(request);
    std::string badCrc = block;
    badCrc[16] = char(badCrc[16] ^ 1);
    struct Case {
        const char* name;
        std::string bytes; // then the client closes
    } cases[] = {
        {"wrong CRC", badCrc + request},
        {"cut after half the content", block + request.substr(0, request.size() / 2)},
        {"cut after the path", block + request.substr(0, 4 + 1024)},
    };
    size_t closed = 0;
    for (const Case& c : cases) {
        testsupport::WriteFile(root + "/Data/kept.bin", old);
        {
            servertest::Client client(server.Port());
            ASSERT_TRUE(client.SendRaw(c.bytes)) << c.name;
            // The command has started (and the connection was accepted) before the client goes.
            ASSERT_TRUE(testsupport::Eventually([&] { return Count(Log(), "File :Data/kept.bin") == closed + 1; }))
                << c.name;
            if (std::string(c.name) == "wrong CRC") {
                EXPECT_TRUE(client.ClosedByPeer()) << "closed without an answer";
            }
        }
        // The server has ended the connection.
        ++closed;
        ASSERT_TRUE(testsupport::Eventually([&] { return Count(Log(), "WD close socket...") == closed; }))
            << c.name;
        EXPECT_EQ(testsupport::ReadFile(root + "/Data/kept.bin"), old) << c.name;
        EXPECT_EQ(DataFiles(), std::vector<std::string>{"kept.bin"}) << c.name << ": the work file is gone";
    }
    EXPECT_NE(Log().find("SQLSOCK_ERR: 3!"), std::string::npos);
}

TEST_F(CommandsOverSocketTest, ARefusedSendFileIsAnsweredAfterItsContent) {
    // The content of a refused or failed write is still read, so the next
    // request is understood.
    servertest::Client client(server.Port());
    const std::string content = random_bytes(1u << 20, 3);
    const struct {
        const char* path;
        int32_t result;
    } cases[] = {{"../outside.bin", kResultCannotCreate}, {"Data/queue", kResultFailed}};
    for (const auto& c : cases) {
        ASSERT_TRUE(client.Send(servertest::Request(3, field(c.path, 1024) + content))) << c.path;
        EXPECT_EQ(servertest::ResultOf(client.Answer().value_or("?????")), c.result) << c.path;
        EXPECT_TRUE(Ping(client)) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root).parent_path() / "outside.bin"));
}

TEST_F(CommandsOverSocketTest, AFileChangedWhileSentNeverArrivesWhole) {
    const std::string content = random_bytes(32u << 20, 4);
    const std::string file = root + "/Data/moving.bin";
    testsupport::WriteFile(file, content);
    // A small receive buffer and no reading: the server waits inside the
    // answer, far from its end, while the file changes at its end.
    servertest::Client client(server.Port(), "127.0.0.1", nullptr, 64 * 1024);
    ASSERT_TRUE(client.Send(servertest::Request(4, field("Data/moving.bin", 1024))));
    const auto header = client.Read(20);
    ASSERT_TRUE(header);
    ASSERT_EQ(le32_at(*header, 12), 4 + content.size());
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, "changed", 7, off_t(content.size() - 7)), 7);
    ::close(fd);
    size_t received = 0;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        pollfd p{client.Fd(), POLLIN, 0};
        if (::poll(&p, 1, testsupport::WaitBoundMs()) <= 0) break;
        const ssize_t got = ::recv(client.Fd(), buffer.data(), buffer.size(), 0);
        if (got <= 0) break;
        received += size_t(got);
    }
    EXPECT_LT(received, 4 + content.size()) << "the block ends short of its announced length";
    EXPECT_NE(Log().find("Answer data changed while sent, closing connection"), std::string::npos);
}

} // namespace
