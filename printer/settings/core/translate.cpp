// Name translation of the Config lists, bounded to the records' name fields.
#include "printer/settings/core/translate.h"

#include <cstring>

#include "printer/settings/core/names.h"

namespace profstore {
namespace {

// Longest name field of the lists (media), with room for a terminator the
// file may have left out.
constexpr std::size_t kMaxField = 64;

}  // namespace

void FinishNames(std::uint8_t* records, std::uint32_t count, const ListInfo& list, Translator* translator) {
  if (list.nameChars == 0 || list.nameChars > kMaxField) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint8_t* field = records + static_cast<std::size_t>(i) * list.recordSize + list.nameOffset;
    char16_t english[kMaxField + 1] = {};
    std::memcpy(english, field, list.nameChars * sizeof(char16_t));
    const char16_t* result = translator ? translator->Translate(english) : nullptr;
    if (!result) result = english;
    char16_t out[kMaxField] = {};
    CopyName(out, list.nameChars, result, static_cast<std::size_t>(-1));
    std::memcpy(field, out, list.nameChars * sizeof(char16_t));
  }
}

}  // namespace profstore
