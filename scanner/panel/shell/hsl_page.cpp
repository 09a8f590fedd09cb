// The HSL page: hue and saturation on a colour wheel, lightness on a bar,
// and the three as edits; each change makes the colour adjustment table.
#include <cmath>

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/shell/color_pages.h"
#include "shared/ui/gdi.h"

namespace panel::shell {
namespace {

// Lets the user set hue, saturation and lightness by wheel, bar or number and turns each accepted
// value into the job's colour adjustment. The edits are the common path: the mouse only writes
// numbers into them, while EditChanged checks a number, stores it and calls Commit, which builds
// the tables and saves to the job. Two copies of the values exist in different orders: shown_
// follows this enum, but job_ holds hue, lightness, saturation. Refresh loads both from the job,
// and Reset puts both to neutral.
enum HslEdit { kHue, kSaturation, kLightness };
constexpr int kHslEdits[3] = {IDC_HSL_HUE, IDC_HSL_SATURATION, IDC_HSL_LIGHTNESS};
constexpr int kWheelSide = 100;
constexpr double kTwoPi = 6.283185307179586;

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

// The wheel sits above the lightness bar: 100 pixels square, from T - 120 to T - 20, so its centre
// is at T - 70. The click area reaches 5 pixels past each end of the bar, so that 0 and 100
// percent are easy to hit, and 30 pixels below it.
void CHslPage::InitPage() {
  for (int i = 0; i < 3; ++i) edits_[i].SubclassDlgItem(kHslEdits[i], Handle());
  const RECT bar = ChildRect(Handle(), IDC_HSL_LIGHTNESS_BAR);
  const int L = bar.left, T = bar.top;
  wheel_ = {L + 15, T - 120, L + 115, T - 20};
  centre_ = {L + 65, T - 70};
  click_ = {L - 5, T, bar.right + 5, bar.bottom + 30};
  cross_ = centre_;
  refreshing_ = 1;
  Refresh();
  refreshing_ = 0;
}

void CHslPage::Refresh() {
  noNotice_ = 1;
  context_->GetJobHsl(-1, &job_[0], &job_[1], &job_[2]);
  shown_[kHue] = job_[0];
  // The job's order is hue, lightness, saturation, so indexes 1 and 2 cross over here.
  shown_[kSaturation] = job_[2];
  shown_[kLightness] = job_[1];
  MoveCrosshair();
  setup_[kHue] = static_cast<int>(HueToDegrees(shown_[kHue]) + 0.49);
  // Rounds to the nearest percent, with an exact half going down: 0.126 gives 13.099 and so 13,
  // while 0.125 gives 12.999 and so 12. EditChanged puts these setup_ numbers back when it rejects
  // a typed one.
  setup_[kSaturation] = static_cast<int>(shown_[kSaturation] * 100 + 0.499);
  setup_[kLightness] = static_cast<int>(shown_[kLightness] * 100 + 0.499);
  SetUpEdit(edits_[kHue], setup_[kHue], 0, 359, 0);
  SetUpEdit(edits_[kSaturation], setup_[kSaturation], 0, 100, 0);
  SetUpEdit(edits_[kLightness], setup_[kLightness], 0, 100, 50);
  noNotice_ = 0;
}

void CHslPage::Code(int code, LPARAM) {
  if (code == 49) Refresh();
}

// The crosshair follows the shown hue and saturation, except while the
// pointer drags it on the wheel.
void CHslPage::MoveCrosshair() {
  if (drag_ != 2) {
    int dx, dy;
    CrosshairOffset(shown_[kHue], shown_[kSaturation], &dx, &dy);
    cross_ = {centre_.x + dx, centre_.y + dy};
  }
  // The arms of the crosshair reach past the wheel when it sits on the rim, so the redrawn area is
  // 6 pixels larger on each side.
  RECT grown = wheel_;
  InflateRect(&grown, 6, 6);
  InvalidateRect(Handle(), &grown, FALSE);
}

void CHslPage::EditChanged(int id) {
  int e = -1;
  for (int i = 0; i < 3; ++i)
    if (id == kHslEdits[i]) e = i;
  if (e < 0) return;
  const int v = LeadingInteger(id);
  // A number out of range changes neither the job nor the shown values. The edit goes back to the
  // number from the last Refresh, not to the last one typed.
  if (v < 0 || v > (e == kHue ? 359 : 100)) {
    edits_[e].SetValue(MakeInteger(kNumInt32, setup_[e]), 0);
    return;
  }
  if (e == kHue) {
    shown_[kHue] = DegreesToHue(v);
    job_[0] = shown_[kHue];
    MoveCrosshair();
  } else if (e == kSaturation) {
    shown_[kSaturation] = v * 0.01;
    job_[2] = shown_[kSaturation];
    MoveCrosshair();
  } else {
    shown_[kLightness] = v * 0.01;
    job_[1] = shown_[kLightness];
    EraseMarkerStrip(Item(IDC_HSL_LIGHTNESS_BAR));
    DrawValueMarker(Item(IDC_HSL_LIGHTNESS_BAR), v, 0, 100, RGB(0, 0, 0));
    // The crosshair does not move with lightness, but the call also invalidates the wheel, whose
    // colours are worked out at the shown lightness.
    MoveCrosshair();
  }
  Commit();
}

// The tables need the tone library, but the values are saved to the job even when it is not bound.
void CHslPage::Commit() {
  ToneLibrary& tone = context_->Libraries().tone;
  if (tone.Bound()) {
    tone.MakeColorAdjustTable(job_[0], job_[1], job_[2]);
    tone.CombineOneTable(16);
  }
  context_->SetJobHsl(job_[0], job_[1], job_[2], -1, 1);
  Announce();
}

// A press picks what is dragged, 1 for lightness or 2 for the wheel, and then runs on into the
// same code as a move, so a plain click already sets a value. Moves with no drag under way do
// nothing.
void CHslPage::Mouse(UINT message, int x, int y) {
  if (message == WM_LBUTTONUP) {
    if (drag_) ReleaseCapture();
    drag_ = 0;
    return;
  }
  const int dx = x - centre_.x, dy = y - centre_.y;
  if (message == WM_LBUTTONDOWN) {
    if (x >= click_.left && x < click_.right && y >= click_.top && y < click_.bottom) {
      drag_ = 1;
    } else if (InsideWheel(dx, dy)) {
      drag_ = 2;
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
    } else {
      return;
    }
    // With the capture held, moves and the release still arrive when the pointer leaves the page;
    // the release branch gives it up.
    SetCapture(Handle());
  }
  if (drag_ == 1) {
    const int width = click_.right - click_.left;
    // With a bar 200 pixels wide the click area is 210, so a point 105 pixels in gives 0.5 and the
    // edit shows 50. Positions beyond the ends are held to 0 and 1, since the capture lets x run
    // outside.
    double lightness = width > 0 ? static_cast<double>(x - click_.left) / width : 0.0;
    lightness = lightness < 0 ? 0 : (lightness > 1 ? 1 : lightness);
    SetItemInt(kHslEdits[kLightness], static_cast<int>(lightness * 100));
  } else if (drag_ == 2) {
    const WheelPick pick = PickWheel(dx, dy);
    // The crosshair takes the pointer's own position, and MoveCrosshair leaves it there while
    // drag_ is 2. Otherwise it would be placed again from the rounded numbers in the edits.
    cross_ = {x, y};
    shown_[kHue] = pick.hue;
    shown_[kSaturation] = pick.saturation;
    SetItemInt(kHslEdits[kHue], Clamp(static_cast<int>(HueToDegrees(pick.hue)), 0, 359));
    SetItemInt(kHslEdits[kSaturation], static_cast<int>(pick.saturation * 100));
    // The half keeps lightness steady when it is written back: 0.29 times 100 comes out just under
    // 29 in floating point and would be cut to 28.
    SetItemInt(kHslEdits[kLightness], static_cast<int>(shown_[kLightness] * 100 + 0.5));
    MoveCrosshair();
  }
}

// With a black pen this mode inverts the pixels beneath, so the mark shows on both dark and light
// colours. The old drawing mode is put back for whoever draws next.
void CHslPage::Crosshair(HDC dc) {
  qui::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 2, RGB(0, 0, 0)));
  qui::SelectGuard select(dc, pen.Get());
  const int rop = SetROP2(dc, R2_NOTXORPEN);
  MoveToEx(dc, cross_.x - 3, cross_.y, nullptr);
  LineTo(dc, cross_.x + 3, cross_.y);
  MoveToEx(dc, cross_.x, cross_.y - 3, nullptr);
  LineTo(dc, cross_.x, cross_.y + 3);
  SetROP2(dc, rop);
}

void CHslPage::PaintWheel(HDC dc) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = kWheelSide;
  // A negative height makes the first row the top one, which the row index 50 + k below depends
  // on.
  info.bmiHeader.biHeight = -kWheelSide;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  qui::Bitmap bitmap(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return;
  auto* pixels = static_cast<std::uint32_t*>(bits);
  // A 32-bit DIB pixel keeps red in the high colour byte, the reverse of a COLORREF, so the
  // channels are put together again.
  const std::uint32_t back = GetRValue(kClassicBackground) << 16 | GetGValue(kClassicBackground) << 8 |
                             GetBValue(kClassicBackground);
  for (int i = 0; i < kWheelSide * kWheelSide; ++i) pixels[i] = back;
  ToneLibrary& tone = context_->Libraries().tone;
  // i is the column and k the row, both measured from the centre. For i = 30 the half height is
  // sqrt(2500 - 900) = 40, so k runs from -40 to 39. With no tone library bound the loop ends at
  // once and only background is shown.
  for (int i = -50; i < 50 && tone.Bound(); ++i) {
    const int j = static_cast<int>(std::sqrt(2500.0 - i * i));
    for (int k = -j; k < j; ++k) {
      // Rows grow downwards, so k is negated to make the hue run anticlockwise from the right.
      // Straight below the centre, at i = 0 and k = 25, the angle is -pi/2, which becomes 3pi/2,
      // and the saturation is 0.5.
      double hue = std::atan2(-static_cast<double>(k), static_cast<double>(i));
      if (hue < 0) hue += kTwoPi;
      const double saturation = std::sqrt(static_cast<double>(i * i + k * k)) / 50.0;
      std::int32_t r = 0, g = 0, b = 0;
      tone.HLStoRGB(hue, shown_[kLightness], saturation, &r, &g, &b, 8);
      pixels[(50 + k) * kWheelSide + 50 + i] =
          static_cast<std::uint32_t>(Clamp(r, 0, 255) << 16 | Clamp(g, 0, 255) << 8 | Clamp(b, 0, 255));
    }
  }
  qui::MemoryDC memory(dc);
  qui::SelectGuard select(memory.Get(), bitmap.Get());
  BitBlt(dc, wheel_.left, wheel_.top, kWheelSide, kWheelSide, memory.Get(), 0, 0, SRCCOPY);
}

// The crosshair must come after the wheel, both because the wheel would cover it and because it
// inverts what is already there.
void CHslPage::Paint(HDC dc) {
  EraseMarkerStrip(Item(IDC_HSL_LIGHTNESS_BAR));
  DrawValueMarker(Item(IDC_HSL_LIGHTNESS_BAR), shown_[kLightness] * 100, 0, 100, RGB(0, 0, 0));
  PaintWheel(dc);
  DrawGradientBar(Item(IDC_HSL_LIGHTNESS_BAR), RGB(0, 0, 0), RGB(255, 255, 255));
  Crosshair(dc);
  const RECT bar = ChildRect(Handle(), IDC_HSL_LIGHTNESS_BAR);
  const POINT labels[6] = {{bar.left + 109, bar.top - 66}, {bar.left + 95, bar.top - 120},
                           {bar.left + 20, bar.top - 120}, {bar.left - 7, bar.top - 70},
                           {bar.left + 20, bar.top - 28},  {bar.left + 95, bar.top - 30}};
  qui::MemoryDC memory(dc);
  for (int i = 0; i < 6; ++i) {
    qui::Bitmap label;
    BITMAP record;
    if (!label.Load(536 + i) || !label.GetBitmap(&record)) continue;
    qui::SelectGuard select(memory.Get(), label.Get());
    // Each label bitmap holds two pictures, one above the other. The upper half is a mask ANDed
    // onto the page to clear the letter shapes, and the lower half is XORed in to colour them,
    // which leaves the surroundings as they were. A label that does not load is skipped.
    const int half = record.bmHeight / 2;
    BitBlt(dc, labels[i].x, labels[i].y, record.bmWidth, half, memory.Get(), 0, 0, SRCAND);
    BitBlt(dc, labels[i].x, labels[i].y, record.bmWidth, half, memory.Get(), 0, half, SRCINVERT);
  }
}

// The fields are set to the neutral 0, 0.5, 0 before the edits are written, so a change reported
// by an edit finds the same values already in place. noNotice_ stays up until the end, and
// PostChange is called only if the caller wants a notice.
int CHslPage::Reset(bool notice) {
  noNotice_ = 1;
  context_->ResetJobHsl(-1, 0);
  shown_[kHue] = 0;
  shown_[kSaturation] = 0;
  shown_[kLightness] = 0.5;
  job_[0] = 0, job_[1] = 0.5, job_[2] = 0;
  MoveCrosshair();
  SetItemInt(kHslEdits[kHue], 0);
  SetItemInt(kHslEdits[kSaturation], 0);
  SetItemInt(kHslEdits[kLightness], 50);
  Commit();
  if (notice) PostChange();
  noNotice_ = 0;
  return 1;
}

}  // namespace panel::shell
