#include "server/host/ServiceHost.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "online/MeasScript.h"
#include "server/commands/CommandSocket.h"
#include "server/host/ServiceLog.h"
#include "system/process/SystemClock.h"
#include "tests/server/commands/CommandClient.h"
#include "tests/support/Eventually.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FreePort.h"
#include "tests/support/SharedObjects.h"
#include "tests/support/TempDir.h"

using namespace k2200::service;
using servertest::Client;
using servertest::Request;
using servertest::ResultOf;

namespace {

// The service's single-instance lock goes into the test's own folder.
struct LockDirIn {
    explicit LockDirIn(const std::string& dir) { ::setenv("K2200_LOCK_DIR", dir.c_str(), 1); }
    ~LockDirIn() { ::unsetenv("K2200_LOCK_DIR"); }
};

TEST(ServiceHost, DefaultsThenCommandsDriveTheWatchdogAndTheStopLogsItsOrder) {
    testsupport::TempDir dir;
    const LockDirIn lockDir(dir.Path().string());
    const testsupport::SharedPrefixScope shared("svc-host-");
    ASSERT_EQ(WriteDefaults(dir.Path().string()), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Data" / "script.k58"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "Data" / "script.vexel"));
    ASSERT_EQ(WriteDefaults(dir.Path().string()), 0) << "existing files are kept";
    k2200::MeasScript script;
    ASSERT_EQ(script.LoadFile(dir.File("Data/script.k58")), 0);
    EXPECT_EQ(script.GetChannelCount(), 1u);
    EXPECT_NE(script.GetChannel(0), nullptr);
    EXPECT_EQ(script.GetChannel(1), nullptr) << "index equal to the count";

    ServiceHost::Options options;
    options.root = dir.Path().string();
    options.commandPort = 0;
    options.clock = std::make_shared<utils::RecordingClock>();
    const std::string logPath = dir.File("Data/QR7log/Pellion.log");
    // The watchdog logs from its own thread, at its first pass after a start,
    // which the next command or the stop can overtake: the test waits for it.
    auto loggedFrom = [&](size_t from, const char* text) {
        return testsupport::Eventually(
            [&] { return testsupport::ReadFile(logPath).find(text, from) != std::string::npos; });
    };
    {
        ServiceHost host(options);
        ASSERT_TRUE(host.Run());
        ASSERT_TRUE(host.Threads()->Server().IsListening());
        EXPECT_TRUE(host.Threads()->DataServer().maker) << "the unit's own data server when the options give none";
        EXPECT_TRUE(loggedFrom(0, "WD : File Kolvane.exe")) << "the missing engine is logged";
        Client client(host.Threads()->Server().Port());
        auto state = [&] {
            client.Send(Request(27));
            const std::string answer = client.Answer().value_or("");
            return answer.size() == 8 ? int(answer[4]) : -1;
        };
        ASSERT_TRUE(client.Send(Request(0)));
        EXPECT_EQ(ResultOf(client.Answer().value_or("?")), 0);
        EXPECT_EQ(state(), 1);
        {
            ServiceHost second(options);
            EXPECT_FALSE(second.Run()) << "a second service on the unit";
            EXPECT_FALSE(second.Running());
        }
        EXPECT_EQ(state(), 1) << "the first one's watchdog runs on";
        ASSERT_TRUE(client.Send(Request(10)));
        EXPECT_EQ(ResultOf(client.Answer().value_or("?")), 0);
        EXPECT_EQ(state(), 0);
        // The stopped watchdog has ended its thread: what it logs from here
        // on is the started one's.
        const size_t stopped = testsupport::ReadFile(logPath).size();
        ASSERT_TRUE(client.Send(Request(9)));
        EXPECT_EQ(ResultOf(client.Answer().value_or("?")), 0);
        EXPECT_EQ(state(), 1);
        EXPECT_TRUE(loggedFrom(stopped, "WD : File Kolvane.exe")) << "the started watchdog makes its pass";
        host.Stop(false);
        EXPECT_TRUE(client.ClosedByPeer());
    }
    const std::string log = testsupport::ReadFile(logPath);
    EXPECT_NE(log.find("Cfg UA Bind:127.0.0.1"), std::string::npos);
    EXPECT_NE(log.find("Cfg UA Users:0"), std::string::npos) << "logins are counted, never listed";
    EXPECT_NE(log.find("Another instance of the service is already running (pid " + std::to_string(::getpid()) +
                       "): this one is not started"),
              std::string::npos);
    const char* order[] = {"Cfg:", "WD : Thread start", "TCP : Server created", ": connected... 127.0.0.1", "Service stop rq - soft stop...", "WD : Stop WD",
                           "TCP : Thread stopped", "Service stop"};
    size_t at = 0;
    for (const char* text : order) {
        const size_t found = log.find(text, at);
        ASSERT_NE(found, std::string::npos) << text;
        at = found;
    }
}

// The engine the watchdog starts is told the ports of the settings and the
// service's shared-block prefix; the command server listens on its setting.
// A line damaged by a zero byte is skipped and logged, the keys after it read.
TEST(ServiceHost, TheEngineGetsTheUnitsPortsAndTheCommandPortIsASetting) {
    testsupport::TempDir dir;
    const LockDirIn lockDir(dir.Path().string());
    const testsupport::SharedPrefixScope shared("svc-ports-");
    ASSERT_EQ(WriteDefaults(dir.Path().string()), 0);
    const uint16_t commandPort = testsupport::FreePort();
    testsupport::WriteFile(dir.File("Data/Pellion.ini"),
                           std::string("[General]\nRestart\0Min=1\n", 24) +
                               "[Socket]\nListenAddress=127.0.0.1\nCommandPort=" + std::to_string(commandPort) +
                               "\n[Engine]\nCommandPort=4101\nDataPort=4103\n");
    // An engine that writes down how it was started and then waits.
    std::filesystem::create_directories(dir.Path() / "Bin");
    testsupport::WriteFile(dir.File("Bin/kolvane"), "#!/bin/sh\necho \"$@\" > \"" + dir.File("arguments.tmp") +
                                                        "\"\nmv \"" + dir.File("arguments.tmp") + "\" \"" +
                                                        dir.File("arguments") + "\"\nexec sleep 60\n");
    std::filesystem::permissions(dir.Path() / "Bin" / "kolvane", std::filesystem::perms::owner_all);
    ServiceHost::Options options;
    options.root = dir.Path().string();
    options.clock = std::make_shared<utils::RecordingClock>();
    options.timings.stopGracePasses = 1;
    options.timings.terminatePauseMs = 10;
    {
        ServiceHost host(options);
        ASSERT_TRUE(host.Run());
        ASSERT_TRUE(host.Threads()->Server().IsListening());
        EXPECT_EQ(host.Threads()->Server().Port(), commandPort);
        std::string arguments;
        EXPECT_TRUE(testsupport::Eventually([&] { return !(arguments = testsupport::ReadFile(dir.File("arguments"))).empty(); }));
        // And the service's own id, by which it ends itself should it find this service gone.
        EXPECT_EQ(arguments, "--root " + dir.Path().string() + " -ports:4101,4103 -shm:" + shared.Prefix() +
                                 " -service:" + std::to_string(::getpid()) + "\n");
        host.Stop(false);
    }
    const std::string log = testsupport::ReadFile(dir.File("Data/QR7log/Pellion.log"));
    EXPECT_NE(log.find("Pellion.ini: line 2 is damaged"), std::string::npos) << log;
    EXPECT_NE(log.find("Restart : not enabled"), std::string::npos) << "the damaged line is not read";
}

// A command port that another program holds: the service says so and starts
// nothing, no watchdog and no engine; the unit's locks are free again after.
TEST(ServiceHost, ACommandPortHeldElsewhereStartsNoEngine) {
    testsupport::TempDir dir;
    const LockDirIn lockDir(dir.Path().string());
    const testsupport::SharedPrefixScope shared("svc-held-");
    ASSERT_EQ(WriteDefaults(dir.Path().string()), 0);
    std::filesystem::create_directories(dir.Path() / "Bin");
    testsupport::WriteFile(dir.File("Bin/kolvane"), "#!/bin/sh\ntouch \"" + dir.File("engine-started") + "\"\nexec sleep 60\n");
    std::filesystem::permissions(dir.Path() / "Bin" / "kolvane", std::filesystem::perms::owner_all);
    // A port of the tests' own range: one of the kernel's choice could go to
    // another test's connection once let go, before the second start below.
    CommandListener holder;
    ASSERT_EQ(holder.Listen("127.0.0.1", testsupport::FreePort()), 0);
    ServiceHost::Options options;
    options.root = dir.Path().string();
    options.commandPort = holder.BoundPort();
    options.clock = std::make_shared<utils::RecordingClock>();
    options.timings.stopGracePasses = 1;
    options.timings.terminatePauseMs = 10;
    {
        ServiceHost host(options);
        EXPECT_FALSE(host.Run());
        EXPECT_FALSE(host.Running());
    }
    const std::string log = testsupport::ReadFile(dir.File("Data/QR7log/Pellion.log"));
    EXPECT_NE(log.find("TCP : Can't create server : 98"), std::string::npos) << log;
    EXPECT_NE(log.find("The command port 127.0.0.1:" + std::to_string(holder.BoundPort()) +
                       " is held by another program (98, "),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("WD : Thread start"), std::string::npos) << "no watchdog without the port";
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "engine-started"));
    // Nothing is left held: the same unit starts once the port is free.
    holder.Close();
    ServiceHost again(options);
    EXPECT_TRUE(again.Run());
    again.Stop(false);
}

// The service's log on a full disk (the file size limit): the lines it could
// not write are counted, and once there is room it says how many and why.
TEST(ServiceHost, ItsLogSaysWhatAFullDiskLostOnceThereIsRoom) {
    testsupport::TempDir dir;
    // The service's one-instance lock of this unit alone, not of the machine.
    const LockDirIn lockDir(dir.Path().string());
    const testsupport::SharedPrefixScope shared("svc-full-");
    ASSERT_EQ(WriteDefaults(dir.Path().string()), 0);
    ServiceHost::Options options;
    options.root = dir.Path().string();
    options.commandPort = 0;
    options.clock = std::make_shared<utils::RecordingClock>();
    {
        ServiceHost host(options);
        ASSERT_TRUE(host.Run());
        ASSERT_TRUE(host.Threads()->Server().IsListening());
        const uint16_t port = host.Threads()->Server().Port();
        auto ping = [port] {
            Client client(port);  // each connection writes a line
            return client.Send(Request(0)) && ResultOf(client.Answer().value_or("?")) == 0;
        };
        {
            testsupport::FileSizeLimit full(0);
            ASSERT_TRUE(full.Ok());
            EXPECT_TRUE(ping());
            EXPECT_TRUE(ping());
        }
        EXPECT_TRUE(ping());
        host.Stop(false);
    }
    const std::string path = dir.File("Data/QR7log/Pellion.log");
    const std::string log = testsupport::ReadFile(path);
    EXPECT_NE(log.find(" log lines lost (Error while writing to log file " + path + ": 27, File too large)\r\n"),
              std::string::npos)
        << log;
}

// An engine program that is there but may not be run is said to be so, not
// to be missing: the one who installed it sees what to mend.
TEST(ServiceHost, AnEngineProgramThatMayNotBeRunIsLoggedAsSuch) {
    testsupport::TempDir dir;
    const LockDirIn lockDir(dir.Path().string());
    const testsupport::SharedPrefixScope shared("svc-noexec-");
    ASSERT_EQ(WriteDefaults(dir.Path().string()), 0);
    std::filesystem::create_directories(dir.Path() / "Bin");
    testsupport::WriteFile(dir.File("Bin/kolvane"), "#!/bin/sh\ntouch \"" + dir.File("engine-started") + "\"\n");
    std::filesystem::permissions(dir.Path() / "Bin" / "kolvane",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    ServiceHost::Options options;
    options.root = dir.Path().string();
    options.commandPort = 0;
    options.clock = std::make_shared<utils::RecordingClock>();
    const std::string logFile = dir.File("Data/QR7log/Pellion.log");
    const std::string line = "WD : File Kolvane.exe (" + dir.File("Bin/kolvane") + ") is not executable !!!!!!";
    {
        ServiceHost host(options);
        ASSERT_TRUE(host.Run());
        EXPECT_TRUE(testsupport::Eventually(
            [&] { return testsupport::ReadFile(logFile).find(line) != std::string::npos; }))
            << testsupport::ReadFile(logFile);
        host.Stop(false);
    }
    const std::string log = testsupport::ReadFile(logFile);
    EXPECT_EQ(log.find("was not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("WD : Running Kolvane.exe"), std::string::npos) << "no start is tried";
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "engine-started"));
}

} // namespace
