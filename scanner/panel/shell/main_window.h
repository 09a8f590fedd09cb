// The panel's main window: the modal, skinned template-700 dialog in the
// wizard or the classic layout, with the preview, the rulers, the layout
// pages, the toolbar and the status bar; it loads and saves the jobs,
// carries out the commands and routes the internal codes between its
// children and the host link.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "scanner/panel/core/host_environment.h"
#include "scanner/panel/core/panel_routes.h"
#include "scanner/panel/core/records.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_controls.h"
#include "scanner/panel/shell/panel_dialog.h"
#include "scanner/panel/shell/panel_parts.h"

namespace panel {
class HostLink;
}

namespace panel::shell {

class OwnerDrawMenu;
class PanelApp;

enum MainControl : int {
  kButtonLayout = IDC_MAIN_LAYOUT,
  kButtonPreview = IDC_MAIN_PREVIEW,
  kButtonScan = IDC_MAIN_SCAN,
  kButtonExit = IDC_MAIN_EXIT,
  kButtonMinimise = IDC_MAIN_MINIMISE,
  kButtonClose = IDC_MAIN_CLOSE,
  kButtonFile = IDC_MAIN_FILE,
  kButtonHelp = IDC_MAIN_HELP,
  kStatusBar = IDC_MAIN_STATUS_BAR,
};
constexpr UINT kCodeDown = WM_USER + 100;
constexpr UINT kCodeUp = WM_USER + 101;
constexpr UINT kHintEntry = WM_USER + 102;

class MainWindow : public PanelDialog, public PanelWindow {
 public:
  // `parts` makes the children (the DLL passes PanelLayouts).
  MainWindow(PanelApp& app, int hostKind, PanelParts& parts);
  ~MainWindow() override;

  // PanelWindow
  WindowId Id() override { return reinterpret_cast<WindowId>(Handle()); }
  void Enable(bool enable) override { EnableWindow(Handle(), enable ? TRUE : FALSE); }
  void BringToFront() override { SetForegroundWindow(Handle()); }
  void Close() override { SendMessageA(Handle(), WM_CLOSE, 0, 0); }
  // The link's refresh codes; 80 (the rulers take the preview resolution)
  // exists only as a notification coming up.
  void Notify(int code, std::intptr_t value) override {
    if (code == kCodeRulersCommon) RouteUp(code, value);
    else Route(code, value);
  }
  void RefreshStatus() override { StatusTexts(); }
  void DrawRows(std::uint32_t count) override;
  void RecheckPrinter() override {
    if (PanelPart* page = ActivePage()) page->RecheckPrinter();
  }

  int PanelMode() const;
  PanelPart* Preview() const { return preview_.get(); }
  PanelPart* Ruler(bool vertical) const { return vertical ? rulerV_.get() : rulerH_.get(); }
  PanelPart* ActivePage() const;
  PanelPart* Container() const { return container_.get(); }
  PanelPart* Toolbar() const { return toolbar_.get(); }
  CPanelStatusBar& StatusBar() { return status_; }
  // Sets the states of popup `index` of `menu` as the job and device say.
  void ApplyMenuStates(OwnerDrawMenu& menu, int index);

 protected:
  // The file dialog of Load... and Save...; false when none was chosen.
  virtual bool ChooseFile(bool save, std::string* path);

  int OnCreate(CREATESTRUCT* create) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void OnClose() override { EndDialog(IDOK); }
  void OnDestroy() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Opening.
  bool LoadJobs();
  void ReadTitle();
  void MakeButtons();
  bool MakeChildren();
  void PlaceToolbarAndStatus();
  void ApplyLayout(int mode);
  void SetWindowTheme();

  // Commands (main_window_commands.cpp).
  void Execute(const CommandEntry& entry);
  void SwitchLayout();
  void ShowMenu(int index);
  void LoadSettings();
  void SaveSettings();
  void ReloadRefresh(int oldTurns);
  void ShowHelp();
  void OpenSupportPage();
  void SetFaded(int command);

  // Routing and status (main_window_router.cpp).
  void Route(int code, std::intptr_t value);
  void RouteUp(int code, std::intptr_t value);
  void Run(RouteStep step, int code, std::intptr_t value);
  void ToRulers(int code, std::intptr_t value);
  void Turn(int oldTurns, int newTurns);
  void ApplyTurns();
  void Refresh();
  void StatusTexts();
  void OutputSizeText();
  void JobCountText();
  void FreeSpaceText();
  void ZoomText(int percent);
  // `point`: the address of the pointer's two 32-bit values in output pixels.
  void PointerText(std::intptr_t point);
  void RemoveOtherJobs();

  std::string JobFile(int mode);
  bool IsRightToLeft() const;

  PanelApp& app_;
  HostLink& link_;
  int hostKind_;
  PanelParts& parts_;
  SourceInfoRecord source_ = {};
  std::unique_ptr<PanelPart> preview_, rulerH_, rulerV_, wizardPage_, container_, toolbar_;
  CPanelStatusBar status_;
  int scanEnabled_[2] = {1, 1};  // wizard, classic
  int zoomPercent_ = 100;
  bool opened_ = false;          // the jobs and libraries are there
  HICON icon_ = nullptr;
};

}  // namespace panel::shell
