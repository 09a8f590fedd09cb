// Records of the settings store file QV28PD.dat and the result codes of
// profstore's exports, for profstore and for the libraries that load it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/quince_devmode.h"

namespace profstore {

// Every export answers with one of these.
enum Result : int {
  kOk = 1,
  kNoHandle = -1,       // null handle, or the handle object could not be made
  kNoBuffer = -2,       // a required buffer or name is null
  kBadSize = -3,        // wrong size, entry number of 10000 or more, name too long
  kStorageError = -10,  // open, create, read, write or delete failed; not found
};

// Stream "Config" of storage "Config": the default settings record and the
// counts of the list streams beside it.
struct ConfigRecord {
  QUINCEDEVMODE defaults;
  std::uint8_t reserved[88];
  std::uint32_t binCount;
  std::uint32_t resCount;
  std::uint32_t mediaCount;
  std::uint32_t srcFormCount;
  std::uint32_t dstFormCount;
};

// Stream "Media": one record per media, the names English in the file and
// translated on reading.
struct MediaRecord {
  std::uint32_t mediaType;  // dmMediaType value, 259 plain paper, then consecutive
  char16_t name[64];        // zero-terminated
};

// Units of FormRecord::unit.
enum FormUnit : std::int32_t { kUnitTenthMm = 1, kUnitHundredthInch = 2, kUnit300thInch = 3 };

// A form's size in its unit as tenths of a millimetre; an unknown unit is
// taken as tenths. The store's sizes are outside data: products in 64 bits.
constexpr std::int32_t FormToTenthMm(std::int32_t value, std::int32_t unit) {
  switch (unit) {
    case kUnitHundredthInch: return devmode::HundredthInchToTenthMm(value);
    case kUnit300thInch: return static_cast<std::int32_t>(std::int64_t{value} * 254 / 300);
    default: return value;
  }
}

// Streams "SrcForm" (application papers, for page fitting) and "DstForm"
// (papers the printer feeds).
struct FormRecord {
  char16_t name[32];  // zero-terminated
  std::int32_t paperSize;  // dmPaperSize value
  std::int32_t unit;       // FormUnit
  std::uint8_t reserved[4];
  std::int32_t width;      // in the unit
  std::int32_t length;     // in the unit
  std::int32_t marginLeft;  // margins in 0.1 mm; only the low 16 bits of the left one count
  std::int32_t marginTop;
  std::int32_t marginRight;
  std::int32_t marginBottom;
};

constexpr std::uint32_t kConfigSize = 500;
constexpr std::uint32_t kBinSize = 52;
constexpr std::uint32_t kResSize = 4;
constexpr std::uint32_t kMediaSize = 132;
constexpr std::uint32_t kFormSize = 100;
constexpr std::uint32_t kProfileSize = 392;
constexpr std::uint32_t kWaterMarkSize = 608;
constexpr std::uint32_t kBackgroundSize = 596;

// Entry names: "Index%d" streams hold the name in 260 bytes, terminator and
// zero fill included; callers' name buffers hold as many characters.
constexpr std::uint32_t kEntryNameChars = 130;
constexpr std::uint32_t kEntryNameBytes = kEntryNameChars * 2;
// Entries are numbered 1..9999.
constexpr std::uint32_t kEntryNumberLimit = 10000;

static_assert(sizeof(ConfigRecord) == kConfigSize);
static_assert(offsetof(ConfigRecord, reserved) == 392);
static_assert(offsetof(ConfigRecord, binCount) == 480);
static_assert(offsetof(ConfigRecord, resCount) == 484);
static_assert(offsetof(ConfigRecord, mediaCount) == 488);
static_assert(offsetof(ConfigRecord, srcFormCount) == 492);
static_assert(offsetof(ConfigRecord, dstFormCount) == 496);
static_assert(sizeof(MediaRecord) == kMediaSize);
static_assert(offsetof(MediaRecord, name) == 4);
static_assert(sizeof(FormRecord) == kFormSize);
static_assert(offsetof(FormRecord, paperSize) == 64);
static_assert(offsetof(FormRecord, unit) == 68);
static_assert(offsetof(FormRecord, width) == 76);
static_assert(offsetof(FormRecord, length) == 80);
static_assert(offsetof(FormRecord, marginLeft) == 84);
static_assert(offsetof(FormRecord, marginTop) == 88);
static_assert(offsetof(FormRecord, marginRight) == 92);
static_assert(offsetof(FormRecord, marginBottom) == 96);
static_assert(sizeof(QUINCEDEVMODE) == kProfileSize);

}  // namespace profstore
