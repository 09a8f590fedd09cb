// The e-mail scan-to page.
#include "scanner/panel/shell/target_mail_page.h"

#include <commctrl.h>

#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/target_file.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/target_sources.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {

// Offers the mail programs, the attachment format, a JPEG quality slider and the attachment name,
// all backed by one model. Choosing a program or receiving page command 51 revises the format
// list, which in turn shows or hides the quality controls. Slider moves go through the model
// before the number is redrawn. The attachment name is checked when its field loses focus and read
// once more on commit.
BOOL MailTargetPage::OnInitDialog() {
  if (!StartPage()) return FALSE;
  WindowsMailKey registry;
  // The local registry key serves only when the constructor was given none, and it lives only
  // until this method returns.
  const int selected = model_.Init(*context_, context_->Libraries().catalog, key_ ? *key_ : registry);
  for (int i = 0; i < model_.List().Count(); ++i)
    AddEntry(IDC_TARGET_MAIL_PROGRAMS, model_.List().At(i)->record.szDisplayName);
  if (selected >= 0) SendMessageA(Item(IDC_TARGET_MAIL_PROGRAMS), CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  ReviseFormat();
  // The range is set before the position because a slider clamps its position to the range in
  // force.
  SendMessageA(Item(IDC_TARGET_QUALITY_BAR), TBM_SETRANGE, TRUE, MAKELPARAM(1, 100));
  SendMessageA(Item(IDC_TARGET_QUALITY_BAR), TBM_SETPOS, TRUE, model_.Quality());
  ShowQuality();
  SetDlgItemTextA(Handle(), IDC_TARGET_MAIL_ATTACHMENT, model_.Attachment().c_str());
  // Limits what the user can type to 100 characters, which leaves room for the terminator in the
  // 128-byte buffers that read the field back.
  SendMessageA(Item(IDC_TARGET_MAIL_ATTACHMENT), EM_LIMITTEXT, 100, 0);
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void MailTargetPage::ReviseFormat() {
  // The model settles the format first and returns the entry to select. Entry 1 exists only when
  // JPEG is added below, so the list must be built by the same black-and-white rule.
  const int entry = model_.ReviseFormat(context_->GetJobImageType(-1));
  SendMessageA(Item(IDC_TARGET_FORMAT), CB_RESETCONTENT, 0, 0);
  AddEntry(IDC_TARGET_FORMAT, LoadPanelString(64));
  // JPEG, the format's second entry, for every job but a black-and-white one.
  if (context_->GetJobImageType(-1) != kTypeBlackWhite) AddEntry(IDC_TARGET_FORMAT, LoadPanelString(65));
  SendMessageA(Item(IDC_TARGET_FORMAT), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
  const int show = model_.ShowsQuality() ? SW_SHOW : SW_HIDE;
  for (int id : {IDC_TARGET_QUALITY_BAR, IDC_TARGET_QUALITY, IDC_TARGET_PERCENT}) ShowWindow(Item(id), show);
}

void MailTargetPage::ShowQuality() {
  SetDlgItemTextA(Handle(), IDC_TARGET_QUALITY, QualityText(model_.Quality(), context_->GetLanguageClass()).c_str());
}

void MailTargetPage::CheckAttachment() {
  char text[128] = {};
  GetDlgItemTextA(Handle(), IDC_TARGET_MAIL_ATTACHMENT, text, sizeof(text));
  // On a refused name the user gets a message and the field goes back to the name the model holds.
  if (model_.SetAttachment(text)) return;
  const std::uint32_t rtl = RightToLeftClass(context_->GetLanguageClass()) ? kStyleRightToLeft : 0;
  context_->Environment().screen->ShowMessage(LoadPanelString(9283) + "\";", MB_OK | rtl);
  SetDlgItemTextA(Handle(), IDC_TARGET_MAIL_ATTACHMENT, model_.Attachment().c_str());
}

bool MailTargetPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_TARGET_MAIL_PROGRAMS && code == CBN_SELCHANGE) {
    model_.Pick(*context_, Selection(IDC_TARGET_MAIL_PROGRAMS));
    ReviseFormat();
    return true;
  }
  if (id == IDC_TARGET_FORMAT && code == CBN_SELCHANGE) {
    model_.PickFormat(Selection(IDC_TARGET_FORMAT));
    const int show = model_.ShowsQuality() ? SW_SHOW : SW_HIDE;
    for (int item : {IDC_TARGET_QUALITY_BAR, IDC_TARGET_QUALITY, IDC_TARGET_PERCENT}) ShowWindow(Item(item), show);
    return true;
  }
  if (id == IDC_TARGET_MAIL_ATTACHMENT && code == EN_KILLFOCUS) {
    CheckAttachment();
    return true;
  }
  return TargetPage::OnCommand(id, code, control);
}

LRESULT MailTargetPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A slider reports its moves to the parent as WM_HSCROLL with its own handle in lParam; other
  // scroll messages go on to the base class.
  if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == Item(IDC_TARGET_QUALITY_BAR)) {
    const int position = static_cast<int>(SendMessageA(Item(IDC_TARGET_QUALITY_BAR), TBM_GETPOS, 0, 0));
    const int value = QualityAfterScroll(LOWORD(wParam), position, false);
    // A result of zero or less means there is no new quality to apply, so model, slider and text
    // stay as they are.
    if (value > 0) {
      model_.SetQuality(value);
      SendMessageA(Item(IDC_TARGET_QUALITY_BAR), TBM_SETPOS, TRUE, value);
      ShowQuality();
    }
    return 0;
  }
  // The message still travels on to the base class after the format has been revised.
  if (message == kPageCommandMessage && wParam == 51) ReviseFormat();
  return TargetPage::WindowProc(message, wParam, lParam);
}

int MailTargetPage::Commit(const std::string& catalogPath) {
  char text[128] = {};
  // The field may still have the focus at commit, so EN_KILLFOCUS may not have delivered the
  // latest text. A refused name brings up no message here.
  GetDlgItemTextA(Handle(), IDC_TARGET_MAIL_ATTACHMENT, text, sizeof(text));
  model_.SetAttachment(text);
  return model_.Commit(*context_, catalogPath);
}

}  // namespace panel::shell
