// The e-mail scan-to page (711): mail programs, format, JPEG quality and
// the attachment name.
#pragma once

#include "scanner/panel/core/target_mail.h"
#include "scanner/panel/shell/target_page.h"

namespace panel::shell {

class MailTargetPage : public TargetPage {
 public:
  // `key`: the mail client key the page reads (the registry's by default).
  explicit MailTargetPage(MailClientKey* key = nullptr)
      : TargetPage(kMailPageTemplate, {{9017, 9187}, {9024, 9188}, {9026, 9189}, {9060, 9190}}, {9017, 9024}),
        key_(key) {}
  int QueryTargetId() override { return model_.TargetId(); }
  int Commit(const std::string& catalogPath) override;
  const MailTargetModel& Model() const { return model_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ReviseFormat();
  void ShowQuality();
  void CheckAttachment();

  MailTargetModel model_;
  MailClientKey* key_;
};

}  // namespace panel::shell
