// The custom resolution (706) and preview resolution (707) dialogs: an edit
// and a scroll bar per value that always show the same number.
#pragma once

#include <windows.h>

#include <string>

#include "scanner/panel/core/preview_controls.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/numeric_controls.h"
#include "scanner/panel/shell/small_dialog_windows.h"

namespace panel::shell {

// A mirrored small dialog that also translates its texts at the start.
class SmallPanelDialog : public MirroredDialog {
 public:
  using MirroredDialog::MirroredDialog;

 protected:
  BOOL OnInitDialog() override;
};

class CustomResolutionDialog : public SmallPanelDialog {
 public:
  CustomResolutionDialog() : SmallPanelDialog(IDD_CUSTOM_RESOLUTION) {}
  void SetValues(int x, int y, int maximum, int minimum);
  // True after OK.
  bool GetValues(int* x, int* y) const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Show(bool isY);
  void Typed(bool isY);

  CNumericEdit& Edit(bool isY) { return isY ? editY_ : editX_; }

  ResolutionPair pair_{100, 100, 30, 4800, true};
  CNumericEdit editX_, editY_;
  int min_ = 30, max_ = 4800;
  bool accepted_ = false;
  bool showing_ = false;
};

class PreviewResolutionDialog : public SmallPanelDialog {
 public:
  PreviewResolutionDialog() : SmallPanelDialog(IDD_PREVIEW_RESOLUTION) {}
  void SetValues(int value, int maximum, int minimum);
  int Value() const { return value_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Show();

  CNumericEdit edit_;
  int value_ = 30, min_ = 30, max_ = 150;
  bool showing_ = false;
};

// The source's default preview resolution: the lowest the device
// previews at (30 when the record has none).
int DefaultPreviewDpi(const ScanContext& ctx);
// The preview resolution dialog's range: the common record's lowest and
// highest preview resolutions (the highest never below the lowest).
void PreviewResolutionBounds(const ScanContext& ctx, int* lowest, int* highest);

// The scroll-bar request of WM_HSCROLL as a step of the resolution bars.
BarAction BarActionOf(int request);

}  // namespace panel::shell
