// Contents of the default settings store: the papers, media, paper bins and
// resolutions the driver offers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pdgen {

struct FormRow {
  std::int32_t paperSize;  // dmPaperSize
  const char16_t* name;    // English; translated when read
  std::int32_t unit;       // 1 = 0.1 mm, 2 = 0.01 inch, 3 = 1/300 inch
  std::int32_t width;
  std::int32_t length;
  std::int32_t marginLeft;  // 0.1 mm
  std::int32_t marginTop;
  std::int32_t marginRight;
  std::int32_t marginBottom;
};

struct MediaRow {
  std::uint32_t mediaType;  // dmMediaType
  const char16_t* name;
};

// A paper bin record as this store writes it (the driver does not look
// inside): the bin number and its name.
struct BinRecord {
  std::uint32_t bin;
  char16_t name[24];
};
static_assert(sizeof(BinRecord) == 52, "bin records are 52 bytes");

// A resolution record: horizontal and vertical dots per inch.
struct ResRecord {
  std::uint16_t x;
  std::uint16_t y;
};
static_assert(sizeof(ResRecord) == 4, "resolution records are 4 bytes");

struct BinRow {
  std::uint32_t bin;
  const char16_t* name;
};

extern const FormRow kForms[];
extern const std::size_t kFormCount;
extern const MediaRow kMedia[];
extern const std::size_t kMediaCount;
extern const BinRow kBins[];
extern const std::size_t kBinCount;
extern const ResRecord kResolutions[];
extern const std::size_t kResolutionCount;

}  // namespace pdgen
