// CMaintainDlg: one step of the maintenance guides (template 1586), and
// ConfirmCancel, the confirmation that the maintenance and alignment
// dialogs ask before a guide is cancelled.
#pragma once

#include "printer/devlib/msgdlg/msg_dialog.h"

namespace langmon::msgwin {

class CMaintainDlg : public MsgDialog {
 public:
  CMaintainDlg(std::uint32_t msgId, DVDATAREC* record, std::shared_ptr<msgdlg::AnswerCell> answer);

 protected:
  BOOL OnInitDialog() override;
  msgdlg::KeyAction KeyActionFor(unsigned key, bool down, HWND focus) override;
  void RunButton(msgdlg::Button button) override;

 private:
  void OnToggle();

  bool clean_ = false;
  bool align_ = false;
};

// Runs the cancel confirmation (error dialog 0x180000) modally in the
// calling dialog's thread, over that dialog's device record (the status
// monitor's wording follows its check-print-quality flag); TRUE when the
// user confirmed ("Yes").
BOOL ConfirmCancel(DVDATAREC* record);

}  // namespace langmon::msgwin
