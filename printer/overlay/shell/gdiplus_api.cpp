// GDI+'s flat functions bound at run time, and a started session.
#include "printer/overlay/shell/gdiplus_api.h"

#include "shared/debug_print.h"
#include "shared/win/proc_lookup.h"

namespace overlay {
namespace {

// Binds the GDI+ functions by name and keeps the library started for as long as a session lives.
// The constructor loads the library, fills the table and starts GDI+, stopping at the first step
// that fails; the token then stays 0, which is what ok() reports. Binding goes on after a missing
// name, since &= does not short-circuit, but a single missing name fails the whole table. Users
// hold a reference to the table, so the session must outlive them.
bool Bind(GdiplusApi& a) {
  using qwin::BindProc;
  HMODULE m = a.module;
  bool ok = BindProc(m, "GdiplusStartup", a.Startup);
  ok &= BindProc(m, "GdiplusShutdown", a.Shutdown);
  ok &= BindProc(m, "GdipRecordMetafileFileName", a.RecordMetafileFileName);
  ok &= BindProc(m, "GdipGetImageGraphicsContext", a.GetImageGraphicsContext);
  ok &= BindProc(m, "GdipSetPageUnit", a.SetPageUnit);
  ok &= BindProc(m, "GdipTranslateWorldTransform", a.TranslateWorldTransform);
  ok &= BindProc(m, "GdipRotateWorldTransform", a.RotateWorldTransform);
  ok &= BindProc(m, "GdipCreateFontFromLogfontW", a.CreateFontFromLogfontW);
  ok &= BindProc(m, "GdipDeleteFont", a.DeleteFont);
  ok &= BindProc(m, "GdipCreateSolidFill", a.CreateSolidFill);
  ok &= BindProc(m, "GdipDeleteBrush", a.DeleteBrush);
  ok &= BindProc(m, "GdipDrawString", a.DrawString);
  ok &= BindProc(m, "GdipLoadImageFromFile", a.LoadImageFromFile);
  ok &= BindProc(m, "GdipGetImageWidth", a.GetImageWidth);
  ok &= BindProc(m, "GdipGetImageHeight", a.GetImageHeight);
  ok &= BindProc(m, "GdipCreateImageAttributes", a.CreateImageAttributes);
  ok &= BindProc(m, "GdipSetImageAttributesColorMatrix", a.SetImageAttributesColorMatrix);
  ok &= BindProc(m, "GdipDisposeImageAttributes", a.DisposeImageAttributes);
  ok &= BindProc(m, "GdipDrawImageRectRectI", a.DrawImageRectRectI);
  ok &= BindProc(m, "GdipDisposeImage", a.DisposeImage);
  ok &= BindProc(m, "GdipDeleteGraphics", a.DeleteGraphics);
  return ok;
}

}  // namespace

GdiplusSession::GdiplusSession() {
  // A side-by-side system library on XP: loaded by name, not by folder.
  api_.module = LoadLibraryW(L"gdiplus.dll");
  if (api_.module == nullptr) {
    dbg::DebugPrint("GdiplusSession: gdiplus.dll not loaded, %lu\n", GetLastError());
    return;
  }
  // Returning here leaves the library loaded; the destructor frees it, since it looks at the
  // module and the token separately.
  if (!Bind(api_)) {
    dbg::DebugPrint("GdiplusSession: a GDI+ function is missing, %d\n", 0);
    return;
  }
  Gdiplus::GdiplusStartupInput input;
  const Gdiplus::Status status = api_.Startup(&token_, &input, nullptr);
  if (status != Gdiplus::Ok) {
    // Zero marks the session as not started, so the destructor does not call Shutdown.
    token_ = 0;
    dbg::DebugPrint("GdiplusSession: GdiplusStartup failed, %d\n", static_cast<int>(status));
  }
}

GdiplusSession::~GdiplusSession() {
  // Shutdown must come before FreeLibrary, because its code lives in that library.
  if (token_ != 0) api_.Shutdown(token_);
  if (api_.module != nullptr) FreeLibrary(api_.module);
}

}  // namespace overlay
