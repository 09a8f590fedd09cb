// The watermark record's byte codec.
#include "shared/watermark_record.h"

#include <cstring>

namespace watermark {
namespace {

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t GetI32(const std::uint8_t* p) { return static_cast<std::int32_t>(Get32(p)); }

void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

void GetChars(const std::uint8_t* p, char16_t* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
}

void PutChars(std::uint8_t* p, const char16_t* chars, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    p[2 * i] = static_cast<std::uint8_t>(chars[i]);
    p[2 * i + 1] = static_cast<std::uint8_t>(chars[i] >> 8);
  }
}

void DecodeFont(const std::uint8_t* p, LogFont* f) {
  f->height = GetI32(p);
  f->width = GetI32(p + 4);
  f->escapement = GetI32(p + 8);
  f->orientation = GetI32(p + 12);
  f->weight = GetI32(p + 16);
  std::uint8_t* bytes[] = {&f->italic,       &f->underline,     &f->strikeOut, &f->charSet,
                           &f->outPrecision, &f->clipPrecision, &f->quality,   &f->pitchAndFamily};
  for (std::size_t i = 0; i < 8; ++i) *bytes[i] = p[20 + i];
  GetChars(p + 28, f->faceName, kFaceChars);
}

void EncodeFont(const LogFont& f, std::uint8_t* p) {
  Put32(p, static_cast<std::uint32_t>(f.height));
  Put32(p + 4, static_cast<std::uint32_t>(f.width));
  Put32(p + 8, static_cast<std::uint32_t>(f.escapement));
  Put32(p + 12, static_cast<std::uint32_t>(f.orientation));
  Put32(p + 16, static_cast<std::uint32_t>(f.weight));
  const std::uint8_t bytes[] = {f.italic,       f.underline,     f.strikeOut, f.charSet,
                                f.outPrecision, f.clipPrecision, f.quality,   f.pitchAndFamily};
  std::memcpy(p + 20, bytes, sizeof bytes);
  PutChars(p + 28, f.faceName, kFaceChars);
}

void CopyText(const char16_t* from, char16_t* to, std::size_t capacity) {
  std::size_t i = 0;
  for (; from != nullptr && i + 1 < capacity && from[i] != 0; ++i) to[i] = from[i];
  for (; i < capacity; ++i) to[i] = 0;
}

}  // namespace

void Decode(const std::uint8_t* bytes, WatermarkRecord* out) {
  GetChars(bytes + kTextAt, out->text, kTextChars);
  out->text[kTextChars - 1] = 0;
  out->mode = GetI32(bytes + kModeAt);
  out->opacity = GetI32(bytes + kOpacityAt);
  out->size = GetI32(bytes + kSizeAt);
  out->x = GetI32(bytes + kXAt);
  out->y = GetI32(bytes + kYAt);
  DecodeFont(bytes + kFontAt, &out->font);
  out->color = Get32(bytes + kColorAt);
  GetChars(bytes + kFontAt, out->imagePath, kPathChars);
  out->angle = GetI32(bytes + kAngleAt);
}

void Encode(const WatermarkRecord& record, std::uint8_t* bytes) {
  PutChars(bytes + kTextAt, record.text, kTextChars);
  Put32(bytes + kModeAt, static_cast<std::uint32_t>(record.mode));
  Put32(bytes + kOpacityAt, static_cast<std::uint32_t>(record.opacity));
  Put32(bytes + kSizeAt, static_cast<std::uint32_t>(record.size));
  Put32(bytes + kXAt, static_cast<std::uint32_t>(record.x));
  Put32(bytes + kYAt, static_cast<std::uint32_t>(record.y));
  PutChars(bytes + kFontAt, record.imagePath, kPathChars);
  if (record.mode != kModeImage) {
    EncodeFont(record.font, bytes + kFontAt);
    Put32(bytes + kColorAt, record.color);
  }
  Put32(bytes + kAngleAt, static_cast<std::uint32_t>(record.angle));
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

std::size_t TextLength(const WatermarkRecord& record) {
  std::size_t n = 0;
  while (n < kTextChars && record.text[n] != 0) ++n;
  return n;
}

bool IsLocalImagePathForm(const WatermarkRecord& record) {
  const char16_t* p = record.imagePath;
  const char16_t drive = static_cast<char16_t>(p[0] | 0x20);
  if (drive < u'a' || drive > u'z' || p[1] != u':' || p[2] != u'\\') return false;
  for (std::size_t i = 3; i < kPathChars; ++i) {
    if (p[i] == 0) return i > 3;
    if (p[i] < 0x20 || p[i] == u':') return false;
  }
  return false;  // no terminator within the field
}

}  // namespace watermark
