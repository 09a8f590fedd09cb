// CErrorDlg: the one dialog of the warnings, the printer's alerts, the
// cartridge wizard, the ink-out questions, the alignment-error choice, the
// cancel confirmation and the disk-space, memory-card and PictBridge
// messages (template 1580).
#pragma once

#include "printer/devlib/msgdlg/msg_dialog.h"
#include "shared/ui/link_label.h"

namespace langmon::msgwin {

class CErrorDlg : public MsgDialog {
 public:
  CErrorDlg(std::uint32_t msgId, DVDATAREC* record, std::shared_ptr<msgdlg::AnswerCell> answer);

 protected:
  BOOL OnInitDialog() override;
  void OnDestroy() override;
  msgdlg::KeyAction KeyActionFor(unsigned key, bool down, HWND focus) override;
  void RunButton(msgdlg::Button button) override;

 private:
  msgdlg::ErrorInputs ReadInputs() const;
  void ShowExtras(const msgdlg::Content& content);
  void OnButtonCleanDisk();
  bool Checked(int id) const;

  qui::LinkLabel link_;
  HICON cleanupIcon_ = nullptr;
  bool resumeWithoutCopy_ = false;
};

}  // namespace langmon::msgwin
