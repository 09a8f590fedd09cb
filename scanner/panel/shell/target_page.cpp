// The scan-to pages' shared window behaviour.
#include "scanner/panel/shell/target_page.h"

#include <commctrl.h>

#include "scanner/panel/core/panel_routes.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/shell/panel_app.h"

namespace panel::shell {

// Gives the scan-to pages their common look and hover hints. StartPage fetches the application's
// context, sets the font and creates the background brush, which the page owns until it is
// destroyed. Painting messages then use that brush, and cursor messages send hint numbers to the
// parent window.
TargetPage::~TargetPage() {
  if (brush_) DeleteObject(brush_);
}

COLORREF TargetPage::LayoutColour() const {
  const bool wizard = context_ != nullptr && context_->PanelMode() == kModeWizard;
  // COLORREF runs blue, green, red from the high byte: 0x85E2FD is red 253, green 226, blue 133, a
  // pale yellow for wizard mode; the other is a light blue.
  return wizard ? 0x85E2FD : 0xF7CFAD;
}

bool TargetPage::StartPage() {
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return false;
  context_ = TheApp()->Context();
  TheApp()->ApplyPanelFont(Handle());
  if (brush_) DeleteObject(brush_);
  // LayoutColour reads context_, so the context must be set first.
  brush_ = CreateSolidBrush(LayoutColour());
  return true;
}

void TargetPage::AddEntry(int combo, const std::string& text, LPARAM data) {
  const LRESULT at = SendMessageA(Item(combo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The data goes to the position the box returned, which in a sorted box need not be the last; a
  // negative result means nothing was added.
  if (at >= 0) SendMessageA(Item(combo), CB_SETITEMDATA, static_cast<WPARAM>(at), data);
}

LRESULT TargetPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(wParam));
      for (const Hint& hint : hints_) {
        // WM_SETCURSOR repeats as the mouse moves, so a hint is sent only when it differs from the
        // last.
        if (hint.control != id || hint.entry == lastHint_) continue;
        lastHint_ = hint.entry;
        SendMessageA(GetParent(Handle()), kPageHintMessage, static_cast<WPARAM>(hint.entry), 0);
      }
      break;
    }
    case WM_ERASEBKGND: {
      if (brush_ == nullptr) break;
      RECT r;
      GetClientRect(Handle(), &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, brush_);
      // The fill also covers the combo boxes, so they are told to redraw.
      for (int combo : combos_) InvalidateRect(Item(combo), nullptr, FALSE);
      return 1;
    }
    case WM_CTLCOLORSTATIC: {
      SetBkColor(reinterpret_cast<HDC>(wParam), LayoutColour());
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      // A slider fills its background with the brush: a hollow one leaves it
      // black; texts are drawn over the page's own fill.
      char kind[32] = {};
      GetClassNameA(reinterpret_cast<HWND>(lParam), kind, sizeof(kind));
      if (brush_ && lstrcmpiA(kind, TRACKBAR_CLASSA) == 0) return reinterpret_cast<LRESULT>(brush_);
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
    default: break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
