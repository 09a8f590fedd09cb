// The image band record of the image libraries (PixCoreS, PixCore) and the
// scan dialog: ImageProcessInfo and its extension, the operation flags, pixel
// types, band positions, the inclusive rectangle and the result codes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pixrec {

// ImageProcessInfo::flags: which operations the band pipeline runs. Bits
// 0x0800, 0x1000 and 0x2000 select nothing.
enum ImageProcessFlags : std::uint16_t {
  IPF_INVERT = 0x0001,
  IPF_MIRROR = 0x0002,
  IPF_BLUR = 0x0004,
  IPF_SHARPEN = 0x0008,
  IPF_DESCREEN = 0x0010,
  IPF_SCALE = 0x0020,
  IPF_HALFTONE = 0x0040,
  IPF_GRAY_TO_BW = 0x0080,
  IPF_MAKE_CLEAR = 0x0100,
  IPF_UNSHARP = 0x0200,
  IPF_MEDIAN = 0x0400,
  IPF_LUM_CURVE = 0x4000,
  IPF_LUM_CURVE_EX = 0x8000,  // extended pipeline only
};

enum PixelType : std::uint8_t {
  PIXEL_BW = 0,     // 1 bit, most significant bit leftmost, set = light
  PIXEL_GRAY = 1,   // 1 byte, 0 black
  PIXEL_COLOR = 2,  // 3 bytes: R, G, B top-down; B, G, R bottom-up
};

enum BandPosition : std::uint8_t {
  BAND_FIRST = 0,
  BAND_MIDDLE = 1,
  BAND_LAST = 2,
  BAND_SINGLE = 3,
  BAND_RECT = 4,  // filters: one whole image, inside a rectangle only
};

enum ResultCode : std::uint8_t {
  IPR_OK = 0,
  IPR_SMALL_REGION = 8,
  IPR_BAD_SIZE = 9,
  IPR_NO_MEMORY = 10,
  IPR_NULL_POINTER = 11,
  IPR_NO_CHANGE = 12,
  IPR_BAD_PARAM = 13,
};

// ImageProcessInfoEx::mirrorMode bits.
constexpr std::uint8_t MIRROR_HORIZONTAL = 0x01;
constexpr std::uint8_t MIRROR_VERTICAL = 0x02;

// Bytes per line of the lines the libraries size themselves: padded to a
// multiple of 4. 64-bit, so that no width overflows the arithmetic.
constexpr std::uint64_t LineBytesBW(std::uint64_t width) { return ((width + 31) / 8) & ~std::uint64_t{3}; }
constexpr std::uint64_t LineBytesGray(std::uint64_t width) { return (width + 3) & ~std::uint64_t{3}; }
constexpr std::uint64_t LineBytesColor(std::uint64_t width) { return (3 * width + 3) & ~std::uint64_t{3}; }

}  // namespace pixrec

#pragma pack(push, 1)

// Inclusive pixel coordinates in image order (line 0 is the image's first
// line whatever the buffer's orientation); a null ImageRect* is the whole image.
struct ImageRect {
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

// One band of an image and the operations to run on it. Callers zero it
// first; the band pipeline rewrites totalLines, the out* fields and
// bandPosition.
struct ImageProcessInfo {
  std::uint32_t bytesPerLine;     // source band
  std::uint32_t width;            // source pixels
  std::uint32_t bandLines;        // lines of this band
  std::uint32_t totalLines;       // image height + look-ahead; the height after the first band
  std::uint32_t outBytesPerLine;  // written
  std::uint32_t outWidth;         // written
  std::uint32_t outLines;         // written
  std::uint32_t targetWidth;      // scaled size; bottom-up mode needs it even unscaled
  std::uint32_t targetLines;
  std::uint8_t pixelType;  // pixrec::PixelType
  std::uint8_t bottomUp;   // 1 = bottom-up lines (a Windows DIB)
  std::uint16_t flags;     // pixrec::ImageProcessFlags
  std::uint8_t bandPosition;
  std::uint8_t threshold;        // IPF_GRAY_TO_BW
  std::uint8_t halftonePattern;  // IPF_HALFTONE, 0..4
  std::uint8_t blurLevel;
  std::uint8_t sharpenLevel;
  std::uint8_t unsharpLevel;
  std::uint8_t makeClearLevel;
  std::uint8_t screenLpi;  // IPF_DESCREEN
  std::uint16_t resolutionY;
  std::uint16_t resolutionX;
  std::uint8_t curveLow;  // IPF_LUM_CURVE
  std::uint8_t curveHigh;
  float curveExponent;
  float curveMix;
};

// The extended record of DoImageProcessEx and DoIPSpecificEx. Its two
// addresses are pointer-wide: the 79-byte layout on the 32-bit target, the
// same fields with 8-byte addresses (87 bytes) in 64-bit builds.
struct ImageProcessInfoEx {
  ImageProcessInfo info;
  std::uint8_t reserved[8];
  float* curveExParams;     // IPF_LUM_CURVE_EX: exponents, [0] dark half, [1] light half
  float* curveExMix;        // mix factors, [0] luminance <= 127, [1] above
  std::uint8_t mirrorMode;  // pixrec::MIRROR_*; 0 becomes 1 when IPF_MIRROR is set
};

#pragma pack(pop)

static_assert(sizeof(ImageRect) == 16);
static_assert(offsetof(ImageRect, bottom) == 12);

static_assert(offsetof(ImageProcessInfo, bytesPerLine) == 0);
static_assert(offsetof(ImageProcessInfo, width) == 4);
static_assert(offsetof(ImageProcessInfo, bandLines) == 8);
static_assert(offsetof(ImageProcessInfo, totalLines) == 12);
static_assert(offsetof(ImageProcessInfo, outBytesPerLine) == 16);
static_assert(offsetof(ImageProcessInfo, outWidth) == 20);
static_assert(offsetof(ImageProcessInfo, outLines) == 24);
static_assert(offsetof(ImageProcessInfo, targetWidth) == 28);
static_assert(offsetof(ImageProcessInfo, targetLines) == 32);
static_assert(offsetof(ImageProcessInfo, pixelType) == 36);
static_assert(offsetof(ImageProcessInfo, bottomUp) == 37);
static_assert(offsetof(ImageProcessInfo, flags) == 38);
static_assert(offsetof(ImageProcessInfo, bandPosition) == 40);
static_assert(offsetof(ImageProcessInfo, threshold) == 41);
static_assert(offsetof(ImageProcessInfo, halftonePattern) == 42);
static_assert(offsetof(ImageProcessInfo, blurLevel) == 43);
static_assert(offsetof(ImageProcessInfo, sharpenLevel) == 44);
static_assert(offsetof(ImageProcessInfo, unsharpLevel) == 45);
static_assert(offsetof(ImageProcessInfo, makeClearLevel) == 46);
static_assert(offsetof(ImageProcessInfo, screenLpi) == 47);
static_assert(offsetof(ImageProcessInfo, resolutionY) == 48);
static_assert(offsetof(ImageProcessInfo, resolutionX) == 50);
static_assert(offsetof(ImageProcessInfo, curveLow) == 52);
static_assert(offsetof(ImageProcessInfo, curveHigh) == 53);
static_assert(offsetof(ImageProcessInfo, curveExponent) == 54);
static_assert(offsetof(ImageProcessInfo, curveMix) == 58);
static_assert(sizeof(ImageProcessInfo) == 62);

static_assert(offsetof(ImageProcessInfoEx, reserved) == 62);
static_assert(offsetof(ImageProcessInfoEx, curveExParams) == 70);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(ImageProcessInfoEx, curveExMix) == 74);
static_assert(offsetof(ImageProcessInfoEx, mirrorMode) == 78);
static_assert(sizeof(ImageProcessInfoEx) == 79);
#else
static_assert(offsetof(ImageProcessInfoEx, curveExMix) == 78);
static_assert(offsetof(ImageProcessInfoEx, mirrorMode) == 86);
static_assert(sizeof(ImageProcessInfoEx) == 87);
#endif
