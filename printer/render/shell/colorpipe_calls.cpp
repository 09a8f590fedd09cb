// Calls into colorpipe by name.
#include "printer/render/shell/colorpipe_calls.h"

#include "printer/render/shell/driver_library.h"
#include "shared/chrdata.h"
#include "shared/win/proc_lookup.h"

namespace rasterdrv {
namespace {

// Holds the one colorpipe handle that the wrappers below use to find their functions.
// LoadColorpipe must succeed first, and each wrapper then looks its function up again on every
// call, so no function pointer outlives FreeColorpipe.
HMODULE g_colorpipe = nullptr;

template <typename T>
T Lookup(const char* name) {
  return qwin::ProcAddress<T>(g_colorpipe, name);
}

}  // namespace

bool LoadColorpipe() {
  if (!g_colorpipe) g_colorpipe = LoadDriverLibrary(L"colorpipe.dll");
  return g_colorpipe != nullptr;
}

// The handle is cleared even when FreeLibrary fails, so a later LoadColorpipe loads the library
// anew.
BOOL FreeColorpipe() {
  if (!g_colorpipe) return FALSE;
  BOOL ok = FreeLibrary(g_colorpipe);
  g_colorpipe = nullptr;
  return ok;
}

bool ColorpipeLoaded() { return g_colorpipe != nullptr; }

// A null result has two meanings: found tells a missing CHR_StartDoc from one that ran and
// returned null.
void* ChrStartDoc(QUINCEDEVMODE* settings, HANDLE printer, bool* found) {
  auto fn = Lookup<PFN_CHR_StartDoc>("CHR_StartDoc");
  *found = fn != nullptr;
  return fn ? fn(settings, printer, 0) : nullptr;
}

BOOL ChrResetPDEV(void* job, QUINCEDEVMODE* settings, HANDLE printer, BOOL missing) {
  auto fn = Lookup<PFN_CHR_ResetPDEV>("CHR_ResetPDEV");
  return fn ? fn(job, settings, printer) : missing;
}

BOOL ChrStartPage(void* job, BOOL missing) {
  auto fn = Lookup<PFN_CHR_StartPage>("CHR_StartPage");
  return fn ? fn(job) : missing;
}

BOOL ChrWritePrinter(void* job, const ChrBandRect& band, BYTE* bits, DWORD count, BOOL missing) {
  auto fn = Lookup<PFN_CHR_WritePrinter>("CHR_WritePrinter");
  return fn ? fn(job, &band, bits, count) : missing;
}

BOOL ChrEndPage(void* job, BOOL missing) {
  auto fn = Lookup<PFN_CHR_EndPage>("CHR_EndPage");
  return fn ? fn(job) : missing;
}

BOOL ChrEndDoc(void* job, BOOL missing) {
  auto fn = Lookup<PFN_CHR_EndDoc>("CHR_EndDoc");
  return fn ? fn(job) : missing;
}

}  // namespace rasterdrv
