// The rulers' scale, codes and places.
#include "scanner/panel/shell/ruler_window.h"

#include <string>

#include "scanner/panel/core/preview_controls.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_app.h"

namespace panel::shell {
namespace {
// Draws a tick scale beside the preview box and keeps it in step with the preview. A WM_USER + 100
// message carries a code to Code, which takes fresh values from the scan context or from the
// message and then invalidates the window; Paint turns the stored unit, preview resolution, zoom
// and scroll into ticks and labels. Turn and StandardPlace flip the ruler between horizontal and
// vertical around the centre stored by Create. Until code 16 finds a non-zero unit, the ruler is a
// bare background.
constexpr int kThickness = 18;
constexpr int kPreviewW = 256, kPreviewH = 352;
}  // namespace

// The window starts with the default procedure and is subclassed afterwards, so the WM_SIZE of its
// creation does not reach WindowProc; the size is therefore stored by hand at the end. Registering
// the class again for another ruler fails and changes nothing, since the class already exists.
bool RulerWindow::Create(HWND parent, const RECT& r, bool vertical, POINT previewCentre) {
  static const char kClass[] = "ScanPanelRuler";
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.lpszClassName = kClass;
  RegisterClassA(&wc);
  orientation_ = vertical ? 2 : 1;
  centre_ = previewCentre;
  font_.Reset(CreateFontA(8, 4, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "Small Fonts"));
  HWND w = CreateWindowExA(
      0, kClass, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(vertical ? IDC_RULER_VERTICAL : IDC_RULER_HORIZONTAL)), wc.hInstance,
      nullptr);
  if (w == nullptr || !SubclassWindow(w)) return false;
  width_ = r.right - r.left;
  height_ = r.bottom - r.top;
  return true;
}

RulerWindow::~RulerWindow() {
  // The parent may already have destroyed its child window, so the handle is tested first.
  if (Handle() && IsWindow(Handle())) DestroyWindow(Handle());
}

void RulerWindow::TakeResolutions() {
  ScanContext* ctx = TheApp() ? TheApp()->Context() : nullptr;
  if (ctx == nullptr) return;
  const std::uint32_t xy = ctx->GetJobResolution(-1);
  if (xy == 0) return;
  // X is in the low word and Y in the high word: 0x012C00C8 gives 200 by 300. A zero pair leaves
  // the earlier values in place.
  outputX_ = static_cast<int>(xy & 0xFFFF);
  outputY_ = static_cast<int>(xy >> 16);
}

void RulerWindow::TakePreviewResolution() {
  ScanContext* ctx = TheApp() ? TheApp()->Context() : nullptr;
  if (ctx == nullptr) return;
  const int dpi = ctx->GetPreviewResolution();
  previewDpi_ = dpi < 30 ? 30 : dpi;
}

// Places the flipped ruler by the context's present quarter turns, so the count must be updated
// before code 13 or 14 is sent. With centre (200, 200) and an odd count the box is 352 by 256 at
// (24, 72), and a horizontal ruler becomes a vertical one at (6, 72), 18 by 256.
void RulerWindow::Turn() {
  ScanContext* ctx = TheApp() ? TheApp()->Context() : nullptr;
  const bool odd = ctx && (ctx->Common().quarterTurns & 1);
  const int pw = odd ? kPreviewH : kPreviewW, ph = odd ? kPreviewW : kPreviewH;
  const int left = centre_.x - pw / 2, top = centre_.y - ph / 2;
  if (orientation_ == 1) {
    orientation_ = 2;
    MoveWindow(Handle(), left - kThickness, top, kThickness, ph, TRUE);
  } else {
    orientation_ = 1;
    MoveWindow(Handle(), left, top - kThickness, pw, kThickness, TRUE);
  }
}

// Flips like Turn, but for the upright 256 by 352 box whatever the quarter turns: 146 is 128 + 18
// and 194 is 176 + 18.
void RulerWindow::StandardPlace() {
  if (orientation_ == 1) {
    orientation_ = 2;
    MoveWindow(Handle(), centre_.x - 146, centre_.y - 176, kThickness, kPreviewH, TRUE);
  } else {
    orientation_ = 1;
    MoveWindow(Handle(), centre_.x - 128, centre_.y - 194, kPreviewW, kThickness, TRUE);
  }
}

void RulerWindow::Code(int code, std::intptr_t value) {
  switch (code) {
    case 13: case 14: Turn(); break;
    case 16: {
      TakePreviewResolution();
      TakeResolutions();
      ScanContext* ctx = TheApp() ? TheApp()->Context() : nullptr;
      const int unit = ctx ? ctx->Common().unit : unit_;
      shown_ = unit != 0;
      ShowWindow(Handle(), shown_ ? SW_SHOW : SW_HIDE);
      // Unit 0 hides the ruler but keeps the last unit. A mix of bits such as 3 passes this line
      // and falls back to inches on the next.
      if (unit & (kRulerInch | kRulerMillimetre | kRulerPixel)) unit_ = unit & 7;
      if (unit_ != 1 && unit_ != 2 && unit_ != 4) unit_ = kRulerInch;
      break;
    }
    // The value is a percentage: 150 gives a zoom of 1.5.
    case 58: zoom_ = static_cast<double>(value) * 0.01; break;
    case 59:
      scrollX_ = static_cast<int>(value & 0xFFFF);
      scrollY_ = static_cast<int>((value >> 16) & 0xFFFF);
      break;
    case 61: TakeResolutions(); break;
    case 80: TakePreviewResolution(); break;
    case 83: StandardPlace(); break;
    default: return;
  }
  InvalidateRect(Handle(), nullptr, TRUE);
}

void RulerWindow::Paint(HDC dc) {
  SetBkMode(dc, TRANSPARENT);
  const RECT all = {0, 0, width_, height_};
  HBRUSH face = CreateSolidBrush(RGB(237, 237, 237));
  // The whole area is filled even for a hidden scale, because WM_ERASEBKGND is answered without
  // erasing.
  FillRect(dc, &all, face);
  DeleteObject(face);
  if (!shown_) return;
  qui::SelectGuard pen(dc, GetStockObject(BLACK_PEN));
  qui::SelectGuard font(dc, font_.Get());
  const bool vertical = orientation_ == 2;
  const int length = vertical ? height_ : width_;
  const int edge = vertical ? width_ : height_;  // the side against the preview
  SetTextAlign(dc, vertical ? (TA_CENTER | TA_TOP) : (TA_LEFT | TA_BOTTOM));
  // The preview resolution spaces the ticks, while the output resolution goes only into the
  // labels. Every tenth tick is 10 pixels long and labelled, the others are 5.
  for (const RulerTick& t : RulerTicks(unit_, previewDpi_, vertical ? scrollY_ : scrollX_, zoom_, length)) {
    const bool major = t.index % 10 == 0;
    const int size = major ? 10 : 5;
    if (vertical) {
      MoveToEx(dc, edge, t.at, nullptr);
      LineTo(dc, edge - size, t.at);
    } else {
      MoveToEx(dc, t.at, edge, nullptr);
      LineTo(dc, t.at, edge - size);
    }
    if (!major) continue;
    const std::string label = RulerLabel(unit_, t.index, vertical ? outputY_ : outputX_);
    if (vertical) TextOutA(dc, (edge - 10) / 2, t.at + 2, label.c_str(), static_cast<int>(label.size()));
    else TextOutA(dc, t.at + 2, edge - 10, label.c_str(), static_cast<int>(label.size()));
  }
}

bool RulerWindow::OnPaint() {
  qui::PaintDC paint(Handle());
  Paint(paint.Get());
  return true;
}

LRESULT RulerWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER + 100: Code(LOWORD(wParam), lParam); return 1;
    case WM_SIZE:
      width_ = LOWORD(lParam);
      height_ = HIWORD(lParam);
      InvalidateRect(Handle(), nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;
    default: return Window::WindowProc(message, wParam, lParam);
  }
}

}  // namespace panel::shell
