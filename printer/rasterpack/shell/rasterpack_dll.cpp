// rasterpack.dll: the nine stdcall exports over the portable core, and the
// platform's port-free event, error code and device link for the direct
// port path.
#include <windows.h>

#include "printer/langmon/shell/usb_path.h"
#include "printer/rasterpack/core/entry_points.h"
#include "printer/rasterpack/core/output_paths.h"

namespace {

bool IsHandle(void* h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

void WaitPortFree(void* event, std::uint32_t ms) {
  if (IsHandle(event)) WaitForSingleObject(event, ms);
}

void SetPortFree(void* event) {
  if (IsHandle(event)) SetEvent(event);
}

std::uint32_t LastError() { return GetLastError(); }

// The device is still attached while the printer's port is its linked USB
// interface: the language monitor's port lookup, linked in.
bool LinkPresent(const dvrec::WideChar* printerName) { return langmon::GetSymbolicLink(printerName, nullptr) != FALSE; }

// No exception may cross an export; the core throws none, this is the net.
template <typename Result, typename Fn>
Result Guard(Result onError, Fn fn) {
  try {
    return fn();
  } catch (...) {
    return onError;
  }
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) rasterpack::SetPlatformHooks({WaitPortFree, SetPortFree, LastError, LinkPresent});
  return TRUE;
}

DWORD WINAPI PGStartDoc(DVDATAREC* record) {
  return Guard<DWORD>(0, [&] { return rasterpack::PGStartDoc(record); });
}

DWORD WINAPI PGStartPage(DVDATAREC* record) {
  return Guard<DWORD>(0, [&] { return rasterpack::PGStartPage(record); });
}

WORD WINAPI PGPopScanLine(DVDATAREC* record, LONG lRows, LONG first, LONG end, BYTE* line) {
  return Guard<WORD>(1, [&] { return rasterpack::PGPopScanLine(record, lRows, first, end, line); });
}

DWORD WINAPI PGEndPage(DVDATAREC* record) {
  return Guard<DWORD>(0, [&] { return rasterpack::PGEndPage(record); });
}

DWORD WINAPI PGEndDoc(DVDATAREC* record) {
  return Guard<DWORD>(0, [&] { return rasterpack::PGEndDoc(record); });
}

DWORD WINAPI RNCStartDoc(DVDATAREC* record) {
  return Guard<DWORD>(0, [&] { return rasterpack::RNCStartDoc(record); });
}

DWORD WINAPI RNCStartPage(DVDATAREC* record) {
  return Guard<DWORD>(0, [&] { return rasterpack::RNCStartPage(record); });
}

DWORD WINAPI RNCEndPage(DVDATAREC* record) {
  return Guard<DWORD>(0, [&] { return rasterpack::RNCEndPage(record); });
}

DWORD WINAPI RNCEndDoc(DVDATAREC* record) {
  return Guard<DWORD>(0, [&] { return rasterpack::RNCEndDoc(record); });
}

}  // extern "C"
