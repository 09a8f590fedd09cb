// The parameter string scan: a small state machine over NAME=value; entries.
#include "printer/jobproc/core/parameters.h"

#include "printer/jobproc/core/datatypes.h"

namespace jobproc {
namespace {

// Finds one number in a string such as "COPIES=3;TABS=4;" in a single pass, without copying or
// changing it. FindParameterValue moves through the Scan states one character at a time and keeps
// where the current name and value began; NameMatches decides at "=" and ReadNumber converts at
// ";". The first entry that fits wins.
constexpr std::uint32_t kInvalidParameter = 87;
constexpr std::uint32_t kInsufficientBuffer = 122;
constexpr std::uint32_t kNoData = 232;

enum class Scan {
  kEntryStart,  // blanks before a name
  kName,
  kValueStart,  // blanks after NAME=
  kValue,
  kValueEnded,  // a blank after the value: the entry can no longer be found
  kSkipEntry,   // up to the next ";"
};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The entry's name begins with the wanted one.
bool NameMatches(const char16_t* entry, const char16_t* wanted) {
  for (; *wanted != 0; ++entry, ++wanted) {
    if (FoldAscii(*entry) != FoldAscii(*wanted)) return false;
  }
  return true;
}

std::uint32_t ReadNumber(const char16_t* digits) {
  std::uint32_t n = 0;
  for (; IsDigit(*digits); ++digits) {
    const std::uint32_t d = static_cast<std::uint32_t>(*digits - u'0');
    // Tested before multiplying, so n * 10 + d cannot wrap. With n = 429496729 the limit for d = 5
    // is 429496729 and 4294967295 is still built; for d = 6 it is 429496728 and the result
    // saturates.
    if (n > (0xFFFFFFFFu - d) / 10) return 0xFFFFFFFFu;
    n = n * 10 + d;
  }
  return n;
}

}  // namespace

std::uint32_t FindParameterValue(const char16_t* parameters, const char16_t* name, std::uint32_t* size,
                                 std::uint32_t* value) {
  if (parameters == nullptr || name == nullptr || size == nullptr || value == nullptr) {
    if (size != nullptr) *size = 0;
    return kInvalidParameter;
  }
  if (*size < kParameterSizeWord) {
    *size = 0;
    return kInsufficientBuffer;
  }
  Scan state = Scan::kEntryStart;
  const char16_t* name_start = nullptr;
  const char16_t* value_start = nullptr;
  for (const char16_t* p = parameters; *p != 0; ++p) {
    const char16_t c = *p;
    switch (state) {
      case Scan::kEntryStart:
        if (c == u';') break;
        if (c == u'=') {
          state = Scan::kSkipEntry;
        } else if (!IsBlank(c)) {
          name_start = p;
          state = Scan::kName;
        }
        break;
      case Scan::kName:
        if (c == u';') {
          state = Scan::kEntryStart;
        } else if (c == u'=' && NameMatches(name_start, name)) {
          state = Scan::kValueStart;
        } else if (c == u'=' || IsBlank(c)) {
          // A mismatch, or a matching name not directly followed by "=".
          state = Scan::kSkipEntry;
        }
        break;
      case Scan::kValueStart:
        if (c == u';') {
          state = Scan::kEntryStart;
        } else if (c == u'=') {
          state = Scan::kSkipEntry;
        } else if (!IsBlank(c)) {
          value_start = p;
          state = Scan::kValue;
        }
        break;
      case Scan::kValue:
        if (c == u';') {
          // "12ab;" gives 12, while "ab;" lets the scan go on to a later entry of the same name.
          if (IsDigit(*value_start)) {
            *value = ReadNumber(value_start);
            return 0;
          }
          state = Scan::kEntryStart;
        } else if (c == u'=') {
          state = Scan::kSkipEntry;
        } else if (IsBlank(c)) {
          // "COPIES=3 ;" comes through here and is passed over, because a number is accepted in
          // kValue only.
          state = Scan::kValueEnded;
        }
        break;
      case Scan::kValueEnded:
        if (c == u';') {
          state = Scan::kEntryStart;
        } else if (c == u'=') {
          state = Scan::kSkipEntry;
        }
        break;
      case Scan::kSkipEntry:
        if (c == u';') state = Scan::kEntryStart;
        break;
    }
  }
  *size = 0;
  // "COPIES=3" without its ";" also ends here, with *value untouched.
  return kNoData;
}

}  // namespace jobproc
