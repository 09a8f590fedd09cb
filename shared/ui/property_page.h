// Property pages of a sheet that another program owns (the printing UI's
// property sheet): the page is a modeless child dialog made inside the page
// window that the sheet gave it, so the sheet is that window's parent. The
// sheet's notifications come as virtual calls; the page tells the sheet of
// its changes.
#pragma once

#include <windows.h>

#include "shared/ui/dialog.h"
#include "shared/ui/ui_config.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

class PropertyPage : public Dialog {
 public:
  using Dialog::Dialog;

 protected:
  // PSN_APPLY: the page writes its settings; the sheet may close.
  virtual void OnApply() {}
  // PSN_HELP: the sheet's help button.
  virtual void OnHelp() {}

  // PSM_CHANGED (true) or PSM_UNCHANGED (false) to the sheet, and PSM_APPLY
  // (the sheet applies every page); each with the page window as wParam.
  void SetModified(bool modified) const;
  void PressApply() const;

  // The sheet's OK and Cancel end the sheet, not the page: Enter, Esc and
  // WM_CLOSE in the page end nothing.
  void OnOK() override {}
  void OnCancel() override {}

  // WM_NOTIFY from the sheet (wParam 0: the page's own controls send their
  // ids) goes to OnApply and OnHelp.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void ToSheet(UINT message) const;
};

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
