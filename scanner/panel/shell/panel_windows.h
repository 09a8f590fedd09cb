// The panel's own windows: the preview, the rulers, the toolbar and the
// preview resolution dialog (PanelLayouts adds the layout pages).
#pragma once

#include "scanner/panel/shell/panel_parts.h"

namespace panel::shell {

class PanelWindows : public PanelParts {
 public:
  std::unique_ptr<PanelPart> MakePreview(HWND parent, const RECT& rect, POINT anchor) override;
  std::unique_ptr<PanelPart> MakeRuler(HWND parent, const RECT& rect, bool vertical) override;
  bool RunDialog(PanelDialogKind kind, HWND owner) override;
  std::unique_ptr<PanelPart> MakeToolbar(HWND owner) override;
  void SkinToolbar(PanelPart& toolbar, int skin, const int buttons[4]) override;
};

}  // namespace panel::shell
