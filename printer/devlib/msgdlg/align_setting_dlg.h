// CAlignSettingDlg: the four head-alignment values read off the printed
// sheet, typed in and stored in the device (template 1593).
#pragma once

#include "printer/devlib/msgdlg/msg_dialog.h"

namespace langmon::msgwin {

class CAlignSettingDlg : public MsgDialog {
 public:
  CAlignSettingDlg(std::uint32_t msgId, DVDATAREC* record, std::shared_ptr<msgdlg::AnswerCell> answer);

  // A, B, C, D as the edits set them.
  const std::uint8_t* Values() const { return values_; }

 protected:
  BOOL OnInitDialog() override;
  msgdlg::KeyAction KeyActionFor(unsigned key, bool down, HWND focus) override;
  void RunButton(msgdlg::Button button) override;

 private:
  void OnEditChange(int index);
  void OnButtonMiddleAlignment();
  // The values to the printer; true when they are stored.
  bool StoreKeepingTheWindow(const dvrec::AlignValues& values);
  // The box of values that did not reach the printer.
  void TellNotStored();

  std::uint8_t values_[4] = {8, 8, 16, 8};
  bool ready_ = false;  // the edits are filled: changes come from the user
  bool storing_ = false;  // OK's store runs: no button acts meanwhile
};

}  // namespace langmon::msgwin
