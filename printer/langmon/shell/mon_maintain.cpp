// The maintenance exports' work outside a print job: the device lock, the
// PausePolling flag and the loop of steps; and the alignment wizard that a
// new cartridge starts in a thread of its own.
#include <cstring>
#include <cwchar>
#include <new>

#include "printer/devlib/core/langmon_api.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/device_lock.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/status.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/win/message_box.h"
#include "shared/win/module_thread.h"
#include "shared/win/proc_lookup.h"

namespace langmon {
namespace {

constexpr DWORD kMaintainLockMs = 1000;
constexpr DWORD kBusy = 0x80000;
constexpr DWORD kNewCartridge = 0x1f0000;
constexpr DWORD kForever = 0xFFFFFFFF;
constexpr DWORD kAlignmentDelayMs = 5000;

enum MaintainType : DWORD { kTestPage = 1, kClean = 2, kAlign = 3 };

// Each change is a debug line too: the pause lasts only as long as the
// maintenance, and is read from the log rather than caught in the registry.
void SetPausePolling(DWORD value) {
  if (!SetRegData(reg::kSetting, reg::kPausePolling, REG_DWORD, &value, sizeof value))
    dbg::DebugPrint("MonDoMaintain: SetRegData fail for PAUSE_POLLING\n");
  else
    dbg::DebugPrint("MonDoMaintain: PausePolling %lu\n", static_cast<unsigned long>(value));
}

// Test page, cleaning or alignment until an answer of 0 or 1; false when a
// pattern job did not print.
bool RunSteps(DVDATAREC* record, DWORD type) {
  BOOL askFirst = TRUE;
  for (;;) {
    BYTE left = 0, right = 0;
    QueryPrintHeadID(record, &left, &right);
    int answer;
    if (type == kTestPage) {
      answer = DoTestPageJob(record, askFirst, nullptr);
      if (answer == 5 || answer == 6) {
        type = answer == 5 ? kClean : kAlign;
        continue;
      }
    } else {
      answer = type == kClean ? DoCleanNozzleJob(record, FALSE, FALSE, nullptr)
                              : DoAlignHeadJob(record, FALSE, FALSE, nullptr);
      askFirst = FALSE;
      type = kTestPage;
    }
    if (answer == kPatternNotPrinted) return false;
    if (answer == 0 || answer == 1) return true;
  }
}

// <system dir>\langmon.dll: the alignment runs through the export, as
// inkwatch calls it.
void AlignThroughExport(const wchar_t* printerName) {
  wchar_t path[MAX_PATH];
  const UINT n = GetSystemDirectoryW(path, MAX_PATH - 16);
  if (n == 0 || n >= MAX_PATH - 16) return;
  lstrcpyW(path + n, L"\\langmon.dll");
  HMODULE module = LoadLibraryW(path);
  if (module == nullptr) {
    dbg::DebugPrint("MonDoAlignment: LoadLibrary fail, error %lu, path %ls\n",
                    static_cast<unsigned long>(GetLastError()), path);
    wchar_t text[MAX_PATH + 32];
    std::swprintf(text, sizeof text / sizeof text[0], L"LoadLibrary fail for %ls\n", path);
    qwin::MessageBoxSeamW(nullptr, text, nullptr, MB_OK | MB_ICONERROR);
    return;
  }
  if (auto align = qwin::ProcAddress<PFN_MONDOALIGNMENT>(module, "MonDoAlignment")) {
    clk::Sleep(kAlignmentDelayMs);
    align(printerName, L"USB001", 0);
  } else {
    dbg::DebugPrint("MonDoAlignment: GetProcAddress fail for MonDoAlignment\n");
  }
  FreeLibrary(module);
}

DWORD DoAlignmentThread(void* arg) {
  wchar_t* printerName = static_cast<wchar_t*>(arg);
  dbg::DebugPrint("DoAlignmentThread: Printer Name %ls\n", printerName);
  DVDATAREC record = {};
  if (!InitDataRecord(&record, printerName, nullptr)) {
    dbg::DebugPrint("MonDoMaintain: InitDataRecord fail\n");
    delete[] printerName;
    return 0;
  }
  const int answer = WaitForDialog(kNewCartridge, &record, kForever);
  if (answer == 8 || answer == 9) {
    if (!ResetAlignment(&record)) dbg::DebugPrint("DoAlignmentThread: ResetAlignment fail\n");
  }
  if (answer != 1 && answer != 9) AlignThroughExport(printerName);
  CloseDataRecord(&record);
  delete[] printerName;
  dbg::DebugPrint("DoAlignmentThread: done\n");
  return 0;
}

}  // namespace

BOOL MonDoMaintain(const wchar_t* printerName, DWORD type) {
  if (!LockUSB(kMaintainLockMs)) {
    DVDATAREC none = {};
    WaitForDialog(kBusy, &none, kForever);
    return FALSE;
  }
  DVDATAREC record = {};
  if (!InitDataRecord(&record, printerName, nullptr)) {
    dbg::DebugPrint("MonDoMaintain: InitDataRecord fail\n");
    UnlockUSB();
    return FALSE;
  }
  SetPausePolling(1);
  const bool ran = RunSteps(&record, type);
  // A device lost on the way failed the maintenance, whatever the last
  // answer was; closing the record tells the user.
  const bool lost = record.dwOffline != 0;
  UnlockUSB();
  SetPausePolling(0);
  CloseDataRecord(&record);
  return ran && !lost ? TRUE : FALSE;
}

void StartAlignmentThread(DVDATAREC* record) {
  // Each thread gets its own copy of the name: two wizards started close
  // together never share a buffer.
  auto* name = new (std::nothrow) wchar_t[dvrec::kPrinterNameChars];
  if (name == nullptr) return;
  std::memcpy(name, record->szPrinterName, sizeof(wchar_t) * dvrec::kPrinterNameChars);
  name[dvrec::kPrinterNameChars - 1] = L'\0';
  // The wizard's thread keeps this library loaded while the new-cartridge
  // question waits: the spooler may unload the monitor meanwhile.
  if (!qwin::StartDetachedThread(DoAlignmentThread, name)) {
    dbg::DebugPrint("StartAlignmentThread: CreateThread fail, error %lu\n", static_cast<unsigned long>(GetLastError()));
    delete[] name;
  }
}

}  // namespace langmon
