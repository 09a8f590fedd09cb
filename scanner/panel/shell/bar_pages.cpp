// The pages of bars and one marker each: brightness and contrast, colour
// balance and threshold.
#include <cmath>

#include "scanner/panel/core/preview_render.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/shell/color_pages.h"

namespace panel::shell {
namespace {

// Runs the pages that edit brightness and contrast, colour balance and threshold, each with number
// edits and markers that can be dragged. Refresh loads the job's values into the edits and
// measures the click areas; code 49 repeats it. A drag only puts a number in an edit, while
// EditChanged checks the number, moves the marker and writes the job. The noNotice_ and
// refreshing_ flags are raised around the pages' own writes to the edits, so new code that fills
// an edit should keep to the same pattern.
constexpr int kBarEdits[2] = {IDC_BC_BRIGHTNESS, IDC_BC_CONTRAST};
constexpr int kBars[2] = {IDC_BC_BRIGHTNESS_BAR, IDC_BC_CONTRAST_BAR};
constexpr int kBalanceEdits[3] = {IDC_BALANCE_CYAN_RED, IDC_BALANCE_MAGENTA_GREEN, IDC_BALANCE_YELLOW_BLUE};
constexpr int kBalanceBars[3] = {IDC_BALANCE_CYAN_RED_BAR, IDC_BALANCE_MAGENTA_GREEN_BAR, IDC_BALANCE_YELLOW_BLUE_BAR};
constexpr int kRangeButtons[3] = {IDC_BALANCE_SHADOW, IDC_BALANCE_MIDTONE, IDC_BALANCE_HIGHLIGHT};
// Grey level of the markers for each range, in the order of kRangeButtons; a range number indexes
// both arrays.
constexpr int kRangeTones[3] = {0, 128, 192};
// Each balance bar's ends: -100 then 100.
constexpr COLORREF kBalanceEnds[3][2] = {
    {RGB(0, 255, 255), RGB(255, 0, 0)}, {RGB(255, 0, 255), RGB(0, 255, 0)}, {RGB(255, 255, 0), RGB(0, 0, 255)}};

// The right and bottom edges count as outside, as in PtInRect.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

// Brightness and contrast -----------------------------------------------------

void CBrightContrastPage::InitPage() {
  MakeAutoButton(IDC_BC_AUTO, 200, 115);
  // The edits must be attached before Refresh, which sets their value and limits.
  for (int i = 0; i < 2; ++i) edits_[i].SubclassDlgItem(kBarEdits[i], Handle());
  refreshing_ = 1;
  Refresh();
  refreshing_ = 0;
  ShowWindow(Item(IDC_BC_BRIGHTNESS_AUTO), SW_HIDE);
  ShowWindow(Item(IDC_BC_CONTRAST_AUTO), SW_HIDE);
}

void CBrightContrastPage::Refresh() {
  noNotice_ = 1;
  context_->GetJobBrightContrast(-1, &values_[0], &values_[1]);
  for (int i = 0; i < 2; ++i) {
    // The loaded number, cut to a whole one. EditChanged falls back to it when the input is out of
    // range.
    setup_[i] = static_cast<int>(values_[i]);
    SetUpEdit(edits_[i], setup_[i], -100, 100, 0);
    click_[i] = ChildRect(Handle(), kBars[i], 5, 12);
  }
  noNotice_ = 0;
}

void CBrightContrastPage::Code(int code, LPARAM) {
  if (code == 49) Refresh();
}

void CBrightContrastPage::EditChanged(int id) {
  const int i = id == kBarEdits[0] ? 0 : (id == kBarEdits[1] ? 1 : -1);
  if (i < 0) return;
  const int v = LeadingInteger(id);
  // Bad input brings back the value of the last Refresh, not the last good one: loaded at 10,
  // changed to 40, then 400 typed, the edit returns to 10.
  if (v < -100 || v > 100) {
    edits_[i].SetValue(MakeInteger(kNumInt32, setup_[i]), 0);
  } else {
    values_[i] = v;
    EraseMarkerStrip(Item(kBars[i]));
    DrawValueMarker(Item(kBars[i]), v, -100, 100, RGB(192, 192, 192));
    // Brightness and contrast are stored as a pair, so values_ must hold the current number of the
    // untouched one as well.
    context_->SetJobBrightContrast(values_[0], values_[1], -1, 1);
  }
  Announce();
}

void CBrightContrastPage::Paint(HDC) {
  for (int i = 0; i < 2; ++i) {
    EraseMarkerStrip(Item(kBars[i]));
    DrawValueMarker(Item(kBars[i]), values_[i], -100, 100, RGB(192, 192, 192));
  }
}

void CBrightContrastPage::Mouse(UINT message, int x, int y) {
  if (message == WM_LBUTTONUP) {
    // drag_ is 0 when idle and otherwise the bar's index plus 1. Capture is held only while it is
    // nonzero, so both are let go together.
    if (drag_) ReleaseCapture();
    drag_ = 0;
    return;
  }
  if (message == WM_LBUTTONDOWN) {
    // The loop ends once a bar is hit. Capture keeps mouse moves coming when the pointer leaves
    // the page during the drag.
    for (int i = 0; i < 2 && !drag_; ++i)
      if (Inside(click_[i], x, y)) {
        SetCapture(Handle());
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        drag_ = i + 1;
      }
    if (!drag_) return;
  }
  // Moves without a drag stop here. A button press that hit a bar goes on, so a plain click sets
  // the value too.
  if (!drag_) return;
  const RECT& r = click_[drag_ - 1];
  SetItemInt(kBarEdits[drag_ - 1], BarDragValue(x, r.left, r.right, 200));
}

bool CBrightContrastPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_BC_AUTO) {
    Auto();
    return true;
  }
  return ColorPage::OnCommand(id, code, control);
}

void CBrightContrastPage::Auto() {
  context_->ResetJobBrightContrast(-1, 1);
  noNotice_ = 1;
  double b = 0, c = 0;
  PreviewRenderer renderer(*context_);
  // Any result but 1 counts as no suggestion, and both values become 0.
  if (renderer.AutoBrightContrast(&b, &c, -1) != 1) b = c = 0;
  values_[0] = b;
  values_[1] = c;
  SetItemInt(kBarEdits[0], static_cast<int>(b));
  SetItemInt(kBarEdits[1], static_cast<int>(c));
  // One PostChange covers both edits, sent after the two have been filled.
  PostChange();
  noNotice_ = 0;
}

int CBrightContrastPage::Reset(bool notice) {
  noNotice_ = 1;
  context_->ResetJobBrightContrast(-1, 1);
  context_->GetJobBrightContrast(-1, &values_[0], &values_[1]);
  SetItemInt(kBarEdits[0], 0);
  SetItemInt(kBarEdits[1], 0);
  // The caller decides whether a change is posted; CColorAdjustPage::ResetAll passes a flag for
  // each step, so several pages can be reset without a post from each.
  if (notice) PostChange();
  noNotice_ = 0;
  return 1;
}

// Colour balance ----------------------------------------------------------------

std::int16_t& CColorBalancePage::Value(int pair) {
  ToneBalanceRecord& b = balance_[pair];
  // Returns a reference, so EditChanged can assign through it. Which of the three fields it
  // reaches depends on range_, which must be 0, 1 or 2 and set before the call.
  return range_ == 0 ? b.shadow : (range_ == 1 ? b.midtone : b.highlight);
}

void CColorBalancePage::InitPage() {
  for (int i = 0; i < 3; ++i) edits_[i].SubclassDlgItem(kBalanceEdits[i], Handle());
  tone_ = 128;
  refreshing_ = 1;
  Refresh();
  refreshing_ = 0;
}

void CColorBalancePage::Refresh() {
  noNotice_ = 1;
  range_ = context_->GetJobBalanceMode(-1);
  // An unknown mode becomes the midtones. The check must come before range_ is used as an index
  // into kRangeTones and kRangeButtons.
  if (range_ < 0 || range_ > 2) range_ = 1;
  tone_ = kRangeTones[range_];
  context_->GetJobBalance(-1, balance_);
  CheckRadioButton(Handle(), kRangeButtons[0], kRangeButtons[2], kRangeButtons[range_]);
  for (int i = 0; i < 3; ++i) {
    setup_[i] = Value(i);
    SetUpEdit(edits_[i], setup_[i], -100, 100, 0);
    click_[i] = ChildRect(Handle(), kBalanceBars[i], 5, 12);
  }
  noNotice_ = 0;
}

void CColorBalancePage::Code(int code, LPARAM) {
  if (code == 49) Refresh();
}

void CColorBalancePage::DrawMarkers() {
  for (int i = 0; i < 3; ++i) {
    EraseMarkerStrip(Item(kBalanceBars[i]));
    DrawValueMarker(Item(kBalanceBars[i]), Value(i), -100, 100, RGB(tone_, tone_, tone_));
  }
}

void CColorBalancePage::ChooseRange(int range) {
  // Set before the edits are filled, because Value picks its field by range_. The records in
  // balance_ stay as they are; the edits just show another third of them.
  range_ = range;
  tone_ = kRangeTones[range];
  context_->SetJobBalanceMode(range, -1, 1);
  refreshing_ = 1;
  for (int i = 0; i < 3; ++i) SetItemInt(kBalanceEdits[i], Value(i));
  refreshing_ = 0;
  DrawMarkers();
}

bool CColorBalancePage::OnCommand(WORD id, WORD code, HWND control) {
  for (int r = 0; r < 3; ++r)
    if (id == kRangeButtons[r] && code == BN_CLICKED) {
      ChooseRange(r);
      return true;
    }
  return ColorPage::OnCommand(id, code, control);
}

void CColorBalancePage::EditChanged(int id) {
  int pair = -1;
  for (int i = 0; i < 3; ++i)
    if (id == kBalanceEdits[i]) pair = i;
  if (pair < 0) return;
  const int v = LeadingInteger(id);
  if (v < -100 || v > 100) {
    edits_[pair].SetValue(MakeInteger(kNumInt32, setup_[pair]), 0);
  } else {
    // The check above limits v to -100 to 100, so the narrowing cast loses nothing.
    Value(pair) = static_cast<std::int16_t>(v);
    EraseMarkerStrip(Item(kBalanceBars[pair]));
    DrawValueMarker(Item(kBalanceBars[pair]), v, -100, 100, RGB(tone_, tone_, tone_));
    context_->SetJobBalanceMode(range_, -1, 1);
    context_->SetJobBalance(balance_, -1, 1);
  }
  Announce();
}

void CColorBalancePage::Paint(HDC) {
  for (int i = 0; i < 3; ++i) DrawGradientBar(Item(kBalanceBars[i]), kBalanceEnds[i][0], kBalanceEnds[i][1]);
  DrawMarkers();
}

void CColorBalancePage::Mouse(UINT message, int x, int y) {
  if (message == WM_LBUTTONUP) {
    if (drag_) ReleaseCapture();
    drag_ = 0;
    return;
  }
  if (message == WM_LBUTTONDOWN) {
    for (int i = 0; i < 3 && !drag_; ++i)
      if (Inside(click_[i], x, y)) {
        SetCapture(Handle());
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
        drag_ = i + 1;
      }
  }
  if (!drag_) return;
  const RECT& r = click_[drag_ - 1];
  SetItemInt(kBalanceEdits[drag_ - 1], BarDragValue(x, r.left, r.right, 201));
}

int CColorBalancePage::Reset(bool notice) {
  noNotice_ = 1;
  for (int i = 0; i < 3; ++i) SetItemInt(kBalanceEdits[i], 0);
  // Clears all three ranges of each pair, not just the one on show. It must come before
  // ChooseRange, which fills the edits from these records again.
  for (ToneBalanceRecord& b : balance_) b = {0, 0, 0};
  // ChooseRange doesn't move the radio button, so that is done here.
  CheckRadioButton(Handle(), kRangeButtons[0], kRangeButtons[2], kRangeButtons[1]);
  ChooseRange(1);
  context_->SetJobBalanceMode(range_, -1, 1);
  context_->SetJobBalance(balance_, -1, 1);
  if (notice) PostChange();
  noNotice_ = 0;
  return 1;
}

// Threshold -------------------------------------------------------------------

void CThresholdPage::InitPage() {
  edit_.SubclassDlgItem(IDC_THRESHOLD, Handle());
  refreshing_ = 1;
  Refresh();
  refreshing_ = 0;
}

void CThresholdPage::Refresh() {
  noNotice_ = 1;
  threshold_ = setup_ = context_->GetJobThreshold(-1);
  SetUpEdit(edit_, setup_, 1, 255, 128);
  RECT inner;
  GetClientRect(Item(IDC_THRESHOLD_HISTOGRAM), &inner);
  // Treats the rectangle as two points and moves it from the control's coordinates to the page's,
  // where Paint draws and InvalidateRect expects it.
  MapWindowPoints(Item(IDC_THRESHOLD_HISTOGRAM), Handle(), reinterpret_cast<POINT*>(&inner), 2);
  InflateRect(&inner, -2, -2);
  histogram_ = inner;
  click_ = ChildRect(Handle(), IDC_THRESHOLD_HISTOGRAM, 5, 12);
  noNotice_ = 0;
}

void CThresholdPage::Code(int code, LPARAM) {
  if (code == 49) Refresh();
  // Codes 47 and 51 leave the edit alone and just redraw the histogram, which the container has
  // refreshed before passing them on.
  if (code == 49 || code == 47 || code == 51) InvalidateRect(Handle(), &histogram_, TRUE);
}

void CThresholdPage::EditChanged(int id) {
  if (id != IDC_THRESHOLD) return;
  const int v = LeadingInteger(id);
  // Accepts 1 to 255. Unlike the other pages, a refused number returns before Announce.
  if (v <= 0 || v >= 256) {
    edit_.SetValue(MakeInteger(kNumInt32, setup_), 0);
    return;
  }
  threshold_ = v;
  EraseMarkerStrip(Item(IDC_THRESHOLD_HISTOGRAM));
  DrawValueMarker(Item(IDC_THRESHOLD_HISTOGRAM), v, 1, 255, RGB(0, 0, 0));
  context_->SetJobThreshold(v, -1, 1);
  Announce();
}

void CThresholdPage::Paint(HDC dc) {
  EraseMarkerStrip(Item(IDC_THRESHOLD_HISTOGRAM));
  DrawValueMarker(Item(IDC_THRESHOLD_HISTOGRAM), threshold_, 1, 255, RGB(0, 0, 0));
  ToneLibrary& tone = context_->Libraries().tone;
  // Without a bound tone library there are no counts to read, so null is passed.
  DrawHistogram(dc, tone.Bound() ? tone.GetMapHistogram(3) : nullptr, histogram_, RGB(0, 0, 0));
}

void CThresholdPage::Mouse(UINT message, int x, int y) {
  if (message == WM_LBUTTONUP) {
    if (dragging_) ReleaseCapture();
    dragging_ = false;
    return;
  }
  if (message == WM_LBUTTONDOWN && Inside(click_, x, y)) {
    SetCapture(Handle());
    dragging_ = true;
  }
  // Runs for the press itself as well as for later moves, so a click without a drag sets the
  // threshold.
  if (dragging_) SetItemInt(IDC_THRESHOLD, ThresholdDragValue(x, click_.left, click_.right));
}

int CThresholdPage::Reset(bool notice) {
  noNotice_ = 1;
  context_->SetJobThreshold(128, -1, 1);
  threshold_ = 128;
  SetItemInt(IDC_THRESHOLD, 128);
  if (notice) PostChange();
  noNotice_ = 0;
  return 1;
}

}  // namespace panel::shell
