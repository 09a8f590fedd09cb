// The floating preview toolbar: 17 picture buttons that choose the
// preview's tool, copy, delete and step through jobs, turn and flip the
// preview, invert a job and cycle the ruler unit. It edits the scan context
// itself where a button changes settings and tells its owner (the main
// window) by code.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "scanner/panel/core/preview_controls.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_dialog.h"
#include "scanner/panel/shell/panel_parts.h"

namespace panel::shell {

class PreviewToolbar : public PanelDialog, public PanelPart {
 public:
  static constexpr int kFirstButton = IDC_TOOL_SELECT;
  static constexpr int kButtonCount = 17;

  PreviewToolbar() : PanelDialog(IDD_PREVIEW_TOOLBAR) {}

  HWND Window() const override { return Handle(); }
  // 20, 21 and 81 update the buttons; 23 also the ruler button's tooltip.
  void Code(int code, std::intptr_t value) override;
  // The skin bitmap and the first pictures of the four series (normal,
  // hover, pressed, disabled); nothing when the toolbar wears it already.
  void Wear(int skin, const int buttons[4]);

  HWND Button(int id) const { return GetDlgItem(Handle(), id); }
  // The button shown pressed, 0 for none.
  int Pushed() const { return pushed_; }
  int Skin() const { return skin_; }
  std::string ToolTipOf(int id) { return ToolTip().TipText(Button(id)); }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Clicked(int id);
  bool Act(int id);
  void Toggle(int id);
  void UpdateButtons();
  void Enable(int id, bool on) { EnableWindow(Button(id), on ? TRUE : FALSE); }
  void ChangeOrientation(Orientation (*change)(Orientation));
  void CycleRulerUnit();
  void Send(int code);

  CHoverBitmapButton* buttons_[kButtonCount] = {};
  int pushed_ = 0;
  int skin_ = 0;
};

}  // namespace panel::shell
