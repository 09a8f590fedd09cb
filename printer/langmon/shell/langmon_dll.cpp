// langmon.dll: the library's load and unload, and its exports over the
// device library.
#include <windows.h>

#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/status.h"
#include "printer/langmon/msgdlg/wiring.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "shared/win/export_guard.h"

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // Lingua goes when langmon is unloaded; at process exit the loader frees
  // both anyway.
  if (reason == DLL_PROCESS_ATTACH) {
    langmon::SetUpLibrary(langmon::options::kLibrary);
    langmon::msgwin::InstallMessageDialogs();
    // A cartridge put in while a dialog waits starts the alignment wizard.
    langmon::SetAlignmentThreadStarter(langmon::StartAlignmentThread);
  }
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) langmon::msgwin::UninstallMessageDialogs();
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) langmon::FreeMlgModule();
  return TRUE;
}

BOOL WINAPI ShowMsgDlg(DWORD msgId, DVDATAREC* record) {
  return qwin::Guarded("ShowMsgDlg", FALSE, [&] { return langmon::msgdlg::Show(msgId, record); });
}

BOOL WINAPI PeekDlgResult(DWORD msgId, int* answer) {
  return qwin::Guarded("PeekDlgResult", FALSE, [&] { return langmon::msgdlg::Peek(msgId, answer); });
}

BOOL WINAPI DeleteMsgDlg(DWORD msgId) {
  return qwin::Guarded("DeleteMsgDlg", FALSE, [&] { return langmon::msgdlg::Delete(msgId); });
}

}  // extern "C"
