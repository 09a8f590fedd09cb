// PanelLayouts: the wizard page and the classic container.
#include "scanner/panel/shell/panel_layouts.h"

#include "scanner/panel/shell/classic_container.h"
#include "scanner/panel/shell/wizard_page.h"

namespace panel::shell {
namespace {

// Both factory methods build their page here and differ only in the class they name. A page whose
// Create fails is freed by its unique_ptr, and the caller gets null.
template <class Page>
std::unique_ptr<PanelPart> MakeAt(HWND parent, POINT at) {
  auto page = std::make_unique<Page>();
  if (!page->Create(parent)) return nullptr;
  // The flags keep size, stacking order and activation as Create left them.
  SetWindowPos(page->Handle(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return page;
}

}  // namespace

std::unique_ptr<PanelPart> PanelLayouts::MakeWizardPage(HWND parent, POINT at) { return MakeAt<WizardPage>(parent, at); }

std::unique_ptr<PanelPart> PanelLayouts::MakeClassicContainer(HWND parent, POINT at) {
  return MakeAt<CClassicTabDlg>(parent, at);
}

}  // namespace panel::shell
