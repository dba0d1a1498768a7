#include "modules/calibration/AutoTest.h"

#include <cstdio>

#include "core/log/Logger.h"
#include "settings/store/SettingsStore.h"

namespace calibration {

namespace {

plat::FileTime local_filetime_now() {
    plat::FileTime local = 0;
    if (!plat::utc_to_local(plat::filetime_now(), local)) local = plat::filetime_now();
    return local;
}

constexpr std::uint64_t kTicksPerMinute = 60ull * AutoTest::kTicksPerSecond;
constexpr std::uint64_t kTicksPerHour = 60ull * kTicksPerMinute;

// A difference of two clock readings; a clock set back gives 0.
std::uint64_t elapsed(plat::FileTime from, plat::FileTime to) { return to > from ? std::uint64_t(to - from) : 0; }

} // namespace

AutoTest::AutoTest(AutoTestAnalyser& analyser, Clock clock)
    : analyser_(analyser), clock_(clock ? std::move(clock) : Clock(local_filetime_now)) {
    k2200::app_log().Log(0, "Test started");
    testStart = Now();
    SettingsStore& s = SettingsStore::Global();
    s.ReloadIfModified();
    delayAfterMeas = s.ReadInt("TEST", "delay after meas", 5);
    delayAfterPoint = s.ReadInt("TEST", "delay after point", 60);
    delayAfterMachine = s.ReadInt("TEST", "delay after machine", 900);
    delayAfterRoute = s.ReadInt("TEST", "delay after route", 2700);
}

void AutoTest::Begin() {
    analyser_.StartTimer(kTimerId, kTimerMs);
    analyser_.MeasuringStep();
}

void AutoTest::Tick() {
    // A step that asks a question (save the readings?) runs a modal loop that
    // lets this timer through: those ticks wait until the step has returned.
    if (inStep_) return;
    if (delayLeft > 0) {
        --delayLeft;
        return;
    }
    // The step may end the run (a new run replaces it): only a run still
    // alive takes its flag back.
    const std::shared_ptr<bool> alive = alive_;
    inStep_ = true;
    if (!measured) {
        analyser_.MeasuringStep();
    } else {
        measured = false;
        analyser_.AdvancingStep();
    }
    if (*alive) inStep_ = false;
}

AutoTest::~AutoTest() { *alive_ = false; }

std::string AutoTest::DelayText() const {
    if (delayLeft <= 0) return std::string();
    char text[64];
    if (delayLeft >= 60) snprintf(text, sizeof text, "test delay: %dm%ds", delayLeft / 60, delayLeft % 60);
    else snprintf(text, sizeof text, "test delay: %ds", delayLeft);
    return text;
}

std::string AutoTest::DurationText(std::uint64_t d) {
    std::string text;
    char part[32];
    const std::uint64_t hours = d / kTicksPerHour;
    if (hours > 0) {
        snprintf(part, sizeof part, "%lluh", static_cast<unsigned long long>(hours));
        text += part;
        d -= hours * kTicksPerHour;
    }
    const std::uint64_t minutes = d / kTicksPerMinute;
    if (minutes > 0 || !text.empty()) {
        snprintf(part, sizeof part, "%llum", static_cast<unsigned long long>(minutes));
        text += part;
        d -= minutes * kTicksPerMinute;
    }
    snprintf(part, sizeof part, "%llus", static_cast<unsigned long long>(d / std::uint64_t(kTicksPerSecond)));
    return text + part;
}

void AutoTest::MeasurementEnded() {
    measEnd = Now();
    const std::uint64_t d = elapsed(measStart, measEnd);
    measTotal += d;
    k2200::app_log().Logf(0, "Test meas duration: %s", DurationText(d).c_str());
    LogTotals();
    measStart = measEnd = 0;
}

void AutoTest::Finish() {
    if (measStart != 0) MeasurementEnded();
    k2200::app_log().Log(0, "Test finished");
    LogTotals();
}

void AutoTest::LogTotals() {
    testEnd = Now();
    const std::uint64_t total = elapsed(testStart, testEnd);
    k2200::app_log().Logf(0, "Test total duration: %s", DurationText(total).c_str());
    // A run that ends within the clock's resolution of its start has no share.
    const std::uint64_t share = total == 0 ? 0 : measTotal * 100 / total;
    k2200::app_log().Logf(0, "Test total meas duration: %s %d%%", DurationText(measTotal).c_str(), int(share));
    k2200::app_log().Logf(0, "Test battery level: %d%%", analyser_.BatteryPercent());
}

} // namespace calibration
