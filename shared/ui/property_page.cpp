// Property pages: the sheet's notifications and the messages to the sheet.
#include "shared/ui/property_page.h"

#include <commctrl.h>
#include <prsht.h>

namespace qui {
// WindowProc picks the sheet's notifications out and turns them into calls of OnApply and OnHelp;
// in the other direction ToSheet sends messages up two levels, past the page window to the sheet.
inline namespace QUI_CHARSET_NAMESPACE {

void PropertyPage::ToSheet(UINT message) const {
  HWND pageWindow = GetParent(Handle());
  HWND sheet = pageWindow != nullptr ? GetParent(pageWindow) : nullptr;
  if (sheet != nullptr) SendMessage(sheet, message, reinterpret_cast<WPARAM>(pageWindow), 0);
}

void PropertyPage::SetModified(bool modified) const { ToSheet(modified ? PSM_CHANGED : PSM_UNCHANGED); }

void PropertyPage::PressApply() const { ToSheet(PSM_APPLY); }

LRESULT PropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && wParam == 0 && lParam != 0) {
    // The PSN codes are negative numbers while NMHDR keeps its code unsigned, so the comparisons
    // below cast them to UINT.
    const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
    if (code == static_cast<UINT>(PSN_APPLY)) {
      OnApply();
      return PSNRET_NOERROR;
    }
    if (code == static_cast<UINT>(PSN_HELP)) {
      OnHelp();
      return 0;
    }
  }
  return Dialog::WindowProc(message, wParam, lParam);
}

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
