// Windows blocks: zero-filled local memory and committed virtual memory.
#include <windows.h>

#include "shared/memory.h"

namespace mem::detail {

void* PlatformSmallAlloc(std::size_t size) { return LocalAlloc(LPTR, size == 0 ? 1 : size); }
void PlatformSmallFree(void* block) { LocalFree(block); }
void* PlatformBigAlloc(std::size_t size) {
  return VirtualAlloc(nullptr, size == 0 ? 1 : size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}
void PlatformBigFree(void* block) { VirtualFree(block, 0, MEM_RELEASE); }

}  // namespace mem::detail
