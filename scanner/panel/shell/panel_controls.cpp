// The panel's controls: drawing, hover tracking, status panes and tooltips.
#include "scanner/panel/shell/panel_controls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/ui/module.h"
#include "shared/win/message_box.h"

namespace panel::shell {
namespace {

// Draws the panel's buttons, tabs and status bar by hand and feeds translated text to its
// tooltips. Buttons and tabs paint in DrawItem, which PanelDialog calls when WM_DRAWITEM reaches
// the parent, while the status bar replaces its own WM_PAINT and reads pane text back from the
// Windows control. Hover state is kept by mouse capture, so the mouse messages of
// CHoverBitmapButton have to stay in step with each other. The font is borrowed from the
// application object and is null while there is none. Status bar and tooltip need Create before
// their other calls have any effect.
constexpr std::size_t kTipCapacity = 256;  // 255 characters and the end

HFONT AppFont() { return TheApp() ? TheApp()->PanelFont() : nullptr; }

// Copies at one to one from the origin. NOMIRRORBITMAP keeps the picture from being flipped when
// the target DC has a right-to-left layout. The guard is declared after the memory DC, so it is
// undone first and the bitmap is free to be selected elsewhere.
void Blit(HDC dc, HBITMAP bitmap, int width, int height) {
  qui::MemoryDC memory(dc);
  qui::SelectGuard select(memory.Get(), bitmap);
  BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY | NOMIRRORBITMAP);
}

}  // namespace

// The text is cut before it is translated, and the translation has to fit the same buffer: with a
// capacity of 256 at most 255 bytes go in and at most 255 come out. The capacity must be at least
// 1, to leave room for the terminator.
std::string TranslatePanelText(const std::string& text, std::size_t capacity) {
  std::vector<char> buffer(capacity, '\0');
  lstrcpynA(buffer.data(), text.c_str(), static_cast<int>(capacity));
  int length = 0;
  ProcessTranslator().TranslateText(buffer.data(), capacity, &length);
  return buffer.data();
}

// Only looks at the pending state, so several paints may each post a message.
// TellSaturationTableMissing asks TakeSaturationNotice when one arrives and shows nothing if that
// answers false.
void PostSaturationNotice(HWND window, const ScanContext& ctx) {
  if (ctx.SaturationNoticePending()) PostMessageA(window, kSaturationNotice, 0, 0);
}

void TellSaturationTableMissing(HWND owner, ScanContext& ctx) {
  if (!ctx.TakeSaturationNotice()) return;
  const std::string text = TranslatePanelText(
      "The film color table sat121.bin was not found in the program folder.\n"
      "Negative films are shown without color enhancement.",
      1024);
  UINT style = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
  if (RightToLeftClass(ctx.GetLanguageClass())) style |= MB_RTLREADING;
  qwin::MessageBoxSeamA(owner, text.c_str(), nullptr, style);
}

// The class name is checked first because the low style bits mean something else in other window
// classes. The button type is a number and not a set of flags, so it is masked and compared whole:
// BS_OWNERDRAW (11) shares bits with BS_GROUPBOX (7), and a plain bit test would take one for the
// other.
bool IsGroupBox(HWND control) {
  char name[16] = {};
  GetClassNameA(control, name, sizeof(name));
  return lstrcmpiA(name, "Button") == 0 && (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// The buffer starts zeroed, so an entry that is not in the string table gives an empty text to the
// translation instead of stray bytes.
std::string LoadPanelString(int entry, std::size_t capacity) {
  char text[1024] = {};
  LoadStringA(qui::ResourceInstance(), static_cast<UINT>(entry), text, sizeof(text));
  return TranslatePanelText(text, capacity);
}

// CHoverBitmapButton ---------------------------------------------------------

CHoverBitmapButton::~CHoverBitmapButton() { FreeImages(); }

// Safe to run twice: WM_DESTROY calls it and the destructor calls it again, by which time the icon
// is null.
void CHoverBitmapButton::FreeImages() {
  normal_.Reset();
  hover_.Reset();
  pressed_.Reset();
  disabled_.Reset();
  focus_.Reset();
  if (icon_) DestroyIcon(icon_);
  icon_ = nullptr;
}

// Only the normal image decides the result. One of the others that is 0 or fails to load stays
// empty, and DrawItem then falls back to the normal image. The icon is left alone here, so a skin
// change keeps it.
bool CHoverBitmapButton::LoadBitmaps(int normal, int pressed, int focus, int disabled, int hover) {
  normal_.Reset();
  hover_.Reset();
  pressed_.Reset();
  disabled_.Reset();
  focus_.Reset();
  if (!normal_.Load(normal)) return false;
  if (pressed) pressed_.Load(pressed);
  if (focus) focus_.Load(focus);
  if (disabled) disabled_.Load(disabled);
  if (hover) hover_.Load(hover);
  return true;
}

void CHoverBitmapButton::SizeToBitmap() {
  BITMAP record;
  if (!normal_.GetBitmap(&record)) return;
  SetWindowPos(Handle(), nullptr, 0, 0, record.bmWidth, record.bmHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// An owner-drawn button is repainted at once and DrawItem reads forcedPushed_. Any other button
// type is drawn by Windows, which has to be told through BM_SETSTATE.
void CHoverBitmapButton::SetPushed(bool pushed) {
  forcedPushed_ = pushed ? 1 : 0;
  if ((GetWindowLongA(Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_OWNERDRAW) {
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  } else {
    SendMessageA(Handle(), BM_SETSTATE, pushed ? TRUE : FALSE, 0);
  }
}

// The button owns the icon from here on and destroys it with DestroyIcon, so a shared icon
// (LR_SHARED) must not be passed.
void CHoverBitmapButton::SetIcon(HICON icon) {
  if (icon_) DestroyIcon(icon_);
  icon_ = icon;
}

void CHoverBitmapButton::DrawItem(const DRAWITEMSTRUCT& item) {
  HBITMAP image = nullptr;
  // The order sets the priority: pushed beats hover, hover beats focus, and focus beats disabled.
  // The chain picks one state only; if that state has no image the normal one is used, not the
  // next state's.
  if ((item.itemState & ODS_SELECTED) || forcedPushed_) image = pressed_.Get();
  else if (hovering_) image = hover_.Get();
  else if (item.itemState & ODS_FOCUS) image = focus_.Get();
  else if (item.itemState & ODS_DISABLED) image = disabled_.Get();
  if (image == nullptr) image = normal_.Get();
  if (image == nullptr) return;
  // The DC belongs to the sender of WM_DRAWITEM, so the clip region set below is undone by
  // RestoreDC at the end.
  const int saved = SaveDC(item.hDC);
  // GetWindowRgn copies into a region that must already exist. It answers ERROR for a window
  // without a region, and the drawing is then not clipped to a shape.
  qui::Region region(CreateRectRgn(0, 0, 0, 0));
  if (GetWindowRgn(Handle(), region.Get()) != ERROR) SelectClipRgn(item.hDC, region.Get());
  BITMAP record;
  GetObjectA(image, sizeof(record), &record);
  Blit(item.hDC, image, record.bmWidth, record.bmHeight);
  if (icon_) {
    const int w = item.rcItem.right - item.rcItem.left, h = item.rcItem.bottom - item.rcItem.top;
    // The icon is at most 32 pixels and shrinks to the shorter side. A 40 by 24 button gets a 24
    // pixel icon at x = (40 - 24) / 2 = 8 and y = 0.
    const int side = std::min(32, std::min(w, h));
    DrawIconEx(item.hDC, (w - side) / 2, (h - side) / 2, icon_, side, side, 0, nullptr, DI_NORMAL);
  }
  RestoreDC(item.hDC, saved);
}

bool CHoverBitmapButton::CursorInside(LPARAM lParam) const {
  // While the mouse is captured the cursor can be left of or above the button, so the coordinates
  // are signed: a low word of 0xFFFF is -1, not 65535.
  const POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  qui::Region region(CreateRectRgn(0, 0, 0, 0));
  // A shaped button counts only its region as inside, so hover matches the visible outline and not
  // the bounding rectangle.
  if (GetWindowRgn(Handle(), region.Get()) != ERROR) return PtInRegion(region.Get(), p.x, p.y) != FALSE;
  RECT client;
  GetClientRect(Handle(), &client);
  return PtInRect(&client, p) != FALSE;
}

// Capture is taken on entry because without it the button would get no mouse move once the cursor
// is outside, and the hover image would stay. While the left button is held tracking pauses,
// leaving the capture to the standard button's click handling.
void CHoverBitmapButton::TrackMouse(LPARAM lParam) {
  if (!IsWindowEnabled(Handle()) || held_) return;
  if (CursorInside(lParam)) {
    // Checked on each move, not just on entry, so a capture lost in between is taken again.
    if (GetCapture() != Handle()) SetCapture(Handle());
    if (!hovering_) {
      hovering_ = 1;
      InvalidateRect(Handle(), nullptr, TRUE);
    }
    return;
  }
  if (GetCapture() == Handle()) ReleaseCapture();
  hovering_ = 0;
  InvalidateRect(Handle(), nullptr, FALSE);
  // Painted at once, so the hover image does not linger after the cursor has left.
  UpdateWindow(Handle());
}

LRESULT CHoverBitmapButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // DrawItem covers the face with the image; erasing first would only make it flicker.
      return 1;
    case WM_MOUSEMOVE:
      TrackMouse(lParam);
      break;
    case WM_LBUTTONDOWN:
      held_ = 1;
      SetFocus(Handle());
      break;
    case WM_LBUTTONUP: {
      held_ = 0;
      // The standard handling finishes the click before the hover flag is cleared. The next mouse
      // move inside then counts as a new entry, which takes the capture and shows the hover image
      // again.
      const LRESULT result = Default();
      hovering_ = 0;
      return result;
    }
    case WM_ENABLE:
      // A change of the enabled state ends the hover here, since TrackMouse ignores a disabled
      // button and would never release the capture.
      hovering_ = 0;
      if (GetCapture() == Handle()) ReleaseCapture();
      break;
    case WM_KILLFOCUS:
      // If focus goes away during a press the button-up may not arrive here; without this reset
      // TrackMouse would stay paused.
      held_ = 0;
      break;
    case WM_DESTROY:
      FreeImages();
      break;
    default:
      break;
  }
  return qui::Window::WindowProc(message, wParam, lParam);
}

// CColorButton ----------------------------------------------------------------

void CColorButton::DrawItem(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT r = item.rcItem;
  qui::Brush fill(CreateSolidBrush(colour_));
  FillRect(dc, &r, fill.Get());
  qui::GdiObject<HPEN> white(CreatePen(PS_SOLID, 1, RGB(255, 255, 255)));
  qui::GdiObject<HPEN> grey(CreatePen(PS_SOLID, 1, RGB(128, 128, 128)));
  {
    qui::SelectGuard pen(dc, white.Get());
    // LineTo leaves out its end point. The white line stops short of the top right pixel, which
    // the grey line starts on, and the grey line runs to r.left - 1 so that the bottom left pixel
    // is drawn too.
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right - 1, r.top);
  }
  {
    qui::SelectGuard pen(dc, grey.Get());
    MoveToEx(dc, r.right - 1, r.top, nullptr);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left - 1, r.bottom - 1);
  }
  char text[512] = {};
  GetWindowTextA(Handle(), text, sizeof(text));
  qui::SelectGuard font(dc, AppFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (item.itemState & ODS_FOCUS) {
    RECT focus = {r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    DrawFocusRect(dc, &focus);
  }
  if (item.itemState & ODS_DISABLED) {
    // The same text in the same rectangle goes over the black one in grey.
    SetTextColor(dc, RGB(100, 100, 100));
    DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

// CPanelTabCtrl ---------------------------------------------------------------

void CPanelTabCtrl::DrawItem(const DRAWITEMSTRUCT& item) {
  RECT r = item.rcItem;
  r.top += GetSystemMetrics(SM_CYEDGE);
  // The same colour as the ground painted in WM_ERASEBKGND, so a tab blends into the control.
  qui::Brush fill(CreateSolidBrush(RGB(173, 207, 247)));
  FillRect(item.hDC, &r, fill.Get());
  TCITEMA tab = {};
  tab.mask = TCIF_IMAGE;
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageA(Handle(), TCM_GETIMAGELIST, 0, 0));
  // Without an image list or item data the tab stays a plain filled rectangle.
  if (images == nullptr || !SendMessageA(Handle(), TCM_GETITEMA, item.itemID, reinterpret_cast<LPARAM>(&tab))) return;
  int w = 0, h = 0;
  ImageList_GetIconSize(images, &w, &h);
  ImageList_Draw(images, tab.iImage, item.hDC, (r.left + r.right - w) / 2, (r.top + r.bottom - h) / 2, ILD_TRANSPARENT);
}

// Each rectangle is taken as the tabs stand now, so call this again after tabs are added, removed
// or resized. The tools of an earlier call are removed first; otherwise the count test below would
// take them for the control's own.
void CPanelTabCtrl::TipEveryTab() {
  HWND tip = TabCtrl_GetToolTips(Handle());
  if (tip == nullptr) return;
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.hwnd = Handle();
  for (int i = 0; i < tipped_; ++i) {
    tool.uId = static_cast<UINT_PTR>(i);
    SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  tipped_ = 0;
  // Windows' tab control keeps a tool per tab itself; Wine's makes none and
  // passes it no mouse moves, so these tools watch the control's own.
  if (SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0) > 0) return;
  const int count = TabCtrl_GetItemCount(Handle());
  for (int i = 0; i < count; ++i) {
    tool.uFlags = TTF_SUBCLASS;
    tool.uId = static_cast<UINT_PTR>(i);
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    TabCtrl_GetItemRect(Handle(), i, &tool.rect);
    // Holds the last added id plus one, so the removal loop of the next call reaches each tool
    // even if one in between was refused.
    if (SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool))) tipped_ = i + 1;
  }
}

LRESULT CPanelTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT client;
    GetClientRect(Handle(), &client);
    qui::Brush fill(CreateSolidBrush(RGB(173, 207, 247)));
    FillRect(reinterpret_cast<HDC>(wParam), &client, fill.Get());
    return 1;
  }
  return qui::Window::WindowProc(message, wParam, lParam);
}

// CPanelStatusBar -------------------------------------------------------------

CPanelStatusBar::CPanelStatusBar()
    : wizardBrush_(CreateSolidBrush(kWizardColour)), classicBrush_(CreateSolidBrush(kClassicColour)) {}

// The styles stop the bar from placing itself along the parent's edge, and it is made with no
// size, so the owner has to position it. Subclassing routes its messages to WindowProc and
// OnPaint.
bool CPanelStatusBar::Create(HWND parent, int id) {
  qui::EnsureCommonControls();
  HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 0,
                             0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  if (bar == nullptr || !SubclassWindow(bar)) return false;
  font_ = AppFont();
  if (font_) SendMessageA(bar, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  return true;
}

// Turns widths into the right edges SB_SETPARTS expects. In a 500 pixel bar the widths -1, 100, 60
// leave 340 for the first pane and give the edges 340, 440, 500. Each negative width gets the
// whole remainder, so only one pane should have it. When the fixed panes need more than the bar
// has, the stretched one shrinks to 0.
void CPanelStatusBar::SetPanes(const int* widths, int count) {
  paneCount_ = std::min(count, kPanes);
  // The widths are kept as given, with the negative one, so that WM_SIZE can work out the edges
  // afresh.
  std::copy(widths, widths + paneCount_, widths_);
  RECT client;
  GetClientRect(Handle(), &client);
  int fixed = 0;
  for (int i = 0; i < paneCount_; ++i) fixed += widths_[i] < 0 ? 0 : widths_[i];
  int edges[kPanes], right = 0;
  for (int i = 0; i < paneCount_; ++i) {
    right += widths_[i] < 0 ? std::max(0, static_cast<int>(client.right) - fixed) : widths_[i];
    edges[i] = right;
  }
  SendMessageA(Handle(), SB_SETPARTS, static_cast<WPARAM>(paneCount_), reinterpret_cast<LPARAM>(edges));
}

void CPanelStatusBar::SetPaneText(int pane, const std::string& text) {
  SendMessageA(Handle(), SB_SETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text.c_str()));
  InvalidateRect(Handle(), nullptr, FALSE);
}

std::string CPanelStatusBar::PaneText(int pane) const {
  const LRESULT length = SendMessageA(Handle(), SB_GETTEXTLENGTHA, static_cast<WPARAM>(pane), 0);
  // The low word of the answer is the length and the high word the drawing type. One more byte is
  // reserved for the terminator, which the resize below drops again.
  std::string text(static_cast<std::size_t>(LOWORD(length)) + 1, '\0');
  SendMessageA(Handle(), SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(std::strlen(text.c_str()));
  return text;
}

// An index out of range changes nothing but is still returned. Nothing is repainted here; the icon
// shows at the next paint.
int CPanelStatusBar::SetPaneIcon(int index, int iconId) {
  if (index >= 0 && index < kPanes) icons_[index] = static_cast<WORD>(iconId);
  return index;
}

int CPanelStatusBar::TextWidth(const std::string& text) const {
  HDC dc = GetDC(Handle());
  if (dc == nullptr) return 0;
  SIZE size = {};
  {
    // The inner block puts the old font back before the DC is released.
    qui::SelectGuard font(dc, font_);
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  }
  ReleaseDC(Handle(), dc);
  return size.cx;
}

// Everything is drawn into a bitmap and copied in one step, which avoids flicker now that
// WM_ERASEBKGND does nothing. The inner block takes the bitmap out of the memory DC before either
// is destroyed.
bool CPanelStatusBar::OnPaint() {
  qui::PaintDC paint(Handle());
  RECT client;
  GetClientRect(Handle(), &client);
  qui::MemoryDC memory(paint.Get());
  qui::Bitmap picture(CreateCompatibleBitmap(paint.Get(), client.right, client.bottom));
  {
    qui::SelectGuard select(memory.Get(), picture.Get());
    // In a mirrored window the panes run right to left while the text still
    // reads left to right: the picture is painted with the window's layout
    // and copied as it stands, never mirrored a second time.
    SetLayout(memory.Get(), GetLayout(paint.Get()));
    Paint(memory.Get(), client);
    BitBlt(paint.Get(), 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY | NOMIRRORBITMAP);
  }
  return true;
}

void CPanelStatusBar::Paint(HDC dc, const RECT& client) {
  // Asked at each paint, so after a change of panel mode a repaint is enough to change the colour.
  const bool wizard = TheApp() && TheApp()->Context() && TheApp()->Context()->PanelMode() == 2;
  FillRect(dc, &client, wizard ? wizardBrush_.Get() : classicBrush_.Get());
  qui::SelectGuard font(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  const int panes = static_cast<int>(SendMessageA(Handle(), SB_GETPARTS, 0, 0));
  for (int i = 0; i < panes; ++i) PaintPane(dc, i);
}

void CPanelStatusBar::PaintPane(HDC dc, int pane) {
  RECT r;
  if (!SendMessageA(Handle(), SB_GETRECT, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(&r))) return;
  const LRESULT info = SendMessageA(Handle(), SB_GETTEXTLENGTHA, static_cast<WPARAM>(pane), 0);
  const std::string text = PaneText(pane);
  const WORD type = HIWORD(info);
  RECT t = r;
  UINT format = DT_SINGLELINE | DT_NOPREFIX;
  t.top += 4;
  if (pane == 0) {
    t.left += 2;
    format |= DT_LEFT;
  } else {
    format |= DT_CENTER;
    // Only the left edge moves, so centred text shifts by half the amount: in pane 3 from 100 to
    // 200 the text area is 115 to 200 and its centre is near 157 instead of 150.
    if (pane == 4 || pane == 5) t.left += 10;
    else if (pane != 1 && pane != 2) t.left += 15;
  }
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  DrawTextA(dc, text.c_str(), -1, &t, format);
  if (pane < kPanes && icons_[pane] != 0) {
    // LR_SHARED lets Windows keep and reuse the icon, so it can be loaded at each paint and must
    // not be destroyed here.
    HICON icon = static_cast<HICON>(
        LoadImageA(qui::ResourceInstance(), MAKEINTRESOURCEA(icons_[pane]), IMAGE_ICON, 16, 16, LR_SHARED));
    if (icon) DrawIconEx(dc, r.left, std::max(0L, r.top - 4) + 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
  }
  if (type & SBT_NOBORDERS) return;
  // A pop-out pane swaps the two pens: light at the top and left looks raised, shadow there looks
  // sunken.
  const bool popOut = (type & SBT_POPOUT) != 0;
  qui::GdiObject<HPEN> shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  qui::GdiObject<HPEN> light(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
  {
    qui::SelectGuard pen(dc, popOut ? light.Get() : shadow.Get());
    MoveToEx(dc, r.left, r.bottom - 1, nullptr);
    LineTo(dc, r.left, r.top);
    LineTo(dc, r.right, r.top);
  }
  qui::SelectGuard pen(dc, popOut ? shadow.Get() : light.Get());
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.right, r.bottom - 1);
}

LRESULT CPanelStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_SIZE && paneCount_ > 0) {
    // The control handles its new size first; the panes are then laid out again so that a
    // stretched one follows the width.
    const LRESULT result = qui::Window::WindowProc(message, wParam, lParam);
    SetPanes(widths_, paneCount_);
    return result;
  }
  return qui::Window::WindowProc(message, wParam, lParam);
}

void CPanelStatusBar::OnDestroy() {
  font_ = nullptr;  // the application's: detached, not deleted
  qui::Window::OnDestroy();
}

// CPanelToolTip ---------------------------------------------------------------

CPanelToolTip::~CPanelToolTip() {
  // The tooltip is a popup owned by the parent window, and Windows destroys it along with that
  // owner, so the handle may already be dead here.
  if (tip_ && IsWindow(tip_)) DestroyWindow(tip_);
}

bool CPanelToolTip::Create(HWND parent) {
  qui::EnsureCommonControls();
  tip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr, nullptr, nullptr);
  return tip_ != nullptr;
}

// Builds the key by which the control finds a tool: window and id. With id 0 and no rectangle the
// tool is the whole window, named by its handle and reporting to its parent. UpdateTipText and
// TipText pass no rectangle, so a rectangle tool needs an id other than 0 to be found again.
TOOLINFOA CPanelToolTip::Tool(HWND window, UINT_PTR id, const RECT* rect) const {
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = window;
  tool.uId = id;
  if (id == 0 && rect == nullptr) {
    tool.hwnd = GetParent(window) ? GetParent(window) : window;
    tool.uFlags |= TTF_IDISHWND;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
  }
  if (rect) tool.rect = *rect;
  return tool;
}

LRESULT CPanelToolTip::AddTool(HWND window, const std::string& text, const RECT* rect, UINT_PTR id) {
  if (TheApp() == nullptr || tip_ == nullptr) return 0;
  std::string translated = TranslatePanelText(text, kTipCapacity);
  TOOLINFOA tool = Tool(window, id, rect);
  // The control copies the text during the call, so a local string is enough.
  tool.lpszText = &translated[0];
  return SendMessageA(tip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CPanelToolTip::AddTool(HWND window, int entry, const RECT* rect, UINT_PTR id) {
  return AddTool(window, LoadPanelString(entry, kTipCapacity), rect, id);
}

LRESULT CPanelToolTip::UpdateTipText(const std::string& text, HWND window, UINT_PTR id) {
  if (TheApp() == nullptr || tip_ == nullptr) return 0;
  std::string translated = TranslatePanelText(text, kTipCapacity);
  TOOLINFOA tool = Tool(window, id, nullptr);
  tool.lpszText = &translated[0];
  return SendMessageA(tip_, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT CPanelToolTip::UpdateTipText(int entry, HWND window, UINT_PTR id) {
  return UpdateTipText(LoadPanelString(entry, kTipCapacity), window, id);
}

std::string CPanelToolTip::TipText(HWND window, UINT_PTR id) const {
  if (tip_ == nullptr) return std::string();
  // Zeroed so that a tool the control does not know gives an empty string.
  char text[1024] = {};
  TOOLINFOA tool = Tool(window, id, nullptr);
  tool.lpszText = text;
  SendMessageA(tip_, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
  return text;
}

}  // namespace panel::shell
