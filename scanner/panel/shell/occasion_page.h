// The classic layout's Job Occasion page (template 731): the occasion list,
// the scan-to page of the chosen occasion under it, the hint box, and the
// commit of the target before a scan.
#pragma once

#include <windows.h>

#include <string>

#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_dialog.h"
#include "scanner/panel/shell/scan_to_pages.h"

namespace panel::shell {

class JobOccasionPage : public PanelDialog {
 public:
  explicit JobOccasionPage(const ScanToSources& sources = PanelScanToSources())
      : PanelDialog(IDD_JOB_OCCASION), pages_(sources) {}
  ~JobOccasionPage() override;

  ScanToPages& Pages() { return pages_; }
  int Occasion() const { return occasion_; }
  // The chosen printer's larger resolution (the container's printer forward).
  int PrinterResolution() { return pages_.PrinterMaximum(occasion_); }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FillList();
  void OnChosen();
  void Code(int code, LPARAM value);
  void Send(UINT message, int code, std::intptr_t value);

  ScanToPages pages_;
  int occasion_ = 0;
  HBRUSH modeBrush_ = nullptr;
};

}  // namespace panel::shell
