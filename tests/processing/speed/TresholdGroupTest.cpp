/*
 * Checks how a group of spectrum buffers decides from their thresholds and reading status whether
 * a machine runs. Members are visited in address order: one that is not running passes the
 * decision on, and the first with any other result settles it. State 0 means running, and an empty
 * group reports it too. The result is kept until Invalidate or Add, unless the group is built to
 * recompute at each request.
 */
#include "processing/speed/TresholdGroup.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>

#include "core/records/MeasHeader.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/speed/FakeFftBuffer.h"

using namespace SignalAnalysis;

namespace {

using Buffer = testsupport::FakeSpectrumBuffer;

class Threshold : public ::testing::Test {
protected:
    // Leaves each member running: a finite threshold, one average and no status bits. A test then
    // changes only what it is about.
    Threshold() {
        settings_.SaveIcpValues(false);
        for (auto& b : b_) {
            b.threshold = 1.0;
            b.Reading(25, 1, 0);
        }
    }
    testsupport::SettingsScope settings_;
    // Members in address order, so "first visited" is known.
    std::array<Buffer, 3> b_;
};

} // namespace

TEST_F(Threshold, StatesOfTheFirstMemberWithAThreshold) {
    TresholdGroup fresh(3, false);
    EXPECT_EQ(fresh.GetMachineId(), 3);
    EXPECT_EQ(fresh.GetState(), 0u);

    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer, so each case can alter
        // the buffers in its own way.
        void (*set)(std::array<Buffer, 3>&);
        uint32_t want;
    } cases[] = {
        {"no member has a threshold",
         [](auto& b) {
             for (auto& x : b) x.threshold = DBL_MAX;
         },
         k2200::MS_MACHINE_NOT_RUNNING},
        {"first not running, second running",
         [](auto& b) { b[0].header.status = k2200::MS_MACHINE_NOT_RUNNING; }, 0u},
        {"all not running",
         [](auto& b) {
             for (auto& x : b) x.header.status = k2200::MS_MACHINE_NOT_RUNNING;
         },
         k2200::MS_MACHINE_NOT_RUNNING},
        {"first without data",
         [](auto& b) {
             b[0].header.status = k2200::MS_MACHINE_NOT_RUNNING;
             b[1].hasData = false;
         },
         k2200::MS_NOT_AVAILABLE},
        {"no average complete",
         [](auto& b) { b[0].header.avgCount = 0; }, k2200::MS_CONTROL_CELL_ERROR},
        {"overload",
         [](auto& b) { b[0].header.status = k2200::MS_OVERLOAD_CH1; }, k2200::MS_CONTROL_CELL_ERROR},
        {"condition bits are ignored",
         [](auto& b) { b[0].header.status = k2200::MS_CONDITION_NOT_MET; }, 0u},
        {"members without a threshold are skipped",
         [](auto& b) {
             b[0].threshold = DBL_MAX;
             b[0].hasData = false;
             b[1].header.status = k2200::MS_MACHINE_NOT_RUNNING;
         },
         0u},
    };
    for (const auto& c : cases) {
        // New buffers for each case, so that no status or threshold carries over from the case
        // before.
        std::array<Buffer, 3> b;
        for (auto& x : b) {
            x.threshold = 1.0;
            x.Reading(25, 1, 0);
        }
        c.set(b);
        TresholdGroup g(1, false);
        // Added from the highest address down, so insertion order would give other results: in
        // "first without data" the running b[2] would come first and yield 0 instead of
        // MS_NOT_AVAILABLE.
        for (int i = 2; i >= 0; --i) g.Add(&b[static_cast<size_t>(i)]);
        EXPECT_EQ(g.GetState(), c.want) << c.what;
        // The count is static and is not reset between cases, so it covers all groups so far:
        // members are locked one at a time.
        EXPECT_EQ(Buffer::mostLocksHeld, 1);
    }
}

TEST_F(Threshold, IcpBitsFollowTheSetting) {
    b_[0].header.status = k2200::MS_ICP_CH1;
    // Recomputes at each request, so the changed setting takes effect below without Invalidate.
    TresholdGroup g(1, true);
    g.Add(&b_[0]);
    EXPECT_EQ(g.GetState(), k2200::MS_CONTROL_CELL_ERROR);
    settings_.SaveIcpValues(true);
    EXPECT_EQ(g.GetState(), 0u);
}

TEST_F(Threshold, ZeroThresholdAlwaysRuns) {
    TresholdGroup g(1, false);
    g.Add(&b_[0]);
    // A threshold of 0 empties the group, dropping the member already added, and later members are
    // not taken in. The state therefore stays 0 even though b_[2] has no data.
    b_[1].threshold = 0.0;
    g.Add(&b_[1]);
    EXPECT_EQ(g.MemberCount(), 0u);
    b_[2].hasData = false;
    g.Add(&b_[2]);
    EXPECT_EQ(g.MemberCount(), 0u);
    g.Invalidate();
    EXPECT_EQ(g.GetState(), 0u);
}

TEST_F(Threshold, KeptUntilInvalidatedUnlessRecomputing) {
    TresholdGroup kept(1, false), every(1, true);
    kept.Add(&b_[0]);
    every.Add(&b_[0]);
    EXPECT_EQ(kept.GetState(), 0u);
    EXPECT_EQ(every.GetState(), 0u);
    b_[0].header.status = k2200::MS_MACHINE_NOT_RUNNING;
    // The kept group still gives the state from its first request, while the other one already
    // sees the new status.
    EXPECT_EQ(kept.GetState(), 0u);
    EXPECT_EQ(every.GetState(), k2200::MS_MACHINE_NOT_RUNNING);
    kept.Invalidate();
    EXPECT_EQ(kept.GetState(), k2200::MS_MACHINE_NOT_RUNNING);
    b_[0].header.status = 0;
    kept.Add(&b_[0]);  // the same member again: one member, state stale
    EXPECT_EQ(kept.MemberCount(), 1u);
    EXPECT_EQ(kept.GetState(), 0u);
}
