// The GDI spool-file functions that print processors and EMF playback call
// on a job's spool file, bound at run time: from gdi32 where it exports them,
// else, in the trees that run tests only (Q_TEST_SWITCHES), from the stand-in
// gdispool.dll (the one already loaded, or the one beside a given module).
#pragma once

#include <windows.h>

namespace qwin {

struct GdiSpoolFunctions {
  HANDLE(WINAPI* GetSpoolFileHandle)(LPWSTR printer, LPDEVMODEW devmode, LPWSTR document) = nullptr;
  BOOL(WINAPI* DeleteSpoolFileHandle)(HANDLE spool) = nullptr;
  DWORD(WINAPI* GetPageCount)(HANDLE spool) = nullptr;
  HDC(WINAPI* GetDC)(HANDLE spool) = nullptr;
  HANDLE(WINAPI* GetPageHandle)(HANDLE spool, DWORD page, LPDWORD page_type) = nullptr;
  BOOL(WINAPI* StartDocEMF)(HANDLE spool, DOCINFOW* doc) = nullptr;
  BOOL(WINAPI* StartPageEMF)(HANDLE spool) = nullptr;
  BOOL(WINAPI* PlayPageEMF)(HANDLE spool, HANDLE page, RECT* document, RECT* border, RECT* clip) = nullptr;
  BOOL(WINAPI* EndPageEMF)(HANDLE spool, DWORD options) = nullptr;
  BOOL(WINAPI* EndDocEMF)(HANDLE spool) = nullptr;
  BOOL(WINAPI* GetDevmodeForPage)(HANDLE spool, DWORD page, PDEVMODEW* current, PDEVMODEW* last) = nullptr;
  BOOL(WINAPI* ResetDCEMF)(HANDLE spool, PDEVMODEW devmode) = nullptr;
};

#ifdef Q_TEST_SWITCHES
// The file name of the stand-in.
constexpr const wchar_t* kGdiSpoolStandIn = L"gdispool.dll";
#endif

class GdiSpool {
 public:
  GdiSpool() = default;
  ~GdiSpool();
  GdiSpool(const GdiSpool&) = delete;
  GdiSpool& operator=(const GdiSpool&) = delete;

  // Binds all functions from one module; false (nothing bound) when no
  // module has them all. `beside` is the module whose folder holds the
  // stand-in (null: the program's); a shipped build binds gdi32 only.
  bool Bind(HMODULE beside);
  const GdiSpoolFunctions& fn() const { return fn_; }

 private:
  GdiSpoolFunctions fn_;
  HMODULE loaded_ = nullptr;  // a reference this object holds
};

}  // namespace qwin
