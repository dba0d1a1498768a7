#pragma once
// The replacement of every form of the global allocation functions, for a
// program that counts allocations: each allocation calls
// counted_allocation::count(size) and takes its memory from malloc. Exactly
// one source file of the program includes this, after declaring
//
//   namespace counted_allocation { void count(std::size_t size); }
//
// Every form is replaced, so that no block is freed by another allocator than
// the one that made it (the nothrow form is what the library's temporary
// buffers use).
#include <cstddef>
#include <cstdlib>
#include <new>

namespace counted_allocation {
// Out of line, so that the compiler does not pair malloc with operator delete.
[[gnu::noinline]] void* allocate(std::size_t size, std::size_t align) {
    count(size);
    if (size == 0) size = 1;
    if (align > alignof(std::max_align_t)) return std::aligned_alloc(align, (size + align - 1) / align * align);
    return std::malloc(size);
}
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }
} // namespace counted_allocation

void* operator new(std::size_t size) {
    if (void* p = counted_allocation::allocate(size, 0)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation::allocate(size, 0); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counted_allocation::allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = counted_allocation::allocate(size, std::size_t(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) { return operator new(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted_allocation::allocate(size, std::size_t(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return counted_allocation::allocate(size, std::size_t(a));
}
void operator delete(void* p) noexcept { counted_allocation::release(p); }
void operator delete[](void* p) noexcept { counted_allocation::release(p); }
void operator delete(void* p, std::size_t) noexcept { counted_allocation::release(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_allocation::release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_allocation::release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_allocation::release(p); }
void operator delete(void* p, std::align_val_t) noexcept { counted_allocation::release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { counted_allocation::release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { counted_allocation::release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { counted_allocation::release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { counted_allocation::release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { counted_allocation::release(p); }
