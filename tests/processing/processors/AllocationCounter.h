#pragma once
// Counts the allocations of the calling thread while a scope is open; the
// test program's operator new and delete (every form) go through malloc.
#include <cstddef>

namespace proctest {

struct AllocationCounter {
    AllocationCounter();
    ~AllocationCounter();
    size_t Count() const;
};

} // namespace proctest
