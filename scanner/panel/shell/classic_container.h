// The classic layout's tab container (template 702): icon tabs over the
// Common Job Settings, Color Adjust, Film Adjust (negative film) and Job
// Occasion (inside the host) pages; commands down to the pages, their
// notifications up to the main window.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "scanner/panel/core/classic_tabs.h"
#include "scanner/panel/shell/panel_dialog.h"
#include "scanner/panel/shell/panel_parts.h"
#include "scanner/panel/shell/scan_to_pages.h"

namespace panel::shell {

class CJobSettingsPage;
class CColorAdjustPage;
class JobOccasionPage;

// The Film Adjust page for negative film, hidden, a child of `parent`
// (null when it cannot be made).
std::unique_ptr<PanelDialog> MakeFilmAdjustPage(HWND parent);

class CClassicTabDlg : public PanelDialog, public PanelPart {
 public:
  explicit CClassicTabDlg(const ScanToSources& sources = PanelScanToSources());
  ~CClassicTabDlg() override;

  HWND Window() const override { return Handle(); }
  void Code(int code, std::intptr_t value) override;
  void RefreshCommonPage() override;
  void RecheckPrinter() override { ForwardPrinterResolution(); }

  // The page of a kind (null when absent).
  PanelDialog* Page(ClassicPage page) const;
  JobOccasionPage* OccasionPage() const { return occasion_.get(); }
  const std::vector<ClassicTab>& Tabs() const { return tabs_; }
  int CurrentTab() const;
  void SelectTab(int tab);
  // The tooltip text of the tab under a client point ("" when none).
  std::string TabTip(POINT client) const;
  // The printer's horizontal resolution from the occasion page's printer
  // page, passed down as command 92.
  void ForwardPrinterResolution();

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  template <class T>
  std::unique_ptr<T> MakeHidden(std::unique_ptr<T> page);
  void Rebuild();
  void InsertTabs();
  void ShowTabPage();
  void Down(int code, LPARAM value);
  LRESULT Up(int code, LPARAM value);
  bool Notify(NMHDR* header);

  ScanToSources sources_;
  std::unique_ptr<CJobSettingsPage> job_;
  std::unique_ptr<CColorAdjustPage> color_;
  std::unique_ptr<PanelDialog> film_;
  std::unique_ptr<JobOccasionPage> occasion_;
  std::vector<ClassicTab> tabs_;
  std::vector<RECT> tabRects_;
  HIMAGELIST images_ = nullptr;
  CPanelTabCtrl tabCtrl_;
  HWND tooltip_ = nullptr;
  RECT pageRect_ = {};
  HBRUSH brush_ = nullptr;
  std::string tipText_;
};

}  // namespace panel::shell
