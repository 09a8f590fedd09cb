// The watermark seams over GDI and GDI+: fonts measured on the screen DC,
// a GDI+ metafile recording as the canvas, and image files looked at with
// GetFileAttributesW.
#pragma once

#include <windows.h>

#include <string>

#include "printer/overlay/core/plan.h"
#include "printer/overlay/core/seams.h"
#include "printer/overlay/shell/gdiplus_api.h"

namespace overlay {

LOGFONTW ToLogFont(const watermark::LogFont& font);

// Fonts made with CreateFontIndirectW and measured with
// GetTextExtentPoint32W on the screen DC, which it holds for its lifetime.
class ScreenMeasurer : public TextMeasurer {
 public:
  ScreenMeasurer();
  ~ScreenMeasurer() override;
  ScreenMeasurer(const ScreenMeasurer&) = delete;
  ScreenMeasurer& operator=(const ScreenMeasurer&) = delete;
  std::int32_t ScreenDpiY() override;
  std::uintptr_t CreateFont(const watermark::LogFont& font) override;
  Extent Measure(std::uintptr_t font, const char16_t* text, std::size_t length) override;
  void DeleteFont(std::uintptr_t font) override;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
};

class WinFileProbe : public FileProbe {
 public:
  FileKind Kind(const char16_t* path) override;
};

// What a metafile is recorded from: the file, the reference DC, the frame
// {x, y, width, height} in 0.01 mm (frame unit 7), EMF+ dual (type 5), and
// the DC GDI+ fonts are made against.
struct RecordRequest {
  std::wstring path;
  HDC reference = nullptr;
  float frame[4] = {0, 0, 0, 0};
  HDC fontDc = nullptr;
};

// Records a metafile; the canvas lives from Begin to End (End finishes the
// file). A recorder that cannot begin gives no canvas.
class MetafileRecorder {
 public:
  virtual ~MetafileRecorder() = default;
  virtual Canvas* Begin(const RecordRequest& request) = 0;
  virtual void End() = 0;
};

// The recorder over GDI+'s flat functions (page unit pixel).
class GdiplusRecorder : public MetafileRecorder, private Canvas {
 public:
  explicit GdiplusRecorder(const GdiplusApi& api) : api_(api) {}
  ~GdiplusRecorder() override { End(); }
  Canvas* Begin(const RecordRequest& request) override;
  void End() override;

 private:
  void TranslateWorld(float dx, float dy) override;
  void RotateWorld(float degrees) override;
  void DrawText(const watermark::LogFont& font, const char16_t* text, std::size_t length,
                std::uint32_t argb) override;
  bool LoadImage(const char16_t* path, std::int32_t* width, std::int32_t* height) override;
  void DrawImage(float alpha, std::int32_t width, std::int32_t height) override;

  const GdiplusApi& api_;
  Gdiplus::GpMetafile* metafile_ = nullptr;
  Gdiplus::GpGraphics* graphics_ = nullptr;
  Gdiplus::GpImage* image_ = nullptr;
  HDC fontDc_ = nullptr;
};

}  // namespace overlay
