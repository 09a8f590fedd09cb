// UTF-16 length, bounded copy and heap copy.
#include "printer/devlib/core/wide_text.h"

#include <cstring>

#include "shared/memory.h"

namespace langmon {

// Walks or copies zero-terminated units with null text accepted throughout; the heap copy takes
// its size from the length count.
std::size_t WideLength(const dvrec::WideChar* text) {
  std::size_t n = 0;
  if (text != nullptr)
    while (text[n] != 0) ++n;
  return n;
}

std::size_t CopyWideCut(const dvrec::WideChar* text, dvrec::WideChar* out, std::size_t capacity) {
  if (capacity == 0) return 0;
  std::size_t n = 0;
  // One unit stays reserved for the terminator: with capacity 4, "abcd" is stored as "abc" and 3
  // is returned.
  if (text != nullptr)
    for (; n + 1 < capacity && text[n] != 0; ++n) out[n] = text[n];
  out[n] = 0;
  return n;
}

dvrec::WideChar* AllocStringCopy(const dvrec::WideChar* text) {
  if (text == nullptr) return nullptr;
  const std::size_t bytes = (WideLength(text) + 1) * sizeof(dvrec::WideChar);
  auto* copy = static_cast<dvrec::WideChar*>(mem::SmallAlloc(bytes));
  if (copy != nullptr) std::memcpy(copy, text, bytes);
  return copy;
}

}  // namespace langmon
