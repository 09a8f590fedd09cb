// CMaintainDlg and ConfirmCancel.
#include "printer/devlib/msgdlg/maintain_dlg.h"

#include "printer/devlib/msgdlg/error_dlg.h"
#include "shared/debug_print.h"

namespace langmon::msgwin {

using namespace msgdlg::ctl;

// Asks the cancel question in a modal dialog of its own and answers TRUE only for an answer of 1.
// A dialog that closed without an answer counts as no, so the caller carries on.
BOOL ConfirmCancel(DVDATAREC* record) {
  auto answer = std::make_shared<msgdlg::AnswerCell>();
  {
    // The inner block destroys the dialog before the answer is taken; the shared cell outlives it.
    CErrorDlg confirm(0x180000, record, answer);
    confirm.DoModal();
  }
  std::int32_t value = 0;
  return answer->Take(&value) && value == 1;
}

CMaintainDlg::CMaintainDlg(std::uint32_t msgId, DVDATAREC* record, std::shared_ptr<msgdlg::AnswerCell> answer)
    : MsgDialog(msgdlg::kTemplateMaintain, "CMaintainDlg", msgId, record, std::move(answer)) {}

BOOL CMaintainDlg::OnInitDialog() {
  msgdlg::Content content;
  if (!msgdlg::MaintainContent(MsgId(), &content)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  Layout(content.width, content.height, content.places);
  ApplyFont({kMntText, kMntHint, kMntLeft, kMntMiddle, kMntRight, kMntClean, kMntAlign});
  SetTitle(content.caption);
  if (content.picture == msgdlg::PictureMode::kShown) LoadPicture(content.pictureId, kMntPicture);
  SetItemPieces(kMntText, content.text);
  PutBehind(kMntText);
  for (const msgdlg::ExtraControl& extra : content.extras) {
    SetItemPieces(extra.id, extra.text);
    ShowItem(extra.id, true);
  }
  ShowButtons(content, kMntLeft, kMntMiddle, kMntRight);
  // The middle button starts disabled for this message and stays so until a click on one of the
  // boxes lets OnToggle decide again.
  if (MsgId() == 0x1c0000) EnableWindow(Item(kMntMiddle), FALSE);
  HandleCommand(kMntRight, BN_CLICKED, [this] { RunButton(msgdlg::Button::kRight); });
  HandleCommand(kMntMiddle, BN_CLICKED, [this] { RunButton(msgdlg::Button::kMiddle); });
  HandleCommand(kMntLeft, BN_CLICKED, [this] { RunButton(msgdlg::Button::kLeft); });
  HandleCommand(kMntClean, BN_CLICKED, [this] { OnToggle(); });
  HandleCommand(kMntAlign, BN_CLICKED, [this] { OnToggle(); });
  FocusItem(kMntText);
  return FALSE;  // the focus is on the text
}

// Serves both boxes, so it reads both again whichever was clicked. For 0x1c0000 the middle and
// right buttons are then opposites: exactly one of them is enabled.
void CMaintainDlg::OnToggle() {
  clean_ = IsDlgButtonChecked(Handle(), kMntClean) == BST_CHECKED;
  align_ = IsDlgButtonChecked(Handle(), kMntAlign) == BST_CHECKED;
  if (MsgId() != 0x1c0000) return;
  msgdlg::ButtonState state;
  state.clean = clean_;
  state.align = align_;
  const bool next = msgdlg::MaintainNextEnabled(state);
  EnableWindow(Item(kMntMiddle), next);
  EnableWindow(Item(kMntRight), !next);
}

void CMaintainDlg::RunButton(msgdlg::Button button) {
  msgdlg::ButtonState state;
  state.clean = clean_;
  state.align = align_;
  // For 0x1f0000 the kMntAlign box also counts as the general check mark; it is read straight from
  // the control.
  state.checked = MsgId() == 0x1f0000 && IsDlgButtonChecked(Handle(), kMntAlign) == BST_CHECKED;
  const msgdlg::Outcome outcome = msgdlg::MaintainButton(MsgId(), button, state);
  if (outcome.debugLine != nullptr) dbg::DebugPrint("%s", outcome.debugLine);
  // The question comes before the answer and the end: if the user declines, nothing is stored and
  // the dialog stays open.
  if (outcome.confirmFirst && !ConfirmCancel(Record())) return;
  if (outcome.answers) SetAnswer(outcome.answer);
  if (outcome.ends) EndDialog(button == msgdlg::Button::kRight ? IDCANCEL : IDOK);
}

msgdlg::KeyAction CMaintainDlg::KeyActionFor(unsigned key, bool down, HWND focus) {
  // The key rules get no message id here, unlike those of CErrorDlg; they depend on the key, its
  // direction and whether the right button has the focus.
  return msgdlg::MaintainKey(key, down, focus != nullptr && focus == Item(kMntRight));
}

}  // namespace langmon::msgwin
