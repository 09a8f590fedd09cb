// The Common Job Settings page (template 721): source, image type,
// resolution, descreen, output size and scale, and the active job's width
// and height; every change goes into the jobs at once and up to the parent.
#pragma once

#include <windows.h>

#include <string>

#include "scanner/panel/core/job_page_model.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/numeric_controls.h"
#include "scanner/panel/shell/panel_dialog.h"

namespace panel::shell {

class CJobSettingsPage : public PanelDialog {
 public:
  CJobSettingsPage() : PanelDialog(IDD_JOB_SETTINGS) {}
  ~CJobSettingsPage() override;

  CDisableComboBox& ResolutionList() { return resolution_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The custom resolution dialog over the page; false (the pair stays) on Cancel.
  virtual bool AskCustomResolution(int* x, int* y, int highest);

 private:
  void LoadState();
  void RebuildLists();
  void FillResolutions();
  void ReselectResolution();
  void ApplyPrinterMaximum(int maximum);
  void RefreshEdits(bool width, bool height);
  void UpdateUnitLabel();
  void UpdateSlider(int percent);
  void Command(int code, LPARAM value);
  void Notify(int code, LPARAM value);
  void OnResolutionChosen();
  void OnImageTypeChosen();
  void OnSourceChosen();
  void OnOutputSizeChosen();
  void OnTypedSize(bool width);
  void OnScroll(int code, int position);
  void ShowHint(int entry);
  HWND Item(int id) const { return GetDlgItem(Handle(), id); }

  CDisableComboBox resolution_;
  CNumericEdit width_, height_;
  ResolutionEntries entries_;
  int maximum_ = 19200;
  int customX_ = 0, customY_ = 0, x_ = 0, y_ = 0;
  int imageType_ = 1, depth_ = 1, source_ = 0, screen_ = 0;
  int linkage_ = 0, percent_ = 100;
  int live_ = 1, notify_ = 1, lastIndex_ = 0;
  HBRUSH background_ = nullptr;
};

}  // namespace panel::shell
