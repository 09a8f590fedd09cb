// PanelWindows: the real preview and rulers.
#include "scanner/panel/shell/panel_windows.h"

#include "scanner/panel/shell/preview_window.h"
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

}  // namespace panel::shell
