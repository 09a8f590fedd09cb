// The panel's small modal dialogs: the 48-bit mode confirmation, Scanner
// Info, the engine options and Auto function.
#pragma once

#include <windows.h>

#include "scanner/panel/core/records.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/numeric_controls.h"
#include "scanner/panel/shell/panel_dialog.h"
#include "scanner/panel/shell/panel_parts.h"

namespace panel::shell {

// A dialog laid out right to left for the right-to-left language classes.
class MirroredDialog : public PanelDialog {
 public:
  using PanelDialog::PanelDialog;

 protected:
  int OnCreate(CREATESTRUCT* create) override;
  // The panel font and the scan context; false without the application.
  bool Prepare();
};

class C48BitsModeDlg : public MirroredDialog {
 public:
  C48BitsModeDlg() : MirroredDialog(IDD_48BITS_MODE) {}
  void Set16BitMode() { mode_ = 1; }

 protected:
  BOOL OnInitDialog() override;

 private:
  int mode_ = 0;
};

class ScannerInfoDialog : public MirroredDialog {
 public:
  ScannerInfoDialog() : MirroredDialog(IDD_SCANNER_INFO) {}

 protected:
  BOOL OnInitDialog() override;
};

class EngineOptionsDialog : public PanelDialog {
 public:
  EngineOptionsDialog() : PanelDialog(IDD_ENGINE_OPTIONS) {}
  void SetBlock(const EngineOptionBlock& block, std::uint8_t flag) { block_ = block, flag_ = flag; }
  void GetBlock(EngineOptionBlock* block, std::uint8_t* flag) const { *block = block_, *flag = flag_; }

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override;

 private:
  void ShowAxis();
  EngineOptionBlock block_ = {};
  std::uint8_t flag_ = 0;
  CNumericEdit testMode_, readKB_, spoolKB_;
};

class AutoFunctionDialog : public MirroredDialog {
 public:
  AutoFunctionDialog() : MirroredDialog(IDD_AUTO_FUNCTION) {}

 protected:
  BOOL OnInitDialog() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnOK() override;

 private:
  void EnableCropParts();
  std::uint16_t flags_ = 0;
};

// Runs Auto function, Scanner Info or the engine options over `owner` (the
// engine block goes to the host on OK); `handled` false for other kinds.
bool RunSmallDialog(PanelDialogKind kind, HWND owner, bool* handled);

}  // namespace panel::shell
