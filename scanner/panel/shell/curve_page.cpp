// The Curve page: control points of four tone curves on a 132-pixel plot.
#include <algorithm>

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/shell/color_pages.h"
#include "scanner/tonegrid/core/table_ids.h"
#include "shared/ui/gdi.h"

namespace panel::shell {
namespace {

// Lets the user shape tone curves by dragging control points on a plot. Mouse converts pixels to
// curve levels and hands them to editor_, which works on the current channel's entry of curves_.
// After an edit MakeTable rebuilds the tone library's table, StoreCurves writes the curves into
// the jobs and RepaintPlot asks for a paint, which reads that table back to draw the line. The
// table must therefore be rebuilt before the repaint, and the curves stored before the change code
// goes out. Throttle_ holds change codes back to the timer's ticks and the end of a drag.
constexpr UINT_PTR kTimer = 101;
constexpr int kPlotSize = 132;

// The master is channel 3 but has the first button id, so channel 0 maps to IDC_CURVE_MASTER + 1
// and channel 2 to + 3. The four ids must stay consecutive; OnCommand reverses the mapping.
int ChannelButton(int channel) { return channel == 3 ? IDC_CURVE_MASTER : IDC_CURVE_MASTER + 1 + channel; }
int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

CCurvePage::~CCurvePage() {
  if (Handle()) KillTimer(Handle(), kTimer);
  if (confined_) ClipCursor(nullptr);
}

void CCurvePage::InitPage() {
  arrow_ = LoadCursor(nullptr, IDC_ARROW);
  cross_ = LoadCursor(nullptr, IDC_CROSS);
  sizeAll_ = LoadCursor(nullptr, IDC_SIZEALL);
  SetDlgItemTextA(Handle(), IDC_CURVE_INPUT, "");
  SetDlgItemTextA(Handle(), IDC_CURVE_OUTPUT, "");
  Refresh();
  SetTimer(Handle(), kTimer, 1000, nullptr);
}

void CCurvePage::MakeTable(const ToneCurveRecord& curve) {
  ToneLibrary& tone = context_->Libraries().tone;
  // The table is built for channel_, not for a channel taken from the curve, so channel_ must be
  // set before the call.
  if (tone.Bound()) tone.MakeCurveTable(curve.pointCount, curve.points, channel_);
}

void CCurvePage::Refresh() {
  context_->GetJobCurves(-1, curves_);
  channel_ = context_->GetJobCurveMode(-1);
  if (channel_ < 0 || channel_ > 3) channel_ = 3;
  const bool gray = context_->GetJobImageType(-1) == kTypeGray;
  // Gray jobs use the master curve alone, so the colour buttons are disabled as well.
  if (gray) channel_ = 3;
  for (int c = 0; c < 3; ++c) EnableWindow(Item(ChannelButton(c)), !gray);
  editor_ = CurveEditor(&curves_[channel_]);
  MakeTable(curves_[channel_]);
  CheckRadioButton(Handle(), IDC_CURVE_MASTER, IDC_CURVE_BLUE, ChannelButton(channel_));
  // The size is forced in pixels because dialog units vary with the font. plot_ and both scales
  // are derived from it, so this has to come first.
  SetWindowPos(Item(IDC_CURVE_PLOT), nullptr, 0, 0, kPlotSize, kPlotSize, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  plot_ = ChildRect(Handle(), IDC_CURVE_PLOT);
  // The lower bound of 1 avoids a division by zero when the plot control is missing and its
  // rectangle empty.
  xScale_ = 256.0 / std::max<LONG>(1, plot_.right - plot_.left);
  yScale_ = 256.0 / std::max<LONG>(1, plot_.bottom - plot_.top);
  RepaintPlot();
}

void CCurvePage::RepaintPlot() {
  RECT inner = plot_;
  InflateRect(&inner, -3, -3);
  // No background erase, because Paint copies a finished picture over the plot; erasing first
  // would flicker.
  InvalidateRect(Handle(), &inner, FALSE);
}

void CCurvePage::Code(int code, LPARAM) {
  if (code == 49 || code == 51) Refresh();
  if (code == 57) InvalidateRect(Handle(), nullptr, TRUE);
}

void CCurvePage::StoreCurves() {
  context_->SetJobCurves(curves_, -1, 1);
  context_->SetJobCurveMode(channel_, -1, 1);
}

void CCurvePage::ChooseChannel(int channel) {
  channel_ = channel;
  editor_ = CurveEditor(&curves_[channel_]);
  context_->SetJobCurveMode(channel, -1, 1);
  RepaintPlot();
  CheckRadioButton(Handle(), IDC_CURVE_MASTER, IDC_CURVE_BLUE, ChannelButton(channel));
}

bool CCurvePage::OnCommand(WORD id, WORD code, HWND control) {
  if (id >= IDC_CURVE_MASTER && id <= IDC_CURVE_BLUE && code == BN_CLICKED) {
    ChooseChannel(id == IDC_CURVE_MASTER ? 3 : id - IDC_CURVE_MASTER - 1);
    return true;
  }
  return ColorPage::OnCommand(id, code, control);
}

void CCurvePage::Readouts(int x, int y) {
  if (x >= 0 && x <= 255 && y >= 0 && y <= 255) {
    SetDlgItemTextA(Handle(), IDC_CURVE_INPUT, std::to_string(x >= 255 ? 255 : (x < 1 ? 0 : x)).c_str());
    SetDlgItemTextA(Handle(), IDC_CURVE_OUTPUT, std::to_string(y >= 255 ? 255 : (y < 1 ? 0 : y)).c_str());
  } else {
    SetDlgItemTextA(Handle(), IDC_CURVE_INPUT, "");
    SetDlgItemTextA(Handle(), IDC_CURVE_OUTPUT, "");
  }
}

void CCurvePage::Mouse(UINT message, int x, int y) {
  // Y is measured up from the bottom edge, since levels grow upwards. On the 132-pixel plot, 50
  // pixels from the left or the bottom is 96.97, cut to level 96.
  const int X = static_cast<int>((x - plot_.left) * xScale_), Y = static_cast<int>((plot_.bottom - y) * yScale_);
  const bool inside = x >= plot_.left && x <= plot_.right && y >= plot_.top && y <= plot_.bottom;
  if (message == WM_LBUTTONDOWN) {
    if (!inside) return;
    throttle_.Begin();
    // Capture brings the moves and the button release here even when the pointer leaves the page.
    SetCapture(Handle());
    editor_.Press(X, Y);
    MakeTable(editor_.Shown());
    StoreCurves();
    throttle_.Changed();
    RepaintPlot();
    return;
  }
  if (message == WM_LBUTTONUP) {
    // A true result means that letting go changed the curve itself, so it is stored here, before
    // the change code below.
    if (editor_.Release()) {
      MakeTable(curves_[channel_]);
      StoreCurves();
      throttle_.Changed();
      RepaintPlot();
    }
    // Announces a change that no timer tick has reported yet.
    if (throttle_.End()) PostChange();
    if (confined_) ClipCursor(nullptr);
    confined_ = false;
    ReleaseCapture();
    SetCursor(arrow_);
    return;
  }
  // Runs before the outside test, so that leaving the plot blanks the readouts.
  Readouts(X, Y);
  if (!inside && !throttle_.Dragging()) {
    SetCursor(arrow_);
    if (GetCapture() == Handle()) ReleaseCapture();
    return;
  }
  // Captured while merely hovering too, so the move that leaves the plot still arrives and can
  // restore the arrow.
  if (GetCapture() != Handle()) SetCapture(Handle());
  SetCursor(cross_);
  if (!throttle_.Dragging()) {
    if (confined_) ClipCursor(nullptr);
    confined_ = false;
    const ToneCurveRecord& c = curves_[channel_];
    // Near means under 5 levels on both axes, about 2 pixels on this plot.
    for (int i = 0; i < c.pointCount; ++i)
      if (std::abs(c.points[i].x - X) < 5 && std::abs(c.points[i].y - Y) < 5) SetCursor(sizeAll_);
    return;
  }
  const int s = editor_.Selected();
  // The first and last points are never confined; with three points only index 1 is.
  const bool middle = s > 0 && s < curves_[channel_].pointCount - 1;
  if (editor_.Drag(X, Y)) {
    // Only the table follows the preview here. Nothing is stored, so the jobs keep the last stored
    // curve until the button is released.
    MakeTable(editor_.Preview());
  } else {
    if (middle) {
      RECT frame;
      // ClipCursor takes screen coordinates, hence the window rectangle rather than plot_. On a
      // 132-pixel frame the inset leaves 120 pixels each way.
      GetWindowRect(Item(IDC_CURVE_PLOT), &frame);
      InflateRect(&frame, -6, -6);
      ClipCursor(&frame);
      confined_ = true;
    }
    MakeTable(curves_[channel_]);
    StoreCurves();
    throttle_.Changed();
  }
  RepaintPlot();
}

void CCurvePage::OnTimer(UINT_PTR id) {
  if (id == kTimer && throttle_.Tick()) PostChange();
}

void CCurvePage::Paint(HDC dc) {
  DrawGradientBar(Item(IDC_CURVE_STRIP), RGB(0, 0, 0), RGB(255, 255, 255));
  const int w = plot_.right - plot_.left, h = plot_.bottom - plot_.top;
  if (w <= 0 || h <= 0) return;
  // Drawn in memory and copied in one step, so the plot does not flicker during a drag.
  qui::MemoryDC memory(dc);
  qui::Bitmap bitmap(CreateCompatibleBitmap(dc, w, h));
  qui::SelectGuard select(memory.Get(), bitmap.Get());
  DrawCurveGrid(memory.Get(), Item(IDC_CURVE_PLOT));
  // Zeroed, so with an unbound library the line lies flat along the bottom.
  std::uint8_t tables[4 * 256] = {};
  ToneLibrary& tone = context_->Libraries().tone;
  if (tone.Bound()) tone.GetTable(tables, 8, tonegrid::TID_CURVE);
  const std::uint8_t* t = tables + 256 * channel_;
  const auto px = [&](double v) { return Clamp(static_cast<int>(v / xScale_), 3, w - 4); };
  // Keeps the line off the border: at a height of 132, level 0 gives 132 and is held at 128, while
  // level 255 gives 0 and is held at 3.
  const auto py = [&](double v) { return Clamp(static_cast<int>(h - v / yScale_), 3, h - 4); };
  HGDIOBJ oldPen = SelectObject(memory.Get(), GetStockObject(BLACK_PEN));
  for (int i = 0; i < 255; ++i) {
    MoveToEx(memory.Get(), px(i), py(t[i]), nullptr);
    LineTo(memory.Get(), px(i + 1), py(t[i + 1]));
  }
  HGDIOBJ oldBrush = SelectObject(memory.Get(), GetStockObject(BLACK_BRUSH));
  const ToneCurveRecord& shown = editor_.Removing() ? editor_.Preview() : curves_[channel_];
  for (int i = 0; i < shown.pointCount; ++i) {
    const int cx = Clamp(static_cast<int>(shown.points[i].x / xScale_), 2, w - 3);
    const int cy = Clamp(static_cast<int>(h - shown.points[i].y / yScale_), 2, h - 3);
    if (!editor_.Removing() && i == editor_.Selected()) {
      // Five pixels square, as the right and bottom edges are exclusive. The clamp to 2 and w - 3
      // keeps the whole mark inside the bitmap.
      const RECT square = {cx - 2, cy - 2, cx + 3, cy + 3};
      FillRect(memory.Get(), &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    } else {
      Ellipse(memory.Get(), cx - 2, cy - 2, cx + 3, cy + 3);
    }
  }
  SelectObject(memory.Get(), oldBrush);
  SelectObject(memory.Get(), oldPen);
  BitBlt(dc, plot_.left, plot_.top, w, h, memory.Get(), 0, 0, SRCCOPY);
}

int CCurvePage::Reset(bool notice) {
  context_->ResetJobCurves(-1, 1);
  // Read back from the jobs, so the page shows the defaults they actually hold.
  context_->GetJobCurves(-1, curves_);
  channel_ = 3;
  editor_ = CurveEditor(&curves_[channel_]);
  MakeTable(curves_[channel_]);
  CheckRadioButton(Handle(), IDC_CURVE_MASTER, IDC_CURVE_BLUE, IDC_CURVE_MASTER);
  RepaintPlot();
  if (notice) PostChange();
  return 1;
}

// The page sets its cursor itself while the pointer is over it.
LRESULT CCurvePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // This bypasses the base's handling, so the hint is sent here as well. TRUE stops the default
  // processing, which would put the window's own cursor back; over child controls the base still
  // runs.
  if (message == WM_SETCURSOR && reinterpret_cast<HWND>(wParam) == Handle() && LOWORD(lParam) == HTCLIENT) {
    if (HWND parent = GetParent(Handle())) SendMessageA(parent, kHintMessage, 9215, 0);
    return TRUE;
  }
  return ColorPage::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
