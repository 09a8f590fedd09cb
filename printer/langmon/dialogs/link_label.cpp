// The link label: painting, measuring, cursor and click.
#include "printer/langmon/dialogs/link_label.h"

#include "printer/langmon/dialogs/core/layout_rules.h"
#include "shared/win/launch.h"

namespace lmdlg {
namespace {

// Draws a static control as an underlined link and turns a click on its text into a shell open.
// The first paint makes the font, Measure takes the text's extent in that font, and OnText tests
// mouse points against the extent for both the cursor and the click. Without the font nothing is
// measured, so hit tests carry measured_ as false. SetText drops the extent, and the next hit test
// takes it afresh.
constexpr COLORREF kLinkColor = RGB(0, 0, 255);

qui::tstring WindowText(HWND window) {
  // GetWindowTextLength may report more than the text has, so the string is cut to the count
  // really copied, which also drops the room for the terminator.
  const int n = GetWindowTextLength(window);
  qui::tstring text(static_cast<size_t>(n) + 1, 0);
  const int got = GetWindowText(window, &text[0], n + 1);
  text.resize(static_cast<size_t>(got > 0 ? got : 0));
  return text;
}

HINSTANCE Open(const TCHAR* address) {
#ifdef UNICODE
  return qwin::ShellExecuteSeamW(nullptr, L"open", address, nullptr, nullptr, SW_SHOWNORMAL);
#else
  return qwin::ShellExecuteSeamA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
#endif
}

}  // namespace

CLinkLabel::CLinkLabel() : hand_(LoadCursor(nullptr, IDC_HAND)), arrow_(LoadCursor(nullptr, IDC_ARROW)) {}

void CLinkLabel::SetUrl(const TCHAR* address) { url_ = address != nullptr ? address : TEXT(""); }

void CLinkLabel::SetText(const TCHAR* text) {
  text_ = text != nullptr ? text : TEXT("");
  measured_ = false;
}

void CLinkLabel::PreSubclassWindow() {
  SetWindowLongPtr(Handle(), GWL_STYLE, GetWindowLongPtr(Handle(), GWL_STYLE) | SS_NOTIFY);
  SetText(WindowText(Handle()).c_str());
}

void CLinkLabel::MakeFont() {
  HWND parent = GetParent(Handle());
  HFONT parentFont = reinterpret_cast<HFONT>(SendMessage(parent, WM_GETFONT, 0, 0));
  LOGFONT record = {};
  // Without a usable parent font fontMade_ stays false: the text is still painted, and the next
  // paint tries again.
  if (parentFont == nullptr || GetObject(parentFont, sizeof record, &record) != sizeof record) return;
  record.lfUnderline = TRUE;
  font_.Reset(CreateFontIndirect(&record));
  fontMade_ = static_cast<bool>(font_);
}

void CLinkLabel::Measure() {
  if (measured_ || !fontMade_) return;
  qui::ClientDC dc(Handle());
  qui::SelectGuard selected(dc.Get(), font_.Get());
  SIZE extent = {};
  if (GetTextExtentPoint32(dc.Get(), text_.c_str(), static_cast<int>(text_.size()), &extent)) {
    textWidth_ = extent.cx;
    textHeight_ = extent.cy;
    measured_ = true;
  }
}

bool CLinkLabel::OnPaint() {
  qui::PaintDC paint(Handle());
  if (!fontMade_) MakeFont();
  qui::SelectGuard selected(paint.Get(), fontMade_ ? font_.Get() : nullptr);
  SetBkMode(paint.Get(), TRANSPARENT);
  SetTextColor(paint.Get(), kLinkColor);
  TextOut(paint.Get(), 0, 0, text_.c_str(), static_cast<int>(text_.size()));
  return true;
}

void CLinkLabel::OnDestroy() {
  font_.Reset();
  fontMade_ = false;
  Window::OnDestroy();
}

bool CLinkLabel::OnText(LPARAM point) {
  Measure();
  // The casts to short keep the sign: a packed x of 0xFFFF is -1, left of the text, not 65535.
  return HitsText(static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point)), textWidth_, textHeight_,
                  measured_);
}

void CLinkLabel::OnMouseMove(LPARAM point) {
  if (!mouseInside_) {
    // A TME_LEAVE request ends with its one WM_MOUSELEAVE. mouseInside_ marks it as pending, and
    // the leave handler clears the flag so that the next entry asks again.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, Handle(), 0};
    TrackMouseEvent(&track);
    mouseInside_ = true;
    return;
  }
  SetCursor(OnText(point) ? hand_ : arrow_);
}

void CLinkLabel::OnLButtonDown(LPARAM point) {
  // Only the address the dialog set: the window text is not an address.
  if (OnText(point) && !url_.empty()) Open(url_.c_str());
}

LRESULT CLinkLabel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      OnMouseMove(lParam);
      return Default();
    case WM_MOUSELEAVE:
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

}  // namespace lmdlg
