// The e-mail scan-to page.
#include "scanner/panel/shell/target_mail_page.h"

#include <commctrl.h>

#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/target_file.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/target_sources.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {

BOOL MailTargetPage::OnInitDialog() {
  if (!StartPage()) return FALSE;
  WindowsMailKey registry;
  const int selected = model_.Init(*context_, context_->Libraries().catalog, key_ ? *key_ : registry);
  for (int i = 0; i < model_.List().Count(); ++i) AddEntry(9017, model_.List().At(i)->record.szDisplayName);
  if (selected >= 0) SendMessageA(Item(9017), CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  ReviseFormat();
  SendMessageA(Item(9026), TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
  SendMessageA(Item(9026), TBM_SETPOS, TRUE, model_.Quality());
  ShowQuality();
  SetDlgItemTextA(Handle(), 9060, model_.Attachment().c_str());
  SendMessageA(Item(9060), EM_LIMITTEXT, 100, 0);
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void MailTargetPage::ReviseFormat() {
  const int entry = model_.ReviseFormat(context_->GetJobImageType(-1));
  SendMessageA(Item(9024), CB_RESETCONTENT, 0, 0);
  AddEntry(9024, LoadPanelString(64));
  SendMessageA(Item(9024), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  const int show = model_.ShowsQuality() ? SW_SHOW : SW_HIDE;
  for (int id : {9026, 9027, 9137}) ShowWindow(Item(id), show);
}

void MailTargetPage::ShowQuality() {
  SetDlgItemTextA(Handle(), 9027, QualityText(model_.Quality(), context_->GetLanguageClass()).c_str());
}

void MailTargetPage::CheckAttachment() {
  char text[128] = {};
  GetDlgItemTextA(Handle(), 9060, text, sizeof(text));
  if (model_.SetAttachment(text)) return;
  const std::uint32_t rtl = RightToLeftClass(context_->GetLanguageClass()) ? kStyleRightToLeft : 0;
  context_->Environment().screen->ShowMessage(LoadPanelString(9283) + "\";", MB_OK | rtl);
  SetDlgItemTextA(Handle(), 9060, model_.Attachment().c_str());
}

bool MailTargetPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == 9017 && code == CBN_SELCHANGE) {
    model_.Pick(*context_, Selection(9017));
    ReviseFormat();
    return true;
  }
  if (id == 9024 && code == CBN_SELCHANGE) {
    model_.PickFormat(Selection(9024));
    const int show = model_.ShowsQuality() ? SW_SHOW : SW_HIDE;
    for (int item : {9026, 9027, 9137}) ShowWindow(Item(item), show);
    return true;
  }
  if (id == 9060 && code == EN_KILLFOCUS) {
    CheckAttachment();
    return true;
  }
  return TargetPage::OnCommand(id, code, control);
}

LRESULT MailTargetPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == Item(9026)) {
    const int position = static_cast<int>(SendMessageA(Item(9026), TBM_GETPOS, 0, 0));
    const int value = QualityAfterScroll(LOWORD(wParam), position, false);
    if (value > 0) {
      model_.SetQuality(value);
      SendMessageA(Item(9026), TBM_SETPOS, TRUE, value);
      ShowQuality();
    }
    return 0;
  }
  if (message == kPageCommandMessage && wParam == 51) ReviseFormat();
  return TargetPage::WindowProc(message, wParam, lParam);
}

int MailTargetPage::Commit(const std::string& catalogPath) {
  char text[128] = {};
  GetDlgItemTextA(Handle(), 9060, text, sizeof(text));
  model_.SetAttachment(text);
  return model_.Commit(*context_, catalogPath);
}

}  // namespace panel::shell
