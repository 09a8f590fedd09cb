// The message dialogs over the device library: Lingua for the texts, the
// Status and Setting values, and the device's alignment values.
#include "printer/langmon/msgdlg/wiring.h"

#include <windows.h>

#include <type_traits>

#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "printer/devlib/msgdlg/services.h"
#include "printer/devlib/msgdlg/window_presenter.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/skip_mask.h"
#include "printer/devlib/shell/status.h"

namespace langmon::msgwin {
namespace {

static_assert(std::is_same<TCHAR, options::Char>::value,
              "the dialogs and the device library are built with one character width");

// The services hand back a pointer, which the caller copies at once: one
// buffer per thread, of plain characters (a thread-local string would need
// a destructor at thread exit, which pulls in an import Windows 2000 lacks).
// Lingua's results are at most 1023 characters.
const TCHAR* Translate(const TCHAR* text) {
  static thread_local TCHAR copy[1024];
  const options::Text translated = GetLocalString(text);
  const std::size_t n = translated.size() < 1023 ? translated.size() : 1023;
  translated.copy(copy, n);
  copy[n] = 0;
  return copy;
}

BOOL ReadLangId(WORD* langId) { return GetRegData(reg::kStatus, reg::kLangID, langId, sizeof *langId); }

BOOL ReadStatusByte(const TCHAR* name, BYTE* value) {
  std::wstring wide(name, name + lstrlen(name));
  return GetRegData(reg::kStatus, wide.c_str(), value, 1);
}

BOOL ReadSettingDword(const wchar_t* name, DWORD* value) {
  return GetRegData(reg::kSetting, name, value, sizeof *value);
}

BOOL QueryValues(DVDATAREC* record, dvrec::AlignValues* values) {
  return record != nullptr ? QueryAlignment(record, values) : FALSE;
}

BOOL SetValues(DVDATAREC* record, const dvrec::AlignValues& values) {
  return record != nullptr ? SetAlignment(record, values) : FALSE;
}

WindowPresenter& Presenter() {
  static WindowPresenter* presenter = new WindowPresenter;  // dialogs may outlive any static order
  return *presenter;
}

}  // namespace

void InstallMessageDialogs() {
  lmdlg::DialogServices shared;
  shared.translate = &Translate;
  shared.readLangId = &ReadLangId;
  shared.readStatusByte = &ReadStatusByte;
  lmdlg::SetDialogServices(shared);
  MessageDialogServices own;
  own.readSettingDword = &ReadSettingDword;
  own.addSkipDialog = &langmon::AddSkipDialog;
  own.queryAlignment = &QueryValues;
  own.setAlignment = &SetValues;
  SetMessageDialogServices(own);
  msgdlg::SetSkipMaskReader(&langmon::ReadSkipMask);
  msgdlg::InstallWindows(&Presenter());
}

void UninstallMessageDialogs() {
  msgdlg::InstallWindows(nullptr);
  msgdlg::FreeParkedDialogs();
}

}  // namespace langmon::msgwin
