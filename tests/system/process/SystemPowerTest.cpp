/*
 * Checks how shutdown, reboot and log-off requests travel from the free functions to the installed
 * power control, and what is logged when it refuses or is absent. The fixture installs a recording
 * control, so these requests are only noted. LogindPower is tested apart from it, with a lambda
 * that collects the commands it would run.
 */
#include "system/process/SystemPower.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include "tests/system/syslog/SysLogCapture.h"

using utils::LogindPower;
using utils::RecordingPower;

namespace {

// Sets the power control for one test and clears it afterwards.
struct SystemPowerTest : ::testing::Test {
    testsupport::SysLogCapture log;
    // The fixture keeps its own share, so a test can still read the requests after the control has
    // been uninstalled.
    std::shared_ptr<RecordingPower> power = std::make_shared<RecordingPower>();
    SystemPowerTest() { utils::SetSystemPower(power); }
    ~SystemPowerTest() override { utils::SetSystemPower(nullptr); }
};

// Restores an environment variable.
struct EnvGuard {
    std::string name;
    // Empty means the variable was not set, which differs from set to an empty string; the
    // destructor restores either state.
    std::optional<std::string> saved;
    explicit EnvGuard(std::string n) : name(std::move(n)) {
        if (const char* v = std::getenv(name.c_str())) saved = v;
    }
    ~EnvGuard() {
        if (saved)
            setenv(name.c_str(), saved->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

} // namespace

TEST_F(SystemPowerTest, RequestsGoToThePowerControl) {
    utils::SystemShutdown(false);
    utils::SystemShutdown(true);
    utils::SystemLogOff();
    EXPECT_EQ(power->Requests(), (std::vector<std::string>{"shutdown", "reboot", "logoff"}));
    EXPECT_EQ(log.Texts(), (std::vector<std::string>{"System Shutdown: reboot = 0", "System Shutdown: reboot = 1",
                                                     "System log off"}));
}

// The programs' one installing call: systemd-logind's commands (installed,
// never run here), or the control given instead.
TEST_F(SystemPowerTest, TheProgramsInstallLogindPowerOrTheOneGiven) {
    utils::InstallProgramPower();
    // Only the type is checked; a request made here would go to the real control.
    EXPECT_NE(dynamic_cast<LogindPower*>(utils::GetSystemPower().get()), nullptr);
    utils::InstallProgramPower(power);
    EXPECT_EQ(utils::GetSystemPower(), power);
}

TEST_F(SystemPowerTest, RefusedOrMissingControlIsLogged) {
    power->SetResult(false);
    utils::SystemShutdown(true);
    utils::SystemLogOff();
    EXPECT_EQ(log.Count("Error while requesting the system shutdown"), 1);
    EXPECT_EQ(log.Count("Error while requesting the log off"), 1);

    // From here requests have no receiver: the recorded count stays at the 2 made above.
    utils::SetSystemPower(nullptr);
    utils::SystemShutdown(false);
    utils::SystemLogOff();
    EXPECT_EQ(log.Count("System Shutdown: no power control is set"), 1);
    EXPECT_EQ(log.Count("System log off: no power control is set"), 1);
    EXPECT_EQ(power->Requests().size(), 2u);
}

TEST(LogindPower, CommandsAreArgumentVectors) {
    std::vector<std::vector<std::string>> commands;
    LogindPower power([&](const std::vector<std::string>& argv) {
        commands.push_back(argv);
        // The runner reports success, so a false result below comes from LogOff itself.
        return true;
    });
    // Created before the first setenv, so that it saves the caller's own session id.
    EnvGuard guard("XDG_SESSION_ID");
    EXPECT_TRUE(power.Shutdown());
    EXPECT_TRUE(power.Reboot());
    setenv("XDG_SESSION_ID", "c2", 1);
    EXPECT_TRUE(power.LogOff());
    // A session id that is not a plain name is not passed on, and without one
    // no other session of the user is ended.
    setenv("XDG_SESSION_ID", "2 --force; rm", 1);
    EXPECT_FALSE(power.LogOff());
    unsetenv("XDG_SESSION_ID");
    EXPECT_FALSE(power.LogOff());
    // Five calls leave three commands: the two refused log-offs never reached the runner.
    EXPECT_EQ(commands, (std::vector<std::vector<std::string>>{
                            {"/usr/bin/systemctl", "poweroff"},
                            {"/usr/bin/systemctl", "reboot"},
                            {"/usr/bin/loginctl", "terminate-session", "c2"},
                        }));
}
