/*
 * Saves two distinct projects in turn into the same folder while the harness kills the saving
 * side, then loads the folder and expects one of the two projects in full. A complete first save
 * precedes the rounds, so there is a valid project to find even when the first kill comes before
 * any new save has finished.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "modules/balancing/AdvBalancerProject.h"
#include "tests/modules/balancing/AdvBalancerTestData.h"
#include "tests/support/KillHarness.h"
#include "tests/support/TempDir.h"

using namespace k2200;

namespace {

// Two jobs of different sizes, so that a torn file cannot pass for either.
AdvBalancerProject job(int variant) {
    AdvBalancerProject p;
    AdvBalancerSettings s;
    s.planeCount = 2;
    s.pointCount = variant == 0 ? 8 : 5;
    for (uint32_t i = 0; i < s.pointCount; ++i) s.channels.push_back(static_cast<int32_t>(i % 4));
    p.SetSettings(s);
    const uint32_t runs = variant == 0 ? 40 : 25;
    for (uint32_t r = 0; r < runs; ++r)
        for (uint32_t i = 0; i < s.pointCount; ++i)
            p.SetReading(r, i, adv_reading(1.0 + variant + 0.01 * r + 0.1 * i, 3.0 * r - i, 25.0 + variant));
    p.SetTrialWeight(0, 5.0 + variant, 30.0);
    p.SetTrialWeight(1, 6.0, 90.0 * variant);
    return p;
}

} // namespace

TEST(AdvBalancerKill, SaveKilledMidwayKeepsAWholeFile) {
    testsupport::TempDir tmp;
    const std::string dir = tmp.File("job");
    const AdvBalancerProject jobs[2] = {job(0), job(1)};
    {
        AdvBalancerProject first = jobs[0];
        ASSERT_EQ(first.SaveAs(dir), RC_OK);
    }
    testsupport::KillRepeatedly(
        [&](int round) {
            // Even rounds write the 8-point, 40-run job and odd rounds the 5-point, 25-run one, so
            // old and new content can be told apart.
            AdvBalancerProject p = jobs[round % 2];
            if (p.SaveAs(dir) != RC_OK) _exit(3);
        },
        [&](int kill) {
            AdvBalancerProject back;
            ASSERT_EQ(back.Load(dir), RC_OK) << "kill " << kill;
            ASSERT_TRUE(back == jobs[0] || back == jobs[1]) << "kill " << kill;
        },
        40, 20000);
}
