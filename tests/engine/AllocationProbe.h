#pragma once
// The allocations the calling thread made through operator new so far (the
// program's counting operator new lives in sources/DecoderAllocationTest.cpp).
#include <cstddef>

namespace enginetest {
size_t thread_allocations();
} // namespace enginetest
