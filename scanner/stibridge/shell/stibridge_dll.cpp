// StiBridge.dll: the ASPI for Win32 exports (C call convention) over the
// bridge, whose state lives as long as the library.
#include <windows.h>

#include <new>
#include <type_traits>

#include "scanner/stibridge/aspi_records.h"
#include "scanner/stibridge/core/bridge.h"
#include "scanner/stibridge/shell/system_sti.h"
#include "shared/win/export_guard.h"

namespace {

// Made at load, released at FreeLibrary; left alone when the process ends,
// when the still-image service's library may already be gone.
struct Library {
  // The order matters: members are destroyed in reverse, so the bridge's destructor can still call
  // sti and platform to let go of its objects.
  stibridge::shell::SystemSti sti;
  stibridge::shell::WindowsPlatform platform;
  stibridge::Bridge bridge{sti, platform};
};
// Null until process attach and again after FreeLibrary; OnBridge tests it before each use.
Library* g_library = nullptr;

// Runs `body` on the one bridge, or gives `failed` when there is no Library. Result is deduced
// from `failed`, so that argument fixes the type the export's answer passes through.
template <typename Result, typename Body>
Result OnBridge(const char* where, Result failed, Body&& body) {
  return qwin::Guarded(where, failed, [&]() -> Result {
    if (!g_library) return failed;
    return body(g_library->bridge);
  });
}

}  // namespace

extern "C" {

// Attaching builds the objects without calling STI; sti.dll is first loaded by a support-info
// call. A failed allocation returns FALSE, which makes the load fail. At detach, a non-null
// `reserved` means the process is ending.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_library = new (std::nothrow) Library;
    return g_library != nullptr;
  }
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    delete g_library;  // releases the mutex, the open device and the STI instance
    g_library = nullptr;
  }
  return TRUE;
}

// The failure value 0x0100 is what GetSupportInfo gives with no targets: SS_COMP in the second
// byte and a count of 0.
std::uint32_t __cdecl GetASPI32SupportInfo(void) {
  return OnBridge("GetASPI32SupportInfo", 0x0100u, [](stibridge::Bridge& b) { return b.GetSupportInfo(false); });
}

std::uint32_t __cdecl GetASPI32SupportInfoEx(void) {
  return OnBridge("GetASPI32SupportInfoEx", 0x0100u, [](stibridge::Bridge& b) { return b.GetSupportInfo(true); });
}

std::uint32_t __cdecl SendASPI32Command(void* srb) {
  // SS_ERR is a single byte; the explicit type keeps Result at 32 bits.
  return OnBridge("SendASPI32Command", std::uint32_t{aspi::SS_ERR},
                  [&](stibridge::Bridge& b) { return b.SendCommand(srb); });
}

// The four raw exports return 1 for success and 0 for failure, so 0 is also their fallback here.
std::int32_t __cdecl ASPIReadData(void* buffer, std::uint32_t* count, void* overlapped) {
  return OnBridge("ASPIReadData", 0, [&](stibridge::Bridge& b) { return b.ReadData(buffer, count, overlapped); });
}

std::int32_t __cdecl ASPIWriteData(void* buffer, std::uint32_t count, void* overlapped) {
  return OnBridge("ASPIWriteData", 0, [&](stibridge::Bridge& b) { return b.WriteData(buffer, count, overlapped); });
}

std::int32_t __cdecl ASPIReadCommand(void* buffer, std::uint32_t* count, void* overlapped) {
  return OnBridge("ASPIReadCommand", 0,
                  [&](stibridge::Bridge& b) { return b.ReadCommand(buffer, count, overlapped); });
}

std::int32_t __cdecl ASPIWriteCommand(void* buffer, std::uint32_t count, void* overlapped) {
  return OnBridge("ASPIWriteCommand", 0,
                  [&](stibridge::Bridge& b) { return b.WriteCommand(buffer, count, overlapped); });
}

}  // extern "C"

// Ties the exports to the pointer types in aspi_records.h: a parameter or return type changed on
// one side alone stops the build.
static_assert(std::is_same_v<decltype(&GetASPI32SupportInfo), PFN_GetASPI32SupportInfo>);
static_assert(std::is_same_v<decltype(&GetASPI32SupportInfoEx), PFN_GetASPI32SupportInfoEx>);
static_assert(std::is_same_v<decltype(&SendASPI32Command), PFN_SendASPI32Command>);
static_assert(std::is_same_v<decltype(&ASPIReadData), PFN_ASPIReadData>);
static_assert(std::is_same_v<decltype(&ASPIWriteData), PFN_ASPIWriteData>);
static_assert(std::is_same_v<decltype(&ASPIReadCommand), PFN_ASPIReadCommand>);
static_assert(std::is_same_v<decltype(&ASPIWriteCommand), PFN_ASPIWriteCommand>);
