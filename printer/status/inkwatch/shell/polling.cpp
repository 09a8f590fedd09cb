// ThreadFunc and FindFinch.
#include "printer/status/inkwatch/shell/polling.h"

#include <winspool.h>

#include <cstdlib>
#include <cstring>

#include "printer/devlib/shell/usb_path.h"
#include "printer/status/inkwatch/shell/switches.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace inkwatch {
namespace {

// Looks for a printer on a background thread: each pass tests the end flag and the registry
// switches, then FindFinch fills in a name for HandlePrinterStatus. That call keeps the thread in
// its own loop until an exit is requested, so no new search happens while a printer is being
// watched.
constexpr std::uint32_t kIdleMs = 1000;

bool IsWatched(const PRINTER_INFO_2A& p) {
  if (p.pDriverName == nullptr || p.pPrinterName == nullptr) return false;
  if (std::strcmp(p.pDriverName, kDriverName) != 0) return false;
  const DWORD a = p.Attributes;
  return !(a & PRINTER_ATTRIBUTE_NETWORK) && !(a & PRINTER_ATTRIBUTE_WORK_OFFLINE) && (a & PRINTER_ATTRIBUTE_LOCAL);
}

}  // namespace

DWORD WINAPI ThreadFunc(void*) {
  const bool xpOrLater = langmon::IsWinXPOrLater() != FALSE;
  while (g_leaveProgram.load() == 0) {
    if (IsExitApplication()) {
      dbg::DebugPrint("ThreadFunc: IsExitApplication\n");
      return 0;
    }
    if (IsPollingDisable()) {
      dbg::DebugPrint("ThreadFunc: IsPollingDisable\n");
    } else if (xpOrLater) {
      char name[kPrinterNameChars] = {};
      // HandlePrinterStatus keeps the pointer, not a copy, so this array must outlive the call.
      if (FindFinch(name)) HandlePrinterStatus(name);
      else dbg::DebugPrint("ThreadFunc: FindFinch fail\n");
    }
    clk::Sleep(kIdleMs);
  }
  dbg::DebugPrint("ThreadFunc: g_leaveProgram\n");
  return 0;
}

BOOL FindFinch(char* name) {
  DWORD needed = 0, count = 0;
  // Called without a buffer, this only obtains the byte count; 0 means there is nothing to list.
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  if (needed == 0) {
    dbg::DebugPrint("FindFinch: cbNeeded is %lu\n", static_cast<unsigned long>(needed));
    return FALSE;
  }
  BYTE* buffer = static_cast<BYTE*>(std::malloc(needed));
  if (buffer == nullptr) {
    dbg::DebugPrint("FindFinch: malloc fail\n");
    return FALSE;
  }
  BOOL found = FALSE;
  // If the list grew since the sizing call, this fails and ThreadFunc searches again a second
  // later.
  if (!EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 2, buffer, needed, &needed, &count)) {
    dbg::DebugPrint("FindFinch: EnumPrinters fail\n");
  } else {
    const PRINTER_INFO_2A* printers = reinterpret_cast<const PRINTER_INFO_2A*>(buffer);
    for (DWORD i = 0; i < count && !found; ++i) {
      if (!IsWatched(printers[i])) continue;
      // The strings lie inside the buffer, so the name is copied out before the free, cut to 255
      // characters plus the terminator.
      lstrcpynA(name, printers[i].pPrinterName, static_cast<int>(kPrinterNameChars));
      found = TRUE;
    }
  }
  std::free(buffer);
  return found;
}

}  // namespace inkwatch
