// The direction searches run thousands of evaluations per calculation; they
// must work in the buffers made when the search is built. A counting global
// allocator shows that they allocate nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "modules/balancing/AdvBalancerSearch.h"

namespace {
thread_local bool g_counting = false;
thread_local size_t g_allocations = 0;
} // namespace

void* operator new(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
    g_counting = true;
    g_allocations = 0;
    search.Refine(x);
    search.Sample(x, 10.0f, worst);
    g_counting = false;
    EXPECT_EQ(g_allocations, 0u);
    EXPECT_GT(search.Evaluations(), 0u);
}
