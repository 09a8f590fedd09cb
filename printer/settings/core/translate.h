// Translation of the media and form names that the Config lists deliver.
#pragma once

#include <cstdint>

#include "printer/settings/core/store_tables.h"

namespace profstore {

class Translator {
 public:
  virtual ~Translator() = default;
  // The translation of a zero-terminated name, or null to keep the name.
  virtual const char16_t* Translate(const char16_t* name) = 0;
};

// Gives every record's name field its translation (or keeps it when there is
// none or no translator), cut so that the terminator always fits the field;
// the rest of the field is zero-filled.
void FinishNames(std::uint8_t* records, std::uint32_t count, const ListInfo& list, Translator* translator);

}  // namespace profstore
