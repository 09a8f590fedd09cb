// The link label: painting, measuring, cursor and click, in its two looks.
#include "shared/ui/link_label.h"

#include "shared/win/launch.h"

namespace qui {
// One class draws and drives both looks, and look_ decides at each entry point which half runs. A
// text link goes from the first paint, which makes the font, to Measure, which needs that font, to
// the hit test that the cursor and the click depend on. A page link answers its messages in
// PageMessage and uses the mouse capture to know when the pointer has left. Both end in the
// virtual Open, which hands the address to the shell.
inline namespace QUI_CHARSET_NAMESPACE {
namespace {

constexpr COLORREF kLinkColor = RGB(0, 0, 255);
constexpr COLORREF kVisitedColor = RGB(128, 0, 128);
// A page link's text (its address) is read up to this many characters.
constexpr int kPageTextChars = 260;

tstring WindowText(HWND window) {
  const int n = GetWindowTextLength(window);
  // One extra character leaves room for the null that GetWindowText writes; the resize below cuts
  // the string to what was copied, or to empty when nothing was.
  tstring text(static_cast<size_t>(n) + 1, 0);
  const int got = GetWindowText(window, &text[0], n + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

}  // namespace

LinkLabel::LinkLabel(Look look)
    : look_(look), hand_(LoadCursor(nullptr, IDC_HAND)), arrow_(LoadCursor(nullptr, IDC_ARROW)) {}

void LinkLabel::SetUrl(const TCHAR* address) { url_ = address != nullptr ? address : TEXT(""); }

void LinkLabel::SetText(const TCHAR* text) {
  text_ = text != nullptr ? text : TEXT("");
  measured_ = false;
}

bool LinkLabel::HitsText(int x, int y, int textWidth, int textHeight, bool measured) {
  // The far edges lie outside: a text of 50 by 13 is hit at (49, 12) but not at (50, 12).
  return measured && x >= 0 && x < textWidth && y >= 0 && y < textHeight;
}

void LinkLabel::Open(const TCHAR* address, int show) {
#ifdef UNICODE
  qwin::ShellExecuteSeamW(nullptr, L"open", address, nullptr, nullptr, show);
#else
  qwin::ShellExecuteSeamA(nullptr, "open", address, nullptr, nullptr, show);
#endif
}

void LinkLabel::PreSubclassWindow() {
  // Without SS_NOTIFY a static control answers hit tests as transparent, and the mouse messages
  // would go to the window beneath it.
  SetWindowLongPtr(Handle(), GWL_STYLE, GetWindowLongPtr(Handle(), GWL_STYLE) | SS_NOTIFY);
  if (look_ == Look::kPageLink) {
    background_ = GetSysColor(COLOR_BTNFACE);
  } else {
    SetText(WindowText(Handle()).c_str());
  }
}

bool LinkLabel::OnPaint() {
  if (look_ == Look::kPageLink) {
    PaintPage();
  } else {
    PaintText();
  }
  return true;
}

void LinkLabel::OnDestroy() {
  font_.Reset();
  // Cleared together with the font, so that a later paint makes a new one instead of selecting a
  // deleted handle.
  fontMade_ = false;
  Window::OnDestroy();
}

LRESULT LinkLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (look_ == Look::kPageLink) {
    bool handled = false;
    const LRESULT result = PageMessage(message, lParam, &handled);
    return handled ? result : Window::WindowProc(message, wParam, lParam);
  }
  switch (message) {
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return Default();
    case WM_MOUSELEAVE:
      // Leave tracking ends with this message; clearing the flag lets the next mouse move ask for
      // it again.
      mouseInside_ = false;
      SetCursor(arrow_);
      return Default();
    case WM_LBUTTONDOWN:
      OnLButtonDown(lParam);
      return Default();
    default:
      return Window::WindowProc(message, wParam, lParam);
  }
}

// Text link ----------------------------------------------------------------

void LinkLabel::PaintText() {
  PaintDC paint(Handle());
  if (!fontMade_) MakeFont();
  SelectGuard selected(paint.Get(), fontMade_ ? font_.Get() : nullptr);
  SetBkMode(paint.Get(), TRANSPARENT);
  SetTextColor(paint.Get(), kLinkColor);
  TextOut(paint.Get(), 0, 0, text_.c_str(), static_cast<int>(text_.size()));
}

void LinkLabel::MakeFont() {
  HWND parent = GetParent(Handle());
  HFONT parentFont = reinterpret_cast<HFONT>(SendMessage(parent, WM_GETFONT, 0, 0));
  LOGFONT record = {};
  // With no parent font fontMade_ stays false: the text is drawn in the context's own font, the
  // next paint tries again, and no point hits the text meanwhile.
  if (parentFont == nullptr || GetObject(parentFont, sizeof record, &record) != sizeof record) return;
  record.lfUnderline = TRUE;
  font_.Reset(CreateFontIndirect(&record));
  fontMade_ = static_cast<bool>(font_);
}

void LinkLabel::Measure() {
  // SetText clears measured_, so a changed text is measured again at the next hit test, not at
  // once.
  if (measured_ || !fontMade_) return;
  ClientDC dc(Handle());
  SelectGuard selected(dc.Get(), font_.Get());
  SIZE extent = {};
  if (GetTextExtentPoint32(dc.Get(), text_.c_str(), static_cast<int>(text_.size()), &extent)) {
    textWidth_ = extent.cx;
    textHeight_ = extent.cy;
    measured_ = true;
  }
}

bool LinkLabel::OnText(LPARAM point) {
  Measure();
  return HitsText(static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point)), textWidth_, textHeight_,
                  measured_);
}

void LinkLabel::OnMouseMove(LPARAM point) {
  if (!mouseInside_) {
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, Handle(), 0};
    TrackMouseEvent(&track);
    mouseInside_ = true;
    // The first move after entering only starts the tracking; the cursor is chosen from the second
    // move on.
    return;
  }
  SetCursor(OnText(point) ? hand_ : arrow_);
}

void LinkLabel::OnLButtonDown(LPARAM point) {
  // Only the address the dialog set: the window text is not an address.
  if (OnText(point) && !url_.empty()) Open(url_.c_str(), SW_SHOWNORMAL);
}

// Page link ----------------------------------------------------------------

void LinkLabel::PaintPage() {
  PaintDC paint(Handle());
  TCHAR text[kPageTextChars + 1] = {};
  const int length = GetWindowText(Handle(), text, kPageTextChars + 1);
  LOGFONT face = {};
  HFONT own = reinterpret_cast<HFONT>(SendMessage(Handle(), WM_GETFONT, 0, 0));
  GetObject(own != nullptr ? own : GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
  face.lfUnderline = mouseInside_ ? FALSE : TRUE;
  Font drawn(CreateFontIndirect(&face));
  SelectGuard selected(paint.Get(), drawn.Get());
  SetTextColor(paint.Get(), visited_ ? kVisitedColor : kLinkColor);
  SetBkColor(paint.Get(), background_);
  // ETO_OPAQUE fills the whole update rectangle with the background colour, which stands in for
  // the erasing that PageMessage suppresses.
  ExtTextOut(paint.Get(), 0, 0, ETO_OPAQUE | ETO_CLIPPED, &paint.Paint().rcPaint, text, static_cast<UINT>(length),
             nullptr);
}

// The messages a page link answers itself; `*handled` false for the rest.
LRESULT LinkLabel::PageMessage(UINT message, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case WM_ERASEBKGND:
      // The paint fills the background itself.
      return 1;
    case WM_SETCURSOR:
      SetCursor(hand_);
      return TRUE;
    case WM_MOUSEMOVE: {
      // While the capture is held, points left of or above the control arrive too: 0xFFFF has to
      // be read as -1, not as 65535, for later use as a signed coordinate.
      const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT client = {};
      GetClientRect(Handle(), &client);
      if (GetCapture() != Handle()) {
        // The capture tells when the mouse leaves.
        SetCapture(Handle());
        mouseInside_ = true;
        InvalidateRect(Handle(), nullptr, FALSE);
      } else if (!PtInRect(&client, at)) {
        ReleaseCapture();
        mouseInside_ = false;
        InvalidateRect(Handle(), nullptr, FALSE);
      }
      return 0;
    }
    // Comes after the ReleaseCapture above and also when another window takes the capture, so the
    // underline returns in both cases.
    case WM_CAPTURECHANGED:
      mouseInside_ = false;
      InvalidateRect(Handle(), nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      if (!visited_) {
        visited_ = true;
        InvalidateRect(Handle(), nullptr, FALSE);
      }
      TCHAR text[kPageTextChars + 1] = {};
      GetWindowText(Handle(), text, kPageTextChars + 1);
      Open(text, SW_SHOW);
      return 0;
    }
    default:
      *handled = false;
      return 0;
  }
}

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
