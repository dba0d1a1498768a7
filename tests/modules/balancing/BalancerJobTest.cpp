#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "core/records/MeasHeader.h"
#include "modules/balancing/BalancerJob.h"
#include "tests/support/TempDir.h"

using namespace k2200;

namespace {

constexpr uint32_t kOnePlaneKind = 4;
constexpr uint32_t kTwoPlaneKind = 2;

BalancerSettings settings_of(uint32_t kind) {
    BalancerSettings s;
    s.kind = kind;
    s.detection = 3;
    return s;
}

// A job opened on a new project file in a temporary folder.
struct JobFixture {
    explicit JobFixture(uint32_t kind, const char* name = "Fan") {
        EXPECT_EQ(ProjectBalancer::CreateFile(dir.Path().string(), name, settings_of(kind)), RC_OK);
        bool damaged = true;
        std::vector<std::string> errors;
        EXPECT_TRUE(job.Open(dir.Path().string(), name, damaged, errors));
        EXPECT_FALSE(damaged);
        job.Reset();
    }
    void MeasureRun() {
        for (int p = 0; p < static_cast<int>(job.Project().PlaneCount()); ++p)
            ASSERT_TRUE(job.SetReading(p, 0, false, 2.0 + p, 30.0 * p, 1500.0));
    }
    testsupport::TempDir dir;
    BalancerJob job;
};

void fill_trace(BalancerDisplayWork& w, const Unit& unit, std::vector<double> amp, std::vector<double> ph,
                std::vector<double> freq) {
    BalancerTrace t(w);
    t.SetRawUnit(unit);
    t.RawAmplitudes() = std::move(amp);
    t.RawPhases() = std::move(ph);
    t.Frequencies() = std::move(freq);
}

} // namespace

TEST(BalancerTrace, ConvertsUnitsOrdersAndDetection) {
    const double w10 = 2.0 * std::numbers::pi * 10.0;
    struct Case {
        const char* what;
        Unit raw, target;
        int32_t detection;
        double amplitude, phase;  // expected for raw 1.0 at -120 degrees, 10 Hz
    };
    const Case cases[] = {
        {"same unit, RMS", kMmPerS, kMmPerS, 3, 1.0, -120.0},
        {"same unit, peak", kMmPerS, kMmPerS, 1, std::sqrt(2.0), -120.0},
        {"prefix only", kMPerS, kMmPerS, 3, 1000.0, -120.0},
        {"acceleration as velocity", kMPerS2, kMmPerS, 3, 1000.0 / w10, 150.0},
        {"velocity as acceleration", kMmPerS, kMPerS2, 3, w10 / 1000.0, -30.0},
        {"velocity as displacement, peak-to-peak", kMmPerS, kUm, 2, 1000.0 / w10 * 2.0 * std::sqrt(2.0), 150.0},
        {"acceleration as displacement", kMPerS2, kUm, 3, 1e6 / (w10 * w10), 60.0},
    };
    for (const Case& c : cases) {
        BalancerDisplayWork w;
        fill_trace(w, c.raw, {1.0, invalid_value(), 1.0}, {-120.0, 10.0, -120.0}, {10.0, 10.0, 0.0});
        BalancerTrace t(w);
        t.Convert(c.target, c.detection);
        ASSERT_EQ(t.Amplitudes().size(), 3u) << c.what;
        EXPECT_NEAR(t.Amplitudes()[0], c.amplitude, 1e-9 * c.amplitude) << c.what;
        EXPECT_NEAR(t.Phases()[0], c.phase, 1e-9) << c.what;
        EXPECT_TRUE(is_invalid_value(t.Amplitudes()[1])) << c.what;
        EXPECT_EQ(t.DisplayUnit(), c.target) << c.what;
        EXPECT_EQ(t.DisplayDetection(), c.detection) << c.what;
        EXPECT_NEAR(t.MaxAmplitude(), c.amplitude, 1e-9 * c.amplitude) << c.what;
        // Nothing to integrate by at 0 Hz: the value is given up, not infinite.
        const bool integrates = c.raw.id != c.target.id;
        if (integrates) {
            EXPECT_TRUE(is_invalid_value(t.Amplitudes()[2])) << c.what;
        }
        // The raw trace is never changed.
        EXPECT_EQ(t.RawAmplitudes()[0], 1.0) << c.what;
        EXPECT_EQ(t.RawPhases()[0], -120.0) << c.what;
    }
}

TEST(BalancerTrace, EmptyTraceHasNoLargestAmplitude) {
    BalancerDisplayWork w;
    BalancerTrace t(w);
    t.SetRawUnit(kMPerS2);
    t.Convert(kMmPerS, 3);
    EXPECT_TRUE(t.Amplitudes().empty());
    EXPECT_EQ(t.MaxAmplitude(), 0.0);
}

TEST(BalancerJob, MeasuredPointFollowsTheChannels) {
    JobFixture f(kTwoPlaneKind);
    f.job.ChooseMeasuredPoint();
    EXPECT_EQ(f.job.MeasuredPoint(), -1);

    // One sensor for both planes: one point at a time, starting at 0; a
    // valid choice is kept, an invalid one goes back to 0.
    const PlaneMapEntry one[2] = {{0}, {0}};
    f.job.ApplySettings(f.job.Project().GetSettings(), one);
    f.job.ChooseMeasuredPoint();
    EXPECT_EQ(f.job.MeasuredPoint(), 0);
    f.job.SetMeasuredPoint(1);
    f.job.ChooseMeasuredPoint();
    EXPECT_EQ(f.job.MeasuredPoint(), 1);
    f.job.SetMeasuredPoint(2);
    f.job.ChooseMeasuredPoint();
    EXPECT_EQ(f.job.MeasuredPoint(), 0);
}

TEST(BalancerJob, RunsAdvanceOnlyOverCompleteRuns) {
    JobFixture f(kOnePlaneKind);
    ASSERT_EQ(f.job.Project().RunCount(), 1);
    EXPECT_FALSE(f.job.PreviousRun());

    // The last run is incomplete: nothing changes.
    EXPECT_FALSE(f.job.NextRun());
    EXPECT_EQ(f.job.CurrentRun(), 0);
    EXPECT_EQ(f.job.Project().RunCount(), 1);
    EXPECT_FALSE(f.job.Modified());

    f.MeasureRun();
    EXPECT_TRUE(f.job.Modified());
    EXPECT_EQ(f.job.LastSaveResult(), RC_OK);
    EXPECT_TRUE(f.job.NextRun());
    EXPECT_EQ(f.job.CurrentRun(), 1);
    EXPECT_TRUE(f.job.PreviousRun());
    EXPECT_EQ(f.job.CurrentRun(), 0);

    // Every change is on disk at once.
    ProjectBalancer back;
    ASSERT_EQ(back.Load(f.dir.Path().string(), "Fan"), RC_OK);
    double a = 0, p = 0, s = 0;
    ASSERT_TRUE(back.GetReading(0, 0, a, p, s));
    EXPECT_DOUBLE_EQ(a, 2.0);

    // Clearing run 0 leaves it incomplete and drops the later runs.
    f.job.ClearCurrentRun();
    EXPECT_EQ(f.job.Project().RunCount(), 1);
    EXPECT_FALSE(f.job.Project().RunHasData(0));
}

TEST(BalancerJob, OpenReportsMissingAndDamagedFiles) {
    testsupport::TempDir dir;
    BalancerJob job;
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        bool damaged;
    };
    const Case cases[] = {
        {"missing", "", false},
        {"old version", std::string("\x01\x00\x00\x00", 4) + std::string(400, '\0'), true},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("job_") + (c.bytes.empty() ? "a" : "b");
        if (!c.bytes.empty()) {
            ASSERT_EQ(ProjectBalancer::CreateFile(dir.Path().string(), name, settings_of(kOnePlaneKind)), RC_OK);
            for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
                if (e.path().filename().string().rfind(name, 0) == 0) std::ofstream(e.path(), std::ios::binary) << c.bytes;
        }
        bool damaged = !c.damaged;
        std::vector<std::string> errors;
        EXPECT_FALSE(job.Open(dir.Path().string(), name, damaged, errors)) << c.what;
        EXPECT_EQ(damaged, c.damaged) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_FALSE(errors[0].empty()) << c.what;
        EXPECT_FALSE(job.Modified()) << c.what;
    }
}

TEST(BalancerJob, FailedSaveIsKeptForTheScreen) {
    JobFixture f(kOnePlaneKind);
    std::filesystem::remove_all(f.dir.Path());
    ASSERT_TRUE(f.job.SetTrialWeight(0, 12.0, 45.0));
    EXPECT_NE(f.job.LastSaveResult(), RC_OK);
    EXPECT_TRUE(f.job.Modified());
    double mass = 0, angle = 0;
    ASSERT_TRUE(f.job.GetTrialWeight(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 12.0);
}

TEST(BalancerJob, SettingsChangeConvertsStoredTraces) {
    JobFixture f(kOnePlaneKind);
    f.MeasureRun();
    BalancerDisplayWork* w = f.job.GetReadingRecord(0);
    ASSERT_NE(w, nullptr);
    fill_trace(*w, kMmPerS, {1.0, 4.0}, {10.0, 20.0}, {25.0, 25.0});
    BalancerTrace(*w).Convert(kMmPerS, 3);
    EXPECT_DOUBLE_EQ(f.job.MaxTraceAmplitude(), 4.0);

    // Nothing changed: no conversion (a marked display value stays).
    BalancerTrace(*w).Amplitudes()[0] = 99.0;
    EXPECT_TRUE(f.job.ApplySettings(f.job.Project().GetSettings(), nullptr));
    EXPECT_EQ(BalancerTrace(*w).Amplitudes()[0], 99.0);

    // Only the amplitude unit changes: every trace is converted.
    BalancerSettings s = f.job.Project().GetSettings();
    s.vibrationUnit = kMPerS;
    f.job.ApplySettings(s, nullptr);
    w = f.job.GetReadingRecord(0);
    ASSERT_NE(w, nullptr);
    EXPECT_DOUBLE_EQ(BalancerTrace(*w).Amplitudes()[0], 0.001);
    EXPECT_DOUBLE_EQ(f.job.MaxTraceAmplitude(), 0.004);

    // Then the detection type.
    s.detection = 2;
    f.job.ApplySettings(s, nullptr);
    EXPECT_NEAR(f.job.MaxTraceAmplitude(), 0.004 * 2.0 * std::sqrt(2.0), 1e-15);
    EXPECT_EQ(BalancerTrace(*f.job.GetReadingRecord(0)).DisplayDetection(), 2);
}

TEST(BalancerJob, AngleDirectionOnlyWithoutData) {
    JobFixture f(kOnePlaneKind);
    EXPECT_TRUE(f.job.SetAngleDirection(true));
    f.job.SetAngleDirection(false);
    f.MeasureRun();
    EXPECT_FALSE(f.job.SetAngleDirection(true));
}
