/*
 * Checks the stored form of a balancing project and the way its run list grows and shrinks. Blocks
 * are built byte by byte and read back, so the file layout is fixed without relying on the writer;
 * other tests write a job, load it and compare. Loading recomputes missing results and cuts the
 * list after the first incomplete run. Changing an earlier trial mass, reading or keep bit
 * likewise removes the runs that depended on it. The last group works on real files in temporary
 * folders.
 */
#include "core/balancer/ProjectBalancer.h"

#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "core/streams/StreamMem.h"
#include "tests/core/balancer/BalancerJobs.h"
#include "tests/core/records/RecordBytes.h"
#include "tests/support/TempDir.h"

namespace {

using namespace k2200;
using namespace baltest;
using recordtest::Bytes;

constexpr double kNone = DBL_MAX;

// An entry block at its offsets, built field by field.
struct EntryImage {
    uint8_t flags = 0, warnings = 0, manual = 1;
    uint64_t time = 0x01DA000000000001ull;
    uint32_t trim = 0, kind = 1;
    int32_t detection = 3;
    uint8_t plane = 0, channel = 2;
    double amplitude = 4.5, phase = 30.0, speed = 1500.0, massAmount = 12.0, massAngle = 45.0;
    double reserved1 = kNone, reserved2 = kNone;
    double influenceAmplitude = 250.0, influencePhase = -60.0;
    double fixed1 = 10.0, fixed2 = 100.0;
    uint8_t posA = 1, posB = 3;
    std::vector<double> weights = {0.0, 120.0};

    Bytes Build() const {
        Bytes b;
        // The size field counts itself and the whole block: 275 bytes up to and including the
        // weight count, plus 8 per weight, so 291 with two. The offsets used by the tests follow
        // from this order: manual is byte 6, the influence block starts at 193, the weight count
        // is at 271.
        b.u32(275 + 8 * uint32_t(weights.size())).u8(flags).u8(warnings).u8(manual).u64(time);
        b.u32(trim).u32(kind).u32(uint32_t(detection)).u8(plane).u8(channel);
        b.unit(5, 5).unit(14, 4).unit(18, 4);
        b.f64(amplitude).f64(phase).f64(speed).f64(massAmount).f64(massAngle).f64(reserved1).f64(reserved2);
        // The nested influence block also counts its own size field: 4 + 8 + 8 + 36 for the unit +
        // 4 = 60.
        b.u32(60).f64(influenceAmplitude).f64(influencePhase).unit(5, 5).u32(3);
        b.f64(fixed1).f64(fixed2).u8(posA).u8(posB).u32(uint32_t(weights.size()));
        for (double w : weights) b.f64(w);
        return b;
    }
};

// A settings block by hand: defaults (mm/s, RPM, g) with the given kind and method.
Bytes settings_block(uint32_t kind, uint8_t method = 0, uint8_t keep = 0) {
    Bytes b;
    // The fields must add up to the 316 bytes announced here, since the reader finds the plane map
    // by this size.
    b.u32(316).u32(kind).u32(2).u32(0).u32(1).u32(3).u8(0).f64(25.0).u8(0).u8(1);
    b.unit(5, 5).unit(14, 4).unit(18, 4);
    b.f64(0.0).f64(0.0).u8(keep).f64(0.0).u8(method).u64(0).u8(0).f64(0.0);
    b.unit(18, 3).unit(2, 5).u8(0).f64(0.0).unit(110, 4).u8(0).u32(1).u32(0).u32(3);
    return b;
}

Bytes file_head(uint32_t version, uint32_t kind, std::vector<uint8_t> channels, uint8_t method = 0) {
    Bytes b;
    b.u32(version).append(settings_block(kind, method));
    // A plane-map block is 5 bytes, its size and the channel. With the 4-byte version and the
    // settings, the entries start at 325 for one plane and at 330 for two.
    for (uint8_t c : channels) b.u32(5).u8(c);
    return b;
}

// Read itself only tells success or failure; the reason stays in the stream, so it is handed out
// separately.
BalancerRunEntry read_entry(const Bytes& bytes, bool& ok, ResultCode& code) {
    StreamMem s;
    s.OpenReadOnly(bytes.data.data(), uint32_t(bytes.data.size()));
    BalancerRunEntry e;
    ok = e.Read(s);
    code = s.lastResult;
    return e;
}

ResultCode read_project(ProjectBalancer& job, const Bytes& bytes) {
    StreamMem s;
    s.OpenReadOnly(bytes.data.data(), uint32_t(bytes.data.size()));
    return job.Read(s);
}

std::vector<uint8_t> written(ProjectBalancer& job) {
    std::vector<uint8_t> out;
    StreamMem s;
    s.OpenVector(&out);
    EXPECT_EQ(job.Write(s), RC_OK);
    return out;
}

// ---- the entry block ----

TEST(BalancerRunEntry, WritesItsBlockAtTheOffsets) {
    const EntryImage image;
    bool ok;
    ResultCode code;
    const BalancerRunEntry e = read_entry(image.Build(), ok, code);
    ASSERT_TRUE(ok) << code;
    EXPECT_EQ(e.StoredSize(), 291u);
    std::vector<uint8_t> out;
    StreamMem s;
    s.OpenVector(&out);
    ASSERT_TRUE(e.Write(s));
    EXPECT_EQ(out, image.Build().data);

    // Equal bytes alone would not reveal two fields swapped in both reading and writing, so some
    // fields are checked by name.
    EXPECT_EQ(e.channel, 2);
    EXPECT_EQ(e.amplitude, 4.5);
    EXPECT_EQ(e.influencePhase, -60.0);
    EXPECT_EQ(e.positionB, 3);
    EXPECT_EQ(e.weightPositions, (std::vector<double>{0.0, 120.0}));
}

TEST(BalancerRunEntry, OlderShorterAndNewerLongerBlocks) {
    // An older block ending before the influence block: the rest is default.
    Bytes older = EntryImage().Build();
    older.data.resize(193);
    // The size field has to shrink with the data. Left at 291, the block would count as cut short
    // and the read would fail instead of filling in defaults.
    older.put32(0, 193);
    bool ok;
    ResultCode code;
    BalancerRunEntry e = read_entry(older, ok, code);
    ASSERT_TRUE(ok) << code;
    EXPECT_EQ(e.massAngle, 45.0);
    EXPECT_EQ(e.influenceAmplitude, kNone);
    EXPECT_EQ(e.influenceUnit, kBalancerInfluenceUnit);
    EXPECT_EQ(e.fixedAngle1, kNone);
    EXPECT_TRUE(e.weightPositions.empty());

    // A stored count beyond what the block holds: only what is there.
    Bytes counted = EntryImage().Build();
    // The block of 291 bytes has room for (291 - 275) / 8 = 2 weights, and this limits the count,
    // not the stored million.
    counted.put32(271, 1000000);
    e = read_entry(counted, ok, code);
    ASSERT_TRUE(ok) << code;
    EXPECT_EQ(e.weightPositions.size(), 2u);

    // A newer block with a field after the positions: skipped.
    EntryImage one;
    one.weights = {30.0};
    Bytes newer = one.Build();
    // One weight and one unknown field take 8 bytes each, so the size is 275 + 16 = 291. The word
    // appended next lies outside the block; ending at 291 shows that the reader skips the unknown
    // field but does not run into what follows.
    newer.f64(99.0).put32(0, 275 + 16);
    newer.u32(0xABCDEF01);
    StreamMem s;
    s.OpenReadOnly(newer.data.data(), uint32_t(newer.data.size()));
    ASSERT_TRUE(e.Read(s));
    EXPECT_EQ(e.weightPositions, std::vector<double>{30.0});
    EXPECT_EQ(s.Tell(), 291);

    // A manual byte above 1 reads as 1.
    Bytes flagged = EntryImage().Build();
    flagged.data[6] = 7;
    e = read_entry(flagged, ok, code);
    EXPECT_TRUE(e.manual);

    // Data that ends inside the block, also inside a nested unit block.
    for (size_t cut : {20u, 30u, 200u, 280u}) {
        Bytes cutShort = EntryImage().Build();
        // The size field still promises 291 bytes. The cuts fall in the fixed fields, in the first
        // unit block (bytes 29 to 64), in the influence block and in the first weight.
        cutShort.data.resize(cut);
        read_entry(cutShort, ok, code);
        EXPECT_FALSE(ok) << cut;
        EXPECT_EQ(code, RC_SIZE_MISMATCH) << cut;
    }
}

// ---- the file ----

TEST(ProjectBalancer, ReadsAHandBuiltFile) {
    EntryImage run0;
    run0.massAmount = 20.0;
    run0.influenceAmplitude = run0.influencePhase = kNone;
    run0.weights.clear();
    Bytes file = file_head(4, kOnePlane, {3});
    file.append(run0.Build());
    ProjectBalancer job;
    ASSERT_EQ(read_project(job, file), RC_OK);
    EXPECT_TRUE(job.IsOpen());
    EXPECT_EQ(job.PlaneCount(), 1u);
    EXPECT_EQ(job.GetPlaneChannel(0), 3);
    ASSERT_EQ(job.RunCount(), 1);
    EXPECT_EQ(job.GetEntry(0, 0)->amplitude, 4.5);
    EXPECT_EQ(job.GetEntry(0, 0)->runKind, kRunInitial);
    EXPECT_TRUE(job.IsRunComplete(0));
    // The argument is a plane number counted from 1, the result an index counted from 0; numbers
    // outside the project give -1.
    EXPECT_EQ(job.GetPlaneIndex(1), 0);
    EXPECT_EQ(job.GetPlaneIndex(2), -1);
    EXPECT_EQ(job.GetPlaneIndex(0), -1);

    // Written back: the version, the settings, one plane-map block, one entry.
    const std::vector<uint8_t> out = written(job);
    ASSERT_EQ(out.size(), 4u + 316 + 5 + 275);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + 4), (std::vector<uint8_t>{4, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 320, out.begin() + 325), (std::vector<uint8_t>{5, 0, 0, 0, 3}));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 325, out.end()), run0.Build().data);
}

// Versions 3 to 5 are read, older and newer ones are refused with different codes. The version is
// not kept: writing chooses it from the correction method, so a file of version 3 comes back as 4,
// or as 5 with equal weights.
TEST(ProjectBalancer, Versions) {
    const struct {
        uint32_t version;
        ResultCode code;
    } cases[] = {{2, RC_OLD_VERSION}, {3, RC_OK}, {4, RC_OK}, {5, RC_OK}, {6, RC_BAD_VERSION}};
    for (const auto& c : cases) {
        ProjectBalancer job;
        EXPECT_EQ(read_project(job, file_head(c.version, kTwoPlanes, {0, 1})), c.code) << c.version;
        EXPECT_EQ(job.IsOpen(), c.code == RC_OK);
    }
    // Version 5 exactly with the equal-weights method.
    for (uint8_t method : {0, 1, 2}) {
        ProjectBalancer job;
        ASSERT_EQ(read_project(job, file_head(3, kOnePlane, {0}, method)), RC_OK);
        // The version is stored with its low byte first, so the first byte is enough.
        EXPECT_EQ(written(job)[0], method == kCorrectionEqualWeights ? 5 : 4);
    }
}

TEST(ProjectBalancer, CutShortFilesAndWholeRuns) {
    EntryImage run0;
    run0.massAmount = 20.0;
    const Bytes head = file_head(4, kOnePlane, {0});

    // The last entry cut short: 20 and a cleared project.
    Bytes cut = head;
    cut.append(run0.Build());
    cut.append(run0.Build());
    // The second entry loses its last 10 bytes while its size field stays. The first entry is
    // whole, yet it is discarded too: a damaged file leaves no partial project behind.
    cut.data.resize(cut.data.size() - 10);
    ProjectBalancer job;
    EXPECT_EQ(read_project(job, cut), RC_SIZE_MISMATCH);
    EXPECT_FALSE(job.IsOpen());
    EXPECT_EQ(job.RunCount(), 0);

    // Ending inside the settings or the plane map is damage too, not an empty job.
    for (size_t size : {2u, 100u, 322u}) {
        // The cuts lie in the version (bytes 0 to 3), in the settings (4 to 319) and in the plane
        // map (320 to 324).
        Bytes shortHead = head;
        shortHead.data.resize(size);
        EXPECT_EQ(read_project(job, shortHead), RC_SIZE_MISMATCH) << size;
    }

    // Ending exactly after an entry.
    Bytes whole = head;
    whole.append(run0.Build());
    EXPECT_EQ(read_project(job, whole), RC_OK);
    EXPECT_EQ(job.RunCount(), 1);

    // A two-plane file with one entry of a run too many: only whole runs count.
    Bytes twoPlanes = file_head(4, kTwoPlanes, {0, 1});
    twoPlanes.append(run0.Build()).append(run0.Build()).append(run0.Build());
    ASSERT_EQ(read_project(job, twoPlanes), RC_OK);
    // Three entries make one run of two planes and a half one. The odd entry is dropped, so
    // writing gives 4 + 316 + 10 + 2 * 291 = 912 bytes.
    EXPECT_EQ(job.RunCount(), 1);
    EXPECT_EQ(written(job).size(), 4u + 316 + 10 + 2 * 291);
}

TEST(ProjectBalancer, LoadingDropsRunsAfterTheFirstIncompleteOne) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kOnePlane);
    fill(job, one_plane_runs(), one_plane_masses());
    ASSERT_EQ(job.RunCount(), 5);  // four complete runs and the next, empty one
    // RunReadings 2 loses its reading: after recomputing it is incomplete, run 3 goes.
    BalancerRunEntry* e = job.GetEntry(2, 0);
    e->amplitude = kNone;
    // The correction goes as well, because a missing correction is what makes the loader compute
    // the run again and notice the lost reading.
    e->massAmount = kNone;
    std::vector<uint8_t> bytes = written(job);
    ProjectBalancer loaded;
    StreamMem s;
    s.OpenReadOnly(bytes.data(), uint32_t(bytes.size()));
    ASSERT_EQ(loaded.Read(s), RC_OK);
    EXPECT_EQ(loaded.RunCount(), 3);
    EXPECT_FALSE(loaded.IsRunComplete(2));
    EXPECT_EQ(loaded.LastCompleteRun(), 1);
}

// Stored jobs whose numbers defeat the arithmetic. The loader recomputes the
// run whose correction is missing; what it cannot solve is marked singular
// and never written over the runs that were already checked, so a load, a
// save and a load give the same runs.
TEST(ProjectBalancer, RunsTheArithmeticCannotSolveSurviveASaveAndReload) {
    // Still a normal double in grams, but 8.3e-311 in kilograms: a change of 1 mm/s divided by
    // that is about 1.2e310, beyond the largest double of 1.8e308, so the influence becomes
    // infinite.
    const double tinyMass = 8.3e-308;  // g: the trial mass's effect per kg overflows
    const struct {
        const char* what;
        uint32_t kind;
        int damagedRun;  // its correction (a trial run: its influence) is removed; the loader recomputes it
        int massPlane;   // the plane whose trial mass becomes tiny, -1 none
        int runs;        // after loading
        bool singular;   // the damaged run is marked singular
    } cases[] = {
        {"two planes, tiny trial mass in plane 1", kTwoPlanes, 4, 0, 5, true},
        {"two planes, tiny trial mass in plane 2", kTwoPlanes, 4, 1, 5, true},
        {"one plane, tiny trial mass", kOnePlane, 3, 0, 4, true},
        {"two planes, tiny trial mass, the first trial run", kTwoPlanes, 1, 0, 2, true},
        {"one plane, tiny trial mass, the trial run", kOnePlane, 1, 0, 2, true},
        {"two planes, a NaN correction", kTwoPlanes, 3, -1, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjectBalancer job;
        job.GetSettings() = job_settings(c.kind);
        if (c.kind == kTwoPlanes) {
            fill(job, two_plane_runs(), two_plane_masses());
        } else {
            fill(job, one_plane_runs(), one_plane_masses());
        }
        const int planes = int(job.PlaneCount());
        // The trial masses of both planes are kept in the entries of run 0. Writing there directly
        // leaves the later runs as they were computed with the old mass, as a stored file could
        // hold them.
        if (c.massPlane >= 0) job.GetEntry(0, c.massPlane)->massAmount = tinyMass;
        for (int p = 0; p < planes; ++p) {
            BalancerRunEntry* e = job.GetEntry(c.damagedRun, p);
            // Trial runs are numbered 1 to the plane count and lose their influence; later runs
            // lose their correction. The NaN case tests that a stored value which is not a number
            // is also treated as missing.
            if (c.damagedRun <= planes) {
                e->ClearInfluence();
            } else if (c.massPlane >= 0) {
                e->massAmount = e->massAngle = kNone;
            } else {
                e->massAmount = std::nan("");
            }
        }
        // A copy of the damaged job before any loading, against which the untouched runs are
        // compared.
        const ProjectBalancer stored = job;

        ProjectBalancer first;
        ASSERT_EQ(read_project(first, Bytes{written(job)}), RC_OK);
        // A run marked singular stays as the last one, so damage in run 4 leaves five runs. In the
        // NaN case the inputs are still good: run 3 is solved again and all six remain.
        EXPECT_EQ(first.RunCount(), c.runs);
        ProjectBalancer second;
        ASSERT_EQ(read_project(second, Bytes{written(first)}), RC_OK);
        // The first load may change the job, the second must not: marks and cut lists have to
        // survive being written.
        EXPECT_TRUE(second.IsSameAs(first));
        EXPECT_EQ(second.RunCount(), first.RunCount());

        // The checked runs keep their influences and corrections.
        for (int r = 1; r < c.damagedRun; ++r)
            for (int p = 0; p < planes; ++p) {
                const BalancerRunEntry& before = *stored.GetEntry(r, p);
                const BalancerRunEntry& after = *second.GetEntry(r, p);
                EXPECT_EQ(after.influenceAmplitude, before.influenceAmplitude) << r << " " << p;
                EXPECT_EQ(after.influencePhase, before.influencePhase) << r << " " << p;
                EXPECT_EQ(after.massAmount, before.massAmount) << r << " " << p;
                EXPECT_EQ(after.massAngle, before.massAngle) << r << " " << p;
            }
        for (int p = 0; p < planes; ++p) {
            uint8_t flags = 0;
            ASSERT_TRUE(second.GetEntryFlags(c.damagedRun, p, flags));
            EXPECT_EQ((flags & kBalMarkSingular) != 0, c.singular) << p;
            double amount, angle;
            // Either the correction is given and finite, or it is refused, and that is accepted
            // just for the cases expected to be singular. An infinity or NaN must not get out.
            if (second.GetCorrection(c.damagedRun, p, amount, angle)) {
                EXPECT_TRUE(std::isfinite(amount) && std::isfinite(angle)) << p;
            } else {
                EXPECT_TRUE(c.singular) << p;
            }
        }
    }
}

// With two planes the kinds run 1 for the initial run, 2 for both trial runs and 3 for the first
// correction run. From run 4 on they start again at 1 with the trim flag set. The empty run 5 is
// numbered when it is appended, before it has a reading.
TEST(ProjectBalancer, RunNumbering) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kTwoPlanes);
    fill(job, two_plane_runs(), two_plane_masses());
    ASSERT_EQ(job.RunCount(), 6);
    const struct {
        uint32_t kind, trim;
    } expected[] = {{1, 0}, {2, 0}, {2, 0}, {3, 0}, {1, 1}, {2, 1}};
    for (int r = 0; r < 6; ++r)
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(job.GetEntry(r, p)->runKind, expected[r].kind) << r;
            EXPECT_EQ(job.GetEntry(r, p)->trimFlag, expected[r].trim) << r;
            EXPECT_EQ(job.GetEntry(r, p)->plane, p);
        }
    EXPECT_EQ(job.LastCompleteRun(), 4);
    // Run and plane numbers outside the job give a null pointer, negative ones included.
    EXPECT_FALSE(job.GetEntry(6, 0));
    EXPECT_FALSE(job.GetEntry(0, 2));
    EXPECT_FALSE(job.GetEntry(-1, 0));
}

TEST(ProjectBalancer, AddRun) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kTwoPlanes);
    job.ResizePlaneMap(2);
    const PlaneMapEntry map[] = {{4}, {6}};
    job.SetPlaneMap(map);
    ASSERT_TRUE(job.AddRun());
    ASSERT_EQ(job.RunCount(), 1);
    const BalancerRunEntry& e = *job.GetEntry(0, 1);
    EXPECT_EQ(e.channel, 6);
    EXPECT_TRUE(e.speedUnit.Is(kUnitHertz, 4));
    EXPECT_TRUE(e.massUnit.Is(kUnitGram, 4));
    EXPECT_NE(e.time, 0);
    // The run is incomplete: nothing more is added.
    EXPECT_FALSE(job.AddRun());
    EXPECT_EQ(job.RunCount(), 1);
    EXPECT_EQ(job.CountChannels(), 2u);
    const PlaneMapEntry same[] = {{4}, {4}};
    job.SetPlaneMap(same);
    // Planes that share a channel count once.
    EXPECT_EQ(job.CountChannels(), 1u);
}

// The nominal speed is kept in Hz: 1200 rpm / 60 = 20. Run 2 at 1230 rpm would give 20.5, but
// later runs are measured against the nominal speed and must not move it.
TEST(ProjectBalancer, SetReadingTakesTheNominalSpeedFromTheInitialRunOnly) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kOnePlane);
    fill(job, {{{4.2, 30.0, 1200.0}}}, one_plane_masses());
    EXPECT_DOUBLE_EQ(job.GetSettings().nominalSpeed, 20.0);
    set_reading(job, 1, 0, {7.9, 95.0, 1200.0});
    set_reading(job, 2, 0, {1.1, -140.0, 1230.0});
    EXPECT_DOUBLE_EQ(job.GetSettings().nominalSpeed, 20.0);
    // A reading for a run that does not exist.
    EXPECT_FALSE(set_reading(job, 7, 0, {1.0, 0.0}));
}

// Maps the flag bits to the four values shown as faulty. 0x80 stands for the amplitude alone, 0x40
// for the phase, 0x02 and 0x10 for the speed and 0x20 for the correction; 0x08 covers the three
// readings, 0x01 and 0x04 all four. Bits add up, as 0xC0 shows.
TEST(ProjectBalancer, EntryIndicators) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kOnePlane);
    job.AddRun();
    const struct {
        uint8_t flags;
        BalancerIndicators shown;
    } cases[] = {
        {0x00, {false, false, false, false}}, {0x01, {true, true, true, true}},
        {0x02, {false, false, true, false}},  {0x04, {true, true, true, true}},
        {0x08, {true, true, true, false}},    {0x10, {false, false, true, false}},
        {0x20, {false, false, false, true}},  {0x40, {false, true, false, false}},
        {0x80, {true, false, false, false}},  {0xC0, {true, true, false, false}},
    };
    for (const auto& c : cases) {
        job.GetEntry(0, 0)->flags = c.flags;
        const BalancerIndicators got = job.GetEntryIndicators(0, 0);
        EXPECT_EQ(got.amplitude, c.shown.amplitude) << int(c.flags);
        EXPECT_EQ(got.phase, c.shown.phase) << int(c.flags);
        EXPECT_EQ(got.speed, c.shown.speed) << int(c.flags);
        EXPECT_EQ(got.correction, c.shown.correction) << int(c.flags);
    }
    const BalancerIndicators missing = job.GetEntryIndicators(3, 0);
    // An entry that does not exist is shown as faulty throughout, and its flags read as 255, so a
    // caller that ignores the result does not take it for a good one.
    EXPECT_TRUE(missing.amplitude && missing.phase && missing.speed && missing.correction);
    uint8_t flags = 0;
    EXPECT_FALSE(job.GetEntryFlags(3, 0, flags));
    EXPECT_EQ(flags, 255);
}

// The result has one code per plane. In the first trial run plane 1 gets 1 if its keep bit is set
// and 3 if not, while plane 2 gets 0. In the second, a plane with its keep bit gets 1 and plane 2
// without it gets 2; plane 1 without it gets 0, or 2 if singlePlaneOption is set. Run 3 gives 0
// for both.
TEST(ProjectBalancer, TrialMassActions) {
    const struct {
        uint8_t keep;
        bool plane1Switch;
        int run;
        std::vector<int> codes;
    } cases[] = {
        {0, false, 1, {3, 0}},
        {1, false, 1, {1, 0}},
        {0, false, 2, {0, 2}},
        {0, true, 2, {2, 2}},
        {1, false, 2, {1, 2}},
        {3, false, 2, {1, 1}},
        {2, false, 2, {0, 1}},
    };
    for (const auto& c : cases) {
        ProjectBalancer job;
        job.GetSettings() = job_settings(kTwoPlanes, c.keep);
        job.GetSettings().singlePlaneOption = c.plane1Switch;
        fill(job, two_plane_runs(), two_plane_masses());
        ASSERT_TRUE(job.IsRunComplete(c.run));
        EXPECT_EQ(job.GetTrialMassActions(c.run), c.codes) << int(c.keep) << " " << c.run;
        EXPECT_EQ(job.GetTrialMassActions(3), (std::vector<int>{0, 0}));
    }
    ProjectBalancer oneKept;
    oneKept.GetSettings() = job_settings(kOnePlane, 1);
    fill(oneKept, one_plane_runs(), one_plane_masses());
    EXPECT_EQ(oneKept.GetTrialMassActions(1), std::vector<int>{1});
}

TEST(ProjectBalancer, PlaneQueries) {
    ProjectBalancer job;
    BalancerSettings& s = job.GetSettings();
    s = job_settings(kTwoPlanes, 2);
    s.plane1Positions = 8;
    s.plane2Positions = 0;
    // A count of 0 for plane 2 means that it takes over the count of plane 1. A count of 1 means
    // no fixed positions, which reads as 0.
    EXPECT_EQ(job.GetPositionCount(1), 8u);
    s.plane2Positions = 1;
    EXPECT_EQ(job.GetPositionCount(1), 0u);
    EXPECT_TRUE(job.IsFixedPositions(false));
    EXPECT_FALSE(job.IsFixedPositions(true));
    s.plane1Positions = 2;
    // Two positions lie opposite each other and do not count as fixed positions either.
    EXPECT_FALSE(job.AnyFixedPositions());

    EXPECT_FALSE(job.IsKeepTrialMass(0));
    EXPECT_TRUE(job.IsKeepTrialMass(1));
    s.singlePlaneOption = true;
    // The option alone does not make plane 1 keep its mass; it counts only when the second
    // argument asks for it. With equal weights the mass is kept although the keep bit is clear.
    EXPECT_FALSE(job.IsKeepTrialMass(0));
    EXPECT_TRUE(job.IsKeepTrialMass(0, true));
    s.correctionMethod = kCorrectionEqualWeights;
    EXPECT_TRUE(job.IsKeepTrialMass(0));

    for (int32_t d : {0, 1, 2}) {
        s.mode = d;
        EXPECT_EQ(job.GetRotationView(0), d);
        // Plane 2 is seen from the other side, so 0 and 1 are swapped for it, while 2 stays the
        // same for both.
        EXPECT_EQ(job.GetRotationView(1), d == 2 ? 2 : 1 - d);
    }
}

TEST(ProjectBalancer, ChangingEarlierRunsDropsLaterOnes) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kOnePlane);
    fill(job, one_plane_runs(), one_plane_masses());
    ASSERT_EQ(job.RunCount(), 5);
    // A new trial mass empties the trial run and drops everything after it.
    job.SetTrialMass(0, 30.0, 10.0);
    // What remains is run 0, which holds the new mass, and the emptied run 1 waiting for its
    // reading. The old reading belonged to the old mass and would give a wrong influence.
    EXPECT_EQ(job.RunCount(), 2);
    EXPECT_FALSE(job.GetEntry(1, 0)->HasReading());
    EXPECT_DOUBLE_EQ(job.GetEntry(0, 0)->massAmount, 30.0);
    EXPECT_EQ(job.LastCompleteRun(), 0);

    fill(job, one_plane_runs(), one_plane_masses());
    ASSERT_EQ(job.RunCount(), 5);
    EXPECT_TRUE(job.ResetEntry(2, 0, true));
    // The reset run itself stays as the empty last run; run 1 before it is untouched.
    EXPECT_EQ(job.RunCount(), 3);
    EXPECT_FALSE(job.RunHasData(2));
    EXPECT_TRUE(job.RunHasData(1));
}

TEST(ProjectBalancer, ApplySettings) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kTwoPlanes);
    fill(job, two_plane_runs(), two_plane_masses());
    job.SetFixedAngles(3, 0, 0.0, 90.0);
    job.SetAngleDirection(false);

    // Placement changed: positions and fixed angles go, the runs stay.
    BalancerSettings changed = job.GetSettings();
    changed.plane1Positions = 6;
    changed.angleAgainstRotation = true;
    EXPECT_FALSE(job.ApplyWouldClearRuns(changed));
    ASSERT_TRUE(job.ApplySettings(&changed));
    EXPECT_EQ(job.RunCount(), 6);
    EXPECT_EQ(job.GetEntry(3, 0)->fixedAngle1, kNone);
    EXPECT_FALSE(job.GetSettings().angleAgainstRotation);  // kept while runs hold data
    EXPECT_EQ(job.GetSettings().plane1Positions, 6);

    // Keep bit of plane 2 changed: the first correction is recomputed and the
    // later runs go.
    BalancerSettings keep = job.GetSettings();
    keep.trialMassKept = 2;
    // The return value is a plane number counted from 1, matching bit value 2 for the second
    // plane.
    EXPECT_EQ(job.FirstPlaneWithKeepChange(keep), 2);
    // Run 2 is the last trial run and holds the first correction. Keeping the mass of plane 2
    // changes what has to be added, so the amount differs although the readings are the same.
    const double before = job.GetEntry(2, 0)->massAmount;
    ASSERT_TRUE(job.ApplySettings(&keep));
    EXPECT_EQ(job.RunCount(), 3);
    EXPECT_NE(job.GetEntry(2, 0)->massAmount, before);

    // Structure changed: every run goes.
    BalancerSettings onePlane = job.GetSettings();
    onePlane.kind = kOnePlane;
    EXPECT_TRUE(job.ApplyWouldClearRuns(onePlane));
    ASSERT_TRUE(job.ApplySettings(&onePlane));
    EXPECT_EQ(job.RunCount(), 0);
    // Clearing the runs does not take the plane map away.
    EXPECT_NE(job.GetPlaneMap(), nullptr);
    EXPECT_FALSE(job.ApplySettings(nullptr));
}

TEST(ProjectBalancer, PromoteWarnings) {
    ProjectBalancer job;
    job.GetSettings() = job_settings(kOnePlane);
    fill(job, one_plane_runs(), one_plane_masses());
    job.GetEntry(3, 0)->warnings = kBalMarkTrialEffect;
    // A promoted warning turns into a flag, and a flagged run has no correction; the false result
    // reports this. The warning was written into the entry by hand, since these readings do not
    // cause one.
    EXPECT_FALSE(job.PromoteWarning(3, 0));
    const BalancerRunEntry& e = *job.GetEntry(3, 0);
    EXPECT_EQ(e.flags, kBalMarkTrialEffect);
    EXPECT_EQ(e.warnings, 0);
    EXPECT_EQ(e.massAmount, kNone);
    job.PromoteWarnings(3);
    // The flagged run becomes the last one: the empty run after it is gone.
    EXPECT_EQ(job.RunCount(), 4);
}

TEST(ProjectBalancer, WeightPositionsGiveTheTrialMass) {
    ProjectBalancer job;
    BalancerSettings s = job_settings(kOnePlane);
    s.correctionMethod = kCorrectionEqualWeights;
    s.equalWeights = 3;
    job.GetSettings() = s;
    fill(job, {one_plane_runs()[0]}, {});
    ASSERT_TRUE(job.SetWeightPositions(0, 0, {0.0, 120.0, 240.0}));
    // Three evenly spread weights cancel out, so this set is just the starting point. The trial
    // mass is the difference between two sets and is unknown until the next run has its own.
    EXPECT_EQ(job.GetEntry(0, 0)->massAmount, kNone);
    EXPECT_TRUE(job.HasWeightSet(0, 0));
    EXPECT_EQ(job.RunCount(), 1);
    ASSERT_TRUE(job.AddRun());
    // A new run starts with a copy of the previous set, so only the weights that were moved need
    // changing.
    EXPECT_EQ(job.GetWeightPositions(1, 0), (std::vector<double>{0.0, 120.0, 240.0}));
    // One weight moved from 240 to 0 degrees.
    ASSERT_TRUE(job.SetWeightPositions(1, 0, {0.0, 120.0, 0.0}));
    const BalancerRunEntry& base = *job.GetEntry(0, 0);
    // The change is the vector at 0 minus the vector at 240 degrees: (1, 0) - (-0.5, -0.866) =
    // (1.5, 0.866), which is 1.732 at 30 degrees. It is stored in run 0, where trial masses are
    // kept, not in run 1.
    EXPECT_NEAR(base.massAmount, std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(base.massAngle, 30.0, 1e-9);
    EXPECT_FALSE(job.HasWeightSet(2, 0));
}

// ---- files ----

TEST(ProjectBalancerFile, CreateLoadSaveDelete) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    BalancerSettings s = job_settings(kTwoPlanes);
    ASSERT_EQ(ProjectBalancer::CreateFile(folder, "Fan", s), RC_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("Fan")));
    EXPECT_EQ(ProjectBalancer::CreateFile(folder, "Fan", s), RC_EXISTS);
    // A new file holds settings but no runs, and that does not count as data.
    EXPECT_FALSE(ProjectBalancer::HasData(folder, "Fan"));

    ProjectBalancer job;
    ASSERT_EQ(job.Load(folder, "Fan"), RC_OK);
    EXPECT_EQ(job.GetName(), "Fan");
    EXPECT_EQ(job.GetDirectory(), folder);
    fill(job, two_plane_runs(), two_plane_masses());
    ASSERT_EQ(job.Save(), RC_OK);
    EXPECT_TRUE(ProjectBalancer::HasData(folder, "Fan"));

    ProjectBalancer again;
    ASSERT_EQ(again.Load(folder, "Fan"), RC_OK);
    EXPECT_TRUE(again.IsSameAs(job));
    EXPECT_EQ(again.RunCount(), 6);

    ASSERT_EQ(ProjectBalancer::CreateFromTemplate(folder, "Fan 2", "Fan"), RC_OK);
    ProjectBalancer copy;
    ASSERT_EQ(copy.Load(folder, "Fan 2"), RC_OK);
    // A template hands over its settings but not its runs, although "Fan" has six at this point.
    EXPECT_EQ(copy.RunCount(), 0);
    EXPECT_EQ(copy.GetSettings().kind, kTwoPlanes);
    EXPECT_EQ(ProjectBalancer::CreateFromTemplate(folder, "Fan 2", "Fan"), RC_EXISTS);
    EXPECT_NE(ProjectBalancer::CreateFromTemplate(folder, "Fan 3", "Nothing"), RC_OK);

    ASSERT_EQ(ProjectBalancer::ResetRuns(folder, "Fan"), RC_OK);
    // The file itself remains after the reset, as the deletion that follows would fail otherwise.
    EXPECT_FALSE(ProjectBalancer::HasData(folder, "Fan"));
    ASSERT_EQ(ProjectBalancer::DeleteFile(folder, "Fan"), RC_OK);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Fan")));
    ProjectBalancer gone;
    EXPECT_EQ(gone.Load(folder, "Fan"), RC_OPEN);

    ProjectBalancer unnamed;
    // Without a create or load the project has no name to save under.
    EXPECT_EQ(unnamed.Save(), RC_NOTHING_TO_WORK_ON);
}

TEST(ProjectBalancerFile, NamesAreCheckedBeforeAnyJoin) {
    testsupport::TempDir dir;
    // The project folder lies one level down, so that "../Fan" would end up in the outer temporary
    // folder, where the check after the loop looks for it.
    std::filesystem::create_directory(dir.Path() / "jobs");
    const std::string folder = dir.File("jobs");
    ASSERT_EQ(ProjectBalancer::CreateFile(folder, "Fan", job_settings(kOnePlane)), RC_OK);
    for (const std::string name : {"../Fan", "a/b", "..", ".", "a\\b", "a\x01"}) {
        EXPECT_EQ(ProjectBalancer::CreateFile(folder, name, job_settings(kOnePlane)), RC_INVALID_NAME) << name;
        ProjectBalancer job;
        EXPECT_EQ(job.Load(folder, name), RC_INVALID_NAME) << name;
        EXPECT_EQ(ProjectBalancer::DeleteFile(folder, name), RC_INVALID_NAME) << name;
        EXPECT_EQ(ProjectBalancer::CreateFromTemplate(folder, name, "Fan"), RC_INVALID_NAME) << name;
        EXPECT_EQ(ProjectBalancer::ResetRuns(folder, name), RC_INVALID_NAME) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("Fan")));
    // Exactly one file is left: no call has created anything, and none has deleted the real "Fan".
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(ProjectBalancerFile, AFailedSaveLeavesTheOldFileWhole) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    ASSERT_EQ(ProjectBalancer::CreateFile(folder, "Fan", job_settings(kOnePlane)), RC_OK);
    const std::string before = testsupport::ReadFile(dir.File("Fan"));

    ProjectBalancer job;
    ASSERT_EQ(job.Load(folder, "Fan"), RC_OK);
    fill(job, one_plane_runs(), one_plane_masses());
    // The work file cannot be made: a folder holds its name.
    std::filesystem::create_directory(dir.File("Fan.tmp"));
    EXPECT_NE(job.Save(), RC_OK);
    // The new content goes to the work file first, so a failure there happens before the old file
    // is touched.
    EXPECT_EQ(testsupport::ReadFile(dir.File("Fan")), before);

    std::filesystem::remove(dir.File("Fan.tmp"));
    ASSERT_EQ(job.Save(), RC_OK);
    EXPECT_NE(testsupport::ReadFile(dir.File("Fan")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Fan.tmp")));
    // A finished save leaves neither a work file nor a backup behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(ProjectBalancerFile, AnInterruptedSaveIsRepairedOnLoad) {
    testsupport::TempDir dir;
    const std::string folder = dir.Path().string();
    ASSERT_EQ(ProjectBalancer::CreateFile(folder, "Fan", job_settings(kOnePlane)), RC_OK);
    // Interrupted after the old file was set aside and before the new one
    // took its name: the old content comes back.
    std::filesystem::rename(dir.File("Fan"), dir.File("Fan.bck"));
    // The work file holds no valid project, so a load that took it in place of the backup would
    // fail.
    testsupport::WriteFile(dir.File("Fan.tmp"), "half");
    ProjectBalancer job;
    EXPECT_EQ(job.Load(folder, "Fan"), RC_OK);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Fan.tmp")));
}

} // namespace
