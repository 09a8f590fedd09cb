// The eight scan-to pages an occasion page or the wizard page holds, by
// occasion: made while the installed catalog is open, one shown at a time,
// asked for their targets, committed before a scan.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "scanner/panel/core/occasion_model.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/target_page.h"

namespace panel {
class DesktopSettings;
class MailClientKey;
class PrinterSource;
}  // namespace panel

namespace panel::shell {

class FileTargetPage;
class WallpaperTargetPage;

// Where the pages read printers, the desktop and the mail program (null:
// the system's).
struct ScanToSources {
  PrinterSource* printers = nullptr;
  DesktopSettings* desktop = nullptr;
  MailClientKey* mail = nullptr;
};
// The process's sources for the pages the main window's layouts make; tests
// set their own before the window opens.
ScanToSources& PanelScanToSources();

// The message of an occasion without a target: translated, no caption,
// right to left for the right-to-left language classes.
void ShowOccasionMessage(HWND owner, ScanContext& ctx, int entry);
// The occasion lists' texts, translated.
std::string OccasionText(int entry);
// Fills an occasion list: the texts translated, the item data their ids.
void FillOccasionList(HWND list, const std::vector<OccasionItem>& items);
// The list's tooltip shows the selected item's text.
void TipSelectedItem(CPanelToolTip& tip, HWND list);

class ScanToPages : public OccasionTargets {
 public:
  explicit ScanToPages(const ScanToSources& sources = PanelScanToSources()) : sources_(sources) {}
  ~ScanToPages() override;
  ScanToPages(const ScanToPages&) = delete;
  ScanToPages& operator=(const ScanToPages&) = delete;

  // Opens the data folder's installed catalog and makes the pages as
  // children of `parent`, each at the save-as-file page's client rectangle
  // moved by `offset`; false when the catalog is not there or a page could
  // not be made (the pages after it are not made).
  bool Create(HWND parent, POINT offset);
  bool Made() const { return made_; }
  // Exactly the occasion's page visible (occasions 0-7; others change nothing).
  void Show(int occasion);
  TargetPage* Page(int occasion) const;
  FileTargetPage* File() const;
  WallpaperTargetPage* Wallpaper() const;

  int TargetId(int occasion) override;
  int PrinterMaximum(int occasion) override;
  void RecomputeWallpaper() override;

  // The remembered hints are cleared, so the next mouse-over sends again.
  void ClearHints();
  // The occasion's page writes its target into the installed catalog.
  int Commit(int occasion);
  // A code for one page (51 revises, 64 remembers the wallpaper).
  void Send(int occasion, int code);
  // The save-as-file page stores its paths in the full catalog, then the
  // pages go.
  void Destroy();

 private:
  ScanToSources sources_;
  std::unique_ptr<TargetPage> pages_[kOccasionCount];
  bool made_ = false;
};

}  // namespace panel::shell
