// The main window: opening (font, translation, jobs, libraries), the
// buttons, and the host's messages to the host link.
#include "scanner/panel/shell/panel_window.h"

#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/debug_print.h"

namespace panel::shell {

// Runs the scan dialog of template 700 between the user and the host link. Button clicks and the
// host's WM_COPYDATA messages go to the link, and the link calls back through the PanelWindow
// interface from Attach(this) in OnInitDialog until Attach(nullptr) in OnDestroy. The constructor
// dereferences the app's context and link, so both must exist before the window is made.
PanelMainWindow::PanelMainWindow(PanelApp& app, int hostKind)
    : qui::Dialog(700), app_(app), ctx_(*app.Context()), link_(*app.Link()), hostKind_(hostKind) {
  HandleCommand(kButtonPreview, BN_CLICKED, [this] { link_.FullPreview(); });
  HandleCommand(kButtonScan, BN_CLICKED, [this] { link_.Scan(); });
  HandleCommand(kButtonExit, BN_CLICKED, [this] { EndDialog(IDOK); });
  HandleCommand(kButtonClose, BN_CLICKED, [this] { EndDialog(IDOK); });
  HandleCommand(kButtonMinimise, BN_CLICKED, [this] { ShowWindow(Handle(), SW_MINIMIZE); });
  HandleCommand(kCommandCalibration, 0, [this] { link_.Calibrate(); });
}

bool PanelMainWindow::LoadJobs() {
  const std::string classic = ctx_.GetDataFolder() + "\\classic.csf";
  // A classic.csf in the data folder wins; the default job file in the install folder is the
  // fallback.
  if (LoadJobFile(ctx_, classic, nullptr)) return true;
  return LoadJobFile(ctx_, ctx_.GetInstallFolder() + kDefaultJobFile, nullptr) != 0;
}

void PanelMainWindow::SetScaling() {
  PanelScaling& scaling = app_.Scaling();
  if (ctx_.IsThaiLocale()) {
    // A 4 by 8 rectangle in dialog units maps to the average width and the height of one character
    // of the dialog's font, in pixels.
    RECT units = {0, 0, 4, 8};
    MapDialogRect(Handle(), &units);
    scaling = ThaiScaling(units.right, units.bottom);
  }
  LOGFONTA font = {};
  HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0));
  // lfHeight is negative for a character height and positive for a cell height, so both signs are
  // tested: -13 counts as large, -12 does not.
  if (dialogFont && GetObjectA(dialogFont, sizeof(font), &font)) scaling.largeFont = font.lfHeight < -12 || font.lfHeight > 12;
}

BOOL PanelMainWindow::OnInitDialog() {
  SetScaling();
  app_.ApplyPanelFont(Handle());
  const std::string install = ctx_.GetInstallFolder();
  Translator& translator = ProcessTranslator();
  // The message file is loaded only when this call has just bound the translator; one already
  // bound is used as it is.
  if (!translator.Bound() && translator.BindPolyglot(*ctx_.Environment().loader, (install + "\\Polyglot.DLL").c_str()))
    translator.LoadMessageFile((install + "\\UI.msg").c_str());
  translator.TranslateWindow(Handle());
  link_.Attach(this);
  // The tests stop at the first failure, and the dialog then ends with IDCANCEL before any status
  // is shown.
  if (!LoadJobs() || !ctx_.OpenImageLibrary() || !ctx_.OpenToneLibrary()) {
    dbg::DebugPrint("PanelMainWindow: jobs or libraries missing, %d\n", hostKind_);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  if (ctx_.Device().calibration != 1) EnableWindow(GetDlgItem(Handle(), kCommandCalibration), FALSE);
  Notify(61, 0);
  return TRUE;
}

void PanelMainWindow::Notify(int code, std::intptr_t) {
  // Until the preview window joins, a refreshed preview shows what it holds.
  if (code != 61) return;
  const PreviewImageHeader& image = ctx_.previewImage;
  char text[160];
  if (image.width > 0) {
    wsprintfA(text, "Preview %d x %d at %d dpi", image.width, image.height, ctx_.GetPreviewResolution());
  } else {
    lstrcpyA(text, "No preview");
  }
  SetDlgItemTextA(Handle(), kStatusText, text);
}

void PanelMainWindow::OnDestroy() {
  // Detaching comes first, so the link no longer holds this window while it is being torn down.
  link_.Attach(nullptr);
  ctx_.SaveDeviceInfo();
  qui::Dialog::OnDestroy();
}

bool PanelMainWindow::PreTranslateMessage(MSG* message) {
  if (app_.Accelerators() && TranslateAcceleratorA(Handle(), app_.Accelerators(), message)) return true;
  return qui::Dialog::PreTranslateMessage(message);
}

LRESULT PanelMainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const COPYDATASTRUCT* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (copy == nullptr) return FALSE;
    // Only the sender, the code in dwData and the byte count are passed on; the data pointer is
    // not.
    return link_.OnCopyData(static_cast<WindowId>(wParam), static_cast<std::uint32_t>(copy->dwData), copy->cbData)
               ? TRUE
               : FALSE;
  }
  if (message == kPanelCommandMessage && wParam == kCodeZoomPreview) {
    link_.ZoomPreview();
    return 0;
  }
  return qui::Dialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
