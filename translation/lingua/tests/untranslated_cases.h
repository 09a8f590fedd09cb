// Untranslated lines as the platform's profile reads give them back: a line
// the translation file lacks is the read's default, less its trailing
// blanks; a line with no translation file configured stays as it is.
#pragma once

#include <cstdint>

namespace linguatest {

struct UntranslatedCase {
  std::uint16_t lang;
  const char* text;
  const char* expected;
};

// language, text, expected
inline constexpr UntranslatedCase kUntranslatedCases[] = {
    {0x040C, "Unknown  ", "Unknown"},
    {0x040C, "Unknown  \nCancel", "Unknown\nAnnuler"},
    {0x040C, "  Unknown ", "  Unknown"},
    {0x040C, "Print", "Imprimer"},
    {0x0415, "Unknown  ", "Unknown"},  // the translation file is missing
    {0x0416, "Unknown  ", "Unknown"},  // so is its section
    {0x0999, "Unknown  ", "Unknown  "},  // no [langset] entry: no profile read
};

}  // namespace linguatest
