// The library's application object: the scan context, the panel font, the
// accelerators, the dialog scaling and the host link of the process.
#pragma once

#include <windows.h>

#include <memory>

#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/panel_scaling.h"
#include "scanner/panel/core/preview_store.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/shell/preview_files.h"
#include "shared/ui/app.h"

namespace panel::shell {

// The preview store of the process's scan context: cache files on disk,
// detection after a preview, the tables of scan requests. Made with the
// context; before that (and after it) it does nothing.
class ProcessPreviewStore : public PreviewStore {
 public:
  void Open(ScanContext& context, HostLink& link);
  void Close() { store_.reset(); }
  PreviewImageStore* Store() { return store_.get(); }
  int LoadCache(bool remove) override { return store_ ? store_->LoadCache(remove) : 0; }
  void SaveCache() override {
    if (store_) store_->SaveCache();
  }
  void DetectAfterPreview() override {
    if (store_) store_->DetectAfterPreview();
  }
  bool MakeJobTables(int index) override { return store_ && store_->MakeJobTables(index); }

 private:
  DiskPreviewFiles files_;
  std::unique_ptr<PreviewImageStore> store_;
};

class PanelApp : public qui::App {
 public:
  // The process's environment unless another is given (it must outlive the
  // application object).
  explicit PanelApp(const PanelEnvironment* environment = nullptr) : environment_(environment) {}
  bool InitInstance() override;
  int ExitInstance() override;

  ScanContext* Context() { return context_.get(); }
  HostLink* Link() { return link_.get(); }
  PreviewStore& Store() { return store_; }
  HACCEL Accelerators() const { return accelerators_; }
  // The open main window (null: none); its accelerators serve every window
  // of the panel's thread.
  void SetMainWindow(HWND window) { mainWindow_ = window; }
  // True when `message` was one of the accelerators and went to the main
  // window as its command.
  bool TranslateAccelerators(MSG* message);
  HFONT PanelFont() const { return font_; }
  PanelScaling& Scaling() { return scaling_; }

  // Gives a dialog (its window and every child) the panel font and scaling.
  void ApplyPanelFont(HWND window);

 private:
  const PanelEnvironment* environment_;
  std::unique_ptr<ScanContext> context_;
  ProcessPreviewStore store_;
  std::unique_ptr<HostLink> link_;
  HACCEL accelerators_ = nullptr;
  HWND mainWindow_ = nullptr;
  HFONT font_ = nullptr;
  PanelScaling scaling_;
};

// The scaling a dialog's pages get (the main window's, made once it has its
// font): the Thai factors, else the skin's unless the font is large.
PanelScaling DialogScaling(HWND dialog, bool thai);

// The one application object (null before the library's load finished).
PanelApp* TheApp();

}  // namespace panel::shell
