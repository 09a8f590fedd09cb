// The application (713), OCR (715) and office (714) scan-to pages.
#pragma once

#include "scanner/panel/core/target_apps.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/target_page.h"

namespace panel::shell {

// A page with one list of catalog targets (combo box `Combo`), committed
// through its model: the application page and the OCR page.
template <class Model, int Combo>
class ListTargetPage : public TargetPage {
 public:
  // The combo goes to the base twice: paired with its hint, which is sent to the parent when the
  // cursor reaches the control, and in the list of combos redrawn after a background fill.
  ListTargetPage(int templateId, int hint) : TargetPage(templateId, {{Combo, hint}}, {Combo}) {}
  int QueryTargetId() override { return model_.TargetId(); }
  int Commit(const std::string& catalogPath) override;
  const Model& ListModel() const { return model_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;

 private:
  // Filled by OnInitDialog in the same order as the combo box, so a combo position can be handed
  // to it directly.
  Model model_;
};

class AppTargetPage : public ListTargetPage<AppTargetModel, IDC_TARGET_APPS> {
 public:
  AppTargetPage() : ListTargetPage(IDD_TARGET_APP, 9183) {}
};

class OcrTargetPage : public ListTargetPage<OcrTargetModel, IDC_TARGET_OCR_PROGRAMS> {
 public:
  OcrTargetPage() : ListTargetPage(IDD_TARGET_OCR, 9192) {}
};

// Applications, engines and formats share one model here. The format list depends on the other two
// choices, which is why this page does not use ListTargetPage with its single combo.
class OfficeTargetPage : public TargetPage {
 public:
  OfficeTargetPage()
      : TargetPage(IDD_TARGET_OFFICE,
                   {{IDC_TARGET_OFFICE_APPS, 9219}, {IDC_TARGET_FORMAT, 9188}, {IDC_TARGET_OCR_ENGINES, 9191}},
                   {IDC_TARGET_OFFICE_APPS, IDC_TARGET_FORMAT, IDC_TARGET_OCR_ENGINES}) {}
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
