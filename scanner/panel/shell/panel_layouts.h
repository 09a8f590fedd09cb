// The panel's windows with the layout pages: the wizard page and the
// classic tab container; the parts the DLL gives its main window.
#pragma once

#include "scanner/panel/shell/panel_windows.h"

namespace panel::shell {

class PanelLayouts : public PanelWindows {
 public:
  std::unique_ptr<PanelPart> MakeWizardPage(HWND parent, POINT at) override;
  std::unique_ptr<PanelPart> MakeClassicContainer(HWND parent, POINT at) override;
};

}  // namespace panel::shell
