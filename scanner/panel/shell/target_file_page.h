// The save-as-file scan-to page (710): the recent output paths, the "..."
// button with the save dialog, the extension revision and the commit.
#pragma once

#include "scanner/panel/core/target_file.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/target_page.h"

namespace panel::shell {

class CFileDialogEx;

class FileTargetPage : public TargetPage {
 public:
  FileTargetPage()
      : TargetPage(IDD_TARGET_FILE, {{IDC_TARGET_FILE_PATHS, 9266}, {IDC_TARGET_FILE_BROWSE, 9267}},
                   {IDC_TARGET_FILE_PATHS}) {}
  int QueryTargetId() override { return kTargetSaveFile; }
  int Commit(const std::string& catalogPath) override;
  // The paths into the full catalog; nonzero on success.
  int StorePaths(const std::string& catalogPath);
  // After the job's image type or depth may have changed.
  void ReviseExtensions();
  const FileTargetModel& Model() const { return model_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Shows the save dialog; tests answer in its place.
  virtual INT_PTR RunSaveDialog(CFileDialogEx& dialog);

 private:
  void OnBrowse();
  void ShowTip();

  FileTargetModel model_;
  CColorButton browse_;
};

}  // namespace panel::shell
