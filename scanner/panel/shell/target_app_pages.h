// The application (713), OCR (715) and office (714) scan-to pages.
#pragma once

#include "scanner/panel/core/target_apps.h"
#include "scanner/panel/shell/target_page.h"

namespace panel::shell {

// A page with one list of catalog targets (combo box `Combo`), committed
// through its model: the application page and the OCR page.
template <class Model, int Combo>
class ListTargetPage : public TargetPage {
 public:
  ListTargetPage(int templateId, int hint) : TargetPage(templateId, {{Combo, hint}}, {Combo}) {}
  int QueryTargetId() override { return model_.TargetId(); }
  int Commit(const std::string& catalogPath) override;
  const Model& ListModel() const { return model_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  Model model_;
};

class AppTargetPage : public ListTargetPage<AppTargetModel, 9018> {
 public:
  AppTargetPage() : ListTargetPage(kAppPageTemplate, 9183) {}
};

class OcrTargetPage : public ListTargetPage<OcrTargetModel, 9025> {
 public:
  OcrTargetPage() : ListTargetPage(kOcrPageTemplate, 9192) {}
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
