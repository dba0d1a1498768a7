#pragma once
// The replacement of the C allocation functions, for a program that counts
// every allocation, also those that do not go through operator new: each
// calls counted_allocation::count_malloc(size) and takes its memory from the
// C library's own functions. Exactly one source file of the program includes
// this, after declaring
//
//   namespace counted_allocation { void count_malloc(std::size_t size); }
//
// The sanitizers bring their own malloc: under them nothing is replaced and
// K2200_COUNT_MALLOC is 0.
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define K2200_COUNT_MALLOC 0
#else
#define K2200_COUNT_MALLOC 1

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n) {
    counted_allocation::count_malloc(n);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    counted_allocation::count_malloc(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    counted_allocation::count_malloc(n);
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t align, std::size_t n) {
    counted_allocation::count_malloc(n);
    return __libc_memalign(align, n);
}
void* memalign(std::size_t align, std::size_t n) {
    counted_allocation::count_malloc(n);
    return __libc_memalign(align, n);
}
int posix_memalign(void** p, std::size_t align, std::size_t n) {
    counted_allocation::count_malloc(n);
    *p = __libc_memalign(align, n);
    return *p ? 0 : ENOMEM;
}
void free(void* p) { __libc_free(p); }
}
#endif
