// The region list of PixCoreS's photo, text and film region detection, as
// the scan dialog reads it: one packed element per region, the region kinds
// and the detection flags.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixrec {

// Byte 0 of an element. The scan dialog turns them into its image types.
enum RegionKind : std::uint8_t {
  ADK_LINEART = 0,  // black-and-white text or line art
  ADK_GRAY = 1,
  ADK_COLOR = 2,  // also every region when classification is off
};

// The detection's flag byte.
enum AutoDetectFlags : std::uint8_t {
  ADF_SEVERAL = 0x01,       // every region; without it one region spanning them all
  ADF_FIND = 0x02,          // search for regions
  ADF_DESKEW = 0x04,        // tilted boxes too (reflective scans; needs ADF_FIND)
  ADF_CLASSIFY = 0x08,      // kinds by the classifier; without it every kind is ADK_COLOR
  ADF_NEGATIVE = 0x10,      // negative film
  ADF_POSITIVE = 0x20,      // positive film (slides)
  ADF_COLUMN_FIRST = 0x40,  // sort column by column
  ADF_EMPTY_OK = 0x80,      // nothing found: an empty list, not the whole rectangle
};

}  // namespace pixrec

#pragma pack(push, 1)

// One region, allocated by PixCoreS and given back through its release
// exports. Boxes are inclusive pixel rectangles in the coordinates of the
// picture passed in (row 0 is its top row, bottom-up buffers included). The
// link is pointer-wide: 41 bytes on the 32-bit target, 45 in 64-bit builds.
struct AutoDetectInfoRectListElement {
  std::uint8_t kind;                                              // pixrec::RegionKind
  std::int32_t regionLeft, regionTop, regionRight, regionBottom;  // bounding box of what was found
  std::int32_t scanLeft, scanTop, scanRight, scanBottom;          // the area to scan, turned by the tilt
  float tilt;                                                     // degrees, 0 upright
  AutoDetectInfoRectListElement* next;
};

#pragma pack(pop)

static_assert(offsetof(AutoDetectInfoRectListElement, kind) == 0);
static_assert(offsetof(AutoDetectInfoRectListElement, regionLeft) == 1);
static_assert(offsetof(AutoDetectInfoRectListElement, regionBottom) == 13);
static_assert(offsetof(AutoDetectInfoRectListElement, scanLeft) == 17);
static_assert(offsetof(AutoDetectInfoRectListElement, scanBottom) == 29);
static_assert(offsetof(AutoDetectInfoRectListElement, tilt) == 33);
static_assert(offsetof(AutoDetectInfoRectListElement, next) == 37);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(AutoDetectInfoRectListElement) == 41);
#else
static_assert(sizeof(AutoDetectInfoRectListElement) == 45);
#endif
