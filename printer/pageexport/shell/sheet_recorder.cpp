// The sheet metafiles over GDI+.
#include "printer/pageexport/shell/sheet_recorder.h"

#include "printer/overlay/shell/gdi_platform.h"
#include "shared/debug_print.h"
#include "shared/win/proc_lookup.h"

namespace pageexport {
namespace {

// This reinterprets the same memory without a copy, which works because wchar_t has 16 bits on
// Windows. The result lives as long as the argument.
const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }

}  // namespace

// The &= does not short-circuit, so the remaining functions are still looked up after one is
// missing. The table is fit for use when the result is true.
bool SheetGdiplusApi::Bind(HMODULE m) {
  using qwin::BindProc;
  bool ok = BindProc(m, "GdipSetInterpolationMode", SetInterpolationMode);
  ok &= BindProc(m, "GdipResetWorldTransform", ResetWorldTransform);
  ok &= BindProc(m, "GdipSetClipRect", SetClipRect);
  ok &= BindProc(m, "GdipResetClip", ResetClip);
  ok &= BindProc(m, "GdipDrawImageRectRect", DrawImageRectRect);
  ok &= BindProc(m, "GdipCreatePen1", CreatePen1);
  ok &= BindProc(m, "GdipDeletePen", DeletePen);
  ok &= BindProc(m, "GdipDrawRectangle", DrawRectangle);
  return ok;
}

// Both function tables are kept by reference and must outlive the recorder, whose destructor still
// calls through them. The screen DC is held for the whole lifetime because DrawText makes its
// fonts against it.
SheetRecorder::SheetRecorder(const overlay::GdiplusApi& api, const SheetGdiplusApi& more)
    : api_(api), more_(more), screen_(GetDC(nullptr)) {}

SheetRecorder::~SheetRecorder() {
  End();
  if (screen_ != nullptr) ReleaseDC(nullptr, screen_);
}

// A recording still open is ended first, so its file is finished and its objects are not lost when
// the members are overwritten. The frame is in GDI units of 0.01 mm: a sheet 210 mm wide has a
// frame width of 21000.
bool SheetRecorder::Begin(const std::wstring& path, HDC reference, const RectF& frame) {
  End();
  const Gdiplus::RectF box(frame.x, frame.y, frame.width, frame.height);
  // The dual type stores EMF+ records together with plain EMF ones, so a player that knows just
  // EMF can still show the sheet.
  Gdiplus::Status status = api_.RecordMetafileFileName(path.c_str(), reference, Gdiplus::EmfTypeEmfPlusDual, &box,
                                                       Gdiplus::MetafileFrameUnitGdi, nullptr, &metafile_);
  if (status != Gdiplus::Ok) {
    metafile_ = nullptr;
    dbg::DebugPrint("SheetRecorder: GdipRecordMetafileFileName failed, %d\n", static_cast<int>(status));
    return false;
  }
  status = api_.GetImageGraphicsContext(metafile_, &graphics_);
  if (status != Gdiplus::Ok) {
    graphics_ = nullptr;
    dbg::DebugPrint("SheetRecorder: GdipGetImageGraphicsContext failed, %d\n", static_cast<int>(status));
    // The metafile is already recording here although it has no graphics; End disposes of it and
    // closes the file.
    End();
    return false;
  }
  api_.SetPageUnit(graphics_, Gdiplus::UnitPixel);
  more_.SetInterpolationMode(graphics_, Gdiplus::InterpolationModeNearestNeighbor);
  return true;
}

// The graphics draws into the metafile and so goes before it. The null tests and the resets let
// End run again without effect, as happens when Begin or the destructor follows EndSheet.
void SheetRecorder::End() {
  if (graphics_ != nullptr) api_.DeleteGraphics(graphics_);
  // Disposing of the metafile ends the recording and closes the file.
  if (metafile_ != nullptr) api_.DisposeImage(metafile_);
  graphics_ = nullptr;
  metafile_ = nullptr;
}

// The caller owns the image and gives it back through Close; 0 stands for a failed load and is not
// an image to close.
ImageId SheetRecorder::Open(const std::wstring& path) {
  Gdiplus::GpImage* image = nullptr;
  if (api_.LoadImageFromFile(path.c_str(), &image) != Gdiplus::Ok || image == nullptr) {
    dbg::DebugPrint("SheetRecorder: image not loaded, %d\n", 0);
    return 0;
  }
  return reinterpret_cast<ImageId>(image);
}

void SheetRecorder::Close(ImageId image) { api_.DisposeImage(reinterpret_cast<Gdiplus::GpImage*>(image)); }

// Prepending makes the move happen in the axes already turned: after RotateWorld(90), a move by
// (10, 0) shifts the origin 10 down the sheet, not to the right. The order of the world calls
// therefore matters.
void SheetRecorder::TranslateWorld(float dx, float dy) {
  api_.TranslateWorldTransform(graphics_, dx, dy, Gdiplus::MatrixOrderPrepend);
}

void SheetRecorder::RotateWorld(float degrees) {
  api_.RotateWorldTransform(graphics_, degrees, Gdiplus::MatrixOrderPrepend);
}

// The text starts at the world's origin, so the caller places it by moving and turning the world
// beforehand. The empty layout rectangle sets no width to wrap at. If the font or the brush cannot
// be made nothing is drawn, and whichever one was made is still released.
void SheetRecorder::DrawText(const watermark::LogFont& font, const char16_t* text, std::size_t length,
                             std::uint32_t argb) {
  const LOGFONTW lf = overlay::ToLogFont(font);
  Gdiplus::GpFont* gp_font = nullptr;
  Gdiplus::GpSolidFill* brush = nullptr;
  if (api_.CreateFontFromLogfontW(screen_, &lf, &gp_font) != Gdiplus::Ok) gp_font = nullptr;
  if (api_.CreateSolidFill(argb, &brush) != Gdiplus::Ok) brush = nullptr;
  if (gp_font != nullptr && brush != nullptr) {
    const Gdiplus::RectF layout(0, 0, 0, 0);
    api_.DrawString(graphics_, W(text), static_cast<INT>(length), gp_font, &layout, nullptr, brush);
  }
  if (brush != nullptr) api_.DeleteBrush(brush);
  if (gp_font != nullptr) api_.DeleteFont(gp_font);
}

// The watermark canvas's single image is not used on sheets.
bool SheetRecorder::LoadImage(const char16_t*, std::int32_t*, std::int32_t*) { return false; }
void SheetRecorder::DrawImage(float, std::int32_t, std::int32_t) {}

void SheetRecorder::ResetWorld() { more_.ResetWorldTransform(graphics_); }

// Replace drops the previous clip instead of intersecting with it. The rectangle is read in world
// coordinates, so the rotation in force at this call decides where it lands.
void SheetRecorder::SetClip(const RectF& r) {
  more_.SetClipRect(graphics_, r.x, r.y, r.width, r.height, Gdiplus::CombineModeReplace);
}

void SheetRecorder::ResetClip() { more_.ResetClip(graphics_); }

void SheetRecorder::DrawImageRect(ImageId image, const RectF& d, const RectF& s) {
  more_.DrawImageRectRect(graphics_, reinterpret_cast<Gdiplus::GpImage*>(image), d.x, d.y, d.width, d.height, s.x,
                          s.y, s.width, s.height, Gdiplus::UnitPixel, nullptr, nullptr, nullptr);
}

// The pen is centred on the outline: a width of 4 reaches 2 units to either side of the
// rectangle's edge. Its width is in world units and follows the world transform.
void SheetRecorder::DrawRectangle(const RectF& r, std::uint32_t argb, float width) {
  Gdiplus::GpPen* pen = nullptr;
  if (more_.CreatePen1(argb, width, Gdiplus::UnitWorld, &pen) != Gdiplus::Ok) return;
  more_.DrawRectangle(graphics_, pen, r.x, r.y, r.width, r.height);
  more_.DeletePen(pen);
}

}  // namespace pageexport
