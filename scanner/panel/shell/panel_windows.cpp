// PanelWindows: the real preview, rulers, toolbar and preview resolution dialog.
#include "scanner/panel/shell/panel_windows.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/preview_toolbar.h"
#include "scanner/panel/shell/preview_window.h"
#include "scanner/panel/shell/resolution_dialogs.h"
#include "scanner/panel/shell/ruler_window.h"

namespace panel::shell {

std::unique_ptr<PanelPart> PanelWindows::MakePreview(HWND parent, const RECT& rect, POINT) {
  auto preview = std::make_unique<PreviewWindow>();
  const POINT centre = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  if (!preview->Create(parent, rect, centre)) return nullptr;
  return preview;
}

std::unique_ptr<PanelPart> PanelWindows::MakeRuler(HWND parent, const RECT& rect, bool vertical) {
  auto ruler = std::make_unique<RulerWindow>();
  // The preview lies beside the ruler: right of the vertical one, below the
  // horizontal one.
  const POINT centre = vertical ? POINT{rect.right + 128, rect.top + 176} : POINT{rect.left + 128, rect.bottom + 176};
  if (!ruler->Create(parent, rect, vertical, centre)) return nullptr;
  return ruler;
}

bool PanelWindows::RunDialog(PanelDialogKind kind, HWND owner) {
  if (kind != PanelDialogKind::kPreviewResolution) return PanelParts::RunDialog(kind, owner);
  ScanContext* ctx = TheApp() ? TheApp()->Context() : nullptr;
  if (ctx == nullptr) return false;
  PreviewResolutionDialog dialog;
  int lowest = 0, highest = 0;
  PreviewResolutionBounds(*ctx, &lowest, &highest);
  // The resolution the next full preview is taken at (a zoom shown has its own).
  dialog.SetValues(ctx->fullPreviewResolution, highest, lowest);
  return dialog.DoModal(owner) == IDOK;
}

std::unique_ptr<PanelPart> PanelWindows::MakeToolbar(HWND owner) {
  auto toolbar = std::make_unique<PreviewToolbar>();
  if (!toolbar->Create(owner)) return nullptr;
  return toolbar;
}

void PanelWindows::SkinToolbar(PanelPart& toolbar, int skin, const int buttons[4]) {
  if (auto* palette = dynamic_cast<PreviewToolbar*>(&toolbar)) palette->Wear(skin, buttons);
}

}  // namespace panel::shell
