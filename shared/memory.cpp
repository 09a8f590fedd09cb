// Allocation front with failure injection; platform blocks in memory_*.cpp.
#include "shared/memory.h"

#include <atomic>
#include <cstdlib>

namespace mem {
namespace {

// Counts allocations per kind and makes a chosen one return nullptr before any memory is
// requested. Each allocator asks ShouldFail first, so AllocCount includes the failed call too.
// Both arrays are indexed by the value of Kind.
std::atomic<int> g_fail_at[3];
std::atomic<int> g_count[3];

int Index(Kind kind) { return static_cast<int>(kind); }

}  // namespace

namespace detail {
bool ShouldFail(Kind kind) {
  int i = Index(kind);
  int n = g_count[i].fetch_add(1) + 1;
  int at = g_fail_at[i].load();
  // After FailNth(kind, 2) the first call gets n = 1 and passes, the second fails, and the third
  // passes again.
  return at != 0 && n == at;
}
}  // namespace detail

void FailNth(Kind kind, int n) {
  g_count[Index(kind)].store(0);
  g_fail_at[Index(kind)].store(n);
}

int AllocCount(Kind kind) { return g_count[Index(kind)].load(); }

void ResetCounts() {
  for (int i = 0; i < 3; ++i) {
    g_count[i].store(0);
    g_fail_at[i].store(0);
  }
}

void* SmallAlloc(std::size_t size) {
  if (detail::ShouldFail(Kind::kSmall)) return nullptr;
  return detail::PlatformSmallAlloc(size);
}

void SmallFree(void* block) {
  if (block) detail::PlatformSmallFree(block);
}

void* BigAlloc(std::size_t size) {
  if (detail::ShouldFail(Kind::kBig)) return nullptr;
  return detail::PlatformBigAlloc(size);
}

void BigFree(void* block) {
  if (block) detail::PlatformBigFree(block);
}

void* HeapAlloc0(std::size_t size) {
  if (detail::ShouldFail(Kind::kHeap)) return nullptr;
  // calloc may return null for zero bytes; asking for one keeps null meaning failure.
  return std::calloc(1, size == 0 ? 1 : size);
}

void HeapFree0(void* block) { std::free(block); }

}  // namespace mem
