// rasterpack.dll: the nine stdcall exports over the portable core, and the
// platform's port-free event and error code for the direct port path.
#include <windows.h>

#include "printer/rasterpack/core/entry_points.h"
#include "printer/rasterpack/core/output_paths.h"
#include "shared/win/export_guard.h"

namespace {

bool IsHandle(void* h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

void WaitPortFree(void* event, std::uint32_t ms) {
  if (IsHandle(event)) WaitForSingleObject(event, ms);
}

void SetPortFree(void* event) {
  if (IsHandle(event)) SetEvent(event);
}

std::uint32_t LastError() { return GetLastError(); }

// The port lookup of the language monitor's device library answers this
// once it is linked in; until then a failed try is bounded by the retries.
bool LinkPresent(const dvrec::WideChar*) { return true; }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) rasterpack::SetPlatformHooks({WaitPortFree, SetPortFree, LastError, LinkPresent});
  return TRUE;
}

DWORD WINAPI PGStartDoc(DVDATAREC* record) {
  return qwin::Guarded<DWORD>("PGStartDoc", 0, [&] { return rasterpack::PGStartDoc(record); });
}

DWORD WINAPI PGStartPage(DVDATAREC* record) {
  return qwin::Guarded<DWORD>("PGStartPage", 0, [&] { return rasterpack::PGStartPage(record); });
}

WORD WINAPI PGPopScanLine(DVDATAREC* record, LONG lRows, LONG first, LONG end, BYTE* line) {
  return qwin::Guarded<WORD>("PGPopScanLine", 1,
                             [&] { return rasterpack::PGPopScanLine(record, lRows, first, end, line); });
}

DWORD WINAPI PGEndPage(DVDATAREC* record) {
  return qwin::Guarded<DWORD>("PGEndPage", 0, [&] { return rasterpack::PGEndPage(record); });
}

DWORD WINAPI PGEndDoc(DVDATAREC* record) {
  return qwin::Guarded<DWORD>("PGEndDoc", 0, [&] { return rasterpack::PGEndDoc(record); });
}

DWORD WINAPI RNCStartDoc(DVDATAREC* record) {
  return qwin::Guarded<DWORD>("RNCStartDoc", 0, [&] { return rasterpack::RNCStartDoc(record); });
}

DWORD WINAPI RNCStartPage(DVDATAREC* record) {
  return qwin::Guarded<DWORD>("RNCStartPage", 0, [&] { return rasterpack::RNCStartPage(record); });
}

DWORD WINAPI RNCEndPage(DVDATAREC* record) {
  return qwin::Guarded<DWORD>("RNCEndPage", 0, [&] { return rasterpack::RNCEndPage(record); });
}

DWORD WINAPI RNCEndDoc(DVDATAREC* record) {
  return qwin::Guarded<DWORD>("RNCEndDoc", 0, [&] { return rasterpack::RNCEndDoc(record); });
}

}  // extern "C"
