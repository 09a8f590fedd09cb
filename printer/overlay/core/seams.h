// What the watermark's fitting and drawing need of the platform: a text
// measurer (fonts on the screen), a canvas (the metafile being recorded) and
// a look at image files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/watermark_record.h"

namespace overlay {

struct Extent {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
};

// Fonts made from a LOGFONT and measured on the screen; every font made is
// deleted by the one who made it.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual std::int32_t ScreenDpiY() = 0;
  // An opaque font id, 0 when none could be made.
  virtual std::uintptr_t CreateFont(const watermark::LogFont& font) = 0;
  // The extent of `length` characters of `text` in the font ({0, 0} when it
  // cannot be measured).
  virtual Extent Measure(std::uintptr_t font, const char16_t* text, std::size_t length) = 0;
  virtual void DeleteFont(std::uintptr_t font) = 0;
};

// The graphics of the metafile being recorded, page unit pixel.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void TranslateWorld(float dx, float dy) = 0;
  virtual void RotateWorld(float degrees) = 0;
  // The text at the origin with an empty layout rectangle and no format, in
  // a solid brush of `argb`.
  virtual void DrawText(const watermark::LogFont& font, const char16_t* text, std::size_t length,
                        std::uint32_t argb) = 0;
  // Loads the image of `path` for DrawImage; false when it cannot be loaded.
  virtual bool LoadImage(const char16_t* path, std::int32_t* width, std::int32_t* height) = 0;
  // The whole loaded image into {0, 0, width, height} with its alpha scaled
  // by `alpha` (an identity colour matrix but for the alpha entry).
  virtual void DrawImage(float alpha, std::int32_t width, std::int32_t height) = 0;
};

enum class FileKind { kMissing, kFile, kDirectory, kReparsePoint, kOther };

class FileProbe {
 public:
  virtual ~FileProbe() = default;
  virtual FileKind Kind(const char16_t* path) = 0;
};

}  // namespace overlay
