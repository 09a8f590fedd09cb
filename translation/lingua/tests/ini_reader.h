// A private-profile reader for the core tests, with the platform's rules as
// the message files rely on them.
#pragma once

#include <cstddef>

#include "translation/lingua/core/lingua_core.h"

namespace linguatest {

// Reads the file at every call. Rules: "[name]" opens a section, "key=value"
// lines belong to it; section and key names match ASCII case-insensitively
// and are trimmed of blanks; values are trimmed, and one pair of matching
// surrounding quotes is removed; the first match wins; a value is cut to
// size - 1 characters; no file, section or key gives the default less its
// trailing blanks. A file that starts with the UTF-16LE byte-order mark
// is read as UTF-16 (the wide form only); otherwise bytes are characters
// (the wide form widens them one to one).
class IniReader final : public lingua::ProfileReader<char>, public lingua::ProfileReader<char16_t> {
 public:
  std::size_t Read(const char* file, const char* section, const char* key, const char* fallback, char* out,
                   std::size_t size) override;
  std::size_t Read(const char16_t* file, const char16_t* section, const char16_t* key, const char16_t* fallback,
                   char16_t* out, std::size_t size) override;
  // Files opened so far, for tests of where a look-up went.
  int reads = 0;
};

}  // namespace linguatest
