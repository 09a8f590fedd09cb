// GDI+'s flat functions bound at run time: Windows 2000 has no gdiplus.dll
// of its own, so the library must load (and answer) without it.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace overlay {

namespace gp = Gdiplus::DllExports;

struct GdiplusApi {
  HMODULE module = nullptr;
  decltype(&Gdiplus::GdiplusStartup) Startup = nullptr;
  decltype(&Gdiplus::GdiplusShutdown) Shutdown = nullptr;
  decltype(&gp::GdipRecordMetafileFileName) RecordMetafileFileName = nullptr;
  decltype(&gp::GdipGetImageGraphicsContext) GetImageGraphicsContext = nullptr;
  decltype(&gp::GdipSetPageUnit) SetPageUnit = nullptr;
  decltype(&gp::GdipTranslateWorldTransform) TranslateWorldTransform = nullptr;
  decltype(&gp::GdipRotateWorldTransform) RotateWorldTransform = nullptr;
  decltype(&gp::GdipCreateFontFromLogfontW) CreateFontFromLogfontW = nullptr;
  decltype(&gp::GdipDeleteFont) DeleteFont = nullptr;
  decltype(&gp::GdipCreateSolidFill) CreateSolidFill = nullptr;
  decltype(&gp::GdipDeleteBrush) DeleteBrush = nullptr;
  decltype(&gp::GdipDrawString) DrawString = nullptr;
  decltype(&gp::GdipLoadImageFromFile) LoadImageFromFile = nullptr;
  decltype(&gp::GdipGetImageWidth) GetImageWidth = nullptr;
  decltype(&gp::GdipGetImageHeight) GetImageHeight = nullptr;
  decltype(&gp::GdipCreateImageAttributes) CreateImageAttributes = nullptr;
  decltype(&gp::GdipSetImageAttributesColorMatrix) SetImageAttributesColorMatrix = nullptr;
  decltype(&gp::GdipDisposeImageAttributes) DisposeImageAttributes = nullptr;
  decltype(&gp::GdipDrawImageRectRectI) DrawImageRectRectI = nullptr;
  decltype(&gp::GdipDisposeImage) DisposeImage = nullptr;
  decltype(&gp::GdipDeleteGraphics) DeleteGraphics = nullptr;
};

// Loads gdiplus.dll, binds every function and starts GDI+; stops and
// releases it when the session ends. ok() is false when any step failed.
class GdiplusSession {
 public:
  GdiplusSession();
  ~GdiplusSession();
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
  bool ok() const { return token_ != 0; }
  const GdiplusApi& api() const { return api_; }

 private:
  GdiplusApi api_;
  ULONG_PTR token_ = 0;
};

}  // namespace overlay
