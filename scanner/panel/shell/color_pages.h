// The six colour pages of the colour adjustment container: brightness and
// contrast (724), colour balance (725), curves (726), levels (727), hue,
// saturation and lightness (728) and threshold (729). Their values live in
// the jobs; every change goes into all jobs and its code up to the
// container.
#pragma once

#include <windows.h>

#include <cstdint>

#include "scanner/panel/core/tone_page_models.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_page.h"

namespace panel::shell {

// Declares the page classes that plug into ColorPage, each constructor binding a dialog template,
// a hint entry and a change code. The codes, 41 to 46, differ from page to page, so the container
// can tell which page a posted change came from. Control comes in through the overrides: Code and
// Reset from the container, EditChanged, Paint and Mouse from ColorPage's WindowProc. The members
// are a page's own working state, separate from the values in the jobs.
class CBrightContrastPage : public ColorPage {
 public:
  CBrightContrastPage() : ColorPage(IDD_BRIGHT_CONTRAST, 9212, 43) {}
  void Code(int code, LPARAM value) override;
  int Reset(bool notice) override;

 protected:
  void InitPage() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void EditChanged(int id) override;
  void Paint(HDC dc) override;
  void Mouse(UINT message, int x, int y) override;

 private:
  void Refresh();
  void Auto();
  CNumericEdit edits_[2];
  int setup_[2] = {};
  double values_[2] = {};
  RECT click_[2] = {};
  int drag_ = 0;
};

class CColorBalancePage : public ColorPage {
 public:
  CColorBalancePage() : ColorPage(IDD_COLOR_BALANCE, 9214, 45) {}
  void Code(int code, LPARAM value) override;
  int Reset(bool notice) override;
  int Range() const { return range_; }

 protected:
  void InitPage() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void EditChanged(int id) override;
  void Paint(HDC dc) override;
  void Mouse(UINT message, int x, int y) override;

 private:
  void Refresh();
  void ChooseRange(int range);
  void DrawMarkers();
  // Returns a reference, so assigning to the result changes the stored value in place.
  std::int16_t& Value(int pair);
  CNumericEdit edits_[3];
  int setup_[3] = {};
  ToneBalanceRecord balance_[3] = {};
  int range_ = 1, tone_ = 128;
  RECT click_[3] = {};
  int drag_ = 0;
};

class CThresholdPage : public ColorPage {
 public:
  CThresholdPage() : ColorPage(IDD_THRESHOLD, 9217, 46) {}
  void Code(int code, LPARAM value) override;
  int Reset(bool notice) override;
  // Reads as an empty rectangle until the page has set histogram_.
  const RECT& HistogramRect() const { return histogram_; }

 protected:
  void InitPage() override;
  void EditChanged(int id) override;
  void Paint(HDC dc) override;
  void Mouse(UINT message, int x, int y) override;

 private:
  void Refresh();
  CNumericEdit edit_;
  int setup_ = 128, threshold_ = 128;
  RECT histogram_ = {}, click_ = {};
  bool dragging_ = false;
};

class CLevelPage : public ColorPage {
 public:
  CLevelPage() : ColorPage(IDD_LEVEL, 9216, 41) {}
  void Code(int code, LPARAM value) override;
  int Reset(bool notice) override;
  int Channel() const { return channel_; }
  const RECT& HistogramRect() const { return histogram_; }
  // Screen tips: input low, gamma, input high, output low, output high.
  const POINT* Tips() const { return tips_; }

 protected:
  void InitPage() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void EditChanged(int id) override;
  void Paint(HDC dc) override;
  void Mouse(UINT message, int x, int y) override;

 private:
  void Refresh();
  void ChooseChannel(int channel);
  void ChannelRedraw();
  void DrawInputMarkers();
  void DrawOutputMarkers();
  void ShowChannel();
  void StoreLevels();
  void Auto();
  void DragTo(int x, int sx);
  // The index is not checked, so channel_ must stay within 0 to 3.
  ToneLevelRecord& Current() { return levels_[channel_]; }
  CNumericEdit edits_[5];  // input low, gamma, input high, output low, output high
  double setup_[5] = {};
  ToneLevelRecord levels_[4] = {};
  int channel_ = 3;
  RECT histogram_ = {}, inputClick_ = {}, outputClick_ = {};
  // Same order as edits_, so one index names both an edit and its marker: 1 is gamma in each. Keep
  // the two in step.
  POINT tips_[5] = {};
  int drag_ = 0;
};

// This page has no numeric edits and so no EditChanged; its values change by dragging points, and
// a timer paces the change codes during a drag.
class CCurvePage : public ColorPage {
 public:
  CCurvePage() : ColorPage(IDD_CURVE, 9215, 42) {}
  ~CCurvePage() override;
  void Code(int code, LPARAM value) override;
  int Reset(bool notice) override;
  int Channel() const { return channel_; }
  const RECT& PlotRect() const { return plot_; }
  // Channels 0 to 2 are the colours and 3 is the master; the index is not checked.
  const ToneCurveRecord& Curve(int channel) const { return curves_[channel]; }

 protected:
  void InitPage() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnTimer(UINT_PTR id) override;
  void Paint(HDC dc) override;
  void Mouse(UINT message, int x, int y) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Refresh();
  void ChooseChannel(int channel);
  void MakeTable(const ToneCurveRecord& curve);
  void StoreCurves();
  void RepaintPlot();
  void Readouts(int x, int y);
  // Working copies of the jobs' curves: Refresh and Reset read them in, StoreCurves writes them
  // back.
  ToneCurveRecord curves_[4] = {};
  int channel_ = 3;
  RECT plot_ = {};
  // Curve levels per plot pixel, about 1.94 on a plot 132 pixels wide.
  double xScale_ = 1, yScale_ = 1;
  // Holds the address of one entry of curves_, so it has to be made anew whenever channel_
  // changes. The initial entry matches channel_'s starting value of 3.
  CurveEditor editor_{&curves_[3]};
  // Told of each stored change; the timer and the button release ask it whether a change code is
  // due.
  ChangeThrottle throttle_;
  // Shared system cursors from LoadCursor, which are not destroyed.
  HCURSOR arrow_ = nullptr, cross_ = nullptr, sizeAll_ = nullptr;
  // True while this page holds the pointer clipped. The clip applies to the whole desktop, so the
  // flag makes sure the page lifts its own clip, in the destructor too.
  bool confined_ = false;
};

class CHslPage : public ColorPage {
 public:
  CHslPage() : ColorPage(IDD_HSL, 9213, 44) {}
  void Code(int code, LPARAM value) override;
  int Reset(bool notice) override;
  POINT WheelCentre() const { return centre_; }

 protected:
  void InitPage() override;
  void EditChanged(int id) override;
  void Paint(HDC dc) override;
  void Mouse(UINT message, int x, int y) override;

 private:
  void Refresh();
  void Crosshair(HDC dc);
  void MoveCrosshair();
  void PaintWheel(HDC dc);
  void Commit();
  CNumericEdit edits_[3];  // hue, saturation, lightness
  int setup_[3] = {};
  // The order differs from shown_: job_[1] is lightness, which is shown_[2], and both start at
  // 0.5. Copying index to index would swap saturation and lightness.
  double job_[3] = {0, 0.5, 0};      // hue, lightness, saturation
  double shown_[3] = {0, 0, 0.5};    // hue, saturation, lightness
  POINT centre_ = {}, cross_ = {};
  RECT wheel_ = {}, click_ = {};
  int drag_ = 0;
};

}  // namespace panel::shell
