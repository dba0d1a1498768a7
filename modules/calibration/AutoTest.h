#pragma once
// The timekeeper of the analyser's unattended endurance run: it holds the
// waiting times of section "TEST", counts the current wait down once a second
// on the analyser's timer 1111, tells the analyser when to take its next
// step, and logs the duration of every measurement and of the whole run with
// the battery level. The analyser performs the steps itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Time.h"

namespace calibration {

// What the run needs of the analyser screen.
class AutoTestAnalyser {
public:
    virtual ~AutoTestAnalyser() = default;
    // Starts the screen's window timer.
    virtual void StartTimer(std::uintptr_t id, std::uint32_t ms) = 0;
    // Measures the current point, or notes that it is measured (nothing while
    // the screen measures or cannot measure).
    virtual void MeasuringStep() = 0;
    // Moves to the next point, machine or the route's start, and waits.
    virtual void AdvancingStep() = 0;
    // The battery level in percent the battery indicator keeps.
    virtual int BatteryPercent() const = 0;
};

class AutoTest {
public:
    static constexpr std::uintptr_t kTimerId = 1111;
    static constexpr std::uint32_t kTimerMs = 1000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    // Local time now as a FILETIME (the program's clock; tests a virtual one).
    using Clock = std::function<plat::FileTime()>;

    // Logs "Test started", reloads the settings file when it changed and
    // reads the four delays (seconds).
    explicit AutoTest(AutoTestAnalyser& analyser, Clock clock = {});
    ~AutoTest();
    AutoTest(const AutoTest&) = delete;
    AutoTest& operator=(const AutoTest&) = delete;

    // The timer, then the first step.
    void Begin();
    // Every timer 1111 message: a second of the wait, else the next step.
    void Tick();
    void SetDelay(int seconds) { delayLeft = seconds; }
    // Empty without a wait; "test delay: 2m5s" or "test delay: 59s".
    std::string DelayText() const;
    void MeasurementEnded();
    // The run ends (the screen closes, or a new run replaces it).
    void Finish();
    void LogTotals();

    // "1h2m5s", "1m5s", "5s" of a count of 100 ns.
    static std::string DurationText(std::uint64_t ticks);
    plat::FileTime Now() const { return clock_(); }

    int delayLeft = 0;
    plat::FileTime testStart = 0, testEnd = 0;
    plat::FileTime measStart = 0, measEnd = 0;
    std::uint64_t measTotal = 0;
    bool measured = false;
    int delayAfterMeas = 0, delayAfterPoint = 0, delayAfterMachine = 0, delayAfterRoute = 0;

private:
    AutoTestAnalyser& analyser_;
    Clock clock_;
    bool inStep_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace calibration
