// The Windows platform of colorpipe's language-monitor half.
#include "printer/colorpipe/shell/lanmon_platform.h"

#include <commdlg.h>
#include <winspool.h>

#include <vector>

#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/test_switches.h"
#include "shared/win/message_box.h"
#include "shared/win/proc_lookup.h"
#include "shared/win/utf8.h"

namespace colorpipe::shell {
namespace {

using GetOpenFileNameFn = BOOL(WINAPI*)(LPOPENFILENAMEW);
using CommDlgExtendedErrorFn = DWORD(WINAPI*)();

}  // namespace

std::wstring DriverFolderPath(const wchar_t* name) {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  std::wstring path(system, n < MAX_PATH ? n : 0);
  path += L"\\Spool\\Drivers\\W32x86\\3\\";
  path += name;
  return path;
}

// Asks for the size first, then fills a block of that size. The caller owns the block and releases
// it with mem::SmallFree; the strings of the structure lie in the same block, so they must not be
// used after that.
void* GetPrinterInfo(HANDLE printer, DWORD level) {
  if (level != 2) {
    dbg::DebugPrint("GetPrinterInfo: level not supported, level %d\n", static_cast<int>(level));
    return nullptr;
  }
  DWORD needed = 0;
  // This call is expected to fail, as it has no buffer; only an invalid handle is singled out.
  // Other failures show up as a size of 0 or in the second call.
  if (!GetPrinterW(printer, level, nullptr, 0, &needed) && GetLastError() == ERROR_INVALID_HANDLE) {
    dbg::DebugPrint("GetPrinterInfo: GetPrinter fail due to invalid printer handle\n");
    return nullptr;
  }
  if (needed == 0) {
    dbg::DebugPrint("GetPrinterInfo: GetPrinter returned an invalid buffer size\n");
    return nullptr;
  }
  void* block = mem::SmallAlloc(needed);
  if (!block) {
    dbg::DebugPrint("GetPrinterInfo: Memory allocation fail\n");
    return nullptr;
  }
  // If the data has grown since the size was asked for, this fails and is not retried.
  if (!GetPrinterW(printer, level, static_cast<LPBYTE>(block), needed, &needed)) {
    dbg::DebugPrint("GetPrinterInfo: GetPrinter fail\n");
    mem::SmallFree(block);
    return nullptr;
  }
  return block;
}

// Works like GetPrinterInfo, with the same ownership of the block. A job that disappears between
// the two calls ends in null.
void* GetJobInfo(HANDLE printer, DWORD job_id, DWORD level) {
  if (level != 1 && level != 2) {
    dbg::DebugPrint("GetJobInfo: level not supported, level %d\n", static_cast<int>(level));
    return nullptr;
  }
  DWORD needed = 0;
  if (!GetJobW(printer, job_id, level, nullptr, 0, &needed) && GetLastError() == ERROR_INVALID_HANDLE) {
    dbg::DebugPrint("GetJobInfo: GetPrinter fail due to invalid printer handle\n");
    return nullptr;
  }
  if (needed == 0) {
    dbg::DebugPrint("GetJobInfo: GetJob returned an invalid buffer size\n");
    return nullptr;
  }
  void* block = mem::SmallAlloc(needed);
  if (!block) {
    dbg::DebugPrint("GetJobInfo: Memory allocation fail\n");
    return nullptr;
  }
  if (!GetJobW(printer, job_id, level, static_cast<LPBYTE>(block), needed, &needed)) {
    dbg::DebugPrint("GetJobInfo: GetJob fail\n");
    mem::SmallFree(block);
    return nullptr;
  }
  return block;
}

HMODULE LoadPrinterModule(const wchar_t* name) {
  const std::wstring path = DriverFolderPath(name);
  HMODULE module = LoadLibraryW(path.c_str());
  if (module) return module;
  // Taken at once, before the string conversion or the debug output can overwrite it.
  const DWORD error = GetLastError();
  dbg::DebugPrint("LoadPrinterModule: LoadLibrary fail, error %lu, path %s\n", static_cast<unsigned long>(error),
                  qwin::Utf8(path.c_str()).c_str());
  ShowMessage(L"LoadLibrary fail for " + path + L"\n");
  return nullptr;
}

bool ChooseRawFile(std::wstring* path, DWORD* error) {
  // A non-empty switch replaces the dialog: ":cancel" acts like a dismissed one, with error 0, and
  // other text becomes the path without a check that the file exists.
  const std::string answer = qtest::Switch("QTEST_OPENFILE");
  if (!answer.empty()) {
    if (answer == ":cancel") {
      *error = 0;
      return false;
    }
    *path = qwin::Wide(answer.c_str());
    return true;
  }
  // The dialog is a debug aid: its library is loaded only when asked for.
  HMODULE dialogs = LoadLibraryW(L"comdlg32.dll");
  if (!dialogs) {
    *error = GetLastError();
    return false;
  }
  auto open = qwin::ProcAddress<GetOpenFileNameFn>(dialogs, "GetOpenFileNameW");
  auto last = qwin::ProcAddress<CommDlgExtendedErrorFn>(dialogs, "CommDlgExtendedError");
  bool chosen = false;
  *error = 0;
  if (open && last) {
    // Zero-filled because the dialog takes text already in the buffer as the initial file name.
    std::vector<wchar_t> file(MAX_PATH, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    // Pairs of label and pattern, each ended by a null, with one more null to end the list.
    ofn.lpstrFilter = L"*.raw\0*.raw\0\0";
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = MAX_PATH;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    chosen = open(&ofn) != FALSE;
    // CommDlgExtendedError returns 0 when the user cancelled, which lets the caller tell that from
    // a real failure.
    if (chosen)
      path->assign(file.data());
    else
      *error = last();
  }
  // Only now, since open and last point into this library.
  FreeLibrary(dialogs);
  return chosen;
}

void ShowMessage(const std::wstring& text) {
  qwin::MessageBoxSeamW(nullptr, text.c_str(), L"colorpipe", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace colorpipe::shell
