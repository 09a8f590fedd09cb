// pageexport.dll: ExportPrintFile, the sheet metafiles of an EMF job.
#include <windows.h>

#include <type_traits>

#include "printer/pageexport/pageexport_api.h"
#include "printer/pageexport/shell/win_platform.h"
#include "shared/win/export_guard.h"
#include "shared/win/file_source.h"

namespace {

// Set when the process loads the DLL and handed to the platform, which binds the GDI spool
// functions with it.
HMODULE g_module = nullptr;

// Both values are tested because Win32 calls differ in how they report failure: CreateFile gives
// INVALID_HANDLE_VALUE, many others null.
bool IsHandle(void* h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

std::int32_t WINAPI ExportPrintFile(wchar_t* names, std::uint32_t capacity, std::uint32_t capacity_bytes,
                                    void* spool, void* spool_file, void*) {
  return qwin::Guarded("ExportPrintFile", 0, [&]() -> std::int32_t {
    if (names == nullptr || spool == nullptr || !IsHandle(spool_file)) return 0;
    pageexport::WinExportPlatform platform(g_module, spool, spool_file);
    qwin::FileByteSource file(spool_file);
    // The cast writes char16_t units into the caller's wchar_t array, which relies on the equal
    // sizes asserted below.
    const pageexport::NameArray out{reinterpret_cast<char16_t*>(names), capacity, capacity_bytes};
    return pageexport::ExportSheets(out, &file, platform);
  });
}

}  // extern "C"

// Callers find the export by name and cast it to this type, so a changed signature must stop the
// build.
static_assert(std::is_same_v<decltype(&ExportPrintFile), pageexport::api::PFN_ExportPrintFile>);
static_assert(sizeof(wchar_t) == sizeof(char16_t));
