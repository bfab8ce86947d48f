/*
 * Keeps one tally of heap allocations that frees never lower, so a caller measures a stretch of
 * code by subtracting two readings. The build picks what feeds it: the sanitizer's malloc hook or
 * the replaced operator new. The hook also sees direct malloc calls, which the operators do not.
 */
#include "AllocationCount.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
}  // namespace

long AllocationsSoFar() { return allocations.load(); }

#if defined(__SANITIZE_ADDRESS__)

// The sanitizer runtime's allocation hooks (its allocator_interface.h, which g++ does not ship).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void CountMalloc(const volatile void*, std::size_t) { ++allocations; }
void IgnoreFree(const volatile void*) {}
}  // namespace

void StartCountingAllocations() {
  __sanitizer_install_malloc_and_free_hooks(CountMalloc, IgnoreFree);
}

#else

void StartCountingAllocations() {}

void* operator new(std::size_t size) {
  ++allocations;
  // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
  // byte.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

#endif
