// The sheet metafiles over GDI+: a recording per sheet against the page's
// printer DC, the canvas the composition draws on, and the images it draws.
#pragma once

#include <windows.h>

#include <string>

#include "printer/overlay/shell/gdiplus_api.h"
#include "printer/pageexport/core/seams.h"

namespace pageexport {

// GDI+ functions the sheets need beyond the watermark's.
struct SheetGdiplusApi {
  decltype(&overlay::gp::GdipSetInterpolationMode) SetInterpolationMode = nullptr;
  decltype(&overlay::gp::GdipResetWorldTransform) ResetWorldTransform = nullptr;
  decltype(&overlay::gp::GdipSetClipRect) SetClipRect = nullptr;
  decltype(&overlay::gp::GdipResetClip) ResetClip = nullptr;
  decltype(&overlay::gp::GdipDrawImageRectRect) DrawImageRectRect = nullptr;
  decltype(&overlay::gp::GdipCreatePen1) CreatePen1 = nullptr;
  decltype(&overlay::gp::GdipDeletePen) DeletePen = nullptr;
  decltype(&overlay::gp::GdipDrawRectangle) DrawRectangle = nullptr;

  // From GDI+'s module; false when one is missing.
  bool Bind(HMODULE gdiplus);
};

class SheetRecorder : public SheetCanvas {
 public:
  SheetRecorder(const overlay::GdiplusApi& api, const SheetGdiplusApi& more);
  ~SheetRecorder() override;
  SheetRecorder(const SheetRecorder&) = delete;
  SheetRecorder& operator=(const SheetRecorder&) = delete;

  // Records `path` against `reference` with the frame in 0.01 mm; false
  // when GDI+ refuses.
  bool Begin(const std::wstring& path, HDC reference, const RectF& frame);
  void End();

  ImageId Open(const std::wstring& path);
  void Close(ImageId image);

  void TranslateWorld(float dx, float dy) override;
  void RotateWorld(float degrees) override;
  void DrawText(const watermark::LogFont& font, const char16_t* text, std::size_t length,
                std::uint32_t argb) override;
  bool LoadImage(const char16_t* path, std::int32_t* width, std::int32_t* height) override;
  void DrawImage(float alpha, std::int32_t width, std::int32_t height) override;
  void ResetWorld() override;
  void SetClip(const RectF& rect) override;
  void ResetClip() override;
  void DrawImageRect(ImageId image, const RectF& destination, const RectF& source) override;
  void DrawRectangle(const RectF& rect, std::uint32_t argb, float width) override;

 private:
  const overlay::GdiplusApi& api_;
  const SheetGdiplusApi& more_;
  Gdiplus::GpMetafile* metafile_ = nullptr;
  Gdiplus::GpGraphics* graphics_ = nullptr;
  HDC screen_ = nullptr;  // the DC watermark fonts are made against
};

}  // namespace pageexport
