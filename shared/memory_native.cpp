// Native blocks come from the C heap.
#include <cstdlib>

#include "shared/memory.h"

namespace mem::detail {

void* PlatformSmallAlloc(std::size_t size) { return std::calloc(1, size == 0 ? 1 : size); }
void PlatformSmallFree(void* block) { std::free(block); }
void* PlatformBigAlloc(std::size_t size) { return std::calloc(1, size == 0 ? 1 : size); }
void PlatformBigFree(void* block) { std::free(block); }

}  // namespace mem::detail
