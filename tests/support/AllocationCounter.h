#pragma once
// Counts the program's heap allocations so a test can show that a steady frame makes none, and a
// benchmark can report allocations per frame (bench/ includes this header too).
//
// The counting comes from replacing the global operator new, which a program may do only once
// and only for itself, so it is not in the shared test library (that would put every test program,
// sanitizer builds too, on our allocator). Instead exactly one .cpp of each counting test or
// benchmark program defines TESTSUPPORT_COUNTING_OPERATOR_NEW before including this header.
#include <atomic>

namespace testsupport {

// Every allocation the program has made through the counting operator new.
inline std::atomic<long> gAllocationsSoFar{0};

inline long AllocationsSoFar() {
    return gAllocationsSoFar.load(std::memory_order_relaxed);
}

// Allocations made while this object is alive.
class AllocationCounter {
public:
    AllocationCounter() : start(AllocationsSoFar()) {}
    long Count() const { return AllocationsSoFar() - start; }

private:
    long start;
};

} // namespace testsupport

#ifdef TESTSUPPORT_COUNTING_OPERATOR_NEW
#include <cstdlib>
#include <new>

// GCC pairs the inlined free() below with `new` at each call site and warns, though malloc/free is
// exactly the pairing these replacements make; the warning stays off for the rest of this file.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    testsupport::gAllocationsSoFar.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
