// The spooler, kernel and playback-library seams of the print processor over
// Win32.
#include "printer/jobproc/shell/win_platform.h"

#include <winspool.h>

#include <cwchar>
#include <iterator>

#include "printer/jobproc/jobproc_api.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/win/proc_lookup.h"

namespace jobproc::shell {
namespace {

// Carries the core's spooler, event and library requests to Win32, mostly by casting strings,
// passing DWORD results through locals and turning BOOL into bool. Attributes relies on
// QueryPrinterInfo, which retries with a larger block, and LoadEmfPlay checks the path it builds
// before loading. The module it returns is what PrintEmfJob and FreeEmfPlay take. WinSpooler and
// WinSystem have no fields, so handles opened through one object can be used through another.
constexpr DWORD kInfoBlock = 2048;

// GetPrinterW into a zero-filled block (the caller frees it with
// mem::SmallFree): null with the error in *error when it fails.
void* QueryPrinterInfo(HANDLE printer, DWORD level, DWORD* error) {
  DWORD size = kInfoBlock;
  void* block = mem::SmallAlloc(size);
  if (block == nullptr) {
    *error = ERROR_NOT_ENOUGH_MEMORY;
    return nullptr;
  }
  DWORD needed = 0;
  if (GetPrinterW(printer, level, static_cast<LPBYTE>(block), size, &needed)) return block;
  *error = GetLastError();
  mem::SmallFree(block);
  // The bound keeps needed + 10 at or below 0x7FFFFFFF. Errors other than a short buffer are final
  // and reach the caller unchanged.
  if (*error != ERROR_INSUFFICIENT_BUFFER || needed > 0x7FFFFFFFu - 10) return nullptr;
  size = needed + 10;
  block = mem::SmallAlloc(size);
  if (block != nullptr && GetPrinterW(printer, level, static_cast<LPBYTE>(block), size, &needed)) return block;
  // Reached when either the allocation or the second query failed; both are reported as lack of
  // memory.
  mem::SmallFree(block);
  *error = ERROR_NOT_ENOUGH_MEMORY;
  return nullptr;
}

// "X:\..." or "\\server\share\...": a path no search order can redirect.
bool IsAbsolutePath(const wchar_t* path) {
  // The tests run left to right and stop at a terminator, so a short string is not read past its
  // end. "C:" and "C:dir" fail, as they depend on the drive's current directory.
  const bool drive = ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && path[2] == L'\\';
  const bool unc = path[0] == L'\\' && path[1] == L'\\' && path[2] != 0 && path[2] != L'\\';
  return drive || unc;
}

}  // namespace

void* WinSpooler::Open(const char16_t* name) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(W(name)), &h, nullptr)) return nullptr;
  // Both failure values become null, so callers have one test to make.
  return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

void WinSpooler::Close(void* handle) { ClosePrinter(handle); }

bool WinSpooler::Attributes(void* printer, std::uint32_t* attributes) {
  DWORD error = 0;
  void* info = QueryPrinterInfo(printer, 2, &error);
  if (info == nullptr) {
    dbg::DebugPrint("QueryPrinterInfo: GetPrinter failed, %lu\n", error);
    // Set again after the debug output, which may have changed the last error.
    SetLastError(error);
    return false;
  }
  *attributes = static_cast<const PRINTER_INFO_2W*>(info)->Attributes;
  mem::SmallFree(info);
  return true;
}

bool WinSpooler::StartDocument(void* printer, const char16_t* document, const char16_t* output_file,
                          const char16_t* datatype) {
  DOC_INFO_1W doc = {const_cast<wchar_t*>(W(document)), const_cast<wchar_t*>(W(output_file)),
                     const_cast<wchar_t*>(W(datatype))};
  return StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&doc)) != 0;
}

bool WinSpooler::Write(void* printer, const void* data, std::uint32_t size, std::uint32_t* written) {
  DWORD n = 0;
  const BOOL ok = WritePrinter(printer, const_cast<void*>(data), size, &n);
  *written = n;
  return ok != FALSE;
}

bool WinSpooler::EndDocument(void* printer) { return EndDocPrinter(printer) != FALSE; }

bool WinSpooler::Read(void* data, void* buffer, std::uint32_t size, std::uint32_t* got) {
  DWORD n = 0;
  // Success with zero bytes marks the end of the data; PrintCopy ends the copy on that as well as
  // on failure.
  const BOOL ok = ReadPrinter(data, buffer, size, &n);
  *got = n;
  return ok != FALSE;
}

bool WinSpooler::DataValue(void* data, const char16_t* name, std::uint32_t* value) {
  DWORD type = 0;
  DWORD v = 0;
  DWORD needed = 0;
  // The buffer holds four bytes, so a longer value fails; *value is then left untouched.
  if (GetPrinterDataW(data, const_cast<wchar_t*>(W(name)), &type, reinterpret_cast<LPBYTE>(&v), sizeof v,
                      &needed) != ERROR_SUCCESS) {
    return false;
  }
  *value = v;
  return true;
}

void WinSystem::SetError(std::uint32_t error) { SetLastError(error); }

// Manual reset and signaled at first: waits pass straight through until ResetEvent, and SetEvent
// releases every waiter.
void* WinSystem::CreatePauseEvent() { return CreateEventW(nullptr, TRUE, TRUE, nullptr); }
void WinSystem::SetEvent(void* event) { ::SetEvent(event); }
void WinSystem::ResetEvent(void* event) { ::ResetEvent(event); }
// There is no timeout, so ending a paused job also takes a SetEvent to wake its thread.
void WinSystem::WaitEvent(void* event) { WaitForSingleObject(event, INFINITE); }
void WinSystem::CloseEvent(void* event) { CloseHandle(event); }

// The playback library only from the driver folder's "3", by a checked
// absolute path: the spooler runs with the system's rights, and a relative
// or search-order path would let any writable folder supply the code.
void* WinSystem::LoadEmfPlay() {
  static const wchar_t kTail[] = L"\\3\\emfplay.dll";
  wchar_t path[MAX_PATH];
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(path), sizeof path, &needed)) {
    dbg::DebugPrint("OpenPrintProcessor: GetPrinterDriverDirectory failed, %lu\n", GetLastError());
    return nullptr;
  }
  // Guarantees that wcslen stops inside the array.
  path[MAX_PATH - 1] = 0;
  const std::size_t length = std::wcslen(path);
  // std::size(kTail) is 15 with its terminator, so a directory of up to 245 characters fits in
  // MAX_PATH (260).
  if (!IsAbsolutePath(path) || length + std::size(kTail) > MAX_PATH) {
    dbg::DebugPrint("OpenPrintProcessor: driver directory not usable, %u\n", static_cast<unsigned>(length));
    return nullptr;
  }
  std::wmemcpy(path + length, kTail, std::size(kTail));
  // The flag makes the search for the library's own dependencies begin in its folder, not in that
  // of the running program; it requires an absolute path.
  HMODULE module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) dbg::DebugPrint("OpenPrintProcessor: emfplay not loaded, %lu\n", GetLastError());
  return module;
}

void WinSystem::FreeEmfPlay(void* module) { FreeLibrary(static_cast<HMODULE>(module)); }

bool WinSystem::PrintEmfJob(void* module, ProcessorJob* job, const char16_t* document, bool* found) {
  // *found separates a library without the export from a playback that failed, since both return
  // false.
  const auto print = qwin::ProcAddress<PFN_PrintEMFJob>(static_cast<HMODULE>(module), "PrintEMFJob");
  *found = print != nullptr;
  if (print == nullptr) return false;
  return print(job, const_cast<wchar_t*>(W(document))) != FALSE;
}

std::uint32_t WinSystem::AnsiCodePage() { return GetACP(); }

bool WinSystem::IsLeadByte(std::uint32_t code_page, std::uint8_t byte) {
  return IsDBCSLeadByteEx(code_page, byte) != FALSE;
}

}  // namespace jobproc::shell
