// Datatype look-up, the packed datatype list and the capabilities record.
#include "printer/jobproc/core/datatypes.h"

#include <cstring>

#include "printer/jobproc/core/processor_tables.h"

namespace jobproc {

// Turns datatype names into codes, lays the list of names out in one caller-supplied buffer and
// fills in a capabilities record. Listing takes two steps: LayoutDatatypes works out the total
// size and the place of each string, then WriteDatatypeNames copies the strings to those places.
// GetCapabilities finds the code through FindDatatype and picks one of three fixed records by that
// code and the printer attributes.
std::size_t Length(const char16_t* s) {
  std::size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool SameNameIgnoringCase(const char16_t* a, const char16_t* b) {
  for (;; ++a, ++b) {
    if (FoldAscii(*a) != FoldAscii(*b)) return false;
    // Reached only when both characters match, so a zero here ends both strings; a shorter name
    // has already failed the comparison above.
    if (*a == 0) return true;
  }
}

std::uint32_t FindDatatype(const char16_t* name) {
  if (name == nullptr) return procjob::kUnknownDatatype;
  for (std::uint32_t code = 0; code < kDatatypeCount; ++code) {
    // The position in kDatatypeNames is the code itself, so the order of that table must match the
    // codes.
    if (SameNameIgnoringCase(name, kDatatypeNames[code])) return code;
  }
  return procjob::kUnknownDatatype;
}

DatatypesLayout LayoutDatatypes(std::uint32_t pointer_bytes) {
  DatatypesLayout layout;
  std::uint32_t total = 0;
  for (const char16_t* name : kDatatypeNames) {
    total += pointer_bytes + 2 * static_cast<std::uint32_t>(Length(name) + 1);
  }
  layout.needed = total;
  std::uint32_t end = total;
  for (std::uint32_t i = 0; i < kDatatypeCount; ++i) {
    // Strings are packed from the end of the buffer downwards, the first name highest, which
    // leaves the front free for one pointer per name. With 8-byte pointers and two names of 3 and
    // 4 characters, needed is 34 and the offsets are 26 and 16.
    end -= 2 * static_cast<std::uint32_t>(Length(kDatatypeNames[i]) + 1);
    layout.name_offset[i] = end;
  }
  return layout;
}

// Copies only the strings with their terminators; the pointer slots are left alone. The buffer
// must hold layout.needed bytes, as no size is checked here.
void WriteDatatypeNames(std::uint8_t* buffer, const DatatypesLayout& layout) {
  for (std::uint32_t i = 0; i < kDatatypeCount; ++i) {
    const char16_t* name = kDatatypeNames[i];
    std::memcpy(buffer + layout.name_offset[i], name, 2 * (Length(name) + 1));
  }
}

namespace {

// EMF goes straight to the device when the printer prints directly, takes
// RAW only, or is a local printer shared from another computer.
bool EmfPrintsDirect(std::uint32_t attributes) {
  if (attributes & (kAttributeDirect | kAttributeRawOnly)) return true;
  const std::uint32_t both = kAttributeLocal | kAttributeNetwork;
  return (attributes & both) == both;
}

}  // namespace

std::uint32_t GetCapabilities(const char16_t* datatype, std::uint32_t attributes, std::uint8_t* buffer,
                              std::uint32_t size, std::uint32_t* needed) {
  constexpr std::uint32_t kInvalidParameter = 87;
  constexpr std::uint32_t kMoreData = 234;
  constexpr std::uint32_t kInvalidDatatype = 1804;
  if (needed == nullptr) return kInvalidParameter;
  *needed = sizeof(ProcessorCaps);
  // The required size is already stored, so a caller passing a null buffer still learns it along
  // with error 87.
  if (buffer == nullptr || datatype == nullptr) return kInvalidParameter;
  if (size < sizeof(ProcessorCaps)) return kMoreData;
  const std::uint32_t code = FindDatatype(datatype);
  ProcessorCaps caps = {};
  caps.level = 1;
  if (code == procjob::kUnknownDatatype) {
    // For an unknown name only the level field is written; the rest of the caller's buffer keeps
    // its contents.
    std::memcpy(buffer, &caps.level, sizeof caps.level);
    return kInvalidDatatype;
  }
  if (!procjob::IsEmf(code)) {
    caps = kPlainCaps;
  } else {
    caps = EmfPrintsDirect(attributes) ? kEmfDirectCaps : kEmfCaps;
  }
  std::memcpy(buffer, &caps, sizeof caps);
  return 0;
}

}  // namespace jobproc
