// The library's application object: the scan context, the panel font, the
// accelerators, the dialog scaling and the host link of the process.
#pragma once

#include <windows.h>

#include <memory>

#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/panel_scaling.h"
#include "scanner/panel/core/scan_context.h"
#include "shared/ui/app.h"

namespace panel::shell {

// The preview store and table maker until the preview and rendering parts
// join: no cache, no detection, the tables as the table set holds them.
class PlainPreviewStore : public PreviewStore {
 public:
  int LoadCache(bool) override { return 0; }
  void SaveCache() override {}
  void DetectAfterPreview() override {}
  bool MakeJobTables(int) override { return true; }
};

class PanelApp : public qui::App {
 public:
  bool InitInstance() override;
  int ExitInstance() override;

  ScanContext* Context() { return context_.get(); }
  HostLink* Link() { return link_.get(); }
  HACCEL Accelerators() const { return accelerators_; }
  HFONT PanelFont() const { return font_; }
  PanelScaling& Scaling() { return scaling_; }

  // Gives a dialog (its window and every child) the panel font and scaling.
  void ApplyPanelFont(HWND window);

 private:
  std::unique_ptr<ScanContext> context_;
  PlainPreviewStore store_;
  std::unique_ptr<HostLink> link_;
  HACCEL accelerators_ = nullptr;
  HFONT font_ = nullptr;
  PanelScaling scaling_;
};

// The one application object (null before the library's load finished).
PanelApp* TheApp();

}  // namespace panel::shell
