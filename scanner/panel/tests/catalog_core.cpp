// TargetApp's catalog core bound as the panel binds the DLL.
#include "scanner/panel/tests/catalog_core.h"

#include <memory>

#include "scanner/targetapp/core/catalog.h"

namespace panel_test {
namespace {

using targetapp::AppCatalog;
using targetapp::api::Handle;
using targetapp::api::Result;

// Offers AppCatalog as a table of plain functions under the exported names, so that the panel's
// binding code runs against the catalog core through the fake loader. A handle is simply the
// AppCatalog pointer: New creates it, Free deletes it and the others forward to its methods. All
// catalogs share the files and sources in CatalogCore(), whose live count lets a test notice an
// object that was not freed.
AppCatalog* Of(Handle h) { return static_cast<AppCatalog*>(h); }

// Marks only successful reads, since a negative result is a failure. The value 1 is a marker, not
// an address, and must not be followed.
void MarkAsFile(AppBaseInfo* record, Result hr) {
  if (hr >= 0 && record && CatalogCore().fileMarkers) record->pExtraData = reinterpret_cast<void*>(1);
}

Result TARGETAPP_CALL New(Handle* h) {
  *h = new AppCatalog(CatalogCore().files, CatalogCore().sources);
  ++CatalogCore().live;
  return 0;
}
Result TARGETAPP_CALL Free(Handle* h) {
  if (h == nullptr) return static_cast<Result>(0x80004005);
  delete Of(*h);
  *h = nullptr;
  --CatalogCore().live;
  return 0;
}
Result TARGETAPP_CALL Open(Handle h, const char* path, std::uint32_t mode) { return Of(h)->OpenApFile(path, mode); }
Result TARGETAPP_CALL Close(Handle h) { return Of(h)->CloseFile(); }
Result TARGETAPP_CALL First(Handle h, AppBaseInfo* r, std::uint32_t mask) {
  const Result hr = Of(h)->FindFirst(r, mask);
  MarkAsFile(r, hr);
  return hr;
}
Result TARGETAPP_CALL Next(Handle h, AppBaseInfo* r) {
  const Result hr = Of(h)->FindNext(r);
  MarkAsFile(r, hr);
  return hr;
}
Result TARGETAPP_CALL Ext(Handle h, void* b, std::uint32_t size) { return Of(h)->GetExtData(b, size); }
Result TARGETAPP_CALL End(Handle h) { return Of(h)->EndFind(); }
Result TARGETAPP_CALL Write(Handle h, const AppBaseInfo* r) { return Of(h)->WriteTargetApp(r); }
Result TARGETAPP_CALL SetJob(Handle h, const AppBaseInfo* r, std::uint32_t job) { return Of(h)->SetJobTargetApp(r, job); }
Result TARGETAPP_CALL JobCat(Handle h, const void* r) { return Of(h)->WriteJobApCat(r); }

// The loader keeps one pointer type for all functions, so a caller must cast back to the exact
// signature and calling convention before calling.
template <class Fn>
panel::AnyProc Any(Fn fn) {
  return reinterpret_cast<panel::AnyProc>(fn);
}

}  // namespace

CatalogCoreState& CatalogCore() {
  static CatalogCoreState state;
  return state;
}

// Sets the count to zero without freeing anything, so call it with no catalog open; a later Free
// would take the count to -1.
void ResetCatalogCore() {
  CatalogCore().files.state().files.clear();
  CatalogCore().live = 0;
  CatalogCore().fileMarkers = false;
}

FakeLibrary TargetAppCore() {
  FakeLibrary library;
  library.procs = {{"NewTargetApp", Any(&New)},      {"FreeTargetApp", Any(&Free)}, {"OpenApFile", Any(&Open)},
                   {"CloseFile", Any(&Close)},       {"FindFirst", Any(&First)},    {"FindNext", Any(&Next)},
                   {"GetExtData", Any(&Ext)},        {"EndFind", Any(&End)},        {"WriteTargetApp", Any(&Write)},
                   {"SetJobTargetApp", Any(&SetJob)}, {"WriteJobApCat", Any(&JobCat)}};
  return library;
}

}  // namespace panel_test
