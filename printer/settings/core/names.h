// UTF-16 name helpers of the store: bounded copies and comparisons, and the
// "Index%d"/"Content%d" stream names of the entry storages.
#pragma once

#include <cstddef>
#include <cstdint>

namespace profstore {

// Characters before the terminator, looking at no more than `capacity`.
std::size_t NameLength(const char16_t* name, std::size_t capacity);

// Copies at most capacity - 1 characters of `source` (itself read no further
// than source_capacity characters) and the terminator; returns the count.
std::size_t CopyName(char16_t* target, std::size_t capacity, const char16_t* source,
                     std::size_t source_capacity);

// True when `name` (zero-terminated) equals the name held in a field of
// field_capacity characters, compared case-sensitively.
bool NameEquals(const char16_t* name, const char16_t* field, std::size_t field_capacity);

// Large enough for "Content9999" and any 16-bit number.
constexpr std::size_t kStreamNameChars = 32;

// prefix + the number in decimal without leading zeros.
void FormatNumberedName(char16_t (&out)[kStreamNameChars], const char16_t* prefix, std::uint32_t number);

// The entry number of an element whose name begins with `prefix` followed by
// decimal digits; false for any other element and for numbers outside
// 1..9999, which no export can address.
bool ParseNumberedName(const char16_t* element, const char16_t* prefix, std::uint32_t* number);

}  // namespace profstore
