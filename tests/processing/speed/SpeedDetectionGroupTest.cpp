#include "processing/speed/SpeedDetectionGroup.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/records/MeasHeader.h"
#include "tests/processing/SettingsScope.h"
#include "tests/processing/speed/FakeFftBuffer.h"

using namespace SignalAnalysis;

namespace {

using FakeBuffer = testsupport::FakeSpectrumBuffer;

class SpeedDetection : public ::testing::Test {
protected:
    SpeedDetection() { settings_.SpeedTolerance(2.0).SaveIcpValues(false); }
    testsupport::SettingsScope settings_;
    // Members in address order, so "first visited" is known.
    std::array<FakeBuffer, 3> b_;
};

TEST_F(SpeedDetection, EmptyGroupGivesNothing) {
    SpeedDetectionGroup g(7, false);
    EXPECT_EQ(g.GetMachineId(), 7u);
    EXPECT_EQ(g.GetSpeed(), 0.0);
}

TEST_F(SpeedDetection, PeakNearTheNominalSpeed) {
    b_[0].Reading(25.0).Peak(26.0, 10.0).Peak(40.0, 50.0);  // the stronger one is outside the window
    SpeedDetectionGroup g(1, false);
    g.Add(&b_[0]);
    g.Add(&b_[0]);
    EXPECT_EQ(g.MemberCount(), 1u);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 26.0);
    EXPECT_EQ(FakeBuffer::mostLocksHeld, 1);
}

TEST_F(SpeedDetection, DetectsOncePerInvalidationOrOnEveryRequest) {
    b_[0].Reading(25.0).Peak(25.0, 10.0);
    SpeedDetectionGroup keep(1, false), every(1, true);
    keep.Add(&b_[0]);
    every.Add(&b_[1]);
    b_[1].Reading(25.0).Peak(25.0, 10.0);
    keep.GetSpeed();
    keep.GetSpeed();
    EXPECT_EQ(b_[0].locks, 1);
    keep.Invalidate();
    keep.GetSpeed();
    EXPECT_EQ(b_[0].locks, 2);
    every.GetSpeed();
    every.GetSpeed();
    EXPECT_EQ(b_[1].locks, 2);
}

TEST_F(SpeedDetection, NominalFallbacks) {
    struct Case {
        const char* what;
        double nominal0;
        bool peak0;
        double nominal1;
        bool peak1;
        double want;
    };
    const Case cases[] = {
        {"no nominal: nothing at all", 0.0, true, -3.0, true, 0.0},
        {"no peak: the nominal speed", 30.0, false, 0.0, false, 30.0},
        {"the first nominal speed stays", 30.0, false, 40.0, false, 30.0},
        {"a later peak replaces a nominal speed", 30.0, false, 40.0, true, 41.0},
        {"a nominal speed never replaces a peak", 30.0, true, 40.0, false, 31.0},
    };
    for (const Case& c : cases) {
        std::array<FakeBuffer, 2> m;
        m[0].Reading(c.nominal0);
        m[1].Reading(c.nominal1);
        if (c.peak0) m[0].Peak(31.0, 5.0);
        if (c.peak1) m[1].Peak(41.0, 5.0);
        SpeedDetectionGroup g(1, true);
        g.Add(&m[1]);
        g.Add(&m[0]);
        EXPECT_DOUBLE_EQ(g.GetSpeed(), c.want) << c.what;
    }
}

TEST_F(SpeedDetection, StrongestPeakWinsAndTiesKeepTheFirst) {
    b_[0].Reading(20.0).Peak(21.0, 5.0);
    b_[1].Reading(20.0).Peak(19.0, 8.0);
    SpeedDetectionGroup g(1, true);
    g.Add(&b_[1]);
    g.Add(&b_[0]);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 19.0);
    // The same peak height, so the same energy: the member visited first
    // (the lower address) keeps the result.
    b_[1].Peak(19.0, 5.0);
    ASSERT_LT(&b_[0], &b_[1]);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 21.0);  // the member at the lower address
}

TEST_F(SpeedDetection, ToleranceStatusAndSpeedFactor) {
    // A peak 2.5 Hz from the nominal speed lies outside the default window.
    b_[0].Reading(20.0).Peak(22.5, 5.0);
    SpeedDetectionGroup g(1, true);
    g.Add(&b_[0]);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 20.0);
    settings_.SpeedTolerance(3.0);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 22.5);

    // Overload: not searched, but the nominal speed; ICP errors count only
    // while ICP values are not saved; the condition bits never count.
    b_[0].Reading(20.0, 1, k2200::MS_OVERLOAD_CH1);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 20.0);
    b_[0].Reading(20.0, 1, k2200::MS_ICP_CH2);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 20.0);
    settings_.SaveIcpValues(true);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 22.5);
    b_[0].Reading(20.0, 1, k2200::MS_CONDITION_NOT_MET);
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 22.5);
    b_[0].Reading(20.0, 0);  // no averages yet
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 20.0);
    b_[0].Reading(20.0);
    b_[0].hasData = false;
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 20.0);

    // A peak is divided by the speed factor; a nominal speed is taken as stored.
    b_[0].hasData = true;
    b_[0].factor = 60.0;
    EXPECT_DOUBLE_EQ(g.GetSpeed(), 22.5 / 60.0);
}

} // namespace
