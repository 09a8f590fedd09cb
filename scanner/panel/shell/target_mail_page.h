// The e-mail scan-to page (711): mail programs, format, JPEG quality and
// the attachment name.
#pragma once

#include "scanner/panel/core/target_mail.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/target_page.h"

namespace panel::shell {

class MailTargetPage : public TargetPage {
 public:
  // `key`: the mail client key the page reads (the registry's by default).
  explicit MailTargetPage(MailClientKey* key = nullptr)
      : TargetPage(IDD_TARGET_MAIL,
                   {{IDC_TARGET_MAIL_PROGRAMS, 9187},
                    {IDC_TARGET_FORMAT, 9188},
                    {IDC_TARGET_QUALITY_BAR, 9189},
                    {IDC_TARGET_MAIL_ATTACHMENT, 9190}},
                   {IDC_TARGET_MAIL_PROGRAMS, IDC_TARGET_FORMAT}),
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
