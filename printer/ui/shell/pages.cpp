// The pages' dialog procedures: the frame's part of each; the pages' own
// controls come on top of it.
#include "printer/ui/shell/pages.h"

#include <prsht.h>

#include <iterator>

#include "printer/ui/shell/help.h"
#include "printer/ui/shell/layout_link.h"
#include "printer/ui/shell/ui_state.h"

namespace driverui {

bool HandlePageFrame(core::PageIndex page, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                     INT_PTR* result) {
  *result = 0;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      Ui().pages[page] = dialog;
      AttachDialogHelp(dialog);
      *result = TRUE;
      return true;
    case WM_HELP:
    case WM_CONTEXTMENU:
      *result = DialogHelpMessage(dialog, message, lParam);
      return true;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      // Notifications with wParam 0 come from the host; the page's own
      // controls send their ids.
      if (wParam != 0 || header == nullptr || header->code != static_cast<UINT>(PSN_HELP)) return false;
      ShowHelpTopic(dialog);
      *result = TRUE;
      return true;
    }
    case WM_DESTROY:
      if (Ui().pages[page] == dialog) Ui().pages[page] = nullptr;
      return false;
    default:
      return false;
  }
}

namespace {

LayoutPageLink* g_layoutLink = nullptr;

}  // namespace

void SetLayoutPageLink(LayoutPageLink* link) { g_layoutLink = link; }

LayoutPageLink* GetLayoutPageLink() { return g_layoutLink; }

DLGPROC PageProc(unsigned index) {
  static const DLGPROC kProcs[] = {MainPageProc, LayoutPageProc, InkPageProc};
  static_assert(std::size(kProcs) == core::kPageCount);
  return index < core::kPageCount ? kProcs[index] : nullptr;
}

}  // namespace driverui
