// WatermarkRecord: the 608-byte watermark of the settings store, as a byte
// codec (little-endian in every build), with the record the layout page makes
// and the check of an image watermark's path.
#pragma once

#include <cstddef>
#include <cstdint>

namespace watermark {

constexpr std::size_t kRecordSize = 608;
constexpr std::size_t kTextChars = 32;   // 31 characters and the terminator
constexpr std::size_t kFaceChars = 32;   // LOGFONTW's face name
constexpr std::size_t kPathChars = 260;  // mode 2: bytes 84..603

// Byte offsets of the stored record.
constexpr std::size_t kTextAt = 0;
constexpr std::size_t kModeAt = 64;
constexpr std::size_t kOpacityAt = 68;
constexpr std::size_t kSizeAt = 72;
constexpr std::size_t kXAt = 76;
constexpr std::size_t kYAt = 80;
constexpr std::size_t kFontAt = 84;  // LOGFONTW, 92 bytes; the image path in mode 2
constexpr std::size_t kFontSize = 92;
constexpr std::size_t kColorAt = 176;
constexpr std::size_t kAngleAt = 604;
static_assert(kFontAt + kFontSize == kColorAt);
static_assert(kFontAt + kPathChars * 2 == kAngleAt);
static_assert(kAngleAt + 4 == kRecordSize);

enum Mode : std::int32_t {
  kModeText = 1,   // placed by position and angle
  kModeImage = 2,  // an image file, placed by position and angle
  kModeAuto = 3,   // text whose font is fitted to the page
};

// LOGFONTW with fixed-width fields (92 bytes in the record).
struct LogFont {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;
  std::int32_t orientation = 0;
  std::int32_t weight = 0;
  std::uint8_t italic = 0;
  std::uint8_t underline = 0;
  std::uint8_t strikeOut = 0;
  std::uint8_t charSet = 0;
  std::uint8_t outPrecision = 0;
  std::uint8_t clipPrecision = 0;
  std::uint8_t quality = 0;
  std::uint8_t pitchAndFamily = 0;
  char16_t faceName[kFaceChars] = {};
};

struct WatermarkRecord {
  char16_t text[kTextChars] = {};  // always terminated once decoded
  std::int32_t mode = 0;
  std::int32_t opacity = 0;  // percent
  std::int32_t size = 0;     // percent of the font or image size
  std::int32_t x = 0;        // drawing origin, device pixels
  std::int32_t y = 0;
  LogFont font;              // modes 1 and 3
  std::uint32_t color = 0;   // COLORREF 0x00BBGGRR
  std::int32_t angle = 0;    // degrees
  // Bytes 84..603 as UTF-16: the image path in mode 2. In the other modes the
  // font and colour lie over its start and the rest is the reserved area,
  // kept so that a record read and written again keeps every byte.
  char16_t imagePath[kPathChars] = {};
};

// Reads 608 bytes. The text's last character is forced to the terminator (a
// full 32-character text reads as 31); the path is kept as stored.
void Decode(const std::uint8_t* bytes, WatermarkRecord* out);
// Writes 608 bytes: the path area first, then, outside mode 2, the font and
// the colour over its start.
void Encode(const WatermarkRecord& record, std::uint8_t* bytes);

// The record the layout page makes for a new text: mode 3, opacity 50, size
// 100, Arial of height 8, weight 400, pitch and family 2, colour 0x00E0E0E0.
// The text is cut to 31 characters.
WatermarkRecord NewRecord(const char16_t* text);

// Characters of the text before its terminator (at most 31 once decoded).
std::size_t TextLength(const WatermarkRecord& record);

// Whether the image path has the form of a full local path: a drive letter,
// a colon and a backslash, a terminator within its 260 characters, no second
// colon (no stream names), no control characters. UNC ("\\server"), device
// ("\\?\", "\\.\") and relative paths fail. The file itself is checked by the
// caller (a regular file, no reparse point).
bool IsLocalImagePathForm(const WatermarkRecord& record);

}  // namespace watermark
