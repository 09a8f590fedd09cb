// Test helper: a dialog laid out like the message dialogs with every shared
// piece (scaled places, XP height, font, title, mirroring, transparent
// picture, percentage bar, link label), and pixel capture of windows.
#pragma once

#include <windows.h>

#include <vector>

#include "printer/devlib/dialogs/percent_progress.h"
#include "printer/devlib/dialogs/transparent_bitmap.h"
#include "shared/ui/dialog.h"
#include "shared/ui/gdi.h"
#include "shared/ui/link_label.h"

namespace lmdlgtest {

// Places at 96 dpi.
constexpr int kWidth = 504;
constexpr int kHeight = 430;
constexpr int kTextPlace[4] = {18, 172, 468, 145};
constexpr int kBarPlace[4] = {18, 350, 366, 23};
constexpr int kLinkPlace[4] = {18, 325, 300, 20};
constexpr wchar_t kAddress[] = L"http://www.example.com/support";

class ControlsDialog : public qui::Dialog {
 public:
  explicit ControlsDialog(bool setUrl = true);

  lmdlg::CPercentProgressCtrl bar;
  qui::LinkLabel link;
  lmdlg::CTransparentBitmap picture;
  qui::Font font;

 protected:
  int OnCreate(CREATESTRUCT* create) override;
  BOOL OnInitDialog() override;
  bool OnPaint() override;

 private:
  bool setUrl_;
};

// The client area of `window` as it is on screen, rows top-down.
struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> colours;
  COLORREF At(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
};
Pixels CaptureClient(HWND window);

// A window's place in its parent's client area.
RECT PlaceInParent(HWND window);

// Runs the thread's messages until nothing is left.
void Drain();

}  // namespace lmdlgtest
