// Test helper: the controls dialog and pixel capture.
#include "printer/devlib/dialogs/tests/controls_dialog.h"

#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/dialogs/tests/test_ids.h"

namespace lmdlgtest {

// Builds a dialog from the shared layout, font and control pieces and gives tests the means to
// inspect it. OnCreate applies mirroring, OnInitDialog places the controls and sets their font
// before it attaches the bar and link objects, and OnPaint draws the picture. A test creates the
// dialog, calls Drain so that pending paints happen, then reads the result with CaptureClient.
ControlsDialog::ControlsDialog(bool setUrl) : Dialog(IDD_CONTROLS), setUrl_(setUrl) {}

int ControlsDialog::OnCreate(CREATESTRUCT* create) {
  if (Dialog::OnCreate(create) == -1) return -1;
  lmdlg::UpdateRTL(Handle());
  return 0;
}

BOOL ControlsDialog::OnInitDialog() {
  const lmdlg::Scale scale = lmdlg::GetScaleFactors();
  RECT window;
  GetWindowRect(Handle(), &window);
  // With version code 1 the height of 430 becomes 439 before scaling; with code 0 it stays 430.
  lmdlg::MoveWindowScaled(Handle(), window.left, window.top, kWidth,
                          lmdlg::WindowHeight(kHeight, lmdlg::GetOsVersionCode()), scale.x, scale.y);
  lmdlg::PlaceControls(Handle(),
                       {{IDC_PICTURE, 8, 8, 488, 150},
                        {IDC_TEXT, kTextPlace[0], kTextPlace[1], kTextPlace[2], kTextPlace[3]},
                        {IDC_SEPARATOR, 8, 318, 488, 2},
                        {IDC_LINK, kLinkPlace[0], kLinkPlace[1], kLinkPlace[2], kLinkPlace[3]},
                        {IDC_PROGRESS, kBarPlace[0], kBarPlace[1], kBarPlace[2], kBarPlace[3]},
                        {IDC_RIGHT, 396, 350, 100, 23}},
                       scale);
  // Held in a member because WM_SETFONT passes only the handle: the font has to live as long as
  // the controls draw with it.
  font = lmdlg::MakeDialogFont("ControlsDialog::OnInitDialog");
  lmdlg::SetDialogFont(Handle(), font.Get(), {IDC_TEXT, IDC_LINK, IDC_PROGRESS, IDC_RIGHT});
  lmdlg::SetDialogTitle(Handle(), L"Print Test Page");
  picture.Load(1528);
  bar.SubclassDlgItem(IDC_PROGRESS, Handle());
  bar.SetBarColor(RGB(0, 0, 255));
  bar.SetPos(0);
  link.SubclassDlgItem(IDC_LINK, Handle());
  if (setUrl_) link.SetUrl(kAddress);
  return TRUE;
}

bool ControlsDialog::OnPaint() {
  qui::PaintDC paint(Handle());
  qui::ClientDC target(GetDlgItem(Handle(), IDC_PICTURE));
  // The context belongs to the IDC_PICTURE control, so 0, 0 is that control's corner and not the
  // dialog's.
  picture.DrawTransparent(target.Get(), 0, 0, lmdlg::kPictureBackground);
  return true;
}

Pixels CaptureClient(HWND window) {
  Pixels p;
  RECT client;
  GetClientRect(window, &client);
  p.width = client.right;
  p.height = client.bottom;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = -p.height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  qui::ClientDC dc(window);
  qui::Bitmap dib(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  qui::MemoryDC memory(dc.Get());
  {
    qui::SelectGuard selected(memory.Get(), dib.Get());
    BitBlt(memory.Get(), 0, 0, p.width, p.height, dc.Get(), 0, 0, SRCCOPY);
    // GDI may batch its calls; `bits` holds the copied pixels for certain only after the flush.
    GdiFlush();
  }
  const auto* quads = static_cast<const RGBQUAD*>(bits);
  // Rows of 32-bit pixels need no padding, so one running index covers the image and matches the y
  // * width + x of Pixels::At.
  for (int i = 0; i < p.width * p.height; ++i) {
    p.colours.push_back(RGB(quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue));
  }
  return p;
}

RECT PlaceInParent(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  // Passing 2 points makes the call treat them as a rectangle, which keeps left below right when
  // the parent is mirrored.
  MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Drain() {
  MSG message;
  // An empty queue does not end the wait: five rounds with 10 ms pauses also catch messages that
  // arrive a little later, such as timers.
  for (int round = 0; round < 5; ++round) {
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!qui::PreTranslate(&message)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
      }
    }
    Sleep(10);
  }
}

}  // namespace lmdlgtest
