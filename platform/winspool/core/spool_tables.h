// Fixed tables of the stand-in spooler: the print processor's datatypes and
// the DEVMODE fields that dmFields bits stand for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qspool {

constexpr std::size_t kDatatypeCount = 8;
extern const char16_t* const kDatatypes[kDatatypeCount];

struct DevmodeField {
  std::uint32_t bit;     // DM_* bit of dmFields
  std::uint16_t offset;  // in the wide DEVMODE
  std::uint16_t length;  // bytes
};
constexpr std::size_t kDevmodeFieldCount = 30;
extern const DevmodeField kDevmodeFields[kDevmodeFieldCount];

}  // namespace qspool
