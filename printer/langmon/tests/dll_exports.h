// Test helper: langmon.dll's message-dialog exports, loaded once.
#pragma once

#include <windows.h>

#include "printer/devlib/core/langmon_api.h"
#include "shared/win/proc_lookup.h"

namespace lmtest {

// Members are initialised in declaration order, so dll stays first: the three lookups use its
// handle.
struct DllExports {
  HMODULE dll = LoadLibraryW(L"langmon.dll");
  PFN_SHOWMSGDLG show = qwin::ProcAddress<PFN_SHOWMSGDLG>(dll, "ShowMsgDlg");
  PFN_PEEKDLGRESULT peek = qwin::ProcAddress<PFN_PEEKDLGRESULT>(dll, "PeekDlgResult");
  PFN_DELETEMSGDLG remove = qwin::ProcAddress<PFN_DELETEMSGDLG>(dll, "DeleteMsgDlg");
};

// The library is loaded on the first call, and later callers share it.
inline const DllExports& Dll() {
  static DllExports e;
  return e;
}

}  // namespace lmtest
