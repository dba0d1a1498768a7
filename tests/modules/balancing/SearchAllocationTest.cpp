// The direction searches run thousands of evaluations per calculation; they
// must work in the buffers made when the search is built.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/balancing/AdvBalancerSearch.h"
#include "tests/support/AllocationCounter.h"

TEST(DirectionSearchAllocation, RefineAndSampleAllocateNothing) {
    using namespace k2200;
    ComplexSystem s;
    s.rows = 8;
    s.cols = 7;
    for (uint32_t i = 0; i < 56; ++i) s.a.emplace_back(std::cos(i * 1.3), std::sin(i * 0.7));
    for (uint32_t i = 0; i < 8; ++i) s.b.emplace_back(1.0 + i, -0.5 * i);
    std::vector<Complex> x(7, Complex(0.3, -0.1));
    std::vector<double> worst(8);
    uint32_t now = 0;
    DirectionSearch search(s, [] { return false; }, [&] { return now; });
    testsupport::AllocationCounter counter;
    search.Refine(x);
    search.Sample(x, 10.0f, worst);
    EXPECT_EQ(counter.Count(), 0u);
    EXPECT_GT(search.Evaluations(), 0u);
}
