// The automatic test run driven through its tick contract by a stand-in of the
// analyser screen on the headless desktop's virtual clock: the steps and
// waits along a route, back-to-back measuring without delays, the texts, and
// the log lines of the measurements and the totals.
#include "modules/calibration/AutoTest.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/modules/calibration/TestScreenSupport.h"

namespace {

using calibration::AutoTest;

// The analyser's side of the run: a route of machines with points; a
// measurement lasts measureSeconds of the virtual clock. Timer 1111 ticks the
// run and refreshes the status line with its delay text.
class StandInAnalyser : public plat::Window, public calibration::AutoTestAnalyser {
public:
    std::vector<int> pointsPerMachine = {2, 1};
    int measureSeconds = 3;
    int machine = 0, point = 0;
    bool measuring = false, pointMeasured = false;
    std::uint64_t measuringUntil = 0;
    std::unique_ptr<AutoTest> test;
    std::vector<std::string> events; // "<second>: what"
    std::string status;
    // Runs inside the next advance, once, as a question (save the readings?) would.
    std::function<void()> duringAdvance;

    void StartRun(AutoTest::Clock clock) {
        if (test) test->Finish();
        test = std::make_unique<AutoTest>(*this, std::move(clock));
        test->Begin();
    }
    void StartTimer(std::uintptr_t id, std::uint32_t ms) override { SetTimer(id, ms); }
    void MeasuringStep() override {
        if (measuring) return;
        if (pointMeasured) {
            test->measured = true;
            if (test->measStart != 0) test->MeasurementEnded();
            test->SetDelay(test->delayAfterMeas);
            Note("measured " + Where());
            return;
        }
        measuring = true;
        measuringUntil = Seconds() + std::uint64_t(measureSeconds);
        if (test->measStart == 0) test->measStart = test->Now();
        Note("measure " + Where());
    }
    void AdvancingStep() override {
        pointMeasured = false;
        if (point + 1 < pointsPerMachine[size_t(machine)]) {
            ++point;
            test->SetDelay(test->delayAfterPoint);
        } else if (machine + 1 < int(pointsPerMachine.size())) {
            ++machine;
            point = 0;
            test->SetDelay(test->delayAfterMachine);
        } else {
            machine = point = 0;
            test->SetDelay(test->delayAfterRoute);
        }
        Note("advance " + Where());
        if (duringAdvance) {
            const std::function<void()> hook = std::move(duringAdvance);
            duringAdvance = nullptr;
            hook();
        }
    }
    int BatteryPercent() const override { return 87; }
    void Close() {
        if (test) test->Finish();
        test.reset();
    }

protected:
    void OnTimer(std::uintptr_t id) override {
        if (id != AutoTest::kTimerId || !test) return;
        if (measuring && Seconds() >= measuringUntil) {
            measuring = false;
            pointMeasured = true;
        }
        test->Tick();
        status = test->DelayText();
    }

private:
    std::uint64_t Seconds() const { return plat::Desktop::Current()->Now() / 1000; }
    std::string Where() const { return "m" + std::to_string(machine) + "p" + std::to_string(point); }
    void Note(const std::string& what) { events.push_back(std::to_string(Seconds()) + ": " + what); }
};

class AutoTestTest : public calibtest::ScreenFixture {
protected:
    void SetUp() override {
        calibtest::ScreenFixture::SetUp();
        ASSERT_TRUE(analyser.Create(nullptr, {0, 0, 10, 10}, 0));
    }
    void TearDown() override {
        analyser.Close();
        analyser.Destroy();
        calibtest::ScreenFixture::TearDown();
    }
    // Local time on the virtual clock.
    AutoTest::Clock VirtualClock() {
        return [this] { return kStart + plat::FileTime(desktop->Now()) * 10'000; };
    }
    void Delays(int meas, int point, int machine, int route) {
        settings.SetIn("TEST", "delay after meas", std::to_string(meas));
        settings.SetIn("TEST", "delay after point", std::to_string(point));
        settings.SetIn("TEST", "delay after machine", std::to_string(machine));
        settings.SetIn("TEST", "delay after route", std::to_string(route));
    }
    // Runs the virtual clock for ms, handling the timers as they fall due.
    void Run(std::uint64_t ms) {
        const std::uint64_t until = desktop->Now() + ms;
        while (desktop->Now() < until) {
            backend->AdvanceClock(100);
            desktop->PumpMessages();
        }
    }

    static constexpr plat::FileTime kStart = 133'000'000'000'000'000;
    calibtest::TestsSettings settings;
    StandInAnalyser analyser;
    testsupport::AppLogCapture log;
};

TEST(AutoTestTexts, Durations) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {3725, "1h2m5s"}, {3605, "1h0m5s"}, {65, "1m5s"}, {5, "5s"}, {0, "0s"}, {7200, "2h0m0s"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(AutoTest::DurationText(seconds * AutoTest::kTicksPerSecond), text) << seconds;
    EXPECT_EQ(AutoTest::DurationText(59'999'999), "5s") << "whole seconds, rounded down";
}

TEST_F(AutoTestTest, DelayTexts) {
    AutoTest test(analyser, VirtualClock());
    const std::vector<std::pair<int, std::string>> cases = {
        {125, "test delay: 2m5s"}, {59, "test delay: 59s"}, {60, "test delay: 1m0s"}, {0, ""}};
    for (const auto& [left, text] : cases) {
        test.SetDelay(left);
        EXPECT_EQ(test.DelayText(), text) << left;
    }
}

TEST_F(AutoTestTest, DefaultDelaysWithoutSettings) {
    AutoTest test(analyser, VirtualClock());
    EXPECT_EQ(test.delayAfterMeas, 5);
    EXPECT_EQ(test.delayAfterPoint, 60);
    EXPECT_EQ(test.delayAfterMachine, 900);
    EXPECT_EQ(test.delayAfterRoute, 2700);
    EXPECT_TRUE(log.Contains("Test started"));
}

TEST_F(AutoTestTest, ARouteWithItsWaits) {
    Delays(2, 3, 4, 5);
    analyser.StartRun(VirtualClock());
    Run(40'000);
    const std::vector<std::string> expected = {
        "0: measure m0p0",  // Begin asks at once
        "3: measured m0p0", // the tick after the measurement's 3 s
        "6: advance m0p1",  // two seconds counted down, then the advance
        "10: measure m0p1", // three seconds to the next point
        "13: measured m0p1", "16: advance m1p0", "21: measure m1p0", "24: measured m1p0", "27: advance m0p0",
        "33: measure m0p0",
    };
    ASSERT_GE(analyser.events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(analyser.events.begin(), analyser.events.begin() + long(expected.size())),
              expected);
    EXPECT_TRUE(log.Contains("Test meas duration: 3s"));
}

// A question inside a step lets the run's timer through: those ticks neither
// take a step nor count the wait down; a new run made inside the step takes
// over once the step has returned.
TEST_F(AutoTestTest, TicksDuringAStepWaitForIt) {
    Delays(2, 3, 4, 5);
    size_t nested = 0;
    int delayAfterQuestion = -1;
    analyser.duringAdvance = [&] {
        const size_t before = analyser.events.size();
        Run(10'000);
        nested = analyser.events.size() - before;
        delayAfterQuestion = analyser.test->delayLeft;
    };
    analyser.StartRun(VirtualClock());
    Run(7'000);
    ASSERT_GE(analyser.events.size(), 3u);
    EXPECT_EQ(analyser.events[2], "6: advance m0p1");
    EXPECT_EQ(nested, 0u);
    EXPECT_EQ(delayAfterQuestion, 3) << "the point's wait begins after the question";
    // After the question the run goes on as before.
    Run(5'000);
    ASSERT_GE(analyser.events.size(), 4u);
    EXPECT_EQ(analyser.events[3], "20: measure m0p1");

    // The step replaces the run: the new one ticks on its own.
    analyser.duringAdvance = [&] { analyser.StartRun(VirtualClock()); };
    Run(10'000);
    const size_t made = analyser.events.size();
    Run(5'000);
    EXPECT_GT(analyser.events.size(), made) << "the new run takes steps";
}

TEST_F(AutoTestTest, WithoutDelaysEveryPointBackToBack) {
    Delays(0, 0, 0, 0);
    analyser.measureSeconds = 1;
    analyser.StartRun(VirtualClock());
    Run(8'000);
    const std::vector<std::string> expected = {
        "0: measure m0p0", "1: measured m0p0", "2: advance m0p1", "3: measure m0p1",
        "4: measured m0p1", "5: advance m1p0", "6: measure m1p0", "7: measured m1p0",
    };
    ASSERT_GE(analyser.events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(analyser.events.begin(), analyser.events.begin() + long(expected.size())),
              expected);
    EXPECT_EQ(analyser.status, "");
}

TEST_F(AutoTestTest, TheStatusLineCountsDown) {
    Delays(125, 60, 60, 60);
    analyser.measureSeconds = 1;
    analyser.StartRun(VirtualClock());
    Run(1'100);
    EXPECT_EQ(analyser.status, "test delay: 2m5s");
    Run(66'000);
    EXPECT_EQ(analyser.status, "test delay: 59s");
}

TEST_F(AutoTestTest, ClosingDuringAMeasurementLogsItAndTheTotals) {
    Delays(5, 60, 900, 2700);
    analyser.measureSeconds = 10;
    analyser.StartRun(VirtualClock());
    Run(4'000);
    log.Clear();
    analyser.Close();
    // The unfinished measurement with its totals, then the end with the totals.
    const std::vector<std::string> expected = {
        "Test meas duration: 4s",
        "Test total duration: 4s",
        "Test total meas duration: 4s 100%",
        "Test battery level: 87%",
        "Test finished",
        "Test total duration: 4s",
        "Test total meas duration: 4s 100%",
        "Test battery level: 87%",
    };
    const std::vector<std::string> lines = log.Lines();
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i] << " / " << expected[i];
}

TEST_F(AutoTestTest, ARunEndedAtOnceHasNoShare) {
    AutoTest test(analyser, [] { return kStart; });
    test.measTotal = 5;
    log.Clear();
    test.Finish();
    EXPECT_TRUE(log.Contains("Test total duration: 0s"));
    EXPECT_TRUE(log.Contains("Test total meas duration: 0s 0%"));
}

} // namespace
