// The base of the panel's dialogs: the scan context, a tooltip, the buttons
// the dialog owns, and the skin (a bitmap drawn as the dialog's face, whose
// run of bitmap resources gives the skin buttons their pictures).
#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "scanner/panel/shell/panel_controls.h"
#include "shared/ui/dialog.h"

namespace panel {
class ScanContext;
}

namespace panel::shell {

class PanelDialog : public qui::Dialog {
 public:
  explicit PanelDialog(int templateId);
  ~PanelDialog() override;

  // The dialog owns the button from now on; null is ignored.
  void AddSkinButton(CHoverBitmapButton* button);
  void AddOwnedButton(qui::Window* button);
  void AddToolTip(HWND window, int entry);
  void SetToolTipText(HWND window, int entry);
  CPanelToolTip& ToolTip() { return tip_; }

  // Loads bitmap `skin` as the dialog's face and fits the dialog to it; the
  // skin buttons take their four pictures from the four runs, every owned
  // button advancing the numbers by one. False when the bitmap is missing.
  bool SetSkin(int skin, int normal, int hover, int pressed, int disabled);
  HBITMAP Skin() const { return skin_.Get(); }

  // A region of every pixel of the 8-bit bitmap resource whose colour index
  // is not `transparent`; null when the resource is missing or not 8-bit.
  static HRGN RegionFromBitmap(int bitmap, BYTE transparent);

  // The main window's keys (Shift+Alt+D, F1) work in every dialog of the
  // panel, the toolbar and modal dialogs included.
  bool PreTranslateMessage(MSG* message) override;

 protected:
  ScanContext* context_;

  int OnCreate(CREATESTRUCT* create) override;
  bool OnPaint() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  struct Owned {
    std::unique_ptr<qui::Window> button;
    int kind;  // 0 skin button, 1 plain
  };
  qui::Bitmap skin_;
  std::vector<Owned> owned_;
  CPanelToolTip tip_;
};

}  // namespace panel::shell
