// Table files served from memory.
#include "scanner/tonegrid/tests/memory_files.h"

#include <algorithm>
#include <cstring>

namespace tgtest {

// Logs the path even when the load fails, then copies at most limit bytes; an unknown path or a
// failed allocation returns false.
bool MemoryFiles::Load(const char* path, std::size_t limit, tonegrid::HeapBytes* out) {
  asked.push_back(path);
  auto it = files_.find(path);
  if (it == files_.end()) return false;
  const std::size_t n = std::min(limit, it->second.size());
  if (!out->Allocate(n)) return false;
  std::memcpy(out->data(), it->second.data(), n);
  return true;
}

}  // namespace tgtest
