// Allocators of the printer path: small zero-filled blocks (SMALL_MALLOC,
// local memory on Windows), large zero-filled committed blocks (BIG_MALLOC,
// virtual memory on Windows) and the C heap, each with a failure injection
// for tests.
#pragma once

#include <cstddef>

namespace mem {

void* SmallAlloc(std::size_t size);  // zero-filled, nullptr on failure
void SmallFree(void* block);         // nullptr is ignored
void* BigAlloc(std::size_t size);    // zero-filled, nullptr on failure
void BigFree(void* block);           // nullptr is ignored
void* HeapAlloc0(std::size_t size);  // C heap, zero-filled, nullptr on failure
void HeapFree0(void* block);         // nullptr is ignored

enum class Kind { kSmall, kBig, kHeap };

// Test hook: the n-th allocation of the kind from now on fails (1 = the
// next one); 0 switches the injection off. Counting is process-wide.
void FailNth(Kind kind, int n);
// Allocations of the kind made since the last FailNth or ResetCounts.
int AllocCount(Kind kind);
void ResetCounts();

namespace detail {
bool ShouldFail(Kind kind);
void* PlatformSmallAlloc(std::size_t size);
void PlatformSmallFree(void* block);
void* PlatformBigAlloc(std::size_t size);
void PlatformBigFree(void* block);
}  // namespace detail

}  // namespace mem
