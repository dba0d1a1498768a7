/*
 * Keeps per-thread allocation tallies that the count hook raises while a counter is open, choosing
 * the tally by whether a growth scope is active.
 */
#include "tests/support/AllocationCounter.h"

#include <cstddef>

#include "core/buffers/GrowthScope.h"

namespace {

thread_local bool g_counting = false;
thread_local size_t g_count = 0;
thread_local size_t g_growth = 0;

} // namespace

namespace counted_allocation {
void count(std::size_t) {
    if (g_counting) ++(k2200::GrowthScope::Active() ? g_growth : g_count);
}
} // namespace counted_allocation

#include "tests/support/ReplacedAllocation.h"

namespace testsupport {
AllocationCounter::AllocationCounter() {
    // The tallies belong to the thread, not the object, so open one counter at a time: a nested
    // one would zero them here.
    g_count = 0;
    g_growth = 0;
    g_counting = true;
}
AllocationCounter::~AllocationCounter() { g_counting = false; }
size_t AllocationCounter::Count() const { return g_count; }
size_t AllocationCounter::GrowthCount() const { return g_growth; }
} // namespace testsupport
