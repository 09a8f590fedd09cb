// The save-as-file scan-to page.
#include "scanner/panel/shell/target_file_page.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/save_dialog.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {

// Keeps the recent output paths in a combo box that mirrors the model position by position, and
// lets the user add or replace one through a save dialog. A saved path goes to the model first;
// the combo box, its selection and the tooltip then follow the model's answer. Page command 51 has
// the model revise the extensions for the current job. If the page cannot start, it closes itself.
BOOL FileTargetPage::OnInitDialog() {
  if (!StartPage() || !model_.Init(*context_, context_->Libraries().catalog)) {
    // Posted rather than sent, so the window is closed only after dialog initialisation has
    // returned.
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return FALSE;
  }
  for (int i = 0; i < model_.Count(); ++i) AddEntry(IDC_TARGET_FILE_PATHS, model_.Path(i));
  SendMessageA(Item(IDC_TARGET_FILE_PATHS), CB_SETCURSEL, static_cast<WPARAM>(model_.Current()), 0);
  browse_.SubclassDlgItem(IDC_TARGET_FILE_BROWSE, Handle());
  browse_.SetColor(LayoutColour());
  ToolTip().AddTool(Item(IDC_TARGET_FILE_PATHS), model_.CurrentPath());
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void FileTargetPage::ShowTip() {
  const int selected = Selection(IDC_TARGET_FILE_PATHS);
  // Without a selection in the box the tip falls back to the model's current path.
  ToolTip().UpdateTipText(model_.Path(selected < 0 ? model_.Current() : selected), Item(IDC_TARGET_FILE_PATHS));
}

bool FileTargetPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_TARGET_FILE_PATHS && code == CBN_SELCHANGE) {
    model_.Select(Selection(IDC_TARGET_FILE_PATHS));
    ShowTip();
    return true;
  }
  if (id == IDC_TARGET_FILE_BROWSE && code == BN_CLICKED) {
    OnBrowse();
    return true;
  }
  return TargetPage::OnCommand(id, code, control);
}

INT_PTR FileTargetPage::RunSaveDialog(CFileDialogEx& dialog) { return dialog.DoModal(); }

void FileTargetPage::OnBrowse() {
  const SplitFilePath split = SplitPath(model_.CurrentPath());
  const int type = context_->GetJobImageType(-1), depth = context_->GetJobDepth(-1);
  const std::string filter = SaveFilter(type, depth);
  constexpr DWORD kFlags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST;  // 0x804
  CFileDialogEx dialog(false, nullptr, split.base.c_str(), kFlags, filter.c_str(), Handle());
  dialog.SetInitialFolder(split.folder);
  dialog.SetFilterIndex(InitialFilterIndex(filter, split.extension));
  dialog.SetQuality(model_.Block().quality[model_.Current()]);
  // Leaving here on cancel keeps model, list and tip unchanged; everything below assumes a
  // confirmed path.
  if (RunSaveDialog(dialog) != IDOK) return;
  char extension[8] = ".bmp";
  dialog.GetTypeExtension(extension);
  std::string path = dialog.GetPathName();
  // The dialog may have appended the type's extension itself.
  const SplitFilePath chosen = SplitPath(path);
  // Drops a matching extension, whatever its case, before the type's own is added: with ".bmp",
  // "scan.BMP" becomes "scan.bmp" instead of "scan.BMP.bmp", while "scan.v2" becomes
  // "scan.v2.bmp".
  if (lstrcmpiA(chosen.extension.c_str(), extension) == 0) path = chosen.folder + chosen.base;
  path += extension;
  // Taken before TakeSaved, since only a grown count tells a new path, which is appended, from one
  // that took over an existing position.
  const int before = model_.Count();
  const int selected = model_.TakeSaved(path, dialog.GetQuality(), Selection(IDC_TARGET_FILE_PATHS));
  if (model_.Count() > before) {
    AddEntry(IDC_TARGET_FILE_PATHS, path);
  } else if (model_.Path(selected) == path) {
    // A combo box has no message to change an entry's text, so the entry is deleted and inserted
    // again at the same position, keeping list and model aligned.
    SendMessageA(Item(IDC_TARGET_FILE_PATHS), CB_DELETESTRING, static_cast<WPARAM>(selected), 0);
    SendMessageA(Item(IDC_TARGET_FILE_PATHS), CB_INSERTSTRING, static_cast<WPARAM>(selected),
                 reinterpret_cast<LPARAM>(path.c_str()));
  }
  SendMessageA(Item(IDC_TARGET_FILE_PATHS), CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  ShowTip();
}

void FileTargetPage::ReviseExtensions() {
  const int selected = Selection(IDC_TARGET_FILE_PATHS);
  for (int changed : model_.ReviseExtensions(context_->GetJobImageType(-1), context_->GetJobDepth(-1))) {
    if (changed != selected) continue;
    const std::string path = model_.Path(changed);
    SendMessageA(Item(IDC_TARGET_FILE_PATHS), CB_DELETESTRING, static_cast<WPARAM>(changed), 0);
    SendMessageA(Item(IDC_TARGET_FILE_PATHS), CB_INSERTSTRING, static_cast<WPARAM>(changed),
                 reinterpret_cast<LPARAM>(path.c_str()));
    // Deleting the selected entry clears the selection, so it has to be set again before ShowTip
    // reads it.
    SendMessageA(Item(IDC_TARGET_FILE_PATHS), CB_SETCURSEL, static_cast<WPARAM>(changed), 0);
    ShowTip();
  }
}

int FileTargetPage::Commit(const std::string& catalogPath) { return model_.Commit(*context_, catalogPath); }

int FileTargetPage::StorePaths(const std::string& catalogPath) { return model_.StorePaths(*context_, catalogPath); }

LRESULT FileTargetPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    // Nothing of its own to draw; validating the whole window here would
    // also validate the controls (the page does not clip its children), so
    // they would never be drawn.
    PAINTSTRUCT paint;
    // BeginPaint clears the update region, without which WM_PAINT would keep coming, and sends any
    // pending WM_ERASEBKGND, where the base class fills in the page colour.
    BeginPaint(Handle(), &paint);
    EndPaint(Handle(), &paint);
    return 0;
  }
  if (message == kPageCommandMessage && wParam == 51) ReviseExtensions();
  return TargetPage::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
