// Lead-byte tables and character-boundary cuts for the translation cores.
#include "translation/common/code_page.h"

namespace trtext {

// Builds the lead-byte table from platform-style ranges and finds where a text can be cut to a
// limit without splitting a character. The 8-bit form steps from the start, since a byte's role
// depends on those before it; the UTF-16 forms share FitUtf16, which checks just the last unit
// kept.
LeadBytes LeadBytesFromRanges(const std::uint8_t* ranges, std::size_t pairs) {
  LeadBytes cp;
  for (std::size_t i = 0; i < pairs; ++i) {
    std::uint8_t first = ranges[2 * i];
    std::uint8_t last = ranges[2 * i + 1];
    if (first == 0 && last == 0) break;
    // The counter is wider than a byte: with last at 0xFF, an 8-bit one would wrap to 0 and never
    // end the loop.
    for (unsigned b = first; b <= last; ++b) cp.lead[b] = true;
  }
  return cp;
}

std::size_t FitChars(const LeadBytes& cp, const char* s, std::size_t len, std::size_t limit) {
  if (len <= limit) return len;
  std::size_t pos = 0;
  while (pos < limit) {
    std::size_t step = CharBytes(cp, s + pos, s + len);
    // For 'a', lead, trail and a limit of 2, pos is 1 and step 2; 3 exceeds the limit, so 1 is
    // returned.
    if (pos + step > limit) break;
    pos += step;
  }
  return pos;
}

namespace {

template <class Unit>
std::size_t FitUtf16(const Unit* s, std::size_t len, std::size_t limit) {
  if (len <= limit) return len;
  std::size_t n = limit;
  // A high surrogate as the last unit kept would lose its partner.
  if (n > 0) {
    auto last = static_cast<std::uint16_t>(s[n - 1]);
    if (last >= 0xD800 && last <= 0xDBFF) --n;
  }
  return n;
}

}  // namespace

std::size_t FitChars(const LeadBytes&, const char16_t* s, std::size_t len, std::size_t limit) {
  return FitUtf16(s, len, limit);
}

#if defined(_WIN32)
std::size_t FitChars(const LeadBytes&, const wchar_t* s, std::size_t len, std::size_t limit) {
  return FitUtf16(s, len, limit);
}
#endif

}  // namespace trtext
