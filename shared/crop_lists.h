// The box lists of PixCoreS's multi-crop detections: one packed element per
// photograph, allocated by the library and given back through its release
// exports. Boxes are inclusive pixel rectangles in picture coordinates (row
// 0 is the picture's top row, bottom-up buffers included). Links are
// pointer-wide: 24 and 40 bytes on the 32-bit target, 28 and 44 in 64-bit builds.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)

struct RectListElement {
  std::int32_t left, top, right, bottom;
  std::uint8_t reserved[4];  // not set by the library
  RectListElement* next;
};

struct AutoCropRectListElement {
  std::int32_t regionLeft, regionTop, regionRight, regionBottom;  // bounding box of the pixels found
  std::int32_t scanLeft, scanTop, scanRight, scanBottom;          // the area to scan, turned by the tilt
  float tilt;                                                     // degrees, 0 upright
  AutoCropRectListElement* next;
};

#pragma pack(pop)

static_assert(offsetof(RectListElement, bottom) == 12);
static_assert(offsetof(RectListElement, reserved) == 16);
static_assert(offsetof(RectListElement, next) == 20);
static_assert(offsetof(AutoCropRectListElement, scanLeft) == 16);
static_assert(offsetof(AutoCropRectListElement, scanBottom) == 28);
static_assert(offsetof(AutoCropRectListElement, tilt) == 32);
static_assert(offsetof(AutoCropRectListElement, next) == 36);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(RectListElement) == 24);
static_assert(sizeof(AutoCropRectListElement) == 40);
#else
static_assert(sizeof(RectListElement) == 28);
static_assert(sizeof(AutoCropRectListElement) == 44);
#endif
