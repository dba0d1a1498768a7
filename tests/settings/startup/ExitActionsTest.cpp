#include "settings/startup/ExitActions.h"
#include "tests/support/ExitRequests.h"

#include <gtest/gtest.h>

#include "system/process/SystemPower.h"
#include "tests/support/AppLogCapture.h"

namespace {

class ExitActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ClearExitRequests();
        utils::SetSystemPower(power);
    }
    void TearDown() override {
        ClearExitRequests();
        utils::SetSystemPower(nullptr);
    }
    // The restart-or-log-off step and, when it did nothing, the update-or-power-off step.
    void RunExit(bool virtualPowerOff = false) {
        context.virtualPowerOff = virtualPowerOff;
        if (!shell::RunRestartOrLogOff(context, launcher)) shell::RunUpdateOrPowerOff(context, launcher);
    }

    std::shared_ptr<utils::RecordingPower> power = std::make_shared<utils::RecordingPower>();
    shell::RecordingLauncher launcher;
    shell::ExitContext context{"/opt/k2200/tandril", "/opt/k2200", {"-workdir:/home/u/w x"}, false, false};
    testsupport::AppLogCapture log;
};

} // namespace

TEST_F(ExitActionsTest, RestartStartsTheProgramAgainWithItsSwitches) {
    RestartRequested = true;
    UpdatePackage = "p.extif";  // a restart never starts an update
    RunExit();
    EXPECT_EQ(launcher.calls, (std::vector<std::vector<std::string>>{{"/opt/k2200/tandril", "-workdir:/home/u/w x"}}));
    EXPECT_EQ(launcher.folders.front(), "/opt/k2200");
    EXPECT_TRUE(log.Contains("Restarting..."));
    EXPECT_TRUE(power->Requests().empty());
}

TEST_F(ExitActionsTest, RestartWithVirtualPowerOffReboots) {
    RestartRequested = true;
    RunExit(true);
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(power->Requests(), std::vector<std::string>{"reboot"});
}

TEST_F(ExitActionsTest, LogOffOnlyWithTheSettingsOption) {
    LogOffRequested = true;
    RunExit(true);  // the request alone does nothing, and no power-off follows
    EXPECT_TRUE(power->Requests().empty());
    EXPECT_TRUE(log.Contains("Log off not enabled in the settings"));
    context.logOffAllowed = true;
    RunExit(true);
    EXPECT_EQ(power->Requests(), std::vector<std::string>{"logoff"});
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(ExitActionsTest, UpdateParametersAreSeparateArguments) {
    UpdateRequest = {"/media/disc/update.sh", {"-q", "/media/disc/k2200 ver0282.up"}};
    RunExit(true);  // an update is never followed by a power-off
    EXPECT_EQ(launcher.calls, (std::vector<std::vector<std::string>>{
                                  {"/media/disc/update.sh", "-q", "/media/disc/k2200 ver0282.up"}}));
    EXPECT_TRUE(power->Requests().empty());
    EXPECT_TRUE(log.Contains("Updating version 0282"));
}

TEST_F(ExitActionsTest, UpdateWithoutParametersFallsToThePackageThenPowerOff) {
    UpdateRequest = {"/media/disc/update.sh", {}};
    UpdatePackage = "/opt/k2200/original.extif";
    RunExit();
    EXPECT_EQ(launcher.calls, (std::vector<std::vector<std::string>>{
                                  {"/bin/sh", "/opt/k2200/u23exsfx.sh", "/opt/k2200/original.extif"}}));
    UpdatePackage.clear();
    launcher.calls.clear();
    RunExit(true);
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_EQ(power->Requests(), std::vector<std::string>{"shutdown"});
    RunExit(false);
    EXPECT_EQ(power->Requests().size(), 1u);  // no power-off without the setting
}

TEST_F(ExitActionsTest, BlockedShutdownOnlyLogs) {
    ShutdownBlocked = true;
    shell::RequestSystemShutdown(false);
    EXPECT_TRUE(power->Requests().empty());
    EXPECT_TRUE(log.Contains("Shutdown blocked"));
}

TEST(UpdateVersion, TextBetweenVerAndUp) {
    EXPECT_EQ(shell::UpdateVersionText("x ver0282.up"), "0282");
    EXPECT_EQ(shell::UpdateVersionText("x ver02a2.up y.up"), "02a2");
    EXPECT_EQ(shell::UpdateVersionText("x.up ver0283"), "");
    EXPECT_EQ(shell::UpdateVersionText("no version"), "");
}
