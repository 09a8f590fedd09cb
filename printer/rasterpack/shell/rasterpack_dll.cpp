// rasterpack.dll: the nine stdcall exports over the portable core, and the
// platform's port-free event, error code and device link for the direct
// port path.
#include <windows.h>

#include <cstdint>
#include <type_traits>

#include "printer/devlib/shell/usb_path.h"
#include "printer/rasterpack/core/entry_points.h"
#include "printer/rasterpack/core/output_paths.h"
#include "printer/rasterpack/rasterpack_api.h"
#include "shared/win/export_guard.h"

namespace {

// Connects the portable core to Windows. Loading the library installs four hooks through which the
// core waits for and signals the port-free event, reads the error code and checks the device link.
// Each export then only forwards its arguments to the core function of the same name inside
// qwin::Guarded, so printing logic stays out of this layer. The event hooks accept a null or
// invalid handle and do nothing with it.
bool IsHandle(void* h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// The wait's result is dropped, so the caller cannot tell a signalled event from a timeout; with
// no usable event it returns at once.
void WaitPortFree(void* event, std::uint32_t ms) {
  if (IsHandle(event)) WaitForSingleObject(event, ms);
}

void SetPortFree(void* event) {
  if (IsHandle(event)) SetEvent(event);
}

// The code is kept per thread and later Windows calls may overwrite it, so it has to be read right
// after the call that failed.
std::uint32_t LastError() { return GetLastError(); }

// The device is still attached while the printer's port is its linked USB
// interface: the language monitor's port lookup, linked in.
bool LinkPresent(const dvrec::WideChar* printerName) { return langmon::GetSymbolicLink(printerName, nullptr) != FALSE; }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Done at process attach, so the hooks are in place before a caller can look up an export. They
  // are matched by position: wait, signal, error code, link.
  if (reason == DLL_PROCESS_ATTACH) rasterpack::SetPlatformHooks({WaitPortFree, SetPortFree, LastError, LinkPresent});
  return TRUE;
}

std::uint32_t WINAPI PGStartDoc(DVDATAREC* record) {
  return qwin::Guarded<std::uint32_t>("PGStartDoc", 0, [&] { return rasterpack::PGStartDoc(record); });
}

std::uint32_t WINAPI PGStartPage(DVDATAREC* record) {
  return qwin::Guarded<std::uint32_t>("PGStartPage", 0, [&] { return rasterpack::PGStartPage(record); });
}

// The guard gets 1 here where the other exports pass 0, because for this call 0 means the line was
// taken and 1 is the failure code.
std::uint16_t WINAPI PGPopScanLine(DVDATAREC* record, std::int32_t lRows, std::int32_t first, std::int32_t end,
                                   std::uint8_t* line) {
  return qwin::Guarded<std::uint16_t>("PGPopScanLine", 1,
                                      [&] { return rasterpack::PGPopScanLine(record, lRows, first, end, line); });
}

std::uint32_t WINAPI PGEndPage(DVDATAREC* record) {
  return qwin::Guarded<std::uint32_t>("PGEndPage", 0, [&] { return rasterpack::PGEndPage(record); });
}

std::uint32_t WINAPI PGEndDoc(DVDATAREC* record) {
  return qwin::Guarded<std::uint32_t>("PGEndDoc", 0, [&] { return rasterpack::PGEndDoc(record); });
}

std::uint32_t WINAPI RNCStartDoc(DVDATAREC* record) {
  return qwin::Guarded<std::uint32_t>("RNCStartDoc", 0, [&] { return rasterpack::RNCStartDoc(record); });
}

std::uint32_t WINAPI RNCStartPage(DVDATAREC* record) {
  return qwin::Guarded<std::uint32_t>("RNCStartPage", 0, [&] { return rasterpack::RNCStartPage(record); });
}

std::uint32_t WINAPI RNCEndPage(DVDATAREC* record) {
  return qwin::Guarded<std::uint32_t>("RNCEndPage", 0, [&] { return rasterpack::RNCEndPage(record); });
}

std::uint32_t WINAPI RNCEndDoc(DVDATAREC* record) {
  return qwin::Guarded<std::uint32_t>("RNCEndDoc", 0, [&] { return rasterpack::RNCEndDoc(record); });
}

}  // extern "C"

// colorpipe looks the exports up by name and calls them through these types.
static_assert(std::is_same_v<decltype(&PGStartDoc), PFN_PGSTARTDOC>);
// A lookup by name gives the compiler nothing to check, and a wrong argument list or calling
// convention would only show at run time. A changed export therefore needs its typedef changed
// too, or the build stops here.
static_assert(std::is_same_v<decltype(&PGStartPage), PFN_PGSTARTPAGE>);
static_assert(std::is_same_v<decltype(&PGPopScanLine), PFN_PGPOPSCANLINE>);
static_assert(std::is_same_v<decltype(&PGEndPage), PFN_PGENDPAGE>);
static_assert(std::is_same_v<decltype(&PGEndDoc), PFN_PGENDDOC>);
static_assert(std::is_same_v<decltype(&RNCStartDoc), PFN_RNCSTARTDOC>);
static_assert(std::is_same_v<decltype(&RNCStartPage), PFN_RNCSTARTPAGE>);
static_assert(std::is_same_v<decltype(&RNCEndPage), PFN_RNCENDPAGE>);
static_assert(std::is_same_v<decltype(&RNCEndDoc), PFN_RNCENDDOC>);
