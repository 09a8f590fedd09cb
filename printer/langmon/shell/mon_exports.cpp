// langmon.dll's Mon exports: maintenance runs, the device queries of the
// property pages and the status monitor, and the exports kept for callers
// that expect them but have nothing to do.
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <type_traits>

#include "printer/devlib/core/langmon_api.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/device_lock.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/shell/usb_path.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/win/export_guard.h"

namespace langmon {
namespace {

// Answers callers outside the DLL, each export running its work inside qwin::Guarded. The three
// maintenance exports differ only in the type number they hand to MonDoMaintain. The cartridge
// query and the loader start take the device lock themselves, open a data record for the printer,
// close it and then unlock; they wait only briefly for the lock, so a running job does not hold up
// the caller. The port checks look for the device's symbolic link without taking that lock here.
// The remaining exports give fixed answers and touch no device.
constexpr DWORD kQueryLockMs = 100;
constexpr DWORD kNotReady = 0x30000;
constexpr DWORD kForever = 0xFFFFFFFF;

// Refuses a null or empty printer name before MonDoMaintain is reached; name serves only the log
// line.
BOOL Maintain(const wchar_t* printer, DWORD type, const char* name) {
  if (printer == nullptr || printer[0] == L'\0') {
    dbg::DebugPrint("%s: Invalid parameter\n", name);
    return FALSE;
  }
  return MonDoMaintain(printer, type);
}

// Both values are read into locals first, so the caller's bytes change only when both reads
// succeed and never hold one new and one old value.
BOOL CartridgesFromRegistry(BYTE* left, BYTE* right) {
  BYTE l = 0, r = 0;
  if (!GetRegData(reg::kStatus, reg::kLHeadIDType, &l, 1)) {
    dbg::DebugPrint("MonQueryCartridgeId: GetRegData fail for LHEAD_ID_TYPE\n");
    return FALSE;
  }
  if (!GetRegData(reg::kStatus, reg::kRHeadIDType, &r, 1)) {
    dbg::DebugPrint("MonQueryCartridgeId: GetRegData fail for RHEAD_ID_TYPE\n");
    return FALSE;
  }
  *left = l;
  *right = r;
  return TRUE;
}

BOOL QueryCartridgeId(const wchar_t* printer, BYTE* left, BYTE* right) {
  if (printer == nullptr || left == nullptr || right == nullptr) {
    dbg::DebugPrint("MonQueryCartridgeId: Invalid parameter\n");
    return FALSE;
  }
  // When the lock is not had within 100 ms, the answer comes from the registry's head id values
  // instead of the device, and the call can still succeed.
  if (!LockUSB(kQueryLockMs)) {
    dbg::DebugPrint("MonQueryCartridgeId: LockUSB fail\n");
    return CartridgesFromRegistry(left, right);
  }
  DVDATAREC record = {};
  // Here only the lock has to be given back: the record was not opened, so it is not closed.
  if (!InitDataRecord(&record, printer, nullptr)) {
    dbg::DebugPrint("MonQueryCartridgeId: InitDataRecord fail\n");
    UnlockUSB();
    return FALSE;
  }
  // The result is kept while the record is closed, and the lock is released last, so the device is
  // not left open after another thread or process may take it.
  const BOOL ok = QueryPrintHeadID(&record, left, right);
  CloseDataRecord(&record);
  UnlockUSB();
  return ok;
}

// Opens the printer's data record and closes it again at once; the result says only whether the
// opening worked. Unlike the cartridge query, a busy lock is a plain failure here, as there is no
// stored answer to fall back on.
BOOL StartLoaderFor(const wchar_t* printer) {
  if (printer == nullptr) {
    dbg::DebugPrint("MonStartLoader: Invalid parameter\n");
    return FALSE;
  }
  if (!LockUSB(kQueryLockMs)) {
    dbg::DebugPrint("MonStartLoader: LockUSB fail\n");
    return FALSE;
  }
  DVDATAREC record = {};
  const BOOL opened = InitDataRecord(&record, printer, nullptr);
  if (opened) CloseDataRecord(&record);
  else dbg::DebugPrint("MonStartLoader: InitDataRecord fail\n");
  UnlockUSB();
  return opened;
}

// PRINTER_INFO_2 in a SMALL_MALLOC block, or null with its line.
PRINTER_INFO_2W* PrinterInfo(HANDLE printer) {
  DWORD needed = 0;
  // This first call passes no buffer and is expected to fail with ERROR_INSUFFICIENT_BUFFER while
  // setting needed. Any other error means the handle can't be used.
  if (!GetPrinterW(printer, 2, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    dbg::DebugPrint("MonRenderCheckPortStatus: GetPrinter fail due to invalid printer handle\n");
    return nullptr;
  }
  if (needed == 0) {
    dbg::DebugPrint("MonRenderCheckPortStatus: byteNeeded is 0\n");
    return nullptr;
  }
  // The size covers the structure and the strings it points to, which GetPrinter puts in the same
  // block. One SmallFree therefore releases everything, and the strings must not be used after it.
  void* block = mem::SmallAlloc(needed);
  if (block == nullptr) {
    dbg::DebugPrint("MonRenderCheckPortStatus: SMALL_MALLOC fail\n");
    return nullptr;
  }
  if (!GetPrinterW(printer, 2, static_cast<BYTE*>(block), needed, &needed)) {
    dbg::DebugPrint("MonRenderCheckPortStatus: GetPrinter fail\n");
    mem::SmallFree(block);
    return nullptr;
  }
  return static_cast<PRINTER_INFO_2W*>(block);
}

BOOL RenderCheckPortStatus(HANDLE printer) {
  PRINTER_INFO_2W* info = PrinterInfo(printer);
  if (info == nullptr) return FALSE;
  // The attributes and the name are copied out before the block is freed, since pPrinterName
  // points into it. The record starts zeroed, so a missing name leaves an empty string, and
  // lstrcpynW cuts a long name but still ends it with a null.
  const DWORD attributes = info->Attributes;
  DVDATAREC record = {};
  if (info->pPrinterName != nullptr)
    lstrcpynW(record.szPrinterName, info->pPrinterName, static_cast<int>(dvrec::kPrinterNameChars));
  mem::SmallFree(info);
  // A network printer has no local device link to look for, so the offline flag alone decides:
  // network without offline gives TRUE, network with offline gives FALSE.
  if (attributes & PRINTER_ATTRIBUTE_NETWORK) return (attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) ? FALSE : TRUE;
  if (GetSymbolicLink(record.szPrinterName, nullptr)) return TRUE;
  dbg::DebugPrint("MonRenderCheckPortStatus: GetSymbolicLink fail\n");
  // Closes itself once the device can be opened again.
  WaitForDialog(kNotReady, &record, kForever);
  // Still FALSE after the dialog has closed, even if the device is back by then; the caller has to
  // ask again to get TRUE.
  return FALSE;
}

}  // namespace
}  // namespace langmon

extern "C" {

// Type 1 is the test page. The second parameter is unnamed and ignored, here and in the other
// exports that have it.
std::int32_t DV_STDCALL MonCheckNozzle(const wchar_t* printer, const wchar_t*) {
  return qwin::Guarded("MonCheckNozzle", FALSE, [&] { return langmon::Maintain(printer, 1, "MonCheckNozzle"); });
}

std::int32_t DV_STDCALL MonCleanNozzle(const wchar_t* printer, const wchar_t*) {
  return qwin::Guarded("MonCleanNozzle", FALSE, [&] { return langmon::Maintain(printer, 2, "MonCleanNozzle"); });
}

std::int32_t DV_STDCALL MonDoAlignment(const wchar_t* printer, const wchar_t*, std::uint32_t) {
  return qwin::Guarded("MonDoAlignment", FALSE, [&] { return langmon::Maintain(printer, 3, "MonDoAlignment"); });
}

// Needs room for 4 bytes at values and fills them with the same 8, 8, 16, 8 for whichever printer
// is named.
std::int32_t DV_STDCALL MonQueryAlignment(const wchar_t*, const wchar_t*, std::uint8_t* values) {
  return qwin::Guarded("MonQueryAlignment", FALSE, [&]() -> BOOL {
    dbg::DebugPrint("MonQueryAlignment is a dumb function\n");
    if (values == nullptr) return FALSE;
    static const BYTE kValues[4] = {8, 8, 16, 8};
    std::memcpy(values, kValues, sizeof kValues);
    return TRUE;
  });
}

// Reports success but stores nothing, so a later MonQueryAlignment still gives its fixed values.
std::int32_t DV_STDCALL MonSetAlignment(const wchar_t*, const wchar_t*, const std::uint8_t*) {
  return qwin::Guarded("MonSetAlignment", FALSE, [&]() -> BOOL {
    dbg::DebugPrint("MonSetAlignment is a dumb function\n");
    return TRUE;
  });
}

// The caller's array must hold six 32-bit counts; all 24 bytes are set to zero.
std::int32_t DV_STDCALL MonQueryDotCounts(const wchar_t*, const wchar_t*, std::uint32_t* counts) {
  return qwin::Guarded("MonQueryDotCounts", FALSE, [&]() -> BOOL {
    dbg::DebugPrint("MonQueryDotCounts is a dumb function\n");
    if (counts == nullptr) return FALSE;
    std::memset(counts, 0, 6 * sizeof(std::uint32_t));
    return TRUE;
  });
}

std::int32_t DV_STDCALL MonSetDotCountClear(const wchar_t*, const wchar_t*, void*, void*) {
  return qwin::Guarded("MonSetDotCountClear", FALSE, [&]() -> BOOL {
    dbg::DebugPrint("MonSetDotCountClear is a dumb function\n");
    return TRUE;
  });
}

// Both pointers are needed: if either is null the call fails and the other byte is left unwritten.
// Otherwise it reports no change on both sides.
std::int32_t DV_STDCALL MonCheckCartChange(const wchar_t*, const wchar_t*, std::uint8_t* leftChanged, std::uint8_t* rightChanged) {
  return qwin::Guarded("MonCheckCartChange", FALSE, [&]() -> BOOL {
    dbg::DebugPrint("MonCheckCartChange is a dumb function\n");
    if (leftChanged == nullptr || rightChanged == nullptr) return FALSE;
    *leftChanged = 0;
    *rightChanged = 0;
    return TRUE;
  });
}

std::int32_t DV_STDCALL MonQueryCartridgeId(const wchar_t* printer, const wchar_t*, std::uint8_t* left, std::uint8_t* right) {
  return qwin::Guarded("MonQueryCartridgeId", FALSE, [&] { return langmon::QueryCartridgeId(printer, left, right); });
}

// A null name ends in the same log line and FALSE as a device that is not found. No dialog is
// shown here, unlike in MonRenderCheckPortStatus.
std::int32_t DV_STDCALL MonCheckUsbConnect(const wchar_t* printer, const wchar_t*) {
  return qwin::Guarded("MonCheckUsbConnect", FALSE, [&]() -> BOOL {
    if (printer != nullptr && langmon::GetSymbolicLink(printer, nullptr)) return TRUE;
    dbg::DebugPrint("MonCheckUsbConnect: GetSymbolicLink fail\n");
    return FALSE;
  });
}

std::int32_t DV_STDCALL MonStartLoader(const wchar_t* printer, const wchar_t*) {
  return qwin::Guarded("MonStartLoader", FALSE, [&] { return langmon::StartLoaderFor(printer); });
}

// Takes an open printer handle where the other exports take a printer name.
std::int32_t DV_STDCALL MonRenderCheckPortStatus(void* printer) {
  return qwin::Guarded("MonRenderCheckPortStatus", FALSE, [&] { return langmon::RenderCheckPortStatus(printer); });
}

}  // extern "C"

// The exports have the types their callers bind.
static_assert(std::is_same_v<decltype(&MonCheckNozzle), PFN_MONCHECKNOZZLE>);
// The comparison covers the return type, the parameters and, on 32-bit x86, the calling
// convention, so changing an export without its PFN type stops the build instead of upsetting the
// caller's stack at run time.
static_assert(std::is_same_v<decltype(&MonCleanNozzle), PFN_MONCLEANNOZZLE>);
static_assert(std::is_same_v<decltype(&MonDoAlignment), PFN_MONDOALIGNMENT>);
static_assert(std::is_same_v<decltype(&MonQueryAlignment), PFN_MONQUERYALIGNMENT>);
static_assert(std::is_same_v<decltype(&MonSetAlignment), PFN_MONSETALIGNMENT>);
static_assert(std::is_same_v<decltype(&MonQueryDotCounts), PFN_MONQUERYDOTCOUNTS>);
static_assert(std::is_same_v<decltype(&MonSetDotCountClear), PFN_MONSETDOTCOUNTCLEAR>);
static_assert(std::is_same_v<decltype(&MonCheckCartChange), PFN_MONCHECKCARTCHANGE>);
static_assert(std::is_same_v<decltype(&MonQueryCartridgeId), PFN_MONQUERYCARTRIDGEID>);
static_assert(std::is_same_v<decltype(&MonCheckUsbConnect), PFN_MONCHECKUSBCONNECT>);
static_assert(std::is_same_v<decltype(&MonStartLoader), PFN_MONSTARTLOADER>);
static_assert(std::is_same_v<decltype(&MonRenderCheckPortStatus), PFN_MONRENDERCHECKPORTSTATUS>);
