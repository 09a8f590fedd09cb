// The Film Adjust page.
#include "scanner/panel/shell/film_adjust_page.h"

#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/debug_print.h"

namespace panel::shell {
namespace {

// Shows one job's area under two film scenarios and lets the user choose and apply one. Setup
// makes two DIB-backed thumbnails first and then hands their pixel views to the model, which draws
// into them, so painting only copies finished pixels to the screen. Choosing a scenario changes
// the second picture, and applying it changes the first and passes a code up to the parent. Codes
// coming down from the parent make the model compute again. Without a model the choose, apply and
// code paths do nothing.
constexpr int kPageHint = 9218;
constexpr UINT kPageHintMessage = WM_USER + 102;
constexpr int kChangeScenario = 24;

}  // namespace

// GDI will not delete a bitmap that is still selected into a DC, so each DIB is swapped out for
// the DC's first bitmap before the qui::Bitmap members are destroyed after this body. A thumbnail
// that was only half made has a DC but no kept object, hence the separate test.
CFilmAdjustPage::~CFilmAdjustPage() {
  for (Thumb& thumb : thumbs_) {
    if (thumb.memory == nullptr) continue;
    if (thumb.kept) SelectObject(thumb.memory, thumb.kept);
    DeleteDC(thumb.memory);
  }
  if (modeBrush_) DeleteObject(modeBrush_);
}

// The frame's client rectangle in page coordinates less 2 pixels a side,
// and a bottom-up 24-bit DIB section of that size in a memory DC.
bool CFilmAdjustPage::MakeThumb(int frame, Thumb& thumb) {
  HWND control = GetDlgItem(Handle(), frame);
  if (control == nullptr) return false;
  RECT r;
  GetClientRect(control, &r);
  // Passing 2 points converts the rectangle as its two corners, from the control's client
  // coordinates to the page's, where OnPaint draws.
  MapWindowPoints(control, Handle(), reinterpret_cast<POINT*>(&r), 2);
  InflateRect(&r, -2, -2);
  thumb.rect = r;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return false;
  BITMAPINFO info = {};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB,
                    static_cast<DWORD>(PreviewRowBytes(w)) * static_cast<DWORD>(h), 0, 0, 0, 0};
  qui::ClientDC page(Handle());
  thumb.memory = CreateCompatibleDC(page.Get());
  void* bits = nullptr;
  thumb.dib.Reset(CreateDIBSection(page.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // On failure a DC that was already made stays in the thumb, and the destructor deletes it.
  if (thumb.memory == nullptr || !thumb.dib || bits == nullptr) return false;
  thumb.kept = SelectObject(thumb.memory, thumb.dib.Get());
  thumb.pixels = {static_cast<std::uint8_t*>(bits), PreviewRowBytes(w), w, h, true};
  return true;
}

BOOL CFilmAdjustPage::OnInitDialog() {
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return FALSE;
  context_ = TheApp()->Context();
  TheApp()->ApplyPanelFont(Handle());
  modeBrush_ = CreateSolidBrush(kClassicBackground);
  HWND list = GetDlgItem(Handle(), IDC_FILM_SCENARIOS);
  // Each name at its own index: the list keeps this order though sorted.
  for (int i = 0; i < kFilmScenarioCount; ++i)
    SendMessageA(list, CB_INSERTSTRING, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(LoadPanelString(kFilmScenarioStrings[i]).c_str()));
  // The job's scenario number serves directly as the list index, because every name was inserted
  // at its own index. OnCommand relies on the same match when it hands the selection to Choose.
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(context_->GetJobOriginalType(-1)), 0);
  for (int i = 0; i < 2; ++i)
    if (!MakeThumb(i == 0 ? IDC_FILM_ORIGINAL : IDC_FILM_EFFECT, thumbs_[i]))
      dbg::DebugPrint("CFilmAdjustPage::OnInitDialog: no thumbnail, %d\n", i);
  model_ = std::make_unique<FilmAdjustModel>(*context_);
  // A missing thumbnail is only logged, but a model that fails to start is dropped, so Model()
  // goes back to null and later commands find nothing to work on.
  if (!model_->Init(thumbs_[0].pixels, thumbs_[1].pixels)) {
    model_.reset();
    return FALSE;
  }
  NoticeMissingTable();
  if (apply_.SubclassDlgItem(IDC_FILM_APPLY, Handle())) apply_.SetColor(kClassicBackground);
  // Translation comes last, once the fonts, list and button are in place.
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void CFilmAdjustPage::NoticeMissingTable() { PostSaturationNotice(Handle(), *context_); }

// No erase is asked for, since the blit in OnPaint covers the whole rectangle and an erase would
// only flicker.
void CFilmAdjustPage::Repaint(int which) {
  RECT r = thumbs_[which].rect;
  InvalidateRect(Handle(), &r, FALSE);
}

// Only codes 47, 48, 49 and 51 make the pictures stale; the rest are ignored.
void CFilmAdjustPage::Code(int code) {
  if (!model_ || (code != 47 && code != 48 && code != 49 && code != 51)) return;
  model_->Recompute();
  NoticeMissingTable();
  // One rectangle from the first picture's top left to the second's bottom right spans both, which
  // relies on the first frame lying to the left of the second and not below it.
  RECT both = {thumbs_[0].rect.left, thumbs_[0].rect.top, thumbs_[1].rect.right, thumbs_[1].rect.bottom};
  InvalidateRect(Handle(), &both, FALSE);
}

// When Select reports false nothing is redrawn. Otherwise only the effect picture is, as the
// applied scenario has not changed.
void CFilmAdjustPage::Choose(int scenario) {
  if (!model_ || !model_->Select(scenario)) return;
  NoticeMissingTable();
  Repaint(1);
}

void CFilmAdjustPage::Apply() {
  if (!model_ || !model_->Apply()) return;
  // The code is posted to the page itself, and the kCodeUp case of WindowProc posts it on to the
  // parent, so the parent hears of the change only after this method has returned.
  PostMessageA(Handle(), kCodeUp, kChangeScenario, 0);
  NoticeMissingTable();
  Repaint(0);
}

bool CFilmAdjustPage::OnCommand(WORD id, WORD code, HWND control) {
  if (id == IDC_FILM_SCENARIOS && code == CBN_SELCHANGE) {
    const LRESULT chosen = SendMessageA(GetDlgItem(Handle(), IDC_FILM_SCENARIOS), CB_GETCURSEL, 0, 0);
    // CB_ERR means that no entry is selected, and it must not reach Choose as a scenario number.
    if (chosen != CB_ERR) Choose(static_cast<int>(chosen));
    return true;
  }
  if (id == IDC_FILM_APPLY && code == BN_CLICKED) {
    Apply();
    return true;
  }
  return PanelDialog::OnCommand(id, code, control);
}

bool CFilmAdjustPage::OnPaint() {
  qui::PaintDC paint(Handle());
  for (const Thumb& thumb : thumbs_) {
    if (thumb.memory == nullptr) continue;
    BitBlt(paint.Get(), thumb.rect.left, thumb.rect.top, thumb.pixels.width, thumb.pixels.height, thumb.memory, 0, 0,
           SRCCOPY);
  }
  return true;
}

// The hint box and group boxes get the solid page brush, so old text is wiped when they redraw.
// Other statics draw transparently with a hollow brush over the erased page, and the remaining
// control kinds go to the base class.
LRESULT CFilmAdjustPage::ControlColour(HDC dc, HWND control, UINT message) {
  if (control == GetDlgItem(Handle(), IDC_HINT) || IsGroupBox(control)) {
    SetBkColor(dc, kClassicBackground);
    return reinterpret_cast<LRESULT>(modeBrush_);
  }
  if (message != WM_CTLCOLORSTATIC) return PanelDialog::WindowProc(message, reinterpret_cast<WPARAM>(dc),
                                                                    reinterpret_cast<LPARAM>(control));
  SetBkColor(dc, kClassicBackground);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
}

LRESULT CFilmAdjustPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCodeDown:
      Code(static_cast<int>(wParam));
      return 0;
    case kCodeUp: {
      HWND parent = GetParent(Handle());
      if (parent == nullptr) return 0;
      PostMessageA(parent, kCodeUp, wParam, lParam);
      return 1;
    }
    case kPageHintMessage:
      SetDlgItemTextA(Handle(), IDC_HINT, LoadPanelString(static_cast<int>(wParam)).c_str());
      return 0;
    // Any cursor message puts the page's general hint back, then falls to the base class, which
    // still has to set the cursor.
    case WM_SETCURSOR:
      SendMessageA(Handle(), kPageHintMessage, kPageHint, 0);
      break;
    case kSaturationNotice:
      if (context_) TellSaturationTableMissing(Handle(), *context_);
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
      return ControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), message);
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, modeBrush_);
      HWND list = GetDlgItem(Handle(), IDC_FILM_SCENARIOS);
      // The fill above may have painted over the combo box, so it is redrawn at once and not left
      // for a later paint.
      RedrawWindow(list, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
      return 1;
    }
    default:
      break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
