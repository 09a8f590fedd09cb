// The wizard layout's page (template 701): the job occasion with its preset
// and scan-to page, the resource type, the scan option's summary with the
// "Setting" button, and the hint box.
#pragma once

#include <windows.h>

#include <string>

#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_dialog.h"
#include "scanner/panel/shell/panel_parts.h"
#include "scanner/panel/shell/scan_to_pages.h"

namespace panel::shell {

class WizardPage : public PanelDialog, public PanelPart {
 public:
  explicit WizardPage(const ScanToSources& sources = PanelScanToSources())
      : PanelDialog(IDD_WIZARD_PAGE), pages_(sources) {}
  ~WizardPage() override;

  HWND Window() const override { return Handle(); }
  void Code(int code, std::intptr_t value) override;
  // The copy occasions' printer page reports its printer's resolution anew.
  void RecheckPrinter() override;

  ScanToPages& Pages() { return pages_; }
  int PrinterMaximum() const { return printerMaximum_; }
  // The "Setting" button's dialog and what follows its OK.
  void OpenSetting();

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Runs the Setting dialog; true when it ended with OK.
  virtual bool RunSetting(int printerMaximum);

 private:
  void Summaries();
  void FillResources();
  void FillOccasions();
  void OnOccasionChosen();
  void OnResourceChosen();
  void Post(int code, std::intptr_t value);
  void Hint(int control);
  HWND Item(int id) const { return GetDlgItem(Handle(), id); }

  ScanToPages pages_;
  int occasion_ = 0;
  int printerMaximum_ = 19200;
  int lastHint_ = 0;
  HBRUSH brush_ = nullptr;
};

}  // namespace panel::shell
