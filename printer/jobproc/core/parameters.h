// Numeric look-up of a print processor parameter ("COPIES", "TABS") in a
// job's parameter string of NAME=value; entries.
#pragma once

#include <cstdint>

namespace jobproc {

constexpr std::uint32_t kParameterSizeWord = 4;

// Finds `name` (the entry's name must begin with it, letters compared
// without case) directly followed by "=", blanks, then a value that is
// directly followed by ";". A value beginning with a decimal digit is read
// up to the first non-digit into *value (saturating at 0xFFFFFFFF) and the
// result is 0 with *size left at 4; a value not beginning with one is passed
// over. Otherwise: 87 when a pointer is missing, 122 when *size is under 4,
// 232 when the string ends first; *size (where it exists) then becomes 0.
std::uint32_t FindParameterValue(const char16_t* parameters, const char16_t* name, std::uint32_t* size,
                                 std::uint32_t* value);

}  // namespace jobproc
