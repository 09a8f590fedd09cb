// The colour pages' common window behaviour.
#include "scanner/panel/shell/color_page.h"

#include <cstdlib>

#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"

namespace panel::shell {

// Gives the colour pages their shared set-up, background and message routing. Set-up takes the
// scan context first, then the font, then the page's own InitPage, and translates the window last.
// After that WindowProc turns messages into calls of the page's overrides: container codes to
// Code, edit changes to EditChanged, painting to Paint and the mouse to Mouse. In the other
// direction hints are sent to the parent at once, while change codes are posted.
BOOL ColorPage::OnInitDialog() {
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return FALSE;
  context_ = TheApp()->Context();
  TheApp()->ApplyPanelFont(Handle());
  InitPage();
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void ColorPage::PostChange() {
  // Posting lets the handler that made the change finish before the container reacts to it.
  if (HWND parent = GetParent(Handle())) PostMessageA(parent, kCodeUp, static_cast<WPARAM>(changeCode_), 0);
}

std::string ColorPage::ItemText(int id) const {
  // Nine characters and the terminator fit, so longer text is cut. Nine digits also stay within an
  // int, which LeadingInteger relies on for its cast.
  char text[10] = {};
  GetDlgItemTextA(Handle(), id, text, sizeof text);
  return text;
}

int ColorPage::LeadingInteger(int id) const { return static_cast<int>(std::strtol(ItemText(id).c_str(), nullptr, 10)); }

void ColorPage::SetItemInt(int id, int value) { SetDlgItemTextA(Handle(), id, std::to_string(value).c_str()); }

void ColorPage::MakeAutoButton(int id, int x, int y) {
  HWND window = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, x, y, 40, 40, Handle(),
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  auto button = std::make_unique<CHoverBitmapButton>();
  if (window == nullptr || !button->SubclassWindow(window)) return;
  button->LoadBitmaps(556, 557, 0, 559, 558);
  button->SizeToBitmap();
  // The system owns the region once it is set, so it is not deleted here.
  SetWindowRgn(window, RegionFromBitmap(556, 238), TRUE);
  AddToolTip(window, 9285);
  AddOwnedButton(button.release());
}

void ColorPage::SetUpEdit(CNumericEdit& edit, int value, int minimum, int maximum, int fallback) {
  edit.Setup(MakeInteger(kNumInt32, value), MakeInteger(kNumInt32, minimum), MakeInteger(kNumInt32, maximum),
             MakeInteger(kNumInt32, fallback));
  edit.SetValue(MakeInteger(kNumInt32, value), 0);
}

LRESULT ColorPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCodeDown:
      Code(static_cast<int>(wParam), lParam);
      return 0;
    case WM_COMMAND:
      // While refreshing_ is nonzero the change goes on to PanelDialog instead of EditChanged, so
      // values a page writes into its own edits are not taken for user input.
      if (HIWORD(wParam) == EN_CHANGE && !refreshing_) {
        EditChanged(LOWORD(wParam));
        return 0;
      }
      break;
    case WM_SETCURSOR:
      if (HWND parent = GetParent(Handle())) SendMessageA(parent, kHintMessage, static_cast<WPARAM>(hint_), 0);
      break;
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wParam), kClassicBackground);
      SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // The hollow brush and transparent text let the page's background show through the labels.
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(Handle(), &client);
      HBRUSH fill = CreateSolidBrush(kClassicBackground);
      FillRect(reinterpret_cast<HDC>(wParam), &client, fill);
      DeleteObject(fill);
      return 1;
    }
    case WM_PAINT: {
      // The base handles the message first and the page draws on top. The DC from GetDC is not
      // clipped to the invalid area, so Paint has to redraw everything it owns.
      const LRESULT result = PanelDialog::WindowProc(message, wParam, lParam);
      HDC dc = GetDC(Handle());
      Paint(dc);
      ReleaseDC(Handle(), dc);
      return result;
    }
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // The casts keep the sign: with the mouse captured, a point 5 pixels left of the page
      // arrives as 0xFFFB and must read as -5, not 65531.
      Mouse(message, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      return 0;
    default:
      break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
