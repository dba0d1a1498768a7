#pragma once
// Counts the allocations of the calling thread while a scope is open; the
// test program's operator new and delete (every form) go through malloc.
// Those of a buffer that must grow (inside a k2200::GrowthScope) are counted
// apart.
#include <cstddef>

namespace testsupport {

struct AllocationCounter {
    AllocationCounter();
    ~AllocationCounter();
    size_t Count() const;
    size_t GrowthCount() const;
};

} // namespace testsupport
