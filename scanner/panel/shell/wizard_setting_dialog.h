// The wizard's Setting dialog (template 703): image type, resolution,
// output size, brightness, contrast and saturation for all jobs, written
// only on OK.
#pragma once

#include <windows.h>

#include "scanner/panel/core/wizard_setting_model.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/numeric_controls.h"
#include "scanner/panel/shell/small_dialog_windows.h"

namespace panel::shell {

class WizardSettingDialog : public MirroredDialog {
 public:
  WizardSettingDialog() : MirroredDialog(IDD_WIZARD_SETTING) {}
  void SetPrinterMaximum(int maximum) { printerMaximum_ = maximum; }
  const SettingValues& Values() const { return values_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The 48-bit mode dialog; true when it ended with OK.
  virtual bool Confirm16Bits(bool gray);

 private:
  void FillResolutions();
  void FillImageTypes();
  void OnResolutionChosen();
  void OnImageTypeChosen();
  void OnScroll(HWND slider, int code, int position);
  void OnEdited(int edit);
  HWND Item(int id) const { return GetDlgItem(Handle(), id); }

  CDisableComboBox resolution_;
  CNumericEdit brightness_, contrast_, saturation_;
  SettingValues values_;
  int printerMaximum_ = 19200;
  int lastEntry_ = 0;
};

}  // namespace panel::shell
