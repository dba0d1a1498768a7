// The keep-awake hold that the main window asks for at its start, in the
// started program with the real systemd-inhibit on a system bus of the test's
// own: the start never waits for the login manager's answer, a refusal is in
// the log while the program runs, and the hold's process ends with the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screens/ScreenLauncher.h"
#include "tests/app/shell/ProgramRun.h"
#include "tests/support/SystemBus.h"
#include "tests/support/TempDir.h"

namespace powerhold {

using programtest::StepDriver;

class PowerHoldProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testsupport::OnPath("systemd-inhibit")) GTEST_SKIP() << "no systemd-inhibit on this computer";
        work = dir.File("work");
        programtest::DefaultWorkFolder(work);
    }
    static bool HomeShown(StepDriver& d) {
        return dynamic_cast<ScreenLauncher*>(d.dialog.HomeScreen()) && !d.dialog.ModuleScreen();
    }
    static int Inhibitors() { return testsupport::ChildrenNamed("systemd-inhibit"); }

    testsupport::TempDir dir;
    std::string work;
};

// A bus that takes the request and never answers (a busy or restarting login
// manager at boot): the home screen is there while the bus still holds the
// request, and nothing of the hold is left when the window has gone.
TEST_F(PowerHoldProgramTest, TheHomeScreenComesWhileTheBusHoldsTheRequest) {
    testsupport::HungSystemBus bus(dir.File("bus"));
    ASSERT_TRUE(bus.Listening());
    const testsupport::ScopedSystemBus address(bus.Address());
    bool waitedForTheBus = false;
    const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        return std::deque<StepDriver::Step>{d.Until([&] {
            // A request that ended before the window's steps came: the start
            // waited for it (and ended it at its bound).
            if (bus.Connections() > bus.Unanswered()) return waitedForTheBus = true;
            return HomeShown(d) && bus.Unanswered() == 1;
        }, "no home screen with the request waiting at the bus")};
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_FALSE(waitedForTheBus) << "the start waited for the system bus";
    EXPECT_EQ(bus.Unanswered(), 0) << "the hold's request ended with the window";
    EXPECT_EQ(Inhibitors(), 0) << "and was reaped";
    const std::string log = programtest::LogText(work);
    EXPECT_EQ(log.find("no inhibitor lock"), std::string::npos) << "no answer is no refusal";
}

// No bus to connect to: the refusal is in the log while the program runs, its
// hold still held (not at the hold's end, not at a later request).
TEST_F(PowerHoldProgramTest, ARefusalIsLoggedWhileTheProgramRuns) {
    const testsupport::ScopedSystemBus address("unix:path=" + dir.File("none"));
    const std::string refused =
        "Power management: no inhibitor lock (code 1): Failed to connect to bus: No such file or directory";
    const auto failures = programtest::RunProgram(work, [&](StepDriver& d) {
        return std::deque<StepDriver::Step>{d.Until([&] {
            return HomeShown(d) && programtest::LogText(work).find(refused) != std::string::npos;
        }, "no refusal in the log while the program runs")};
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::string log = programtest::LogText(work);
    EXPECT_EQ(log.find(refused), log.rfind(refused)) << "logged once";
    EXPECT_EQ(Inhibitors(), 0);
}

} // namespace powerhold
