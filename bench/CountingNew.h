#pragma once
// Replaces the global new and delete of a benchmark program with a counting pair over malloc/free.
// Include it in exactly one .cpp of the program; read the count with HeapAllocations().
#include <atomic>
#include <cstdlib>
#include <new>

// The replacement pairs with malloc and free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace benchsupport {
inline std::atomic<long long> heapAllocations{0};
inline long long HeapAllocations() { return heapAllocations.load(std::memory_order_relaxed); }
} // namespace benchsupport

void* operator new(std::size_t n) {
    benchsupport::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
