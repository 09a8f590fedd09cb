// The Level page: per channel the input black and white points, the
// midtone gamma and the output range, over the preview histogram.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "scanner/panel/core/color_config.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/shell/color_pages.h"

namespace panel::shell {
namespace {

// Edits the levels of four channels, red, green, blue and the master at index 3, on a working copy
// in levels_ that Refresh, Reset and Auto fill and StoreLevels hands back to the context. Dragging
// a marker changes no level itself: DragTo only writes text into the matching edit, and
// EditChanged is where that text is checked, put into the record and stored. Drawing the markers
// also records their tips in tips_, which Mouse and DragTo use to tell what was grabbed, so the
// markers must be drawn before a click can be judged.
enum LevelEdit { kInLow, kGamma, kInHigh, kOutLow, kOutHigh };
constexpr int kLevelEdits[5] = {IDC_LEVEL_INPUT_BLACK, IDC_LEVEL_INPUT_GRAY, IDC_LEVEL_INPUT_WHITE,
                                IDC_LEVEL_OUTPUT_LOW, IDC_LEVEL_OUTPUT_HIGH};
constexpr COLORREF kChannelColours[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kGray = RGB(128, 128, 128);

bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }
// Channels 0 to 2 map to the ids right after the master button and channel 3 to the master itself,
// so the ids must stay consecutive; OnCommand does the reverse.
int ChannelButton(int channel) { return channel == 3 ? IDC_LEVEL_MASTER : IDC_LEVEL_MASTER + 1 + channel; }

std::string GammaText(double gamma) {
  char text[16];
  std::snprintf(text, sizeof text, "%-4.2f", gamma);
  return text;
}

}  // namespace

void CLevelPage::InitPage() {
  MakeAutoButton(IDC_LEVEL_AUTO, 190, 135);
  for (int i = 0; i < 5; ++i) edits_[i].SubclassDlgItem(kLevelEdits[i], Handle());
  refreshing_ = 1;
  Refresh();
  refreshing_ = 0;
  ShowWindow(Item(IDC_LEVEL_AUTO_PLAIN), SW_HIDE);
}

void CLevelPage::Refresh() {
  noNotice_ = 1;
  context_->GetJobLevels(-1, levels_);
  ToneLibrary& tone = context_->Libraries().tone;
  // Without a bound tone library the loop body never runs, and the rest of the page still fills
  // from the job.
  for (int c = 0; c < 4 && tone.Bound(); ++c) {
    const ToneLevelRecord& l = levels_[c];
    tone.MakeLevelTable(l.inputLow, l.inputHigh, l.outputLow, l.outputHigh, l.gamma, c);
    tone.CombineOneTable(16);
  }
  channel_ = context_->GetJobLevelMode(-1);
  // The mode indexes levels_ and kChannelColours, both used with 0 to 3, so a value outside that
  // range falls back to the master.
  if (channel_ < 0 || channel_ > 3) channel_ = 3;
  const bool gray = context_->GetJobImageType(-1) == kTypeGray;
  // A gray image is edited through the master only. The choice is not written to the job here, so
  // the stored mode stays as it was until ChannelRedraw sets it.
  if (gray) channel_ = 3;
  for (int c = 0; c < 3; ++c) EnableWindow(Item(ChannelButton(c)), !gray);
  CheckRadioButton(Handle(), IDC_LEVEL_MASTER, IDC_LEVEL_BLUE, ChannelButton(channel_));
  ShowChannel();
  RECT inner;
  GetClientRect(Item(IDC_LEVEL_HISTOGRAM), &inner);
  // Passing two points converts the whole rectangle from the frame's coordinates to the page's,
  // which the histogram drawing and InvalidateRect expect.
  MapWindowPoints(Item(IDC_LEVEL_HISTOGRAM), Handle(), reinterpret_cast<POINT*>(&inner), 2);
  histogram_ = {inner.left + 4, inner.top + 2, inner.right - 4, inner.bottom - 4};
  inputClick_ = ChildRect(Handle(), IDC_LEVEL_HISTOGRAM, 5, 12);
  outputClick_ = ChildRect(Handle(), IDC_LEVEL_OUTPUT_BAR, 5, 12);
  noNotice_ = 0;
}

// The channel's five values set up in their edits; the gamma edit takes
// every gamma the typed check accepts (up to 9.99), so losing the focus
// never puts another value in its place.
void CLevelPage::ShowChannel() {
  const ToneLevelRecord& l = Current();
  const double values[5] = {double(l.inputLow), l.gamma, double(l.inputHigh), double(l.outputLow),
                            double(l.outputHigh)};
  // These copies are what EditChanged puts back when it refuses an entry.
  for (int i = 0; i < 5; ++i) setup_[i] = values[i];
  // The input points keep at least two steps between them: with black at 20 and white at 200,
  // black may rise to 198 and white may fall to 22. The output ends have no such tie, so either
  // may lie above the other.
  SetUpEdit(edits_[kInLow], l.inputLow, 0, l.inputHigh - 2, 0);
  SetUpEdit(edits_[kInHigh], l.inputHigh, l.inputLow + 2, 255, 0);
  SetUpEdit(edits_[kOutLow], l.outputLow, 0, 255, 0);
  SetUpEdit(edits_[kOutHigh], l.outputHigh, 0, 255, 255);
  edits_[kGamma].Setup(MakeReal(kNumFloat64, l.gamma), MakeReal(kNumFloat64, 0.1), MakeReal(kNumFloat64, 9.99),
                       MakeReal(kNumFloat64, 1.0));
  SetDlgItemTextA(Handle(), kLevelEdits[kGamma], GammaText(l.gamma).c_str());
}

void CLevelPage::Code(int code, LPARAM) {
  // Refresh goes first because it works out histogram_ again, the rectangle invalidated next.
  if (code == 49 || code == 51) Refresh();
  if (code == 49 || code == 51 || code == 47) InvalidateRect(Handle(), &histogram_, TRUE);
  if (code == 57) InvalidateRect(Handle(), nullptr, TRUE);
}

void CLevelPage::StoreLevels() { context_->SetJobLevels(levels_, -1, 1); }

void CLevelPage::DrawInputMarkers() {
  HWND frame = Item(IDC_LEVEL_HISTOGRAM);
  EraseMarkerStrip(frame);
  tips_[kInHigh] = DrawValueMarker(frame, Current().inputHigh, 0, 255, kWhite);
  tips_[kInLow] = DrawValueMarker(frame, Current().inputLow, 0, 255, kBlack);
  // The gamma marker has no scale of its own; its place is derived from the black and white tips,
  // so both must be drawn first.
  tips_[kGamma] = {GammaMarkerX(tips_[kInLow].x, tips_[kInHigh].x, Current().gamma), tips_[kInLow].y};
  DrawMarkerAt(frame, tips_[kGamma], kGray);
}

void CLevelPage::DrawOutputMarkers() {
  HWND bar = Item(IDC_LEVEL_OUTPUT_BAR);
  EraseMarkerStrip(bar);
  tips_[kOutHigh] = DrawValueMarker(bar, Current().outputHigh, 0, 255, kWhite);
  tips_[kOutLow] = DrawValueMarker(bar, Current().outputLow, 0, 255, kBlack);
}

void CLevelPage::EditChanged(int id) {
  int e = -1;
  for (int i = 0; i < 5; ++i)
    if (id == kLevelEdits[i]) e = i;
  if (e < 0) return;
  ToneLevelRecord& l = Current();
  if (e == kGamma) {
    const int v = ParseHundredths(ItemText(id));
    // The value is in hundredths, so the accepted range is 0.10 to 9.99; 150 is stored as 1.5.
    if (v < 10 || v >= 1000) {
      SetDlgItemTextA(Handle(), id, GammaText(setup_[kGamma]).c_str());
      return;
    }
    l.gamma = static_cast<float>(v * 0.01);
  } else {
    const int v = LeadingInteger(id);
    // These limits follow the record as it stands now: with white at 200, a black of 199 is
    // refused and the edit gets its set-up value back.
    const int low = e == kInHigh ? l.inputLow + 2 : 0;
    const int high = e == kInLow ? l.inputHigh - 2 : 255;
    if (v < low || v > high) {
      edits_[e].SetValue(MakeInteger(kNumInt32, static_cast<std::int64_t>(setup_[e])), 0);
      return;
    }
    // Indexed by LevelEdit; the null slot is gamma, which the branch above has already handled.
    std::uint16_t* fields[5] = {&l.inputLow, nullptr, &l.inputHigh, &l.outputLow, &l.outputHigh};
    *fields[e] = static_cast<std::uint16_t>(v);
  }
  if (e <= kInHigh) DrawInputMarkers();
  else DrawOutputMarkers();
  StoreLevels();
  Announce();
  // The partner's limit moves with the accepted value: black set to 50 makes 52 the lowest white.
  if (e == kInLow) edits_[kInHigh].SetMinimum(MakeInteger(kNumInt32, l.inputLow + 2));
  if (e == kInHigh) edits_[kInLow].SetMaximum(MakeInteger(kNumInt32, l.inputHigh - 2));
}

void CLevelPage::ChannelRedraw() {
  context_->SetJobLevelMode(channel_, -1, 1);
  DrawInputMarkers();
  DrawOutputMarkers();
  HDC dc = GetDC(Handle());
  ToneLibrary& tone = context_->Libraries().tone;
  // Drawn straight to the window without waiting for a paint message; with no library bound the
  // counts are null.
  DrawHistogram(dc, tone.Bound() ? tone.GetMapHistogram(channel_) : nullptr, histogram_, kChannelColours[channel_]);
  ReleaseDC(Handle(), dc);
  refreshing_ = 1;
  ShowChannel();
  refreshing_ = 0;
}

void CLevelPage::ChooseChannel(int channel) {
  channel_ = channel;
  CheckRadioButton(Handle(), IDC_LEVEL_MASTER, IDC_LEVEL_BLUE, ChannelButton(channel));
  ChannelRedraw();
}

bool CLevelPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id >= IDC_LEVEL_MASTER && id <= IDC_LEVEL_BLUE && code == BN_CLICKED) {
    ChooseChannel(id == IDC_LEVEL_MASTER ? 3 : id - IDC_LEVEL_MASTER - 1);
    return true;
  }
  if (id == IDC_LEVEL_AUTO) {
    Auto();
    return true;
  }
  return ColorPage::OnCommand(id, code, control);
}

void CLevelPage::Auto() {
  ToneLibrary& tone = context_->Libraries().tone;
  const auto tails = [&](int channel, ToneLevelRecord& l) {
    const std::uint32_t* c = tone.Bound() ? tone.GetMapHistogram(channel) : nullptr;
    // A channel without a histogram keeps its present input points.
    if (c == nullptr) return;
    std::uint64_t counts[256];
    for (int i = 0; i < 256; ++i) counts[i] = c[i];
    int low, high;
    HistogramTails(counts, &low, &high);
    // Forces the two-step gap and stays inside 0 to 255: 100 and 100 become 100 and 102, while 254
    // and 254 become 253 and 255.
    if (high < low + 2) high = low + 2 > 255 ? 255 : low + 2, low = high - 2;
    l.inputLow = static_cast<std::uint16_t>(low);
    l.inputHigh = static_cast<std::uint16_t>(high);
  };
  if (context_->GetJobImageType(-1) == kTypeGray) {
    tails(3, levels_[3]);
  } else {
    // In colour each channel gets its own stretch, so the master's input range is opened fully
    // rather than stretching the image a second time.
    levels_[3].inputLow = 0;
    levels_[3].inputHigh = 255;
    for (int c = 0; c < 3; ++c) tails(c, levels_[c]);
  }
  noNotice_ = 1;
  // Only the channel on show gets neutral gamma and output range; the others keep theirs.
  Current().gamma = 1.0f;
  Current().outputLow = 0;
  Current().outputHigh = 255;
  ShowChannel();
  StoreLevels();
  DrawInputMarkers();
  DrawOutputMarkers();
  PostChange();
  noNotice_ = 0;
}

int CLevelPage::Reset(bool notice) {
  noNotice_ = 1;
  context_->ResetJobLevels(-1, 1);
  // The defaults are read back from the context, so the page holds no copy of them.
  context_->GetJobLevels(-1, levels_);
  channel_ = context_->GetJobLevelMode(-1);
  if (channel_ < 0 || channel_ > 3) channel_ = 3;
  ShowChannel();
  ChannelRedraw();
  CheckRadioButton(Handle(), IDC_LEVEL_MASTER, IDC_LEVEL_BLUE, IDC_LEVEL_MASTER);
  InvalidateRect(Handle(), &histogram_, TRUE);
  if (notice) PostChange();
  noNotice_ = 0;
  return 1;
}

void CLevelPage::DragTo(int x, int sx) {
  const ToneLevelRecord& l = Current();
  switch (drag_) {
    case 1:
      SetItemInt(kLevelEdits[kInLow],
                 Clamp(LevelDragValue(x, inputClick_.left, inputClick_.right), 0, l.inputHigh - 2));
      break;
    case 2: {
      const int xl = tips_[kInLow].x, xh = tips_[kInHigh].x;
      // Tips are in screen coordinates, hence sx here and not x. Positions outside the two tips
      // leave gamma alone.
      if (sx >= std::min(xl, xh) && sx <= std::max(xl, xh))
        SetDlgItemTextA(Handle(), kLevelEdits[kGamma], FormatHundredths(GammaFromDrag(sx, xl, xh)).c_str());
      break;
    }
    case 3:
      SetItemInt(kLevelEdits[kInHigh],
                 Clamp(LevelDragValue(x, inputClick_.left, inputClick_.right), l.inputLow + 2, 255));
      break;
    case 4:
    case 5:
      SetItemInt(kLevelEdits[drag_ == 4 ? kOutLow : kOutHigh],
                 Clamp(LevelDragValue(x, outputClick_.left, outputClick_.right), 0, 255));
      break;
    default:
      break;
  }
}

void CLevelPage::Mouse(UINT message, int x, int y) {
  POINT screen = {x, y};
  ClientToScreen(Handle(), &screen);
  const int sx = screen.x;
  if (message == WM_LBUTTONUP) {
    if (drag_) ReleaseCapture();
    drag_ = 0;
    return;
  }
  if (message == WM_LBUTTONDOWN) {
    if (Inside(inputClick_, x, y)) {
      const int low = tips_[kInLow].x, gamma = tips_[kGamma].x, high = tips_[kInHigh].x;
      if (sx <= low) drag_ = 1;
      else if (sx >= high) drag_ = 3;
      else if (sx <= gamma) drag_ = sx - low < gamma - sx ? 1 : 2;
      else drag_ = high - sx < sx - gamma ? 3 : 2;
    } else if (Inside(outputClick_, x, y)) {
      const int low = tips_[kOutLow].x, high = tips_[kOutHigh].x;
      // When both tips coincide, the side of the click decides, so either marker can still be
      // pulled away from the other.
      if (low == high) drag_ = sx < low ? 4 : 5;
      else drag_ = std::abs(sx - low) <= std::abs(sx - high) ? 4 : 5;
    } else {
      return;
    }
    // Capture keeps the moves and the button release coming when the pointer leaves the page.
    SetCapture(Handle());
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
  }
  // A button press also gets here, so the grabbed marker jumps to the click at once.
  if (drag_) DragTo(x, sx);
}

void CLevelPage::Paint(HDC dc) {
  DrawInputMarkers();
  DrawGradientBar(Item(IDC_LEVEL_OUTPUT_BAR), RGB(50, 50, 50), RGB(255, 255, 255));
  // Must follow the gradient bar, and like the input markers it renews the tips used for hit
  // tests.
  DrawOutputMarkers();
  ToneLibrary& tone = context_->Libraries().tone;
  DrawHistogram(dc, tone.Bound() ? tone.GetMapHistogram(channel_) : nullptr, histogram_, kChannelColours[channel_]);
}

}  // namespace panel::shell
