// Device facts of the language monitor's half: swath widths, media and
// paper indexes, the print-mode tables, the halftone methods and modes, and
// the halftone table file's directory layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace colorpipe::lanmon {

// One print mode: quality code, colour planes, print-mode type (0..6).
struct PrintMode {
  std::uint8_t quality;
  std::uint8_t planes;
  std::uint8_t type;
};

// dmYResolution to dots per swath row; 0 for a resolution the head lacks.
std::uint16_t SwathWidthFor(std::int32_t resolution);
// dmMediaType 259..265 to the media index; -1 for any other.
int MediaIndexOf(std::uint32_t media_type);
// dmPaperSize to the paper index; -1 for a paper without one.
int PaperIndexOf(std::int32_t paper_size);

// The print-mode table by document type, media type and dmPrintQuality
// (-4..-1); false when the document type or quality has no row.
bool LookupPrintMode(std::int32_t doc_type, std::uint32_t media_type, std::int32_t print_quality, PrintMode* mode);
// With a photo cartridge: the quality code by media type and quality
// (false for a quality outside -4..-1) and the type by document type
// (false for another document type).
bool PhotoHeadQuality(std::uint32_t media_type, std::int32_t print_quality, std::uint8_t* quality);
bool PhotoHeadType(std::int32_t doc_type, std::uint8_t* type);
// Black only because the colour cartridge is missing: the quality code.
std::uint8_t BlackOnlyQuality(std::int32_t print_quality);

// The halftone core of a print-mode type.
int HalftoneCoreOf(int print_mode_type);
// The halftone method and mode of a quality code at a resolution; false
// for a combination the engine does not print.
bool HalftoneMethodAndMode(std::uint8_t quality, std::int32_t resolution, int* method, int* mode);
// Dots per pixel the halftone engine writes in a mode; 0 for an unknown mode.
int HalftoneDotsPerPixel(int mode);

// The halftone table file (QV28Htt.bin) as the engine reads it.
namespace htt {
constexpr std::uint32_t kHeaderBytes = 0x4C00;  // matrices, weights, pattern, five directories
constexpr std::uint32_t kSubTableBytes = 512;
constexpr std::uint32_t kQualityCodes = 9;      // directory index = media x 9 + quality code
constexpr std::uint32_t kUsedEntries = 63;
struct Directory {
  std::uint32_t offset;  // of its 128 int32 entries
  std::uint32_t base;    // what the entries count from
};
// The directory and the number of consecutive sub-tables a core reads.
Directory DirectoryFor(int core, std::uint16_t doc_type);
int SubTablesFor(int core);
}  // namespace htt

}  // namespace colorpipe::lanmon
