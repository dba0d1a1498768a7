/*
 * Tests the trace conversion of BalancerTrace and the balancing job BalancerJob against real
 * project files in a temporary folder. A test opens a job on a new project, feeds it readings
 * either through SetReading or through the buffers that BuildMeasurements hands out, and then asks
 * the job for its results. Where saving matters, a second ProjectBalancer or BalancerJob loads the
 * same file, so the check sees what reached the disk and not what the first job holds in memory.
 * The runs have an order: a run must be complete before NextRun leaves it, and clearing or marking
 * an earlier run drops the later ones.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "core/balancer/ProjectBalancer.h"
#include "core/buffers/DataBuffer.h"
#include "core/buffers/TrendBuffers.h"
#include "core/cells/DataCellTypeParam.h"
#include "core/cells/TrendHistory.h"
#include "core/json/JsonFile.h"
#include "core/numeric/NumericHelpers.h"
#include "core/records/MeasHeader.h"
#include "core/records/MeasPlaceSettings.h"
#include "core/texts/InterfaceErrorSection.h"
#include "modules/balancing/BalancerJob.h"
#include "tests/modules/balancing/BalancerTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestData.h"

using namespace k2200;

namespace {

// The kind decides how many planes the project has: kind 4 gives one plane and one trial run, kind
// 2 gives two planes and two trial runs. Loops over planes in the tests depend on this.
constexpr uint32_t kOnePlaneKind = 4;
constexpr uint32_t kTwoPlaneKind = 2;

// Detection 3 is RMS in the conversion table below, so amplitudes entered as RMS come back
// unscaled. The other fields keep their defaults, and some tests rely on that:
// MeasuredReadingsAreStoredAndSaved expects 25 Hz to read back as 1500 without setting a speed
// unit.
BalancerSettings settings_of(uint32_t kind) {
    BalancerSettings s;
    s.kind = kind;
    s.detection = 3;
    return s;
}

// A job opened on a new project file in a temporary folder.
struct JobFixture {
    // The job is opened in the body, when both members are already constructed, because the
    // project file is created inside the folder that dir provides.
    explicit JobFixture(uint32_t kind, const char* name = "Fan") {
        balancer_test::OpenNewJob(job, dir.Path().string(), name, settings_of(kind));
    }
    // Gives each plane a different reading, so that mixed-up planes show: plane 0 gets 2.0 at 0
    // degrees, plane 1 gets 3.0 at 30 degrees. A failed ASSERT in here leaves this helper but not
    // the calling test, which runs on with an incomplete run.
    void MeasureRun() {
        for (int p = 0; p < static_cast<int>(job.Project().PlaneCount()); ++p)
            ASSERT_TRUE(job.SetReading(p, 0, false, 2.0 + p, 30.0 * p, 1500.0));
    }
    // Declared before job on purpose: members are destroyed in reverse order, so the job is gone
    // before its folder is.
    testsupport::TempDir dir;
    BalancerJob job;
};

// Fills the raw side of a trace and leaves the displayed values as they are, so a caller has to
// run Convert before it reads Amplitudes or Phases. The three lists belong together by index and
// must have the same length. The BalancerTrace here is a short-lived view: what it writes stays in
// w and is seen by the next view on it.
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
    // The angular frequency at 10 Hz, about 62.83 rad/s. One integration divides by it and turns
    // the phase by -90 degrees, one differentiation multiplies by it and turns the phase by +90.
    const double w10 = 2.0 * std::numbers::pi * 10.0;
    struct Case {
        const char* what;
        Unit raw, target;
        int32_t detection;
        double amplitude, phase;  // expected for raw 1.0 at -120 degrees, 10 Hz
    };
    // The raw phase of -120 degrees makes the wrap visible. Acceleration to velocity gives 1000 /
    // 62.83 = 15.9 mm/s at -210, shown as 150 degrees; two integrations give 1e6 / 3948 = 253 um
    // at -300, shown as 60. Peak multiplies the RMS value by the root of 2 and peak-to-peak by
    // twice that, so velocity to displacement gives 15.9 * 2.83 = 45.0 um.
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
        // Three samples for three rules: a good one, one whose amplitude is already invalid, and
        // one at 0 Hz.
        fill_trace(w, c.raw, {1.0, invalid_value(), 1.0}, {-120.0, 10.0, -120.0}, {10.0, 10.0, 0.0});
        BalancerTrace t(w);
        t.Convert(c.target, c.detection);
        ASSERT_EQ(t.Amplitudes().size(), 3u) << c.what;
        // The tolerance is relative because the expected amplitudes run from about 0.06 to 1000.
        EXPECT_NEAR(t.Amplitudes()[0], c.amplitude, 1e-9 * c.amplitude) << c.what;
        EXPECT_NEAR(t.Phases()[0], c.phase, 1e-9) << c.what;
        // An invalid raw sample must come out invalid and keep its place in the list, since
        // amplitudes, phases and frequencies are matched by index.
        EXPECT_TRUE(is_invalid_value(t.Amplitudes()[1])) << c.what;
        EXPECT_EQ(t.DisplayUnit(), c.target) << c.what;
        // The largest amplitude equals the first sample, which shows that the invalid sample
        // beside it does not take part in the search.
        EXPECT_NEAR(t.MaxAmplitude(), c.amplitude, 1e-9 * c.amplitude) << c.what;
        // Nothing to integrate by at 0 Hz: the value is given up, not infinite.
        const bool integrates = c.raw.id != c.target.id;
        // The units are compared by id, so this check is for conversions between different
        // quantities. Where the ids are equal, nothing is asked about the third sample.
        if (integrates) {
            EXPECT_TRUE(is_invalid_value(t.Amplitudes()[2])) << c.what;
        }
        // The raw trace is never changed.
        EXPECT_EQ(t.RawAmplitudes()[0], 1.0) << c.what;
        EXPECT_EQ(t.RawPhases()[0], -120.0) << c.what;
    }
}

// An empty trace gives 0.0 and not the invalid value, so a caller can take the maximum over
// several traces without testing each one for data first.
TEST(BalancerTrace, EmptyTraceHasNoLargestAmplitude) {
    BalancerDisplayWork w;
    BalancerTrace t(w);
    t.SetRawUnit(kMPerS2);
    t.Convert(kMmPerS, 3);
    EXPECT_TRUE(t.Amplitudes().empty());
    EXPECT_EQ(t.MaxAmplitude(), 0.0);
}

// The measured point is -1 while the planes have channels of their own and are measured together.
// It becomes a plane index when both planes share one channel. ChooseMeasuredPoint makes that
// decision from the current channel map, so it has to be called again after the map changes.
TEST(BalancerJob, MeasuredPointFollowsTheChannels) {
    JobFixture f(kTwoPlaneKind);
    f.job.ChooseMeasuredPoint();
    EXPECT_EQ(f.job.MeasuredPoint(), -1);

    // One sensor for both planes: one point at a time, starting at 0; a
    // valid choice is kept, an invalid one goes back to 0.
    const PlaneMapEntry one[2] = {{0}, {0}};
    // Hands the settings back unchanged with a new map, so the shared channel is the one thing
    // that differs from the first half of the test.
    f.job.ApplySettings(f.job.Project().GetSettings(), one);
    f.job.ChooseMeasuredPoint();
    EXPECT_EQ(f.job.MeasuredPoint(), 0);
    f.job.SetMeasuredPoint(1);
    f.job.ChooseMeasuredPoint();
    EXPECT_EQ(f.job.MeasuredPoint(), 1);
    // With two planes the valid points are 0 and 1, so 2 is just past the end. The correction to 0
    // is checked after ChooseMeasuredPoint, not straight after the setter.
    f.job.SetMeasuredPoint(2);
    f.job.ChooseMeasuredPoint();
    EXPECT_EQ(f.job.MeasuredPoint(), 0);
}

TEST(BalancerJob, RunsAdvanceOnlyOverCompleteRuns) {
    JobFixture f(kOnePlaneKind);
    // Opening the job already provides run 0, so the count is 1 before anything has been measured.
    ASSERT_EQ(f.job.Project().RunCount(), 1);
    EXPECT_FALSE(f.job.PreviousRun());

    // The last run is incomplete: nothing changes.
    EXPECT_FALSE(f.job.NextRun());
    EXPECT_EQ(f.job.CurrentRun(), 0);
    EXPECT_EQ(f.job.Project().RunCount(), 1);
    // A refused step must not count as a change, or merely pressing on at the last run would mark
    // the project as modified.
    EXPECT_FALSE(f.job.Modified());

    f.MeasureRun();
    // SetReading saves by itself, yet Modified stays true after a successful save. It tells that
    // the job has been changed since it was opened, not that a save is outstanding.
    EXPECT_TRUE(f.job.Modified());
    EXPECT_EQ(f.job.LastSaveResult(), RC_OK);
    EXPECT_TRUE(f.job.NextRun());
    EXPECT_EQ(f.job.CurrentRun(), 1);
    EXPECT_TRUE(f.job.PreviousRun());
    EXPECT_EQ(f.job.CurrentRun(), 0);

    // Every change is on disk at once.
    ProjectBalancer back;
    // Loaded through a separate object and without any explicit save call before it, so the value
    // can come from the file alone. The 2.0 is what MeasureRun gives plane 0.
    ASSERT_EQ(back.Load(f.dir.Path().string(), "Fan"), RC_OK);
    double a = 0, p = 0, s = 0;
    ASSERT_TRUE(back.GetReading(0, 0, a, p, s));
    EXPECT_DOUBLE_EQ(a, 2.0);

    // Clearing run 0 leaves it incomplete and drops the later runs.
    f.job.ClearCurrentRun();
    // NextRun had appended run 1. A later run builds on the readings of the earlier ones, so it
    // goes when run 0 is cleared, and the count falls back to 1.
    EXPECT_EQ(f.job.Project().RunCount(), 1);
    EXPECT_FALSE(f.job.Project().RunHasData(0));
}

// Only a file of an older format is offered for conversion; a damaged one
// says that it is damaged.
TEST(BalancerJob, OpenReportsMissingOldAndDamagedFiles) {
    testsupport::TempDir dir;
    // A complete project with one run, cut inside its run entry.
    ASSERT_EQ(ProjectBalancer::CreateFile(dir.Path().string(), "whole", settings_of(kOnePlaneKind)), RC_OK);
    {
        // Opened and reset in a scope of its own, so the job is closed before its file is read as
        // bytes. Reset is needed as well: it puts the first run on disk, and that run entry is
        // what the shortened copy is cut in.
        BalancerJob whole;
        bool old = false;
        std::vector<std::string> errors;
        ASSERT_TRUE(whole.Open(dir.Path().string(), "whole", old, errors));
        whole.Reset();
    }
    const std::string wholeBytes = testsupport::ReadFile(dir.File("whole"));
    // Guards the subtraction in the table below. With fewer than 50 bytes, size() - 50 would wrap
    // to a huge number and substr would return the whole file uncut; from 101 bytes upwards at
    // least 51 remain.
    ASSERT_GT(wholeBytes.size(), 100u);
    struct Case {
        const char* what;
        std::string bytes;  // empty: no file
        bool oldFormat;
        int code;
    };
    // The explicit length 4 for the first string matters: built from a plain C string, it would
    // end at its first zero byte and the file would be three bytes shorter.
    const Case cases[] = {
        {"missing", "", false, RC_OPEN},
        {"old version", std::string("\x01\x00\x00\x00", 4) + std::string(400, '\0'), true, RC_OLD_VERSION},
        {"cut short", wholeBytes.substr(0, wholeBytes.size() - 50), false, RC_SIZE_MISMATCH},
    };
    for (const Case& c : cases) {
        const std::string name = std::string("job_") + c.what;
        if (!c.bytes.empty()) testsupport::WriteFile(dir.File(name), c.bytes);
        // Starts as the opposite of the expected answer, so the check fails if Open leaves the
        // flag untouched on one of its error paths.
        bool oldFormat = !c.oldFormat;
        std::vector<std::string> errors;
        BalancerJob job;
        EXPECT_FALSE(job.Open(dir.Path().string(), name, oldFormat, errors)) << c.what;
        EXPECT_EQ(oldFormat, c.oldFormat) << c.what;
        // One failure gives exactly one message, also for the damaged file, so the screen does not
        // show a chain of follow-up errors.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        // For the missing file the exact wording is left open and the test just asks for some
        // text. For the other two, the message must be the standard text of the error code.
        if (c.code != RC_OPEN) {
            EXPECT_EQ(errors[0], InterfaceErrorToText(c.code)) << c.what;
        }
        EXPECT_FALSE(errors[0].empty()) << c.what;
        // A failed Open leaves the job unmodified, so nothing asks for a project to be saved that
        // was never loaded.
        EXPECT_FALSE(job.Modified()) << c.what;
    }
}

// Save, close and reopen: the same runs, trial mass, split angles and
// positions as the screen showed.
TEST(BalancerJob, ReopenedJobShowsWhatWasEntered) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    BalancerSettings s = settings_of(kOnePlaneKind);
    ASSERT_EQ(ProjectBalancer::CreateFile(folder, "Fan", s), RC_OK);
    // Opens the same project again in whichever job it is given. The old-format flag and the
    // messages are dropped, because the callers assert on the result.
    auto reopen = [&](BalancerJob& job) {
        bool old = false;
        std::vector<std::string> errors;
        return job.Open(folder, "Fan", old, errors);
    };
    {
        // The first run shown is on disc before anything is measured.
        BalancerJob job;
        ASSERT_TRUE(reopen(job));
        job.Reset();
        // Writing the first run is part of opening and does not count as a change by the user.
        EXPECT_FALSE(job.Modified());
        BalancerJob again;
        // The second job opens the file while the first one still has it open, so the run it finds
        // must have been written and not held back until Close.
        ASSERT_TRUE(reopen(again));
        EXPECT_EQ(again.Project().RunCount(), 1);
    }
    BalancerJob job;
    ASSERT_TRUE(reopen(job));
    // Reset comes after Open and before the first entry, so that there is a current run for the
    // values to go to.
    job.Reset();
    // The trial mass typed before the initial run is measured stays.
    ASSERT_TRUE(job.SetTrialWeight(0, 12.0, 45.0));
    ASSERT_TRUE(job.SetReading(0, 0, false, 4.0, 10.0, 25.0));
    double mass = 0, angle = 0;
    ASSERT_TRUE(job.GetTrialWeight(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 12.0);
    EXPECT_DOUBLE_EQ(angle, 45.0);
    // The trial run and the first correction run, then the split chosen for
    // the run after it (not yet measured).
    ASSERT_TRUE(job.NextRun());
    ASSERT_TRUE(job.SetReading(0, 0, false, 6.0, 70.0, 25.0));
    ASSERT_TRUE(job.NextRun());
    ASSERT_EQ(job.CurrentRun(), 2);
    // Entered on run 2, which has no reading yet: the way a correction is split can be stored
    // before the run is measured. The angles go to fixedAngle1 and fixedAngle2 of that run's
    // entry, the components to positionA and positionB.
    ASSERT_TRUE(job.SetCorrectionValues(0, 30.0, 120.0));
    ASSERT_TRUE(job.SetCorrectionComponents(0, 1, 3));
    ASSERT_EQ(job.LastSaveResult(), RC_OK);
    const int runs = job.Project().RunCount();
    // A copy and not a pointer, because it is compared after the job has been closed.
    const BalancerRunEntry shown = *job.Project().GetEntry(2, 0);
    job.Close();

    BalancerJob back;
    ASSERT_TRUE(reopen(back));
    EXPECT_EQ(back.Project().RunCount(), runs);
    // No Reset before this one: the trial weight has to be found from the loaded project alone.
    ASSERT_TRUE(back.GetTrialWeight(0, mass, angle));
    EXPECT_DOUBLE_EQ(mass, 12.0);
    EXPECT_DOUBLE_EQ(angle, 45.0);
    const BalancerRunEntry* e = back.Project().GetEntry(2, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->fixedAngle1, shown.fixedAngle1);
    EXPECT_DOUBLE_EQ(e->fixedAngle2, shown.fixedAngle2);
    EXPECT_DOUBLE_EQ(e->fixedAngle1, 30.0);
    // The entry holds the component numbers as they were passed in, counted from 0. GetCorrection
    // reports them counted from 1, as ResultsMatchTheReference shows.
    EXPECT_EQ(e->positionA, 1);
    EXPECT_EQ(e->positionB, 3);
}

// The folder is taken away under the open job, so the next save must fail. The setter still
// returns true, because the value was accepted; whether it reached the disk is told by
// LastSaveResult alone. A caller that checks just the return value misses the failure, and the
// entered weight has to survive in memory for another try.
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

// Conversion starts from the raw values each time and not from the values shown last. That keeps
// repeated unit changes from adding up rounding errors, and it is what the overwritten display
// value in this test makes visible.
TEST(BalancerJob, SettingsChangeConvertsStoredTraces) {
    JobFixture f(kOnePlaneKind);
    f.MeasureRun();
    BalancerDisplayWork* w = f.job.GetReadingRecord(0);
    ASSERT_NE(w, nullptr);
    fill_trace(*w, kMmPerS, {1.0, 4.0}, {10.0, 20.0}, {25.0, 25.0});
    // Needed because fill_trace sets raw values alone; without it MaxTraceAmplitude would have no
    // displayed amplitudes to search.
    BalancerTrace(*w).Convert(kMmPerS, 3);
    EXPECT_DOUBLE_EQ(f.job.MaxTraceAmplitude(), 4.0);

    // Nothing changed: no conversion (a marked display value stays).
    BalancerTrace(*w).Amplitudes()[0] = 99.0;
    EXPECT_TRUE(f.job.ApplySettings(f.job.Project().GetSettings(), nullptr));
    // The 99.0 exists in the displayed values but not in the raw ones, so any conversion would
    // wipe it out. Its survival proves that applying equal settings does no work.
    EXPECT_EQ(BalancerTrace(*w).Amplitudes()[0], 99.0);

    // Only the amplitude unit changes: every trace is converted.
    BalancerSettings s = f.job.Project().GetSettings();
    s.vibrationUnit = kMPerS;
    f.job.ApplySettings(s, nullptr);
    // Fetched again so that the checks do not depend on the record keeping its address across
    // ApplySettings.
    w = f.job.GetReadingRecord(0);
    ASSERT_NE(w, nullptr);
    // 1 mm/s is 0.001 m/s. Had the conversion started from the displayed values, the 99.0 would
    // have given 0.099 here.
    EXPECT_DOUBLE_EQ(BalancerTrace(*w).Amplitudes()[0], 0.001);
    EXPECT_DOUBLE_EQ(f.job.MaxTraceAmplitude(), 0.004);

    // Then the detection type.
    s.detection = 2;
    f.job.ApplySettings(s, nullptr);
    // Peak-to-peak of the larger sample: 0.004 * 2.83 = 0.0113 m/s. The unit chosen before is kept
    // while the detection changes.
    EXPECT_NEAR(f.job.MaxTraceAmplitude(), 0.004 * 2.0 * std::sqrt(2.0), 1e-15);
}

// The direction in which angles are counted can be changed while the project has no readings. As
// soon as a run holds data the change is refused, because stored phases and weight angles were
// given in the old direction.
TEST(BalancerJob, AngleDirectionOnlyWithoutData) {
    JobFixture f(kOnePlaneKind);
    EXPECT_TRUE(f.job.SetAngleDirection(true));
    f.job.SetAngleDirection(false);
    f.MeasureRun();
    EXPECT_FALSE(f.job.SetAngleDirection(true));
}

namespace {

// The instrument's source settings: two records, eight AC channels.
MeasPlaceSettings sources() {
    MeasPlaceSettings s;
    s.SetRecordCount(2);
    return s;
}

} // namespace

// BuildMeasurements makes one item for each point to be measured, takes channel, unit and averages
// from the job, and clears the old readings of those points. The second half repeats this with a
// shared channel, where the two planes are treated differently.
TEST(BalancerJob, MeasurementItemsFollowThePointsAndSettings) {
    JobFixture f(kTwoPlaneKind);
    BalancerSettings s = f.job.Project().GetSettings();
    s.settingC = 5;  // averages
    s.vibrationUnit = kUm;
    const PlaneMapEntry map[2] = {{3}, {6}};
    f.job.ApplySettings(s, map);
    f.MeasureRun();
    // Marks one plane out of two. With separate sensors both readings are cleared below, the
    // unmarked one of plane 0 too, since both points are measured anew.
    f.job.Project().GetEntry(0, 1)->flags = kBalMarkPhase;

    f.job.ChooseMeasuredPoint();
    std::vector<DataBuffer*> buffers;
    // The vector receives plain pointers, which the test does not free. The job keeps the items
    // behind them, as ItemCount shows, and gives them up in StoreMeasuredReadings.
    f.job.BuildMeasurements(buffers, sources());
    ASSERT_EQ(buffers.size(), 2u);
    EXPECT_EQ(f.job.ItemCount(), 2u);
    for (int p = 0; p < 2; ++p) {
        const DataBuffer& b = *buffers[p];
        // The item id is the plane index. It is how a buffer is traced back to its point, because
        // the position in the vector says nothing once a single point is measured.
        EXPECT_EQ(b.ItemId(), static_cast<uint32_t>(p));
        EXPECT_EQ(b.Item().Kind(), kItemMeasurement);
        EXPECT_EQ(b.CellParams().type, DataType::Aps);
        EXPECT_EQ(*b.CellParams().GetChannel(), map[p].channel);
        EXPECT_EQ(b.CellParams().GetUnitOrNone(), kUm);
        EXPECT_EQ(*b.CellParams().GetAvgNum(), 5u);
        ASSERT_NE(b.LiveTrend(), nullptr);
        // The live trend holds 512 readings for each point.
        EXPECT_EQ(b.LiveTrend()->Capacity(), 512u);
        // The points measured now start without a reading.
        EXPECT_FALSE(f.job.Project().GetEntry(0, p)->HasReading());
    }

    // One sensor for both planes: only the measured point gets an item; a
    // reading with marks is measured again, the other point's stays.
    const PlaneMapEntry one[2] = {{3}, {3}};
    f.job.ApplySettings(f.job.Project().GetSettings(), one);
    f.MeasureRun();
    f.job.Project().GetEntry(0, 0)->flags = kBalMarkAmplitude;
    f.job.ChooseMeasuredPoint();
    // Set after ChooseMeasuredPoint, which would otherwise still find the -1 of the separate
    // sensors and start at 0.
    f.job.SetMeasuredPoint(1);
    // Emptied first so that the size below counts the items of this call and no others.
    buffers.clear();
    f.job.BuildMeasurements(buffers, sources());
    ASSERT_EQ(buffers.size(), 1u);
    // The single buffer stands at position 0 but carries id 1, the plane it measures.
    EXPECT_EQ(buffers[0]->ItemId(), 1u);
    // Plane 0 is not the measured point here, yet its reading goes because of the amplitude mark.
    // Plane 1 goes because it is about to be measured.
    EXPECT_FALSE(f.job.Project().GetEntry(0, 0)->HasReading());
    EXPECT_FALSE(f.job.Project().GetEntry(0, 1)->HasReading());

    f.job.SetMeasuredPoint(0);
    // Gives both planes new readings, so what remains afterwards is due to the next
    // BuildMeasurements call alone. Point 0 is cleared as the measured one, while the reading of
    // point 1 stays.
    f.MeasureRun();
    buffers.clear();
    f.job.BuildMeasurements(buffers, sources());
    EXPECT_FALSE(f.job.Project().GetEntry(0, 0)->HasReading());
    EXPECT_TRUE(f.job.Project().GetEntry(0, 1)->HasReading());
}

// A live reading is taken from the item's buffer and turned into the job's units and detection on
// the way. The buffers hold RMS amplitudes and speed in Hz, so with peak detection and RPM an
// amplitude of 3.0 becomes 4.24 and 25.5 Hz becomes 1530.
TEST(BalancerJob, LiveReadingsInTheJobsUnitsWithTheirTrace) {
    JobFixture f(kTwoPlaneKind);
    BalancerSettings s = f.job.Project().GetSettings();
    s.detection = 1;  // peak
    s.speedUnit = kRPM;
    s.vibrationUnit = kMmPerS;
    f.job.ApplySettings(s, nullptr);
    f.job.ChooseMeasuredPoint();
    std::vector<DataBuffer*> buffers;
    f.job.BuildMeasurements(buffers, sources());
    ASSERT_EQ(buffers.size(), 2u);

    double a = 0, ph = 0, sp = 0;
    // Preset to 1 so that the later check for status 0 proves that the value was written.
    uint32_t status = 1, done = 1, asked = 1;
    // No data yet.
    EXPECT_FALSE(f.job.GetLiveReading(0, a, ph, sp, status, done, asked));
    // Point 2 does not exist in a two-plane job; the call answers false in the same way as for a
    // point without data.
    EXPECT_FALSE(f.job.GetLiveReading(2, a, ph, sp, status, done, asked));

    balancer_test::StoreApsReading(buffers[0], 2.0, -30.0, 25.0);
    // The last two arguments are the status and the number of averages done. The later of the two
    // stored readings is the one GetLiveReading returns.
    balancer_test::StoreApsReading(buffers[0], 3.0, 200.0, 25.5, 0, 6);
    ASSERT_TRUE(f.job.GetLiveReading(0, a, ph, sp, status, done, asked));
    EXPECT_NEAR(a, 3.0 * std::sqrt(2.0), 1e-12);
    // The live phase is passed on as stored, at 200 degrees, while the trace wraps the same phase
    // to -160. Code that compares the two has to allow for a full turn.
    EXPECT_DOUBLE_EQ(ph, 200.0);
    EXPECT_NEAR(sp, 25.5 * 60.0, 1e-9);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(done, 6u);
    EXPECT_EQ(asked, 1u);
    // The trace: both readings, shown as peak values with their phases wrapped.
    BalancerTrace t(*f.job.GetReadingRecord(0));
    ASSERT_EQ(t.Amplitudes().size(), 2u);
    EXPECT_NEAR(t.Amplitudes()[0], 2.0 * std::sqrt(2.0), 1e-12);
    EXPECT_NEAR(t.Phases()[1], -160.0, 1e-12);
    // The trace keeps its frequencies in Hz although the job shows speed in RPM, because the
    // conversion between units needs them.
    EXPECT_EQ(t.Frequencies(), (std::vector<double>{25.0, 25.5}));
    EXPECT_NEAR(f.job.MaxTraceAmplitude(), 3.0 * std::sqrt(2.0), 1e-12);
    EXPECT_FALSE(f.job.HasStatus());
    EXPECT_EQ(f.job.GetStatusText(), "");

    // A reading with a status has no numbers; its text is the screen's message.
    balancer_test::StoreApsReading(buffers[1], 1.0, 0.0, 25.0, MS_LOW_SPEED);
    // Returns true although there are no usable numbers: the result says that data has arrived,
    // and the status says whether it counts. A caller must check the status or the invalid values
    // before showing anything.
    ASSERT_TRUE(f.job.GetLiveReading(1, a, ph, sp, status, done, asked));
    EXPECT_TRUE(is_invalid_value(a));
    EXPECT_TRUE(is_invalid_value(ph));
    EXPECT_TRUE(is_invalid_value(sp));
    EXPECT_EQ(status, MS_LOW_SPEED);
    // With a status set, both counts read 0, so no progress is shown for a failed reading; the
    // count asked for was 1 with the good reading above.
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(asked, 0u);
    EXPECT_TRUE(f.job.HasStatus());
    EXPECT_EQ(f.job.GetStatusText(), "Low speed");
}

TEST(BalancerJob, OneSensorServesOnlyTheMeasuredPoint) {
    JobFixture f(kTwoPlaneKind);
    const PlaneMapEntry one[2] = {{0}, {0}};
    f.job.ApplySettings(f.job.Project().GetSettings(), one);
    f.job.ChooseMeasuredPoint();
    ASSERT_EQ(f.job.MeasuredPoint(), 0);
    std::vector<DataBuffer*> buffers;
    f.job.BuildMeasurements(buffers, sources());
    ASSERT_EQ(buffers.size(), 1u);
    balancer_test::StoreApsReading(buffers[0], 2.0, 10.0, 20.0);
    double a = 0, ph = 0, sp = 0;
    uint32_t status = 0, done = 0, asked = 0;
    // GetLiveReading takes the plane and not the position in the vector. Plane 1 has no item now,
    // so it gets no data, even though the shared sensor is delivering readings for plane 0.
    EXPECT_FALSE(f.job.GetLiveReading(1, a, ph, sp, status, done, asked));
    EXPECT_TRUE(f.job.GetLiveReading(0, a, ph, sp, status, done, asked));
}

TEST(BalancerJob, MeasuredReadingsAreStoredAndSaved) {
    JobFixture f(kTwoPlaneKind);
    f.job.ChooseMeasuredPoint();
    std::vector<DataBuffer*> buffers;
    f.job.BuildMeasurements(buffers, sources());
    ASSERT_EQ(buffers.size(), 2u);
    balancer_test::StoreApsReading(buffers[0], 2.0, 45.0, 25.0);
    // This point gets a status that refers to the first channel of its own measurement, while
    // point 0 stays good.
    balancer_test::StoreApsReading(buffers[1], 1.0, 0.0, 25.0, MS_ICP_CH1);
    double a = 0, ph = 0, sp = 0;
    uint32_t status = 0, done = 0, asked = 0;
    ASSERT_TRUE(f.job.GetLiveReading(0, a, ph, sp, status, done, asked));
    // The text covers all measured points, although just point 0 was asked for above. The status
    // bit is shifted by the channel of the point: channel 1, counted from 0, is named 2 on the
    // screen.
    EXPECT_EQ(f.job.GetStatusText(), "ICP error 2");  // point 1 on its own channel 1
    // Copies the newest readings to the project, saves it and ends the items. The pointers in the
    // vector must not be used after this, until BuildMeasurements fills it again.
    f.job.StoreMeasuredReadings();
    EXPECT_EQ(f.job.ItemCount(), 0u);
    EXPECT_TRUE(f.job.Modified());
    EXPECT_EQ(f.job.LastSaveResult(), RC_OK);

    // On disk: point 0 measured, point 1 without numbers; the trace stays
    // with the reading in memory.
    ProjectBalancer back;
    ASSERT_EQ(back.Load(f.dir.Path().string(), "Fan"), RC_OK);
    ASSERT_TRUE(back.GetReading(0, 0, a, ph, sp));
    EXPECT_DOUBLE_EQ(a, 2.0);
    EXPECT_DOUBLE_EQ(ph, 45.0);
    EXPECT_NEAR(sp, 1500.0, 1e-9);
    // The bad reading is stored without numbers and does not keep the previous ones, so the run
    // remains incomplete for point 1.
    EXPECT_FALSE(back.GetEntry(0, 1)->HasReading());
    EXPECT_EQ(BalancerTrace(*f.job.GetReadingRecord(0)).Amplitudes().size(), 1u);

    // Without any reading the buffers give invalid readings too.
    f.job.BuildMeasurements(buffers, sources());
    // No reading was put into the new buffers, so storing replaces the good value of point 0 with
    // an invalid one. Ending a measurement early therefore costs the reading that was there
    // before.
    f.job.StoreMeasuredReadings();
    ASSERT_EQ(back.Load(f.dir.Path().string(), "Fan"), RC_OK);
    EXPECT_FALSE(back.GetEntry(0, 0)->HasReading());
}

TEST(BalancerJob, BlockAnglesCompleteOnlyWithSlidingBlocks) {
    struct Case {
        const char* what;
        uint8_t method;
        std::vector<double> angles;
        bool complete;
    };
    // With the block method, exactly equalWeights angles are needed, three here, and each of them
    // must be a number. The invalid value and NaN are separate cases because the code has to
    // reject both forms. With the add method an empty list is complete, since no block angles are
    // used.
    const Case cases[] = {
        {"add method ignores angles", kCorrectionAdd, {}, true},
        {"three valid angles", kCorrectionEqualWeights, {0.0, 120.0, 240.0}, true},
        {"one missing", kCorrectionEqualWeights, {0.0, 120.0}, false},
        {"one too many", kCorrectionEqualWeights, {0.0, 90.0, 180.0, 270.0}, false},
        {"an invalid angle", kCorrectionEqualWeights, {0.0, invalid_value(), 240.0}, false},
        {"a NaN angle", kCorrectionEqualWeights, {0.0, std::nan(""), 240.0}, false},
    };
    for (const Case& c : cases) {
        JobFixture f(kOnePlaneKind);
        BalancerSettings s = f.job.Project().GetSettings();
        s.correctionMethod = c.method;
        s.equalWeights = 3;
        f.job.ApplySettings(s, nullptr);
        // Applied first and reset afterwards, so the current run is set up under the new method
        // and block count.
        f.job.Reset();
        BalancerRunEntry* e = f.job.Project().GetEntry(0, 0);
        ASSERT_NE(e, nullptr) << c.what;
        // Written straight into the entry to get past SetComponentAngles, so that lists of the
        // wrong length and invalid angles can be tried.
        e->weightPositions = c.angles;
        EXPECT_EQ(f.job.AreBlockAnglesComplete(), c.complete) << c.what;
    }
}

namespace {

// Degrees equal up to a whole turn.
::testing::AssertionResult same_angle(double want, double got) {
    // std::remainder gives the shortest distance between the angles, from -180 to 180. Wanting 180
    // and getting -180 gives a difference of 360 and a remainder of 0, which counts as equal; a
    // plain comparison would fail there.
    const double d = std::remainder(want - got, 360.0);
    if (std::fabs(d) <= 1e-9) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << want << " vs " << got;
}

} // namespace

// The job's results against tests/data/balancing/job_reference.json, made by
// job_reference.py beside it from its own phasor arithmetic.
TEST(BalancerJob, ResultsMatchTheReference) {
    // Walks one job through a whole balance: initial run, trial weight, trial run, dynamic factor,
    // correction, its splits and a typed factor. The steps depend on each other, so their order
    // cannot be changed freely.
    Json::Value ref;
    std::string error;
    ASSERT_EQ(json_load_file(error, testsupport::TestDataPath("balancing/job_reference.json"), ref, true), RC_OK)
        << error;
    const double rpm = ref["rpm"].asDouble();
    JobFixture f(kOnePlaneKind);
    BalancerSettings s = f.job.Project().GetSettings();
    // The recommended trial mass is worked out from grade, rotor mass and radius together with the
    // measured speed, so these must be set before it is asked for.
    s.qualityGrade = ref["rotor"]["grade"].asDouble();
    s.rotorMass = ref["rotor"]["rotor_kg"].asDouble();
    s.radius1 = ref["rotor"]["radius_mm"].asDouble();
    f.job.ApplySettings(s, nullptr);
    f.job.Reset();

    ASSERT_TRUE(f.job.SetReading(0, 0, false, ref["v0"][0].asDouble(), ref["v0"][1].asDouble(), rpm));
    double mass = 0;
    ASSERT_TRUE(f.job.GetRecommendedTrialMass(0, mass));
    EXPECT_NEAR(mass, ref["recommended_trial_g"].asDouble(), 1e-9 * mass);
    // The trial weight is entered on the initial run, before stepping on to the run it is mounted
    // for.
    ASSERT_TRUE(f.job.SetTrialWeight(0, ref["trial"][0].asDouble(), ref["trial"][1].asDouble()));
    ASSERT_TRUE(f.job.NextRun());
    ASSERT_TRUE(f.job.SetReading(0, 0, false, ref["v1"][0].asDouble(), ref["v1"][1].asDouble(), rpm));

    // The trial run's dynamic factor; the initial run has none.
    double a = 0, ph = 0;
    ASSERT_TRUE(f.job.GetDynamicFactor(0, a, ph));
    EXPECT_NEAR(a, ref["dynamic_factor"][0].asDouble(), 1e-9 * a);
    EXPECT_TRUE(same_angle(ref["dynamic_factor"][1].asDouble(), ph));

    BalancerSplit split;
    // Preset to 99, a value the job would not return, so the 0 below shows that it was written.
    unsigned components = 99;
    ASSERT_TRUE(f.job.GetCorrection(0, split, components));
    EXPECT_EQ(components, 0u);
    EXPECT_EQ(split.mode, kSplitNone);
    EXPECT_NEAR(split.amount, ref["correction"][0].asDouble(), 1e-9 * split.amount);
    EXPECT_TRUE(same_angle(ref["correction"][1].asDouble(), split.angle));

    for (const Json::Value& c : ref["fixed_angle_splits"]) {
        // Storing two fixed angles switches the result from one mass to two. The unsplit
        // correction stays the same for each pair, and the two masses at the given angles must add
        // up to it as vectors.
        ASSERT_TRUE(f.job.SetCorrectionValues(0, c["angles"][0].asDouble(), c["angles"][1].asDouble()));
        ASSERT_TRUE(f.job.GetCorrection(0, split, components));
        EXPECT_EQ(split.mode, kSplitTwoAngles);
        EXPECT_NEAR(split.mass1, c["masses"][0].asDouble(), 1e-9);
        EXPECT_NEAR(split.mass2, c["masses"][1].asDouble(), 1e-9);
    }
    for (const Json::Value& c : ref["position_splits"]) {
        // Written directly into the project's settings, because each reference case has its own
        // number of positions. It must be set before the components, which are numbers within that
        // count.
        f.job.Project().GetSettings().plane1Positions = static_cast<uint8_t>(c["n"].asUInt());
        ASSERT_TRUE(f.job.SetCorrectionComponents(0, static_cast<uint8_t>(c["a"].asUInt()),
                                                  static_cast<uint8_t>(c["b"].asUInt())));
        ASSERT_TRUE(f.job.GetCorrection(0, split, components));
        EXPECT_EQ(components, c["n"].asUInt());
        EXPECT_EQ(split.mode, kSplitPositions);
        // Components go in counted from 0 and come out counted from 1, so an input of 2 is
        // reported as position 3.
        EXPECT_EQ(split.positionA, c["a"].asUInt() + 1);
        EXPECT_NEAR(split.mass1, c["masses"][0].asDouble(), 1e-9);
        EXPECT_NEAR(split.mass2, c["masses"][1].asDouble(), 1e-9);
    }
    // Back to free angles, so that the corrections further down are not split over positions.
    f.job.Project().GetSettings().plane1Positions = 0;

    // The changes are on disk.
    ProjectBalancer back;
    ASSERT_EQ(back.Load(f.dir.Path().string(), "Fan"), RC_OK);
    // The loops above overwrote the same entry with each case, so the file holds the last one.
    // Index 2 therefore has to be the last case of both lists in the reference file.
    EXPECT_EQ(back.GetEntry(1, 0)->positionA, ref["position_splits"][2]["a"].asUInt());
    EXPECT_EQ(back.GetEntry(1, 0)->fixedAngle2, ref["fixed_angle_splits"][2]["angles"][1].asDouble());

    // A dynamic factor typed in on the run after the trial run replaces the
    // measured one; the correction follows it.
    ASSERT_TRUE(f.job.NextRun());
    ASSERT_EQ(f.job.CurrentRun(), 2);
    // Run 2 is no trial run in a one-plane job and has no factor of its own. A factor typed there
    // is filed under the trial run before it, which is why the test steps back to read it.
    EXPECT_FALSE(f.job.GetDynamicFactor(0, a, ph));
    ASSERT_TRUE(f.job.SetDynamicFactor(0, ref["entered_factor"][0].asDouble(), ref["entered_factor"][1].asDouble()));
    ASSERT_TRUE(f.job.PreviousRun());
    ASSERT_TRUE(f.job.GetDynamicFactor(0, a, ph));
    EXPECT_DOUBLE_EQ(a, ref["entered_factor"][0].asDouble());
    ASSERT_TRUE(f.job.GetCorrection(0, split, components));
    EXPECT_NEAR(split.amount, ref["entered_correction"][0].asDouble(), 1e-9 * split.amount);
    EXPECT_TRUE(same_angle(ref["entered_correction"][1].asDouble(), split.angle));
    // On the initial run there is no trial run before it.
    ASSERT_TRUE(f.job.PreviousRun());
    EXPECT_FALSE(f.job.SetDynamicFactor(0, 1.0, 0.0));
}

TEST(BalancerJob, MarkingTheRunDropsTheLaterRuns) {
    JobFixture f(kTwoPlaneKind);
    f.MeasureRun();
    ASSERT_TRUE(f.job.NextRun());
    f.MeasureRun();
    ASSERT_TRUE(f.job.PreviousRun());
    // Marking invalidates the readings that the later runs are based on, so run 1 is dropped
    // although it was complete.
    f.job.MarkCurrentRun(kBalMarkSpeed);
    EXPECT_EQ(f.job.Project().RunCount(), 1);
    // Masked before comparing, so other marks in the same entry would not disturb the check.
    for (int p = 0; p < 2; ++p) EXPECT_EQ(f.job.Project().GetEntry(0, p)->flags & kBalMarkSpeed, kBalMarkSpeed);
    ProjectBalancer back;
    ASSERT_EQ(back.Load(f.dir.Path().string(), "Fan"), RC_OK);
    EXPECT_EQ(back.RunCount(), 1);
    EXPECT_EQ(back.GetEntry(0, 1)->flags & kBalMarkSpeed, kBalMarkSpeed);
}

// Setting the option to the value it already has must neither save nor mark the project as
// modified. Just the real change from false to true does both.
TEST(BalancerJob, CorrectionOptionSavedOnlyWhenChanged) {
    JobFixture f(kTwoPlaneKind);
    f.job.SetCorrectionOption(false);
    EXPECT_FALSE(f.job.Modified());
    f.job.SetCorrectionOption(true);
    EXPECT_TRUE(f.job.Modified());
    EXPECT_TRUE(f.job.Project().GetSettings().singlePlaneOption);
    ProjectBalancer back;
    ASSERT_EQ(back.Load(f.dir.Path().string(), "Fan"), RC_OK);
    EXPECT_TRUE(back.GetSettings().singlePlaneOption);
}

TEST(BalancerJob, SlidingBlockAnglesOfTheCurrentRun) {
    JobFixture f(kOnePlaneKind);
    const std::vector<double> angles{10.0, 130.0, 250.0};
    ASSERT_TRUE(f.job.SetComponentAngles(0, angles));
    EXPECT_EQ(f.job.GetComponentAngles(0), angles);
    // A one-plane job has plane 0 only, so plane 3 is refused, and the later load shows that the
    // stored angles were not touched.
    EXPECT_FALSE(f.job.SetComponentAngles(3, angles));
    ProjectBalancer back;
    ASSERT_EQ(back.Load(f.dir.Path().string(), "Fan"), RC_OK);
    // The angles return exactly as given: 250 is not turned into -110 by the job. The measuring
    // window does its own wrapping before it stores typed angles.
    EXPECT_EQ(back.GetWeightPositions(0, 0), angles);
}

// A factor typed on a trial run is that run's, which the window shows; after
// the trial runs it is the last trial run's.
TEST(BalancerJob, TypedDynamicFactorBelongsToTheTrialRunShown) {
    JobFixture f(kTwoPlaneKind);
    f.MeasureRun();
    // Run 1 carries the weight of plane 0, run 2 that of plane 1. On run 1 plane 0 goes from 2.0
    // at 0 degrees to 4.0 at 90, a change of 4.47, while plane 1 changes by 0.5; on run 2 plane 1
    // changes by 3.61 and plane 0 by 0.5. These clear differences keep the influences of the two
    // planes apart.
    for (int plane = 0; plane < 2; ++plane) {
        ASSERT_TRUE(f.job.NextRun());
        ASSERT_TRUE(f.job.SetTrialWeight(plane, 10.0, 0.0));
        // Each trial weight moves its own point most.
        for (int p = 0; p < 2; ++p)
            ASSERT_TRUE(f.job.SetReading(p, 0, false, p == plane ? 4.0 : 2.5 + p, p == plane ? 90.0 : 30.0 * p, 1500.0));
    }
    ASSERT_TRUE(f.job.NextRun());
    ASSERT_EQ(f.job.CurrentRun(), 3);
    struct Case {
        int run;
        bool stored;
        int trialRun;  // whose factor it becomes
    } cases[] = {{3, true, 2}, {2, true, 2}, {1, true, 1}, {0, false, 0}};
    // Downwards: a typed factor drops the runs after its trial run.
    for (const Case& c : cases) {
        while (f.job.CurrentRun() > c.run) ASSERT_TRUE(f.job.PreviousRun());
        // A different value for each run, from 3.5 down to 1.5, so a factor left over from the
        // previous turn cannot pass for the new one.
        const double typed = 0.5 + c.run;
        // Run 3 lies after both trial runs, so its factor goes to trial run 2. Run 0 comes before
        // any trial weight, so there is nothing to store it with and the call is refused.
        EXPECT_EQ(f.job.SetDynamicFactor(1, typed, 20.0), c.stored) << c.run;
        if (!c.stored) continue;
        double a = 0, ph = 0;
        // Influences are counted from 0 by trial run, so trial run 2 is index 1. The second index
        // is the plane whose factor was typed.
        ASSERT_TRUE(f.job.Project().GetInfluence(c.trialRun - 1, 1, a, ph)) << c.run;
        EXPECT_DOUBLE_EQ(a, typed) << c.run;
        EXPECT_DOUBLE_EQ(ph, 20.0) << c.run;
    }
}
