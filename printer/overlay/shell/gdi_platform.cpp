// The watermark seams over GDI and GDI+.
#include "printer/overlay/shell/gdi_platform.h"

#include <cstring>
#include <vector>

#include "shared/debug_print.h"

namespace overlay {
namespace {

// Connects the watermark logic to GDI and GDI+. Fonts are created and measured on the screen DC,
// paths are classified by their file attributes, and drawing goes into a GDI+ metafile.
// GdiplusRecorder is its own canvas: Begin opens the metafile and its graphics and returns the
// object itself, the drawing calls write to that graphics, and End releases everything. The
// drawing calls do not check the graphics, so they are valid between a successful Begin and the
// matching End. LoadImage leaves its image in the recorder for a later DrawImage.
constexpr Gdiplus::MetafileFrameUnit kFrameHundredthMm = Gdiplus::MetafileFrameUnitGdi;  // 7

// Both character types are 16 bits wide on Windows, so this reinterprets the text in place; the
// result lives no longer than its argument.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

}  // namespace

LOGFONTW ToLogFont(const watermark::LogFont& f) {
  LOGFONTW lf = {};
  lf.lfHeight = f.height;
  lf.lfWidth = f.width;
  lf.lfEscapement = f.escapement;
  lf.lfOrientation = f.orientation;
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic;
  lf.lfUnderline = f.underline;
  lf.lfStrikeOut = f.strikeOut;
  lf.lfCharSet = f.charSet;
  lf.lfOutPrecision = f.outPrecision;
  lf.lfClipPrecision = f.clipPrecision;
  lf.lfQuality = f.quality;
  lf.lfPitchAndFamily = f.pitchAndFamily;
  static_assert(sizeof lf.lfFaceName == sizeof f.faceName);
  std::memcpy(lf.lfFaceName, f.faceName, sizeof lf.lfFaceName);
  // A stored name may fill the whole array without a terminator, so the last character is given up
  // to guarantee one.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return lf;
}

ScreenMeasurer::ScreenMeasurer() : dc_(GetDC(nullptr)) {}

ScreenMeasurer::~ScreenMeasurer() {
  if (dc_ != nullptr) ReleaseDC(nullptr, dc_);
}

std::int32_t ScreenMeasurer::ScreenDpiY() { return dc_ != nullptr ? GetDeviceCaps(dc_, LOGPIXELSY) : 0; }

std::uintptr_t ScreenMeasurer::CreateFont(const watermark::LogFont& font) {
  const LOGFONTW lf = ToLogFont(font);
  return reinterpret_cast<std::uintptr_t>(CreateFontIndirectW(&lf));
}

// Without a DC, or when GDI cannot measure, the result is a default Extent.
Extent ScreenMeasurer::Measure(std::uintptr_t font, const char16_t* text, std::size_t length) {
  Extent extent;
  if (dc_ == nullptr) return extent;
  HGDIOBJ old = SelectObject(dc_, reinterpret_cast<HFONT>(font));
  SIZE size = {};
  if (GetTextExtentPoint32W(dc_, W(text), static_cast<int>(length), &size)) extent = {size.cx, size.cy};
  // The old font goes back in before returning, because GDI must not be asked to delete a font
  // that is still selected into a DC.
  SelectObject(dc_, old);
  return extent;
}

void ScreenMeasurer::DeleteFont(std::uintptr_t font) { DeleteObject(reinterpret_cast<HFONT>(font)); }

FileKind WinFileProbe::Kind(const char16_t* path) {
  const DWORD attributes = GetFileAttributesW(W(path));
  if (attributes == INVALID_FILE_ATTRIBUTES) return FileKind::kMissing;
  // Tested before the directory bit because a junction carries both: attributes 0x410 are 0x400
  // for the reparse point plus 0x10 for the directory, and must answer kReparsePoint.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::kReparsePoint;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::kDirectory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::kOther;
  return FileKind::kFile;
}

Canvas* GdiplusRecorder::Begin(const RecordRequest& request) {
  // Finishes any recording still open, so that a second Begin does not leak its handles.
  End();
  const Gdiplus::RectF frame(request.frame[0], request.frame[1], request.frame[2], request.frame[3]);
  Gdiplus::Status status = api_.RecordMetafileFileName(request.path.c_str(), request.reference,
                                                       Gdiplus::EmfTypeEmfPlusDual, &frame, kFrameHundredthMm,
                                                       nullptr, &metafile_);
  if (status != Gdiplus::Ok) {
    metafile_ = nullptr;
    dbg::DebugPrint("GdiplusRecorder: GdipRecordMetafileFileName failed, %d\n", static_cast<int>(status));
    return nullptr;
  }
  status = api_.GetImageGraphicsContext(metafile_, &graphics_);
  if (status != Gdiplus::Ok) {
    graphics_ = nullptr;
    dbg::DebugPrint("GdiplusRecorder: GdipGetImageGraphicsContext failed, %d\n", static_cast<int>(status));
    // The metafile is already open here, so End has to dispose of it; graphics_ was set to null
    // above and is skipped.
    End();
    return nullptr;
  }
  api_.SetPageUnit(graphics_, Gdiplus::UnitPixel);
  fontDc_ = request.fontDc;
  return this;
}

// May be called repeatedly, as Begin and the destructor do: each handle is released if set and
// then cleared. The graphics goes before the metafile it draws into.
void GdiplusRecorder::End() {
  if (image_ != nullptr) api_.DisposeImage(image_);
  if (graphics_ != nullptr) api_.DeleteGraphics(graphics_);
  // Disposing of the metafile object ends the recording and closes the file.
  if (metafile_ != nullptr) api_.DisposeImage(metafile_);
  image_ = nullptr;
  graphics_ = nullptr;
  metafile_ = nullptr;
}

void GdiplusRecorder::TranslateWorld(float dx, float dy) {
  // Prepending makes each new transform act in the coordinates set up so far. After a translation
  // by (300, 500), a rotation by 30 degrees turns about that point; appended, it would swing the
  // origin itself to about (10, 583).
  api_.TranslateWorldTransform(graphics_, dx, dy, Gdiplus::MatrixOrderPrepend);
}

void GdiplusRecorder::RotateWorld(float degrees) {
  api_.RotateWorldTransform(graphics_, degrees, Gdiplus::MatrixOrderPrepend);
}

void GdiplusRecorder::DrawText(const watermark::LogFont& font, const char16_t* text, std::size_t length,
                               std::uint32_t argb) {
  const LOGFONTW lf = ToLogFont(font);
  Gdiplus::GpFont* gp_font = nullptr;
  Gdiplus::GpSolidFill* brush = nullptr;
  if (api_.CreateFontFromLogfontW(fontDc_, &lf, &gp_font) != Gdiplus::Ok) gp_font = nullptr;
  if (api_.CreateSolidFill(argb, &brush) != Gdiplus::Ok) brush = nullptr;
  if (gp_font != nullptr && brush != nullptr) {
    // A layout rectangle of zero width and height puts the text at the current origin with no
    // wrapping or clipping.
    const Gdiplus::RectF layout(0, 0, 0, 0);
    api_.DrawString(graphics_, W(text), static_cast<INT>(length), gp_font, &layout, nullptr, brush);
  } else {
    dbg::DebugPrint("GdiplusRecorder: no font or brush for the text, %d\n", gp_font != nullptr);
  }
  if (brush != nullptr) api_.DeleteBrush(brush);
  if (gp_font != nullptr) api_.DeleteFont(gp_font);
}

// One image is held at a time: a new load disposes of the previous one even if the new file cannot
// be loaded. On failure the width and height are not written.
bool GdiplusRecorder::LoadImage(const char16_t* path, std::int32_t* width, std::int32_t* height) {
  if (image_ != nullptr) api_.DisposeImage(image_);
  image_ = nullptr;
  if (api_.LoadImageFromFile(W(path), &image_) != Gdiplus::Ok) {
    image_ = nullptr;
    return false;
  }
  UINT w = 0;
  UINT h = 0;
  api_.GetImageWidth(image_, &w);
  api_.GetImageHeight(image_, &h);
  *width = static_cast<std::int32_t>(w);
  *height = static_cast<std::int32_t>(h);
  return true;
}

void GdiplusRecorder::DrawImage(float alpha, std::int32_t width, std::int32_t height) {
  if (image_ == nullptr) return;
  UINT w = 0;
  UINT h = 0;
  api_.GetImageWidth(image_, &w);
  api_.GetImageHeight(image_, &h);
  Gdiplus::GpImageAttributes* attributes = nullptr;
  if (api_.CreateImageAttributes(&attributes) != Gdiplus::Ok) attributes = nullptr;
  // Starts from the identity matrix, which leaves colours alone, and then scales only the alpha
  // channel: with alpha 0.5, an opaque pixel of 255 comes out at about 128.
  Gdiplus::ColorMatrix matrix = {};
  for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
  matrix.m[3][3] = alpha;
  if (attributes != nullptr) {
    api_.SetImageAttributesColorMatrix(attributes, Gdiplus::ColorAdjustTypeDefault, TRUE, &matrix, nullptr,
                                       Gdiplus::ColorMatrixFlagsDefault);
  }
  // Stretches the whole source image, measured in pixels, to the requested size at the current
  // origin. Without attributes it is still drawn, with its own alpha.
  api_.DrawImageRectRectI(graphics_, image_, 0, 0, width, height, 0, 0, static_cast<INT>(w), static_cast<INT>(h),
                          Gdiplus::UnitPixel, attributes, nullptr, nullptr);
  if (attributes != nullptr) api_.DisposeImageAttributes(attributes);
}

}  // namespace overlay
