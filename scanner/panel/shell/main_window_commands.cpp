// The main window's commands: the layout switch, the menus and their
// states, user settings files, help and the job-wide menu settings.
#include <windows.h>
#include <commdlg.h>

#include <cstring>

#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/owner_draw_menu.h"
#include "scanner/panel/shell/panel_app.h"
#include "shared/debug_print.h"
#include "shared/ui/module.h"
#include "shared/win/html_help.h"
#include "shared/win/launch.h"
#include "shared/win/message_box.h"

namespace panel::shell {
namespace {

// Carries out the panel's commands. OnCommand looks an id up in the command table and hands the
// entry to Execute, which calls the host link, opens a dialog or runs one of the methods here. The
// jobs live in the shared context_, so a command that loads a job file first notes the quarter
// turns in force, then loads, then brings the views from the old turns to the new ones. The popup
// menus are built afresh for each opening, with their states worked out from the context. The file
// commands share ChooseFile and the job file functions.
constexpr int kSupportAddress = 9246;
constexpr int kReplaceQuestion = 9290;
// Pairs of a shown text and a pattern, each ended by a null character; an empty string ends the
// list.
constexpr char kSettingsFilter[] = "CSF(*.csf)\0*.csf\0\0";

// Reads the string as it stands in the resources, untranslated. The buffer starts as zeros, so an
// entry that is not there comes back as an empty string, and a long one is cut at 1023 characters.
std::string RawString(int entry) {
  char text[1024] = {};
  LoadStringA(qui::ResourceInstance(), static_cast<UINT>(entry), text, sizeof(text));
  return text;
}

bool WebAddress(const std::string& address) {
  return address.compare(0, 7, "http://") == 0 || address.compare(0, 8, "https://") == 0;
}

}  // namespace

// Menu choices and button clicks arrive with code 0 and accelerators with 1. Higher codes are
// other control notifications and go to the base class even when the id is in the table.
bool MainWindow::OnCommand(WORD id, WORD code, HWND control) {
  const CommandEntry* entry = FindCommand(id);
  if (entry == nullptr || code > 1) return PanelDialog::OnCommand(id, code, control);
  Execute(*entry);
  return true;
}

void MainWindow::Execute(const CommandEntry& entry) {
  switch (entry.action) {
    case PanelAction::kSwitchLayout: SwitchLayout(); break;
    case PanelAction::kFullPreview: link_.FullPreview(); break;
    case PanelAction::kScan: link_.Scan(); break;
    case PanelAction::kClose: SendMessageA(Handle(), WM_CLOSE, 0, 0); break;
    case PanelAction::kMinimise: ShowWindow(Handle(), SW_MINIMIZE); break;
    case PanelAction::kMenu: ShowMenu(entry.argument); break;
    case PanelAction::kLoadSettings: LoadSettings(); break;
    case PanelAction::kSaveSettings: SaveSettings(); break;
    case PanelAction::kReset: {
      // Must be read before the load, which replaces the record it comes from; ReloadRefresh needs
      // the old count to know how far to turn the views.
      const int oldTurns = context_->Common().quarterTurns;
      bool drop = true;
      if (LoadJobFile(*context_, context_->GetInstallFolder() + kDefaultJobFile, &drop)) ReloadRefresh(oldTurns);
      break;
    }
    case PanelAction::kAutoPreview: {
      CommonInfoRecord common;
      std::uint8_t flag = 0;
      // The record is read whole, one bit is flipped and all of it is written back with the flag
      // it came with, so the other settings stay. Option flags 0x44 become 0x04, and 0x44 again
      // the next time.
      context_->GetCommonInfo(&common, &flag);
      common.optionFlags ^= 0x40;
      context_->SetCommonInfo(common, flag);
      break;
    }
    case PanelAction::kColorMatching:
      // Flips bit 1 and keeps the rest: 0 becomes 2, and 3 becomes 1.
      context_->SetJobColorMatching(context_->GetJobColorMatching(-1) ^ 2, -1, 0);
      if (preview_) InvalidateRect(preview_->Window(), nullptr, FALSE);
      break;
    case PanelAction::kCalibration: link_.Calibrate(); break;
    case PanelAction::kFadedSingle:
    case PanelAction::kFadedLevel: SetFaded(entry.id); break;
    case PanelAction::kHelpContents: ShowHelp(); break;
    case PanelAction::kOnlineHelp: OpenSupportPage(); break;
    case PanelAction::kPreviewResolution:
      // Only a dialog that returns true leads to a repaint and a new preview; otherwise the
      // present picture stays.
      if (parts_.RunDialog(PanelDialogKind::kPreviewResolution, Handle())) {
        if (preview_) InvalidateRect(preview_->Window(), nullptr, FALSE);
        link_.FullPreview();
      }
      break;
    case PanelAction::kAutoFunction: parts_.RunDialog(PanelDialogKind::kAutoFunction, Handle()); break;
    case PanelAction::kScannerInfo: parts_.RunDialog(PanelDialogKind::kScannerInfo, Handle()); break;
    case PanelAction::kEngineOptions: parts_.RunDialog(PanelDialogKind::kEngineOptions, Handle()); break;
    case PanelAction::kCount: break;
  }
}

// Each layout has a job file of its own. The jobs of the layout being left are saved before the
// other layout's are loaded over them, and the windows are touched only once a load has succeeded,
// so the early return leaves the screen as it was.
void MainWindow::SwitchLayout() {
  const int from = PanelMode();
  const int to = from == kModeWizard ? kModeClassic : kModeWizard;
  const int oldTurns = context_->Common().quarterTurns;
  SaveJobFile(*context_, JobFile(from));
  // The new layout's jobs come with its preview cache, which the mode names;
  // when neither file loads the old layout stays, mode included.
  context_->DeviceRecord().panelMode = static_cast<std::int16_t>(to);
  // The default file from the install folder is tried only when the layout's own file does not
  // load.
  if (!LoadJobFile(*context_, JobFile(to), nullptr) &&
      !LoadJobFile(*context_, context_->GetInstallFolder() + kDefaultJobFile, nullptr)) {
    context_->DeviceRecord().panelMode = static_cast<std::int16_t>(from);
    dbg::DebugPrint("MainWindow::SwitchLayout: no job file, %d\n", to);
    return;
  }
  // Both pages are made at this same spot, which is why one is hidden before the other is shown.
  const POINT at = {IsRightToLeft() ? 20 : 408, 49};
  if (to == kModeClassic) {
    if (wizardPage_) ShowWindow(wizardPage_->Window(), SW_HIDE);
    // Made at the first switch to this layout and kept from then on; later switches only hide and
    // show it.
    if (container_ == nullptr) container_ = parts_.MakeClassicContainer(Handle(), at);
    if (container_) ShowWindow(container_->Window(), SW_SHOW);
  } else {
    if (container_) ShowWindow(container_->Window(), SW_HIDE);
    if (wizardPage_ == nullptr) wizardPage_ = parts_.MakeWizardPage(Handle(), at);
    if (wizardPage_) ShowWindow(wizardPage_->Window(), SW_SHOW);
  }
  ApplyLayout(to);
  const LayoutSkin& skin = SkinOfMode(to);
  if (toolbar_) parts_.SkinToolbar(*toolbar_, skin.toolbarSkin, skin.toolbarButtons);
  if (to == kModeClassic && container_) container_->Code(kCodeLayoutClassic, 0);
  if (context_->Common().quarterTurns != oldTurns) Turn(oldTurns, context_->Common().quarterTurns);
  link_.FullPreview();
  // The scan button is one window shared by both layouts, but each layout has its own enabled
  // state, 0 for the wizard and 1 for classic, recorded when the router runs kEnableScan.
  EnableWindow(GetDlgItem(Handle(), kButtonScan), scanEnabled_[to == kModeClassic ? 1 : 0] ? TRUE : FALSE);
  Route(kCodeRulersReset, 0);
  StatusTexts();
  if (to == kModeClassic && container_) container_->RefreshCommonPage();
  // The wizard page shown again summarises the jobs just loaded, not the
  // ones it showed when it was last up.
  if (to == kModeWizard && wizardPage_) wizardPage_->Code(kCodePreviewReset, 0);
}

// The menu can be a local object because TrackPopupMenu returns only when the popup has closed.
// The choice is posted to this window as WM_COMMAND and so reaches OnCommand afterwards.
void MainWindow::ShowMenu(int index) {
  OwnerDrawMenu menu;
  if (!menu.LoadOwnerDrawMenu(IDR_MAIN_MENU)) return;
  ApplyMenuStates(menu, index);
  HMENU popup = GetSubMenu(menu.Handle(), index);
  RECT r;
  // The popup hangs below the button it belongs to. The button ids must therefore run on from
  // kButtonFile in the order of the popups: popup 1 belongs to id kButtonFile + 1.
  if (popup == nullptr || !GetWindowRect(GetDlgItem(Handle(), kButtonFile + index), &r)) return;
  const bool rtl = IsRightToLeft();
  TrackPopupMenu(popup, (rtl ? TPM_RIGHTALIGN : TPM_LEFTALIGN) | TPM_TOPALIGN | TPM_LEFTBUTTON, rtl ? r.right : r.left,
                 r.bottom, 0, Handle(), nullptr);
}

// Collects the facts, lets PlanMenu decide and then applies its plan. States are set first and
// items removed afterwards; the removals by id come last, since the separator is found through an
// item that may itself be among them.
void MainWindow::ApplyMenuStates(OwnerDrawMenu& menu, int index) {
  const JobRecord* job = context_->Job(-1);
  MenuFacts facts = {};
  facts.autoPreview = (context_->Common().optionFlags & 0x40) != 0;
  facts.sourceType = context_->SourceType();
  facts.colourJob = job && job->imageType == 1;
  facts.colorMatching = context_->GetJobColorMatching(-1);
  facts.calibration = static_cast<int>(context_->Device().calibration);
  facts.fadedSupport = context_->GetFadedColorSupport();
  facts.fadedValue = context_->GetJobFadedColor(-1);
  const MenuPlan plan = PlanMenu(index, facts);
  HMENU top = menu.Handle();
  for (const MenuItemRule& rule : plan.items) {
    // By command, Windows searches the submenus too, so the top menu handle is enough here.
    EnableMenuItem(top, rule.id, MF_BYCOMMAND | (rule.enabled ? MF_ENABLED : MF_GRAYED));
    CheckMenuItem(top, rule.id, MF_BYCOMMAND | (rule.checked ? MF_CHECKED : MF_UNCHECKED));
  }
  OwnerDrawMenu* popup = menu.SubMenu(GetSubMenu(top, index));
  if (popup && plan.removeFadedSeparator) {
    HMENU holder = nullptr;
    int single = -1;
    // A separator is found by its place, just above the single faded item: with that item at
    // position 5, position 4 is checked and removed only if it really is a separator. Position 0
    // has nothing above it.
    if (menu.FindCommandMenu(kMenuFadedSingle, &holder, &single) && single > 0 &&
        (GetMenuState(holder, static_cast<UINT>(single - 1), MF_BYPOSITION) & MF_SEPARATOR))
      popup->RemoveOwnerDrawItem(static_cast<UINT>(single - 1), MF_BYPOSITION);
  }
  if (popup && plan.removeFadedPopup) {
    // Runs from the last item to the first because a removal moves the later items down. Going
    // upwards, removing position 4 would bring the old 5 to 4, and the loop would pass over it.
    for (int i = GetMenuItemCount(popup->Handle()) - 1; i >= 0; --i)
      if (GetSubMenu(popup->Handle(), i)) popup->RemoveOwnerDrawItem(static_cast<UINT>(i), MF_BYPOSITION);
  }
  for (std::uint16_t id : plan.removed) menu.RemoveOwnerDrawItem(id, MF_BYCOMMAND);
}

bool MainWindow::ChooseFile(bool save, std::string* path) {
  // The dialog takes its first file name from this buffer, so it has to start empty.
  char file[MAX_PATH] = {};
  OPENFILENAMEA dialog = {};
  // The older, shorter size of the structure, without the members added at its end for Windows
  // 2000.
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = Handle();
  dialog.lpstrFilter = kSettingsFilter;
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  dialog.Flags = OFN_HIDEREADONLY | (save ? 0 : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog);
  // Cancelling and a failed dialog both end here, and the caller's path stays untouched.
  if (!chosen) return false;
  *path = file;
  return true;
}

void MainWindow::LoadSettings() {
  std::string path;
  if (!ChooseFile(false, &path)) return;
  const int oldTurns = context_->Common().quarterTurns;
  bool drop = true;
  if (!LoadJobFile(*context_, path, &drop)) return;  // the jobs stay as they were; no message
  ReloadRefresh(oldTurns);
}

void MainWindow::SaveSettings() {
  std::string path;
  if (!ChooseFile(true, &path)) return;
  if (path.find(".csf") == std::string::npos) path += ".csf";
  // Asked here, not by the file dialog, because the extension may just have been added: for a
  // typed "scan" it is "scan.csf" that would be overwritten.
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    const std::string raw = RawString(kReplaceQuestion);
    const std::string text = FormatText(TranslatePanelText(raw, 1024), raw.c_str(), path);
    UINT style = MB_YESNO | MB_ICONEXCLAMATION | MB_TOPMOST;
    if (IsRightToLeft()) style |= MB_RTLREADING | MB_RIGHT;
    if (qwin::MessageBoxSeamA(Handle(), text.c_str(), nullptr, style) != IDYES) return;
  }
  if (!SaveJobFile(*context_, path)) dbg::DebugPrint("MainWindow::SaveSettings: not saved, %d\n", 0);
}

// Expects the new jobs to be in the context already and `oldTurns` to be the count from before the
// load. Children that have not been made are skipped.
void MainWindow::ReloadRefresh(int oldTurns) {
  if (container_) container_->Code(kCodeReload, 0);
  if (context_->Common().quarterTurns != oldTurns) Turn(oldTurns, context_->Common().quarterTurns);
  if (toolbar_) toolbar_->Code(kCodeToolbarReload, 0);
  if (preview_) preview_->Code(kCodePreviewReset, 0);
  StatusTexts();
  ToRulers(kCodeRulersReset, 0);
  InvalidateRect(Handle(), nullptr, TRUE);
}

void MainWindow::ShowHelp() {
  const std::string file = context_->GetInstallFolder() + "\\Driver.chm";
  wchar_t wide[MAX_PATH] = {};
  // The length leaves out the last element, so the zero already there still ends the text.
  MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH - 1);
  qwin::HtmlHelpSeamW(Handle(), wide, 0 /* HH_DISPLAY_TOPIC */, 0);
}

void MainWindow::OpenSupportPage() {
  // The address is a setting of ours, never a translation, and only a web
  // page is opened.
  const std::string address = RawString(kSupportAddress);
  if (!WebAddress(address)) {
    dbg::DebugPrint("MainWindow::OpenSupportPage: not a web address, %d\n", static_cast<int>(address.size()));
    return;
  }
  qwin::ShellExecuteSeamA(Handle(), "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

// The new value depends on the command, the source type and the value now set, so the present
// value is read before it is replaced.
void MainWindow::SetFaded(int command) {
  const int value = FadedValueAfter(command, context_->SourceType(), context_->GetJobFadedColor(-1));
  context_->SetJobFadedColor(value, -1, 1);
  if (preview_) InvalidateRect(preview_->Window(), nullptr, FALSE);
}

}  // namespace panel::shell
