/*
 * Replaces the global new and delete operators of the program it is linked into, so that a test
 * can count the allocations made while an AllocationCounter exists. The new operators all go
 * through allocate, which counts when the calling thread's flag is set, and the delete operators
 * all end in free.
 */
#include "tests/processing/processors/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Kept per thread, so allocations on other threads are not counted. It is a plain flag and not a
// depth, so counters on one thread must not overlap.
thread_local bool g_counting = false;
thread_local size_t g_count = 0;

void* allocate(std::size_t n, std::size_t align = 0) {
    if (g_counting) ++g_count;
    // malloc(0) may return null, which the throwing operators would take for a failure.
    if (n == 0) n = 1;
    void* p = nullptr;
    // malloc already meets alignments up to this one; the default of 0 takes that path too.
    if (align > alignof(std::max_align_t)) {
        // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 163 / 64 x 64 =
        // 128.
        const std::size_t rounded = (n + align - 1) / align * align;
        p = std::aligned_alloc(align, rounded);
    } else {
        p = std::malloc(n);
    }
    return p;
}

} // namespace

namespace proctest {
AllocationCounter::AllocationCounter() {
    g_count = 0;
    g_counting = true;
}
AllocationCounter::~AllocationCounter() { g_counting = false; }
size_t AllocationCounter::Count() const { return g_count; }
} // namespace proctest

void* operator new(std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    if (void* p = allocate(n)) return p;
    throw std::bad_alloc();
}
// The nothrow forms hand a null on to the caller instead of throwing.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) {
    if (void* p = allocate(n, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
    if (void* p = allocate(n, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, std::size_t(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, std::size_t(a));
}
// Memory from malloc and aligned_alloc is released alike, so size and alignment can be ignored;
// free accepts null.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
