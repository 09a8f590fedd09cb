// The small dialogs the main window runs through its parts.
#include "scanner/panel/shell/panel_parts.h"

#include "scanner/panel/shell/small_dialog_windows.h"
#include "shared/debug_print.h"

namespace panel::shell {

bool PanelParts::RunDialog(PanelDialogKind kind, HWND owner) {
  bool handled = false;
  const bool ok = RunSmallDialog(kind, owner, &handled);
  if (handled) return ok;
  // The preview resolution dialog comes with the preview (PanelWindows).
  dbg::DebugPrint("PanelParts::RunDialog: dialog %d has no window here\n", static_cast<int>(kind));
  return false;
}

}  // namespace panel::shell
