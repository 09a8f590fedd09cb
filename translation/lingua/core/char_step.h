// One character forward, for the code-page (char) and UTF-16 forms alike.
#pragma once

#include <cstddef>

#include "translation/common/code_page.h"

namespace lingua::detail {

inline std::size_t Step(const trtext::LeadBytes& cp, const char* p) {
  std::size_t n = trtext::CharBytes(cp, p);
  return n == 0 ? 1 : n;
}

template <class Ch>
std::size_t Step(const trtext::LeadBytes&, const Ch*) {
  return 1;
}

template <class Ch>
bool IsSeparator(Ch c) {
  return c == Ch('\\') || c == Ch('/');
}

}  // namespace lingua::detail
