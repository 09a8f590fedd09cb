// The application (713), OCR (715) and office (714) scan-to pages.
#pragma once

#include "scanner/panel/core/target_apps.h"
#include "scanner/panel/shell/target_page.h"

namespace panel::shell {

class AppTargetPage : public TargetPage {
 public:
  AppTargetPage() : TargetPage(kAppPageTemplate, {{9018, 9183}}, {9018}) {}
  int QueryTargetId() override { return model_.TargetId(); }
  int Commit(const std::string& catalogPath) override;
  const AppTargetModel& Model() const { return model_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  AppTargetModel model_;
};

class OcrTargetPage : public TargetPage {
 public:
  OcrTargetPage() : TargetPage(kOcrPageTemplate, {{9025, 9192}}, {9025}) {}
  int QueryTargetId() override { return model_.TargetId(); }
  int Commit(const std::string& catalogPath) override;

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  OcrTargetModel model_;
};

class OfficeTargetPage : public TargetPage {
 public:
  OfficeTargetPage() : TargetPage(kOfficePageTemplate, {{9019, 9219}, {9024, 9188}, {9025, 9191}}, {9019, 9024, 9025}) {}
  int QueryTargetId() override { return model_.TargetId(); }
  int Commit(const std::string& catalogPath) override;
  const OfficeTargetModel& Model() const { return model_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  void FillFormatList();

  OfficeTargetModel model_;
};

}  // namespace panel::shell
