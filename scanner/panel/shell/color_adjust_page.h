// The colour adjustment container (template 722): a tab strip with the
// colour pages the current job's image type offers, the hint box, Load,
// Save, Reset and Reset All, the colour settings files (.mca) and the
// unadjusted preview histogram the Level and Threshold pages draw.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "scanner/panel/core/preview_render.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_pages.h"
#include "scanner/panel/shell/panel_dialog.h"

namespace panel::shell {

class CColorAdjustPage : public PanelDialog {
 public:
  CColorAdjustPage() : PanelDialog(IDD_COLOR_ADJUST) {}
  ~CColorAdjustPage() override;

  ColorPage* Page(int index) const { return pages_[index].get(); }
  int LaidOutType() const { return laidOut_; }
  // The page of tab `tab` for the laid-out image type; null past the tabs.
  ColorPage* TabPage(int tab) const;
  int CurrentTab() const;
  void SelectTab(int tab);

  void Load();
  void Save();
  void ResetCurrent();
  void ResetAll();

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The file dialogs; false when cancelled.
  virtual bool ChooseFile(bool save, std::string* path);

 private:
  void CreatePages();
  void LayOutTabs(int imageType);
  void MakeButtons();
  void RefreshHistogram();
  void Code(int code, LPARAM value);
  bool Notify(NMHDR* header, LRESULT* result);
  void ShowHint(int entry);

  std::unique_ptr<ColorPage> pages_[6];
  int laidOut_ = 0;
  CPanelTabCtrl tabs_;
  std::vector<RECT> tabRects_;
  HIMAGELIST images_ = nullptr;
  std::unique_ptr<PreviewRenderer> renderer_;
  HBRUSH modeBrush_ = nullptr;
  std::string tipText_;
};

}  // namespace panel::shell
