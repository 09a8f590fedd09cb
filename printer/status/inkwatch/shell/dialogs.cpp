// The services the dialog windows ask of the status monitor.
#include "printer/status/inkwatch/shell/dialogs.h"

#include <windows.h>

#include <string>

#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/msg_interface.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "printer/devlib/msgdlg/services.h"
#include "printer/devlib/msgdlg/window_presenter.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/skip_mask.h"
#include "printer/devlib/shell/status.h"

namespace inkwatch {
namespace {

static_assert(sizeof(TCHAR) == 1, "the status monitor's dialogs are the ANSI build");

// One buffer per thread of plain characters (Lingua's results are at most
// 1023 characters); the caller copies at once.
const char* Translate(const char* text) {
  static thread_local char copy[1024];
  const langmon::options::Text translated = langmon::GetLocalString(text);
  const std::size_t n = translated.size() < 1023 ? translated.size() : 1023;
  translated.copy(copy, n);
  copy[n] = 0;
  return copy;
}

// The layouts and right-to-left follow the user's default language.
BOOL ReadLangId(WORD* langId) {
  *langId = GetUserDefaultLangID();
  return TRUE;
}

// The cartridge types that every status reply stores under the Status key.
BOOL ReadStatusByte(const char* name, BYTE* value) {
  const std::wstring wide(name, name + lstrlenA(name));
  return langmon::GetRegData(langmon::reg::kStatus, wide.c_str(), value, 1);
}

BOOL QueryValues(DVDATAREC* record, dvrec::AlignValues* values) {
  return record != nullptr ? langmon::QueryAlignment(record, values) : FALSE;
}

BOOL SetValues(DVDATAREC* record, const dvrec::AlignValues& values) {
  return record != nullptr ? langmon::SetAlignment(record, values) : FALSE;
}

langmon::msgwin::WindowPresenter& Presenter() {
  static auto* presenter = new langmon::msgwin::WindowPresenter;  // dialogs may outlive any static order
  return *presenter;
}

}  // namespace

void InstallDialogs() {
  lmdlg::DialogServices shared;
  shared.translate = &Translate;
  shared.readLangId = &ReadLangId;
  shared.readStatusByte = &ReadStatusByte;
  lmdlg::SetDialogServices(shared);
  langmon::msgwin::MessageDialogServices own;
  own.addSkipDialog = &langmon::AddSkipDialog;
  own.queryAlignment = &QueryValues;
  own.setAlignment = &SetValues;
  langmon::msgwin::SetMessageDialogServices(own);
  langmon::msgdlg::SetSkipMaskReader(&langmon::ReadSkipMask);
  langmon::msgdlg::InstallWindows(&Presenter());
}

void UninstallDialogs() {
  langmon::msgdlg::InstallWindows(nullptr);
  langmon::msgdlg::FreeParkedDialogs();
}

}  // namespace inkwatch
