// The port's half of a job: the device lock, the printer, the Write2Prn
// output file or the port monitor's document, and the writes to them.
#include <windows.h>
#include <winspool.h>

#include "printer/devlib/core/device_record.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/wide_text.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/shell/usb_path.h"
#include "printer/langmon/core/prn_file.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace langmon {
namespace {

constexpr DWORD kLock = 1;
constexpr DWORD kUnlock = 2;
constexpr DWORD kOfflineDialog = 0x20000;
constexpr DWORD kReadTimeOutMs = 15500;
constexpr DWORD kWriteTimeOutMs = 67500;

bool IsOpen(void* h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// The file system of the Write2Prn file. A reparse point is a planted link
// (or junction): refused rather than followed.
class WinFiles : public prnfile::FileSystem {
 public:
  bool IsReparsePoint(const wchar_t* path) override {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
  }
  std::uint32_t Delete(const wchar_t* path) override { return DeleteFileW(path) ? 0 : GetLastError(); }
  std::uint32_t CreateNew(const wchar_t* path, void** handle) override {
    HANDLE h = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError();
    *handle = h;
    return 0;
  }
};

DWORD PrinterDword(HANDLE printer, const wchar_t* name) {
  DWORD type = 0, value = 0, needed = 0;
  const DWORD status = GetPrinterDataW(printer, const_cast<wchar_t*>(name), &type, reinterpret_cast<BYTE*>(&value),
                                       sizeof value, &needed);
  return status == ERROR_SUCCESS && type == REG_DWORD ? value : 0;
}

// The off-line dialog for a printer that has no device record yet.
void ShowOffline(const wchar_t* printerName) {
  DVDATAREC scratch;
  InitStandAloneRecord(&scratch, printerName);
  WaitForDialog(kOfflineDialog, &scratch, 0xFFFFFFFF);
}

}  // namespace

void CPort::ReadSwitches() {
  if (PrinterDword(hPrinter, L"Write2Prn") == 1) dwFlags |= cport::PH_WRITE2PRN;
  if (PrinterDword(hPrinter, L"USBtest") == 1) dwFlags |= cport::PH_USBTEST;
}

BOOL CPort::StartWrite2Prn() {
  WinFiles files;
  void* file = nullptr;
  if (prnfile::CreateOutputFile(files, kPrnFilePath, &file) != prnfile::Outcome::kCreated) return FALSE;
  hFile = file;
  dwFlags |= cport::PH_INDOC;
  return TRUE;
}

BOOL CPort::StartPortDocument(const wchar_t* printerName, DWORD jobId, DWORD level, BYTE* docInfo, DWORD* told) {
  // Each way out tells the user that the printer cannot be reached: a job
  // that ends here never prints.
  if (!GetSymbolicLink(printerName, nullptr)) {
    dbg::DebugPrint("CPort::StartDoc: GetSymbolicLink fail\n");
    if (!ShowUsbPortAdvice()) ShowOffline(printerName);
    *told = kOfflineDialog;
    return FALSE;
  }
  if (!typed_.pfnStartDocPort(hPort, const_cast<wchar_t*>(printerName), jobId, level, docInfo)) {
    dbg::DebugPrint("CPort::StartDoc: StartDocPort fail, error code = %lu\n",
                    static_cast<unsigned long>(GetLastError()));
    ShowOffline(printerName);
    *told = kOfflineDialog;
    return FALSE;
  }
  dwFlags |= cport::PH_INDOC;
  if (typed_.pfnSetPortTimeOuts != nullptr) {
    COMMTIMEOUTS timeouts = {0, 0, kReadTimeOutMs, 0, kWriteTimeOutMs};
    if (!typed_.pfnSetPortTimeOuts(hPort, &timeouts, 0)) {
      dbg::DebugPrint("CPort::StartDoc: SetPortTimeOuts fail, error code = %lu\n",
                      static_cast<unsigned long>(GetLastError()));
      ShowOffline(printerName);
      *told = kOfflineDialog;
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CPort::StartDoc(const wchar_t* printerName, DWORD jobId, DWORD level, BYTE* docInfo) {
  // An infinite wait returns only with the lock (an abandoned one counts),
  // unless the lock cannot be made at all: then there is no document.
  RequestMutex(kLock, INFINITE);
  if (!dwLockResult) {
    dbg::DebugPrint("CPort::StartDoc: LockUSB fail\n");
    PublishJobEnded(JobDataMapping(), jobId, pageinfo::kStatusNoError);
    return FALSE;
  }
  BOOL ok = FALSE;
  DWORD told = pageinfo::kStatusNoError;
  mem::SmallFree(pszPrinterName);
  pszPrinterName = AllocStringCopy(printerName);
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSW access = {nullptr, nullptr, PRINTER_ACCESS_USE};
  if (pszPrinterName == nullptr || !OpenPrinterW(pszPrinterName, &printer, &access)) {
    dbg::DebugPrint("CPort::StartDoc: OpenPrinter fail\n");
  } else {
    hPrinter = printer;
    const LANGID language = GetUserDefaultUILanguage();
    if (!SetRegData(reg::kStatus, reg::kLangID, REG_BINARY, &language, sizeof language))
      dbg::DebugPrint("CPort::StartDoc: SetRegData fail for LANG_ID\n");
    ReadSwitches();
    ok = (dwFlags & cport::PH_WRITE2PRN) ? StartWrite2Prn()
                                          : StartPortDocument(printerName, jobId, level, docInfo, &told);
  }
  if (ok) return TRUE;
  // Whoever waits for the job (a maintenance page) learns that it ends
  // here, before the queue shows it gone.
  PublishJobEnded(JobDataMapping(), jobId, told);
  if (IsOpen(hPrinter) && !SetJobW(hPrinter, jobId, 0, nullptr, JOB_CONTROL_DELETE))
    dbg::DebugPrint("CPort::StartDoc: SetJob fail, error %lu\n", static_cast<unsigned long>(GetLastError()));
  EndDoc();
  return FALSE;
}

BOOL CPort::EndDoc() {
  if (dwFlags & cport::PH_INDOC) {
    dwFlags &= ~cport::PH_INDOC;
    if (dwFlags & cport::PH_WRITE2PRN) {
      if (IsOpen(hFile)) CloseHandle(hFile);
      hFile = INVALID_HANDLE_VALUE;
    } else {
      typed_.pfnEndDocPort(hPort);
    }
  }
  mem::SmallFree(pszPrinterName);
  pszPrinterName = nullptr;
  if (IsOpen(hPrinter)) ClosePrinter(hPrinter);
  hPrinter = INVALID_HANDLE_VALUE;
  dwFlags &= ~(cport::PH_WRITE2PRN | cport::PH_USBTEST);
  RequestMutex(kUnlock, 0);
  return TRUE;
}

BOOL CPort::Write(const BYTE* data, DWORD size) {
  if (!(dwFlags & cport::PH_WRITE2PRN)) {
    if (WritePort(data, size)) return TRUE;
    dbg::DebugPrint("CPort::Write: WritePort fail\n");
    return FALSE;
  }
  DWORD written = 0;
  if (!WriteFile(hFile, data, size, &written, nullptr)) {
    dbg::DebugPrint("CPort::Write: WriteFile fail\n");
    return FALSE;
  }
  if (written != size) {
    dbg::DebugPrint("CPort::Write: Not all data saved\n");
    return FALSE;
  }
  return TRUE;
}

}  // namespace langmon
