// The global operator new and delete of a test program that counts what it
// holds (counted_heap.h).
#include "platform/testsupport/counted_heap.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> g_heapBytes{0};
constexpr std::size_t kBlockHeader = 16;  // keeps the block's alignment

}  // namespace

namespace testsupport {

long long HeapBytesInUse() { return g_heapBytes.load(); }

}  // namespace testsupport

void* operator new(std::size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + kBlockHeader));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<std::size_t*>(block) = size;
  g_heapBytes += static_cast<long long>(size);
  return block + kBlockHeader;
}

void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(p) - kBlockHeader;
  g_heapBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
  std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
