#include "system/power/SystemPowerManagement.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "tests/support/AppLogCapture.h"
#include "tests/support/Eventually.h"
#include "tests/support/SystemBus.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using utils::RecordingPowerBackend;
using utils::SystemPowerManagement;

class PowerTest : public ::testing::Test {
protected:
    bool Logged(const std::string& part) const { return log.Contains(part); }

    testsupport::AppLogCapture log;
    std::shared_ptr<RecordingPowerBackend> backend = std::make_shared<RecordingPowerBackend>();
};

TEST_F(PowerTest, WithoutABacklightBrightnessIsFullAndStepsChangeNothing) {
    SystemPowerManagement power;
    EXPECT_TRUE(power.Initialize());
    EXPECT_TRUE(Logged("Initializing power management"));
    EXPECT_TRUE(Logged("Kernel version: "));
    EXPECT_TRUE(Logged("Power management: no display backlight to control"));
    EXPECT_FALSE(power.IsSupported());

    log.Clear();
    uint32_t percent = 0;
    power.GetBrightness(percent);
    EXPECT_EQ(percent, 100u);
    percent = 0;
    power.BrightnessUp(percent);
    EXPECT_EQ(percent, 100u);
    power.BrightnessDown(percent);
    EXPECT_EQ(percent, 100u);
    EXPECT_TRUE(log.Lines().empty());

    // A backend without a backlight binds nothing either.
    backend->hasBacklight = false;
    power.SetBackend(backend);
    power.Initialize();
    power.SetBrightness(40);
    EXPECT_TRUE(backend->requests.empty());
}

TEST_F(PowerTest, StepsGoToTheNextTenWithinTheScale) {
    struct Case {
        uint32_t start;
        bool up;
        uint32_t written;
    };
    const Case cases[] = {{47, false, 30},  {47, true, 50}, {50, true, 60}, {95, true, 100},
                          {100, true, 100}, {5, false, 0},  {0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << (c.up ? " up" : " down"));
        backend->requests.clear();
        backend->brightness = c.start;
        SystemPowerManagement power(backend);
        power.Initialize();
        uint32_t percent = 0;
        c.up ? power.BrightnessUp(percent) : power.BrightnessDown(percent);
        EXPECT_EQ(backend->requests, std::vector<std::string>{"brightness " + std::to_string(c.written)});
        EXPECT_EQ(percent, c.written);
    }
    EXPECT_TRUE(Logged("SystemPowerManagement::SetBrightness: index = 30"));
}

TEST_F(PowerTest, BrightnessNeedsInitialisationAndReportsFailures) {
    SystemPowerManagement power(backend);
    power.SetBrightness(40); // not bound before Initialize
    EXPECT_TRUE(backend->requests.empty());
    power.Initialize();
    backend->readable = false;
    backend->writable = false;
    uint32_t percent = 0;
    power.GetBrightness(percent);
    EXPECT_EQ(percent, 100u);
    EXPECT_TRUE(Logged("GetBrightness read ERROR"));
    power.SetBrightness(40);
    EXPECT_TRUE(Logged("SetBrightness write ERROR"));
    power.Release();
    backend->requests.clear();
    power.SetBrightness(40);
    EXPECT_TRUE(backend->requests.empty());
}

TEST_F(PowerTest, TheDisplayTurnOffTimeIsNotASystemSettingHere) {
    SystemPowerManagement power(backend);
    power.Initialize();
    EXPECT_EQ(power.GetDisplayTurnoffMinutes(), 0u);
    power.SetDisplayTurnoffMinutes(15);
    EXPECT_TRUE(Logged("SystemPowerManagement::SetDisplayTurnoffMinutes: value = 15"));
    EXPECT_TRUE(Logged("SystemPowerManagement::SetDisplayTurnoffMinutes: not available on this system"));
    EXPECT_TRUE(backend->requests.empty());
}

TEST_F(PowerTest, KeepingTheDisplayOnGoesToTheBackend) {
    SystemPowerManagement power(backend);
    power.KeepDisplayOn();
    power.AllowDisplayOff();
    EXPECT_EQ(backend->requests, (std::vector<std::string>{"keep awake", "allow sleep"}));
    SystemPowerManagement none;
    none.KeepDisplayOn();
    EXPECT_TRUE(Logged("KeepDisplayOn ERROR"));
}

// Holds are counted: the system is asked at the first and let go at the
// last release; a release without a hold gives back nothing.
TEST_F(PowerTest, TheDisplayStaysOnWhileAnyHolderWantsIt) {
    SystemPowerManagement power(backend);
    struct Step {
        const char* what;
        bool keep;
        std::vector<std::string> requests;
    };
    const std::vector<std::string> kept{"keep awake"};
    const std::vector<std::string> allowed{"keep awake", "allow sleep"};
    const Step steps[] = {
        {"the main window holds", true, kept},
        {"a measuring screen holds", true, kept},
        {"the screen lets go", false, kept},
        {"the next screen holds", true, kept},
        {"that screen lets go", false, kept},
        {"the main window lets go", false, allowed},
        {"a release without a hold", false, allowed},
        {"a new hold", true, {"keep awake", "allow sleep", "keep awake"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.keep ? power.KeepDisplayOn() : power.AllowDisplayOff();
        EXPECT_EQ(backend->requests, s.requests);
    }
}

// Holders on several threads: with a lasting hold the system is asked once
// and never let go; without one, the requests alternate and end let go.
TEST_F(PowerTest, HoldersOnSeveralThreads) {
    for (const bool lasting : {true, false}) {
        SCOPED_TRACE(lasting);
        backend->requests.clear();
        SystemPowerManagement power(backend);
        if (lasting) power.KeepDisplayOn();
        std::vector<std::thread> holders;
        for (int t = 0; t < 4; ++t)
            holders.emplace_back([&power] {
                for (int i = 0; i < 200; ++i) {
                    power.KeepDisplayOn();
                    power.AllowDisplayOff();
                }
            });
        for (std::thread& h : holders) h.join();
        if (lasting) {
            EXPECT_EQ(backend->requests, std::vector<std::string>{"keep awake"});
            power.AllowDisplayOff();
        }
        ASSERT_FALSE(backend->requests.empty());
        EXPECT_EQ(backend->requests.size() % 2, 0u);
        for (size_t i = 0; i < backend->requests.size(); ++i)
            ASSERT_EQ(backend->requests[i], i % 2 ? "allow sleep" : "keep awake") << i;
    }
}

// The Linux backend over a temporary backlight tree; commands are recorded
// (the inhibitor's on the backend's watcher thread too).
class LinuxBackendTest : public ::testing::Test {
protected:
    LinuxBackendTest() {
        light = dir.Path() / "class/backlight/intel_backlight";
        fs::create_directories(light);
        testsupport::WriteFile((light / "max_brightness").string(), "9600\n");
        testsupport::WriteFile((light / "brightness").string(), "4800\n");
    }

    utils::LinuxPowerBackend Backend() {
        return utils::LinuxPowerBackend(
            dir.Path().string(),
            [this](const std::vector<std::string>& argv) {
                Record(argv);
                return true;
            },
            [this](const std::vector<std::string>& argv, utils::ChildProcess&) {
                Record(argv);
                return true;
            });
    }
    std::vector<std::vector<std::string>> Commands() const {
        std::lock_guard guard(lock_);
        return commands_;
    }

    testsupport::TempDir dir;
    fs::path light;

private:
    void Record(const std::vector<std::string>& argv) {
        std::lock_guard guard(lock_);
        commands_.push_back(argv);
    }

    mutable std::mutex lock_;
    std::vector<std::vector<std::string>> commands_;
};

TEST_F(LinuxBackendTest, ReadsAndWritesTheBacklightInPercent) {
    auto backend = Backend();
    EXPECT_TRUE(backend.HasBacklight());
    EXPECT_EQ(backend.ReadBrightness(), 50u);
    EXPECT_TRUE(backend.WriteBrightness(30));
    EXPECT_EQ(testsupport::ReadFile((light / "brightness").string()), "2880\n");
    EXPECT_EQ(backend.ReadBrightness(), 30u);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(LinuxBackendTest, ABacklightThatIsNotOursIsSetThroughTheLoginManager) {
    // A folder in place of the file: the direct write fails.
    fs::remove(light / "brightness");
    fs::create_directory(light / "brightness");
    auto backend = Backend();
    EXPECT_TRUE(backend.WriteBrightness(25));
    const auto commands = Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0],
              (std::vector<std::string>{"busctl", "call", "org.freedesktop.login1",
                                        "/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session",
                                        "SetBrightness", "ssu", "backlight", "intel_backlight", "2400"}));
    EXPECT_FALSE(backend.ReadBrightness().has_value());
}

// The login manager is asked first with a command that ends at once, then the
// lock is held around one that lasts (started by the watcher once the first
// has answered; these commands start nothing, so there is no answer to read).
TEST_F(LinuxBackendTest, KeepingAwakeHoldsAnInhibitorLock) {
    auto backend = Backend();
    EXPECT_TRUE(backend.KeepAwake(true));
    ASSERT_TRUE(testsupport::Eventually([&] { return Commands().size() == 2; }));
    const auto commands = Commands();
    for (const auto& command : commands) {
        EXPECT_EQ(command[0], "systemd-inhibit");
        EXPECT_EQ(command[1], "--what=idle:sleep");
    }
    EXPECT_EQ(commands[0].back(), "true");
    EXPECT_EQ(commands[1].back(), "infinity");
    EXPECT_TRUE(backend.KeepAwake(true)) << "held: nothing more asked";
    EXPECT_TRUE(backend.KeepAwake(false));
    EXPECT_EQ(Commands().size(), 2u);

    fs::remove_all(dir.Path() / "class");
    EXPECT_FALSE(backend.HasBacklight());
    EXPECT_FALSE(backend.ReadBrightness().has_value());
    EXPECT_FALSE(backend.WriteBrightness(50));
}

} // namespace

namespace {

// The turn-off time goes through a backend that has it, in whole minutes;
// without one it is not supported and nothing is written.
TEST_F(PowerTest, DisplayTurnoffThroughABackendThatHasIt) {
    SystemPowerManagement power(backend);
    power.Initialize();
    EXPECT_FALSE(power.IsSupported()) << "the recording backend starts without the setting";
    power.SetDisplayTurnoffMinutes(3);
    EXPECT_TRUE(backend->requests.empty());
    EXPECT_EQ(power.GetDisplayTurnoffMinutes(), 0u);

    backend->turnoffSupported = true;
    backend->turnoffSeconds = 599;
    EXPECT_TRUE(power.IsSupported());
    EXPECT_EQ(power.GetDisplayTurnoffMinutes(), 9u) << "whole minutes";
    power.SetDisplayTurnoffMinutes(0);
    power.SetDisplayTurnoffMinutes(600);
    EXPECT_EQ(backend->requests, (std::vector<std::string>{"turn off 0", "turn off 36000"}));

    testsupport::TempDir sys;
    utils::LinuxPowerBackend session(sys.Path().string());
    EXPECT_FALSE(session.ReadDisplayTurnoffSeconds().has_value()) << "a desktop session setting, not ours";
}

} // namespace

namespace {

// A systemd-inhibit first on PATH: one that cannot reach the login manager
// (no system bus), or one that runs the command it is given; the test
// program's own standard error in a file.
class FakeInhibitorTest : public ::testing::Test {
protected:
    static constexpr const char* kRefusing =
        "#!/bin/sh\necho 'Failed to connect to bus: No such file or directory' >&2\nexit 1\n";
    // Its options passed over, the command run in its place.
    static constexpr const char* kGranting = "#!/bin/sh\nwhile [ \"${1#--}\" != \"$1\" ]; do shift; done\nexec \"$@\"\n";

    void Install(const char* script) {
        const fs::path bin = dir.Path() / "bin";
        fs::create_directories(bin);
        testsupport::WriteFile((bin / "systemd-inhibit").string(), script);
        fs::permissions(bin / "systemd-inhibit", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        ::setenv("PATH", (bin.string() + ":" + savedPath_).c_str(), 1);
        savedStderr_ = ::dup(2);
        const int out = ::open(dir.File("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 2);
        ::close(out);
    }
    void TearDown() override { RestoreStderr(); }
    void RestoreStderr() {
        if (savedStderr_ < 0) return;
        ::dup2(savedStderr_, 2);
        ::close(savedStderr_);
        savedStderr_ = -1;
        ::setenv("PATH", savedPath_.c_str(), 1);
    }
    int LinesWith(const std::string& text) {
        int lines = 0;
        for (const std::string& line : log.Lines())
            if (line.find(text) != std::string::npos) ++lines;
        return lines;
    }

    testsupport::AppLogCapture log;
    testsupport::TempDir dir;

private:
    std::string savedPath_;
    int savedStderr_ = -1;
};

// The refusal is in the log when the login manager gives it, not at the
// next request; the request itself never waits for it.
TEST_F(FakeInhibitorTest, ARefusalIsLoggedOnceWhenTheHoldIsAskedAndNeverWritesOnTheTerminal) {
    Install(kRefusing);
    utils::LinuxPowerBackend backend(dir.Path().string());
    EXPECT_TRUE(backend.KeepAwake(true)) << "asked";
    const std::string refused = "Power management: no inhibitor lock (code 1): Failed to connect to bus";
    ASSERT_TRUE(testsupport::Eventually([&] { return LinesWith(refused) == 1; }));
    // A walk through several measurements asks no more.
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(backend.KeepAwake(true));
        EXPECT_TRUE(backend.KeepAwake(false));
    }
    EXPECT_EQ(testsupport::ChildrenNamed("systemd-inhibit"), 0);
    RestoreStderr();
    EXPECT_EQ(testsupport::ReadFile(dir.File("stderr.txt")), "");
    EXPECT_EQ(LinesWith("Failed to connect to bus"), 1);
}

// The program's keep-awake hold on that system: the failure is logged while
// the hold is held, before it is let go.
TEST_F(FakeInhibitorTest, TheDisplayHoldSaysItsFailureWhileHeld) {
    Install(kRefusing);
    SystemPowerManagement power(std::make_shared<utils::LinuxPowerBackend>(dir.Path().string()));
    power.KeepDisplayOn();
    EXPECT_TRUE(testsupport::Eventually([&] {
        return LinesWith("Power management: no inhibitor lock (code 1): Failed to connect to bus") == 1;
    }));
    power.AllowDisplayOff();
    EXPECT_EQ(LinesWith("Failed to connect to bus"), 1);
    EXPECT_EQ(LinesWith("KeepDisplayOn ERROR"), 0);
    EXPECT_EQ(LinesWith("AllowDisplayOff ERROR"), 0);
}

// A login manager that grants the lock: the hold lasts until it is let go,
// and nothing is logged as refused.
TEST_F(FakeInhibitorTest, AGrantedLockIsHeldUntilLetGo) {
    Install(kGranting);
    utils::LinuxPowerBackend backend(dir.Path().string());
    // The fake runs the held command in its place: a lasting "sleep".
    const auto held = [] { return testsupport::ChildrenNamed("sleep") == 1; };
    EXPECT_TRUE(backend.KeepAwake(true));
    ASSERT_TRUE(testsupport::Eventually(held));
    EXPECT_TRUE(backend.KeepAwake(true)) << "the hold still runs";
    EXPECT_TRUE(backend.KeepAwake(false));
    EXPECT_EQ(testsupport::ChildrenNamed("sleep"), 0) << "let go: ended and reaped";
    EXPECT_TRUE(backend.KeepAwake(true)) << "held again";
    ASSERT_TRUE(testsupport::Eventually(held));
    EXPECT_TRUE(backend.KeepAwake(false));
    EXPECT_EQ(testsupport::ChildrenNamed("sleep"), 0);
    EXPECT_EQ(LinesWith("no inhibitor lock"), 0);
}

} // namespace

namespace {

// The real systemd-inhibit on a system bus of the test's own (never the
// computer's): one that takes the request and never answers, what a busy or
// restarting login manager looks like, or none at all.
class SystemBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::OnPath("systemd-inhibit")) GTEST_SKIP() << "no systemd-inhibit on this computer";
    }
    static std::unique_ptr<utils::LinuxPowerBackend> Backend(const std::string& root, uint32_t answerBoundMs) {
        return std::make_unique<utils::LinuxPowerBackend>(
            root, [](const std::vector<std::string>&) { return false; },
            [](const std::vector<std::string>& argv, utils::ChildProcess& process) {
                return utils::StartProcessKeepingErrors(argv, process);
            },
            answerBoundMs);
    }
    static int Inhibitors() { return testsupport::ChildrenNamed("systemd-inhibit"); }

    testsupport::AppLogCapture log;
    testsupport::TempDir dir;
};

// The hold returns with its request still waiting at the bus, and asks no
// more while it waits; let go, its process has ended, and the next hold asks
// again, as a backend that goes ends its own.
TEST_F(SystemBusTest, AHoldAskedOfABusThatNeverAnswersWaitsForNothing) {
    testsupport::HungSystemBus bus(dir.File("bus"));
    ASSERT_TRUE(bus.Listening());
    const testsupport::ScopedSystemBus address(bus.Address());
    auto backend = std::make_unique<utils::LinuxPowerBackend>(dir.Path().string());
    EXPECT_TRUE(backend->KeepAwake(true));
    ASSERT_EQ(bus.Connections(), bus.Unanswered()) << "a request ended before the hold returned: it waited for the bus";
    ASSERT_TRUE(testsupport::Eventually([&] { return bus.Unanswered() == 1; }));
    EXPECT_TRUE(backend->KeepAwake(true)) << "still asking";
    EXPECT_EQ(bus.Connections(), 1);
    EXPECT_TRUE(backend->KeepAwake(false));
    EXPECT_EQ(bus.Unanswered(), 0) << "the request's process has ended";
    EXPECT_EQ(Inhibitors(), 0) << "and is reaped";
    EXPECT_EQ(log.Count("no inhibitor lock"), 0u) << "ended by us: no refusal";

    EXPECT_TRUE(backend->KeepAwake(true));
    ASSERT_TRUE(testsupport::Eventually([&] { return bus.Connections() == 2 && bus.Unanswered() == 1; }));
    backend.reset();
    EXPECT_EQ(bus.Unanswered(), 0) << "ended with the backend";
    EXPECT_EQ(Inhibitors(), 0);
}

// An answer that does not come within the bound is no refusal: the request is
// ended and made again while the hold is wanted (said once in the log), and
// a later hold asks too.
TEST_F(SystemBusTest, NoAnswerWithinTheBoundIsNoRefusal) {
    testsupport::HungSystemBus bus(dir.File("bus"));
    ASSERT_TRUE(bus.Listening());
    const testsupport::ScopedSystemBus address(bus.Address());
    auto backend = Backend(dir.Path().string(), 200);
    const std::string noAnswer = "Power management: no answer to the inhibitor lock within 200 ms: asked again";
    EXPECT_TRUE(backend->KeepAwake(true));
    ASSERT_TRUE(testsupport::Eventually([&] { return bus.Connections() >= 3 && bus.Unanswered() == 1; }))
        << "asked again and again, one request at a time";
    EXPECT_EQ(log.Count(noAnswer), 1u);
    EXPECT_EQ(log.Count("no inhibitor lock"), 0u);
    EXPECT_TRUE(backend->KeepAwake(false));
    EXPECT_EQ(bus.Unanswered(), 0);
    EXPECT_EQ(Inhibitors(), 0);

    const int asked = bus.Connections();
    EXPECT_TRUE(backend->KeepAwake(true)) << "not kept as refused";
    ASSERT_TRUE(testsupport::Eventually([&] { return bus.Connections() > asked && bus.Unanswered() == 1; }));
    EXPECT_TRUE(backend->KeepAwake(false));
    EXPECT_EQ(Inhibitors(), 0);
}

// No bus to connect to: the refusal is logged when systemd-inhibit gives it,
// without a later request, and kept.
TEST_F(SystemBusTest, ARefusalIsLoggedWhenItComes) {
    const testsupport::ScopedSystemBus address("unix:path=" + dir.File("none"));
    auto backend = Backend(dir.Path().string(), utils::LinuxPowerBackend::kAnswerBoundMs);
    const std::string refused =
        "Power management: no inhibitor lock (code 1): Failed to connect to bus: No such file or directory";
    EXPECT_TRUE(backend->KeepAwake(true));
    ASSERT_TRUE(testsupport::Eventually([&] { return log.Count(refused) == 1; }));
    EXPECT_EQ(Inhibitors(), 0) << "the refused request is reaped";
    EXPECT_TRUE(backend->KeepAwake(false));
    EXPECT_FALSE(backend->KeepAwake(true)) << "kept";
    EXPECT_EQ(log.Count("no inhibitor lock"), 1u);
    EXPECT_EQ(Inhibitors(), 0);
}

} // namespace
