// Bounded UTF-16 name copies and the numbered entry stream names.
#include "printer/settings/core/names.h"

#include "printer/settings/store_records.h"

namespace profstore {

// Measures, copies and compares names inside fixed fields that may lack a terminator, and converts
// between entry numbers and stream names. CopyName relies on NameLength to stop at the source's
// capacity. FormatNumberedName and ParseNumberedName are inverses for the numbers 1 to 9999.
std::size_t NameLength(const char16_t* name, std::size_t capacity) {
  std::size_t n = 0;
  while (n < capacity && name[n] != 0) ++n;
  return n;
}

std::size_t CopyName(char16_t* target, std::size_t capacity, const char16_t* source,
                     std::size_t source_capacity) {
  if (capacity == 0) return 0;
  std::size_t n = NameLength(source, source_capacity);
  // One place is kept for the terminator: a capacity of 4 takes "abcdef" as "abc".
  if (n > capacity - 1) n = capacity - 1;
  for (std::size_t i = 0; i < n; ++i) target[i] = source[i];
  target[n] = 0;
  return n;
}

bool NameEquals(const char16_t* name, const char16_t* field, std::size_t field_capacity) {
  std::size_t i = 0;
  for (; i < field_capacity && field[i] != 0; ++i) {
    // A shorter name stops here at its own terminator, so it is not read beyond its end.
    if (name[i] != field[i]) return false;
  }
  // A field without a terminator is taken as ending at its capacity.
  return name[i] == 0;
}

void FormatNumberedName(char16_t (&out)[kStreamNameChars], const char16_t* prefix, std::uint32_t number) {
  std::size_t n = 0;
  // Leaves room for the ten digits of the largest 32-bit number and the terminator.
  while (prefix[n] != 0 && n < kStreamNameChars - 11) {
    out[n] = prefix[n];
    ++n;
  }
  char16_t digits[10];
  std::size_t d = 0;
  // Digits come out lowest first and are copied back reversed; the do loop gives 0 its one digit.
  do {
    digits[d++] = static_cast<char16_t>(u'0' + number % 10);
    number /= 10;
  } while (number != 0);
  while (d > 0) out[n++] = digits[--d];
  out[n] = 0;
}

bool ParseNumberedName(const char16_t* element, const char16_t* prefix, std::uint32_t* number) {
  std::size_t i = 0;
  for (; prefix[i] != 0; ++i) {
    if (element[i] != prefix[i]) return false;
  }
  std::uint32_t value = 0;
  bool any = false;
  for (; element[i] >= u'0' && element[i] <= u'9'; ++i) {
    any = true;
    value = value * 10 + static_cast<std::uint32_t>(element[i] - u'0');
    // Checked after each digit, so a long run of digits cannot overflow the value.
    if (value >= kEntryNumberLimit) return false;
  }
  if (!any || element[i] != 0 || value == 0) return false;
  *number = value;
  return true;
}

}  // namespace profstore
