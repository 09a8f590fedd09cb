// The print processor's datatypes: look-up by name, the level-1 datatype
// list that EnumPrintProcessorDatatypesW packs, and the capabilities record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/processor_job.h"

namespace jobproc {

constexpr std::uint32_t kDatatypeCount = 5;

// Index = datatype code (procjob::Datatype).
extern const char16_t* const kDatatypeNames[kDatatypeCount];

std::size_t Length(const char16_t* s);
// Whole strings, letters compared without regard to case (ASCII only: the
// names are ASCII, and a non-ASCII letter must not fold onto one).
bool SameNameIgnoringCase(const char16_t* a, const char16_t* b);
char16_t FoldAscii(char16_t c);

// The datatype's code, or procjob::kUnknownDatatype.
std::uint32_t FindDatatype(const char16_t* name);

// Where EnumPrintProcessorDatatypesW puts things for pointers of
// `pointer_bytes`: the entries at the start, the names from the end of the
// needed size backwards (the first name lies last).
struct DatatypesLayout {
  std::uint32_t needed = 0;
  std::uint32_t name_offset[kDatatypeCount] = {};
};
DatatypesLayout LayoutDatatypes(std::uint32_t pointer_bytes);
// Copies the names (with terminators) to their offsets; `buffer` holds
// layout.needed bytes. The caller writes the entries.
void WriteDatatypeNames(std::uint8_t* buffer, const DatatypesLayout& layout);

// PRINTPROCESSOR_CAPS_1.
struct ProcessorCaps {
  std::uint32_t level;
  std::uint32_t nup_options;
  std::uint32_t page_order_flags;
  std::uint32_t copies;
};
static_assert(sizeof(ProcessorCaps) == 16);

// Printer attribute bits the capabilities depend on.
constexpr std::uint32_t kAttributeRawOnly = 0x1000;
constexpr std::uint32_t kAttributeDirect = 0x2;
constexpr std::uint32_t kAttributeLocal = 0x40;
constexpr std::uint32_t kAttributeNetwork = 0x10;

// GetPrintProcessorCapabilities: fills `buffer` (size bytes) and returns 0,
// or returns a Win32 error code: 87 for a missing pointer (before anything
// is written), 234 for a buffer under 16 bytes, 1804 for an unknown
// datatype (the level already written). *needed is 16 whenever it exists.
std::uint32_t GetCapabilities(const char16_t* datatype, std::uint32_t attributes, std::uint8_t* buffer,
                              std::uint32_t size, std::uint32_t* needed);

}  // namespace jobproc
