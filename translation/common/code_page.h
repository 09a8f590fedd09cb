// Character stepping in the 8-bit system code page, where a character may
// take two bytes (lead byte, trail byte), and in UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trtext {

// Which byte values open a two-byte character. All false for the single-byte
// code pages (1252, 1255, ...); the Windows shells fill it from the system
// code page's lead-byte ranges.
struct LeadBytes {
  bool lead[256] = {};
};

// Ranges as the platform reports them: pairs (first, last), ended by a 0 pair
// or after `pairs` pairs.
LeadBytes LeadBytesFromRanges(const std::uint8_t* ranges, std::size_t pairs);

// Bytes of the character at p: 2 for a lead byte followed by a non-NUL byte,
// else 1 (0 at the terminator). Mirrors how the platform steps, so a lead byte
// right before the end stands alone.
inline std::size_t CharBytes(const LeadBytes& cp, const char* p) {
  if (*p == '\0') return 0;
  if (cp.lead[static_cast<unsigned char>(*p)] && p[1] != '\0') return 2;
  return 1;
}

// Same over a span that need not be terminated: [p, end).
inline std::size_t CharBytes(const LeadBytes& cp, const char* p, const char* end) {
  if (p >= end) return 0;
  if (cp.lead[static_cast<unsigned char>(*p)] && p + 1 < end && p[1] != '\0') return 2;
  return 1;
}

// Length in characters of the type (bytes, UTF-16 units) up to the terminator.
template <class Ch>
std::size_t Length(const Ch* s) {
  std::size_t n = 0;
  while (s[n] != Ch(0)) ++n;
  return n;
}

// The largest n <= limit such that s[0..n) does not end inside a character:
// never between a lead and a trail byte, never between the two halves of a
// UTF-16 surrogate pair. `len` is the length of s.
std::size_t FitChars(const LeadBytes& cp, const char* s, std::size_t len, std::size_t limit);
std::size_t FitChars(const LeadBytes& cp, const char16_t* s, std::size_t len, std::size_t limit);
#if defined(_WIN32)
std::size_t FitChars(const LeadBytes& cp, const wchar_t* s, std::size_t len, std::size_t limit);
#endif

}  // namespace trtext
