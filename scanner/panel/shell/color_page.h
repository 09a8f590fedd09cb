// The base of the six colour pages of the colour adjustment container: the
// classic background, the hint sent up on WM_SETCURSOR, the change code
// posted to the container, the container's codes and Reset, and the
// guarded edit changes (ignored while refreshing, unannounced while the
// page itself sets values).
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "scanner/panel/shell/numeric_controls.h"
#include "scanner/panel/shell/panel_dialog.h"

namespace panel::shell {

constexpr UINT kHintMessage = WM_USER + 102;

class ColorPage : public PanelDialog {
 public:
  ColorPage(int templateId, int hint, int changeCode)
      : PanelDialog(templateId), hint_(hint), changeCode_(changeCode) {}

  // A code from the container (WM_USER+100).
  virtual void Code(int code, LPARAM value) = 0;
  // Sets the page's defaults into every job; with notice the change code
  // follows.
  virtual int Reset(bool notice) = 0;
  int ChangeCode() const { return changeCode_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The page's own set-up after the scan context is taken and the font set.
  virtual void InitPage() = 0;
  // An edit's text changed (EN_CHANGE), outside refreshing.
  virtual void EditChanged(int) {}
  virtual void Paint(HDC) {}
  virtual void Mouse(UINT, int, int) {}

  void PostChange();
  void Announce() {
    if (!noNotice_) PostChange();
  }
  HWND Item(int id) const { return GetDlgItem(Handle(), id); }
  // The first up to 9 characters' leading integer (0 when none).
  int LeadingInteger(int id) const;
  std::string ItemText(int id) const;
  void SetItemInt(int id, int value);
  // The round Auto button (command `id`) at x, y.
  void MakeAutoButton(int id, int x, int y);
  // Integer edits: set up with a value in a range and shown.
  void SetUpEdit(CNumericEdit& edit, int value, int minimum, int maximum, int fallback);

  int refreshing_ = 0;  // edit changes ignored
  int noNotice_ = 0;    // edit changes stored, not announced

 private:
  int hint_, changeCode_;
};

}  // namespace panel::shell
