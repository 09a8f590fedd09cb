// The watermark record's byte codec.
#include "shared/watermark_record.h"

#include <cstring>

#include "shared/le_bytes.h"

namespace watermark {
namespace {

using le::LoadI32;
using le::LoadU32;
using le::StoreU32;

// Joins bytes low first, whatever the host's byte order or the alignment of `p`: AC 20 becomes
// 0x20AC. It copies all `n` units and does not stop at a zero.
void GetChars(const std::uint8_t* p, char16_t* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
}

void PutChars(std::uint8_t* p, const char16_t* chars, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    p[2 * i] = static_cast<std::uint8_t>(chars[i]);
    p[2 * i + 1] = static_cast<std::uint8_t>(chars[i] >> 8);
  }
}

// Layout from `p`: five 4-byte numbers at 0 to 19, eight single bytes at 20 to 27, the face name
// from 28.
void DecodeFont(const std::uint8_t* p, LogFont* f) {
  f->height = LoadI32(p);
  f->width = LoadI32(p + 4);
  f->escapement = LoadI32(p + 8);
  f->orientation = LoadI32(p + 12);
  f->weight = LoadI32(p + 16);
  // The order of this table is the stored order and must match the one in EncodeFont.
  std::uint8_t* bytes[] = {&f->italic,       &f->underline,     &f->strikeOut, &f->charSet,
                           &f->outPrecision, &f->clipPrecision, &f->quality,   &f->pitchAndFamily};
  for (std::size_t i = 0; i < 8; ++i) *bytes[i] = p[20 + i];
  GetChars(p + 28, f->faceName, kFaceChars);
}

void EncodeFont(const LogFont& f, std::uint8_t* p) {
  // The cast keeps the bit pattern of negative values: a height of -12 is stored as 0xFFFFFFF4.
  StoreU32(p, static_cast<std::uint32_t>(f.height));
  StoreU32(p + 4, static_cast<std::uint32_t>(f.width));
  StoreU32(p + 8, static_cast<std::uint32_t>(f.escapement));
  StoreU32(p + 12, static_cast<std::uint32_t>(f.orientation));
  StoreU32(p + 16, static_cast<std::uint32_t>(f.weight));
  const std::uint8_t bytes[] = {f.italic,       f.underline,     f.strikeOut, f.charSet,
                                f.outPrecision, f.clipPrecision, f.quality,   f.pitchAndFamily};
  std::memcpy(p + 20, bytes, sizeof bytes);
  PutChars(p + 28, f.faceName, kFaceChars);
}

// Cuts to `capacity` - 1 units and zero-fills the rest, so no stale memory reaches the encoded
// bytes. With a capacity of 4, "Arial" becomes "Ari" and a zero. A null `from` gives an all-zero
// field.
void CopyText(const char16_t* from, char16_t* to, std::size_t capacity) {
  std::size_t i = 0;
  for (; from != nullptr && i + 1 < capacity && from[i] != 0; ++i) to[i] = from[i];
  for (; i < capacity; ++i) to[i] = 0;
}

}  // namespace

void Decode(const std::uint8_t* bytes, WatermarkRecord* out) {
  GetChars(bytes + kTextAt, out->text, kTextChars);
  // Stored text that fills the whole field loses its last unit to the terminator.
  out->text[kTextChars - 1] = 0;
  out->mode = LoadI32(bytes + kModeAt);
  out->opacity = LoadI32(bytes + kOpacityAt);
  out->size = LoadI32(bytes + kSizeAt);
  out->x = LoadI32(bytes + kXAt);
  out->y = LoadI32(bytes + kYAt);
  DecodeFont(bytes + kFontAt, &out->font);
  out->color = LoadU32(bytes + kColorAt);
  // The path starts at the same offset as the font. Both are filled whatever the mode is, and the
  // mode tells which one has meaning.
  GetChars(bytes + kFontAt, out->imagePath, kPathChars);
  out->angle = LoadI32(bytes + kAngleAt);
}

void Encode(const WatermarkRecord& record, std::uint8_t* bytes) {
  PutChars(bytes + kTextAt, record.text, kTextChars);
  StoreU32(bytes + kModeAt, static_cast<std::uint32_t>(record.mode));
  StoreU32(bytes + kOpacityAt, static_cast<std::uint32_t>(record.opacity));
  StoreU32(bytes + kSizeAt, static_cast<std::uint32_t>(record.size));
  StoreU32(bytes + kXAt, static_cast<std::uint32_t>(record.x));
  StoreU32(bytes + kYAt, static_cast<std::uint32_t>(record.y));
  // The path must be written first: outside image mode the font and colour then go over it, while
  // path bytes they do not cover remain. The other order would destroy the font.
  PutChars(bytes + kFontAt, record.imagePath, kPathChars);
  if (record.mode != kModeImage) {
    EncodeFont(record.font, bytes + kFontAt);
    StoreU32(bytes + kColorAt, record.color);
  }
  StoreU32(bytes + kAngleAt, static_cast<std::uint32_t>(record.angle));
}

WatermarkRecord NewRecord(const char16_t* text) {
  WatermarkRecord r;
  CopyText(text, r.text, kTextChars);
  r.mode = kModeAuto;
  r.opacity = 50;
  r.size = 100;
  r.font.height = 8;
  r.font.weight = 400;
  r.font.pitchAndFamily = 2;
  CopyText(u"Arial", r.font.faceName, kFaceChars);
  r.color = 0x00E0E0E0;
  return r;
}

// Answers `kTextChars` when the field holds no terminator, so it never reads past the field.
std::size_t TextLength(const WatermarkRecord& record) {
  std::size_t n = 0;
  while (n < kTextChars && record.text[n] != 0) ++n;
  return n;
}

bool IsLocalImagePathForm(const WatermarkRecord& record) {
  const char16_t* p = record.imagePath;
  // Setting bit 0x20 folds capitals onto small letters, 'C' (0x43) to 'c' (0x63), so one range
  // check covers both.
  const char16_t drive = static_cast<char16_t>(p[0] | 0x20);
  if (drive < u'a' || drive > u'z' || p[1] != u':' || p[2] != u'\\') return false;
  for (std::size_t i = 3; i < kPathChars; ++i) {
    // Something must follow the root: "C:\" ends at index 3 and is refused, "C:\a" ends at 4 and
    // passes.
    if (p[i] == 0) return i > 3;
    // Control characters and a second colon are refused, so "C:\a:b" fails at index 4.
    if (p[i] < 0x20 || p[i] == u':') return false;
  }
  return false;  // no terminator within the field
}

}  // namespace watermark
