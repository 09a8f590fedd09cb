// Binding the GDI spool-file functions.
#include "shared/win/gdi_spool.h"

#include <cwchar>

#include "shared/win/proc_lookup.h"

namespace qwin {
namespace {

bool BindAll(HMODULE module, GdiSpoolFunctions* f) {
  return BindProc(module, "GdiGetSpoolFileHandle", f->GetSpoolFileHandle) &&
         BindProc(module, "GdiDeleteSpoolFileHandle", f->DeleteSpoolFileHandle) &&
         BindProc(module, "GdiGetPageCount", f->GetPageCount) && BindProc(module, "GdiGetDC", f->GetDC) &&
         BindProc(module, "GdiGetPageHandle", f->GetPageHandle) &&
         BindProc(module, "GdiStartDocEMF", f->StartDocEMF) &&
         BindProc(module, "GdiStartPageEMF", f->StartPageEMF) &&
         BindProc(module, "GdiPlayPageEMF", f->PlayPageEMF) && BindProc(module, "GdiEndPageEMF", f->EndPageEMF) &&
         BindProc(module, "GdiEndDocEMF", f->EndDocEMF) &&
         BindProc(module, "GdiGetDevmodeForPage", f->GetDevmodeForPage) &&
         BindProc(module, "GdiResetDCEMF", f->ResetDCEMF);
}

#ifdef Q_TEST_SWITCHES
// The stand-in in the folder of `module`, by its full path.
HMODULE LoadBeside(HMODULE module) {
  WCHAR path[MAX_PATH];
  DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  WCHAR* slash = wcsrchr(path, L'\\');
  if (slash == nullptr) return nullptr;
  std::size_t folder = static_cast<std::size_t>(slash + 1 - path);
  if (folder + wcslen(kGdiSpoolStandIn) + 1 > MAX_PATH) return nullptr;
  wcscpy(slash + 1, kGdiSpoolStandIn);
  return LoadLibraryW(path);
}
#endif

}  // namespace

GdiSpool::~GdiSpool() {
  if (loaded_) FreeLibrary(loaded_);
}

bool GdiSpool::Bind([[maybe_unused]] HMODULE beside) {
  GdiSpoolFunctions f;
  // gdi32 is in every process that plays EMF jobs; the reference keeps it
  // there while bound.
  HMODULE gdi = LoadLibraryW(L"gdi32.dll");
  if (gdi && BindAll(gdi, &f)) {
    fn_ = f;
    loaded_ = gdi;
    return true;
  }
  if (gdi) FreeLibrary(gdi);
#ifdef Q_TEST_SWITCHES
  // One stand-in per process: its spool handles are valid only in the
  // instance that made them.
  HMODULE standin = GetModuleHandleW(kGdiSpoolStandIn);
  standin = LoadBeside(standin ? standin : beside);
  if (standin && BindAll(standin, &f)) {
    fn_ = f;
    loaded_ = standin;
    return true;
  }
  if (standin) FreeLibrary(standin);
#endif
  return false;
}

}  // namespace qwin
