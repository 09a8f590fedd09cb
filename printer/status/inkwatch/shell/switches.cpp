// StmExit, PausePolling and TX_SETUP.
#include "printer/status/inkwatch/shell/switches.h"

#include "printer/devlib/shell/registry.h"
#include "shared/debug_print.h"

namespace inkwatch {

std::atomic<long> g_leaveProgram{0};

namespace {

// A value that cannot be read counts as 0.
DWORD SettingValue(const wchar_t* name) {
  DWORD value = 0;
  if (!langmon::GetRegData(langmon::reg::kSetting, name, &value, sizeof value)) return 0;
  return value;
}

}  // namespace

BOOL IsExitApplication() {
  if (SettingValue(langmon::reg::kStmExit) != 1) return FALSE;
  g_leaveProgram.store(1);
  return TRUE;
}

BOOL IsPollingDisable() {
  if (SettingValue(langmon::reg::kPausePolling) != 1) return FALSE;
  dbg::DebugPrint("inkwatch: IsPollingDisable is TRUE\n");
  return TRUE;
}

BOOL SetPausePolling(BOOL pause) {
  // SetRegData opens the key with the set-value right alone.
  const DWORD value = pause ? 1 : 0;
  return langmon::SetRegData(langmon::reg::kSetting, langmon::reg::kPausePolling, REG_DWORD, &value, sizeof value);
}

BOOL IsSetupRunning() {
  HANDLE event = OpenEventA(READ_CONTROL, FALSE, "TX_SETUP");
  if (event == nullptr) return FALSE;
  CloseHandle(event);
  return TRUE;
}

}  // namespace inkwatch
