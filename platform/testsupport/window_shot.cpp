// Test helper (Windows): windows painted before their picture is taken, and
// the picture checked for what it must show.
#include "platform/testsupport/window_shot.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "platform/testsupport/screenshot.h"
#include "shared/win/utf8.h"

namespace testsupport {
namespace {

// No one posts it: a look for it finds nothing, and a thread that finds
// nothing hands its windows' pictures to the screen (Wine does so there and
// where a thread starts to wait for messages).
constexpr UINT kNoMessage = WM_APP + 0x3FFF;

// Passes over the own thread's windows before one that keeps its update
// region after painting counts as refusing to paint.
constexpr int kOwnPasses = 3;

// The frame a control may draw inside its client area (a sunken edge, a
// plot's border), passed over when its drawing is looked for; a status bar
// pane's border inside its rectangle; the margin of a text's area.
constexpr int kOwnFrame = 3;
constexpr int kPaneBorder = 2;
constexpr int kTextMargin = 1;

// Ink of a text: enough pixels, in more than one column where the control
// holds the caret (a caret alone never is). A drawing: one pixel in
// kDrawingShare of its area, and never fewer than kDrawingPixels.
constexpr int kTextPixels = 3;
constexpr int kDrawingPixels = 8;
constexpr int kDrawingShare = 1000;

DWORD Elapsed(DWORD since) { return GetTickCount() - since; }

bool IsDesktop(HWND window) { return window == GetDesktopWindow(); }

BOOL CALLBACK AddOwnTopLevel(HWND window, LPARAM data) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

// The windows a picture of `window` is made of: itself, or for the desktop
// this process's visible top-level windows.
std::vector<HWND> Roots(HWND window) {
  std::vector<HWND> roots;
  if (IsDesktop(window)) EnumWindows(&AddOwnTopLevel, reinterpret_cast<LPARAM>(&roots));
  else roots.push_back(window);
  return roots;
}

BOOL CALLBACK AddVisible(HWND window, LPARAM data) {
  if (IsWindowVisible(window)) reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
  return TRUE;
}

// The roots and their visible children at every depth.
std::vector<HWND> Tree(HWND window) {
  std::vector<HWND> all;
  for (HWND root : Roots(window)) {
    all.push_back(root);
    EnumChildWindows(root, &AddVisible, reinterpret_cast<LPARAM>(&all));
  }
  return all;
}

bool OwnThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

bool HasUpdate(HWND window) {
  RECT r;
  return IsWindowVisible(window) && GetUpdateRect(window, &r, FALSE) != FALSE;
}

// A paint pending in the window or a child of it.
bool Painting(HWND window) {
  for (HWND w : Tree(window))
    if (HasUpdate(w)) return true;
  return false;
}

bool SamePicture(const Picture& a, const Picture& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Returns once the thread of `window` has handled what was sent before
// (and so finished what it was handling); false when it did not in `ms`.
bool RoundTrip(HWND window, DWORD ms) {
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, ms == 0 ? 1 : ms, &ignored) != 0;
}

// The window's text as the window manager keeps it: asked of no thread,
// which may be the one that does not answer.
std::string Text(HWND window) {
  wchar_t text[128] = {};
  InternalGetWindowText(window, text, 128);
  return qwin::Utf8(text);
}

bool HasText(HWND window) {
  // WM_GETTEXTLENGTH is carried across processes; GetWindowText is not.
  DWORD_PTR n = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 2000, &n);
  return n != 0;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// "id class "text"", for a fault's line.
std::string Describe(HWND window) {
  return std::to_string(GetDlgCtrlID(window)) + " " + ClassOf(window) + " \"" + Text(window) + "\"";
}

std::string RectText(const RECT& r) {
  char line[64];
  std::snprintf(line, sizeof line, "(%ld,%ld)-(%ld,%ld)", static_cast<long>(r.left), static_cast<long>(r.top),
                static_cast<long>(r.right), static_cast<long>(r.bottom));
  return line;
}

// The client area in screen coordinates, left to right also for a mirrored
// window (whose client origin is its right edge).
RECT ScreenClient(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ClientToScreen(window, &corners[0]);
  ClientToScreen(window, &corners[1]);
  return {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

// A child that draws nothing of its own shows its parent's colour: a static
// text control without text, a picture control without a picture. A filled
// rectangle control draws one colour.
bool NothingToDraw(HWND window) {
  const std::string cls = ClassOf(window);
  if (lstrcmpiA(cls.c_str(), "Static") != 0) return false;
  const LONG type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
  if (type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) return true;
  if (type == SS_BITMAP || type == SS_ICON || type == SS_ENHMETAFILE) {
    const WPARAM kind = type == SS_BITMAP ? IMAGE_BITMAP : type == SS_ICON ? IMAGE_ICON : IMAGE_ENHMETAFILE;
    DWORD_PTR image = 0;
    SendMessageTimeoutW(window, STM_GETIMAGE, kind, 0, SMTO_NORMAL, 2000, &image);
    return image == 0;
  }
  const bool text = type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
                    type == SS_LEFTNOWORDWRAP;
  return text && !HasText(window);
}

bool Listed(const std::vector<int>& ids, HWND window) {
  return std::find(ids.begin(), ids.end(), GetDlgCtrlID(window)) != ids.end();
}

// The part of `child` the picture of `window` shows, in screen coordinates:
// inside the client area of each window it lies in and on the screen.
RECT ShownPart(HWND window, HWND child) {
  RECT shown = {};
  GetWindowRect(child, &shown);
  RECT bounds = ScreenArea();
  if (!IsDesktop(window)) {
    RECT frame;
    GetWindowRect(window, &frame);
    IntersectRect(&bounds, &bounds, &frame);
  }
  IntersectRect(&shown, &shown, &bounds);
  if (!(GetWindowLongW(child, GWL_STYLE) & WS_CHILD)) return shown;
  for (HWND up = GetAncestor(child, GA_PARENT); up != nullptr && !IsDesktop(up); up = GetAncestor(up, GA_PARENT)) {
    const RECT client = ScreenClient(up);
    IntersectRect(&shown, &shown, &client);
    if (up == window || !(GetWindowLongW(up, GWL_STYLE) & WS_CHILD)) break;
  }
  return shown;
}

// The windows above the picture's window that lie over it (a combo box's
// list dropped over a page, say), in picture coordinates: what shows there
// is theirs.
std::vector<RECT> CoveringWindows(HWND window, const RECT& origin) {
  std::vector<RECT> covering;
  if (IsDesktop(window)) return covering;
  for (HWND above = GetWindow(GetAncestor(window, GA_ROOT), GW_HWNDPREV); above != nullptr;
       above = GetWindow(above, GW_HWNDPREV)) {
    RECT r;
    if (!IsWindowVisible(above) || !GetWindowRect(above, &r) || !IntersectRect(&r, &r, &origin)) continue;
    OffsetRect(&r, -origin.left, -origin.top);
    covering.push_back(r);
  }
  return covering;
}

// The colours of `part` outside the covering windows, up to two: one
// tells all there is, a second that the part is not of one colour.
std::vector<std::uint32_t> ColoursShown(const Picture& picture, const RECT& part, const std::vector<RECT>& covering) {
  std::vector<std::uint32_t> seen;
  for (int y = std::max<int>(part.top, 0); y < part.bottom && y < picture.height; ++y) {
    for (int x = std::max<int>(part.left, 0); x < part.right && x < picture.width; ++x) {
      const POINT p = {x, y};
      if (std::any_of(covering.begin(), covering.end(), [&p](const RECT& r) { return PtInRect(&r, p) != FALSE; }))
        continue;
      const std::uint32_t c = picture.At(x, y);
      if (seen.empty() || seen[0] != c) seen.push_back(c);
      if (seen.size() == 2) return seen;
    }
  }
  return seen;
}


bool PointCovered(const std::vector<RECT>& covering, int x, int y) {
  const POINT p = {x, y};
  return std::any_of(covering.begin(), covering.end(), [&p](const RECT& r) { return PtInRect(&r, p) != FALSE; });
}

// What `part` of the picture shows beyond its background: the pixels of
// other colours and the columns they lie in. The background is the
// commonest colour there and, with `edgeToo`, the colour of the part's edge
// all round where that is one colour (a plot's margin about its field).
struct Ink {
  int pixels = 0, columns = 0, area = 0;
};

Ink InkIn(const Picture& picture, RECT part, const std::vector<RECT>& covering, bool edgeToo) {
  const RECT whole = {0, 0, picture.width, picture.height};
  Ink ink;
  if (!IntersectRect(&part, &part, &whole)) return ink;
  std::map<std::uint32_t, int> counts;
  std::set<std::uint32_t> edge;
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) {
      if (PointCovered(covering, x, y)) continue;
      const std::uint32_t c = picture.At(x, y);
      ++counts[c];
      if (y == part.top || y == part.bottom - 1 || x == part.left || x == part.right - 1) edge.insert(c);
    }
  if (counts.empty()) return ink;
  std::set<std::uint32_t> background;
  background.insert(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                      return a.second < b.second;
                    })->first);
  if (edgeToo && edge.size() == 1) background.insert(*edge.begin());
  for (int x = part.left; x < part.right; ++x) {
    int column = 0;
    for (int y = part.top; y < part.bottom; ++y) {
      if (PointCovered(covering, x, y)) continue;
      ++ink.area;
      column += background.count(picture.At(x, y)) == 0;
    }
    ink.pixels += column;
    ink.columns += column != 0;
  }
  return ink;
}

bool ClassIs(HWND window, const char* name) { return lstrcmpiA(ClassOf(window).c_str(), name) == 0; }

bool Blank(const std::wstring& text) { return text.find_first_not_of(L" \t\r\n") == std::wstring::npos; }

// The start of a text, enough to tell it in a fault.
std::string Opening(const std::wstring& text) { return qwin::Utf8(text.substr(0, 40)); }

// The text a control holds, asked of its thread: WM_GETTEXT is carried
// across processes.
std::wstring ControlText(HWND window) {
  wchar_t text[256] = {};
  DWORD_PTR n = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, &n);
  return std::wstring(text, std::min<std::size_t>(n, 255));
}

bool IsTextStatic(HWND window) {
  if (!ClassIs(window, "Static")) return false;
  const LONG type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP;
}

// A buffer a window's messages can write to: in this process, or in the
// window's own where it is another's (a status bar's messages carry
// pointers no one translates).
class PeerBuffer {
 public:
  PeerBuffer(HWND window, std::size_t size) : local_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId()) return;
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_ != nullptr) remote_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  }
  ~PeerBuffer() {
    if (remote_ != nullptr) VirtualFreeEx(process_, remote_, 0, MEM_RELEASE);
    if (process_ != nullptr) CloseHandle(process_);
  }
  PeerBuffer(const PeerBuffer&) = delete;
  PeerBuffer& operator=(const PeerBuffer&) = delete;

  bool Usable() const { return process_ == nullptr ? true : remote_ != nullptr; }
  LPARAM Address() { return reinterpret_cast<LPARAM>(remote_ != nullptr ? remote_ : local_.data()); }
  // What the window wrote, copied here.
  const void* Read() {
    if (remote_ != nullptr) {
      SIZE_T got = 0;
      if (!ReadProcessMemory(process_, remote_, local_.data(), local_.size(), &got)) std::fill(local_.begin(), local_.end(), 0);
    }
    return local_.data();
  }

 private:
  std::vector<char> local_;
  HANDLE process_ = nullptr;
  void* remote_ = nullptr;
};

struct Pane {
  int index;
  std::wstring text;
  RECT rect;  // the bar's client coordinates
};

// The panes of a status bar that hold text it draws itself (not those its
// owner draws).
std::vector<Pane> TextPanes(HWND bar) {
  std::vector<Pane> panes;
  const auto ask = [bar](UINT message, WPARAM w, LPARAM l) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(bar, message, w, l, SMTO_NORMAL, 2000, &answer);
    return answer;
  };
  const bool simple = ask(SB_ISSIMPLE, 0, 0) != 0;
  const int count = simple ? 1 : static_cast<int>(ask(SB_GETPARTS, 0, 0));
  for (int i = 0; i < count && i < 256; ++i) {
    const WPARAM index = simple ? SB_SIMPLEID : static_cast<WPARAM>(i);
    const DWORD_PTR length = ask(SB_GETTEXTLENGTHW, index, 0);
    if (LOWORD(length) == 0 || (HIWORD(length) & SBT_OWNERDRAW) != 0) continue;
    PeerBuffer text(bar, (LOWORD(length) + 1) * sizeof(wchar_t));
    PeerBuffer rect(bar, sizeof(RECT));
    if (!text.Usable() || !rect.Usable()) continue;
    ask(SB_GETTEXTW, index, text.Address());
    Pane pane = {i, std::wstring(static_cast<const wchar_t*>(text.Read()), LOWORD(length)), {}};
    if (simple) GetClientRect(bar, &pane.rect);
    else if (ask(SB_GETRECT, index, rect.Address()) != 0) pane.rect = *static_cast<const RECT*>(rect.Read());
    else continue;
    if (!Blank(pane.text)) panes.push_back(pane);
  }
  return panes;
}

// `r` (client coordinates of `window`) on the screen, left to right.
RECT ToScreen(HWND window, RECT r) {
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ClientToScreen(window, &corners[0]);
  ClientToScreen(window, &corners[1]);
  return {std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
          std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y)};
}

// `inner` (screen coordinates) inset by `by`, within what the picture
// shows of `child`, in picture coordinates; empty when nothing is left.
RECT Within(HWND window, HWND child, RECT inner, int by, const RECT& origin) {
  InflateRect(&inner, -by, -by);
  RECT out = {};
  const RECT shown = ShownPart(window, child);
  if (inner.right <= inner.left || inner.bottom <= inner.top || !IntersectRect(&out, &inner, &shown)) return {};
  OffsetRect(&out, -origin.left, -origin.top);
  return out;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

bool HoldsCaret(HWND window) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info) && info.hwndCaret == window;
}

bool TextShown(HWND control, const Ink& ink) {
  return ink.area == 0 || (ink.pixels >= kTextPixels && ink.columns >= (HoldsCaret(control) ? 2 : 1));
}

bool IsGroupBox(HWND window) {
  return ClassIs(window, "Button") && (GetWindowLongW(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// A static control that draws lines only: a frame, an etched line.
bool IsFrame(HWND window) {
  if (!ClassIs(window, "Static")) return false;
  const LONG type = GetWindowLongW(window, GWL_STYLE) & SS_TYPEMASK;
  return type == SS_BLACKFRAME || type == SS_GRAYFRAME || type == SS_WHITEFRAME || type == SS_ETCHEDFRAME ||
         type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT;
}

// `r` (screen coordinates) in picture coordinates.
RECT InPicture(RECT r, const RECT& origin) {
  OffsetRect(&r, -origin.left, -origin.top);
  return r;
}

// What lies over the text of `child` besides `covering`: the visible
// siblings above it that draw over their whole rectangle (a check box or
// a button over a text put behind them), never a group box's or a frame's
// lines.
std::vector<RECT> OverText(HWND child, const RECT& origin, const std::vector<RECT>& covering) {
  std::vector<RECT> over = covering;
  if (!(GetWindowLongW(child, GWL_STYLE) & WS_CHILD)) return over;
  for (HWND above = GetWindow(child, GW_HWNDPREV); above != nullptr; above = GetWindow(above, GW_HWNDPREV)) {
    if (!IsWindowVisible(above) || IsGroupBox(above) || IsFrame(above) || NothingToDraw(above)) continue;
    RECT r;
    GetWindowRect(above, &r);
    over.push_back(InPicture(r, origin));
  }
  return over;
}

// The width of the icon at the start of `pane` of `bar`: the bar's own (a
// square of the pane's height) or one its owner paints; 0 when none.
int PaneIconWidth(HWND bar, const Pane& pane, const std::vector<ShotRules::PaneIcon>& icons) {
  for (const ShotRules::PaneIcon& icon : icons)
    if (icon.bar == GetDlgCtrlID(bar) && icon.pane == pane.index) return icon.width;
  DWORD_PTR own = 0;
  SendMessageTimeoutW(bar, SB_GETICON, pane.index, 0, SMTO_NORMAL, 2000, &own);
  return own != 0 ? pane.rect.bottom - pane.rect.top + 2 : 0;
}

// The texts of `child` that show no ink: its own (an edit's, a static text
// control's) or its panes' (a status bar's), each counted where the text
// goes, not where the controls above it or an icon lie.
void TextFaults(HWND window, HWND child, const Picture& picture, const RECT& origin,
                const std::vector<RECT>& covering, const ShotRules& rules, std::vector<std::string>* faults) {
  if (ClassIs(child, STATUSCLASSNAMEA)) {
    const std::vector<RECT> over = OverText(child, origin, covering);
    for (const Pane& pane : TextPanes(child)) {
      std::vector<RECT> hidden = over;
      if (const int width = PaneIconWidth(child, pane, rules.paneIcons)) {
        const RECT place = {pane.rect.left, pane.rect.top, pane.rect.left + width, pane.rect.bottom};
        hidden.push_back(InPicture(ToScreen(child, place), origin));
      }
      const RECT area = Within(window, child, ToScreen(child, pane.rect), kPaneBorder, origin);
      if (!Empty(area) && !TextShown(child, InkIn(picture, area, hidden, false)))
        faults->push_back(Describe(child) + " pane " + std::to_string(pane.index) + " \"" + Opening(pane.text) +
                          "\" not drawn at " + RectText(area));
    }
    return;
  }
  if (!ClassIs(child, "Edit") && !IsTextStatic(child)) return;
  const std::wstring text = ControlText(child);
  if (Blank(text)) return;
  const RECT area = Within(window, child, ScreenClient(child), kTextMargin, origin);
  if (!Empty(area) && !TextShown(child, InkIn(picture, area, OverText(child, origin, covering), false)))
    faults->push_back(Describe(child) + " text \"" + Opening(text) + "\" not drawn at " + RectText(area));
}

// A drawing inside `screen` (screen coordinates, inset by `by`), a part of
// `child`; `area` is where it was looked for in the picture. With `colour`
// only the pixels of that colour count.
bool ShowsDrawing(HWND window, HWND child, const RECT& screen, int by, const Picture& picture, const RECT& origin,
                  const std::vector<RECT>& covering, RECT* area, const std::uint32_t* colour = nullptr) {
  *area = Within(window, child, screen, by, origin);
  if (Empty(*area)) return false;
  Ink ink;
  if (colour == nullptr) {
    ink = InkIn(picture, *area, covering, true);
  } else {
    for (int y = area->top; y < area->bottom && y < picture.height; ++y)
      for (int x = area->left; x < area->right && x < picture.width; ++x) {
        if (PointCovered(covering, x, y)) continue;
        ++ink.area;
        ink.pixels += picture.At(x, y) == *colour;
      }
  }
  return ink.pixels >= std::max(kDrawingPixels, ink.area / kDrawingShare);
}

}  // namespace

std::vector<std::string> PaintNow(HWND window, DWORD ms) {
  // Invalidated only, never painted through a message sent and waited for:
  // another thread may itself be waiting for this one.
  for (HWND root : Roots(window))
    RedrawWindow(root, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  const DWORD start = GetTickCount();
  std::vector<std::string> faults;
  int ownPasses = 0;
  for (;;) {
    std::vector<HWND> dirty;
    for (HWND w : Tree(window))
      if (HasUpdate(w)) dirty.push_back(w);
    if (dirty.empty()) break;
    bool others = false;
    std::set<DWORD> visited;
    for (HWND w : dirty) {
      if (OwnThread(w)) {
        UpdateWindow(w);
        continue;
      }
      others = true;
      // Sent messages come before paints: the answer means the thread has
      // come back to its queue, where the paint is next when nothing is
      // posted before it.
      if (visited.insert(GetWindowThreadProcessId(w, nullptr)).second) RoundTrip(w, ms - std::min(ms, Elapsed(start)));
    }
    const bool refused = !others && ++ownPasses >= kOwnPasses;
    if (refused || Elapsed(start) > ms) {
      for (HWND w : dirty)
        if (HasUpdate(w)) faults.push_back(Describe(w) + " did not paint" + (refused ? "" : " in time"));
      if (!faults.empty()) return faults;
    }
  }
  // A window's update region empties where its painting starts: once its
  // thread answers again, the painting is done.
  std::set<DWORD> visited;
  for (HWND w : Tree(window))
    if (!OwnThread(w) && visited.insert(GetWindowThreadProcessId(w, nullptr)).second)
      RoundTrip(w, ms - std::min(ms, Elapsed(start)));
  // This process's pictures to the screen, whichever thread drew them.
  MSG message;
  PeekMessageW(&message, nullptr, kNoMessage, kNoMessage, PM_NOREMOVE);
  return faults;
}

std::vector<std::string> PictureFaults(HWND window, const Picture& picture, const ShotRules& rules) {
  std::vector<std::string> faults;
  if (!rules.Stated()) faults.push_back("the picture states no rules: no control, drawing or area it must show");
  const RECT whole = {0, 0, picture.width, picture.height};
  if (picture.ColoursIn(whole) <= 1) faults.push_back("the picture is of one colour");
  const RECT screen = ScreenArea();
  RECT origin = screen;
  if (!IsDesktop(window)) {
    GetWindowRect(window, &origin);
    RECT onScreen = {};
    IntersectRect(&onScreen, &origin, &screen);
    if (!rules.pastScreen && !EqualRect(&onScreen, &origin))
      faults.push_back("window \"" + Text(window) + "\" reaches past the screen: " + RectText(origin) + " on " +
                       RectText(screen));
  }
  const std::vector<RECT> covering = CoveringWindows(window, origin);
  std::set<int> detailedSeen, drawnSeen, shownSeen;
  for (HWND child : Tree(window)) {
    if (child == window) {
      // A picture of one control alone (a status bar's, a ruler's) shows
      // its texts and its drawing too.
      if (!Listed(rules.plain, child)) TextFaults(window, child, picture, origin, covering, rules, &faults);
      if (!IsDesktop(window) && Listed(rules.drawn, child)) {
        drawnSeen.insert(GetDlgCtrlID(child));
        RECT area;
        if (!ShowsDrawing(window, child, ScreenClient(child), kOwnFrame, picture, origin, covering, &area))
          faults.push_back(Describe(child) + " shows no drawing at " + RectText(area));
      }
      continue;
    }
    const bool isChild = (GetWindowLongW(child, GWL_STYLE) & WS_CHILD) != 0;
    RECT r, shown;
    GetWindowRect(child, &r);
    if (isChild) {
      const RECT client = ScreenClient(GetAncestor(child, GA_PARENT));
      // One wholly outside shows nothing (a dialog may keep a control below
      // its edge); one cut off by the edge is a fault.
      if (!IntersectRect(&shown, &r, &client)) continue;
      if (!EqualRect(&shown, &r)) faults.push_back(Describe(child) + " cut off: " + RectText(r) + " in " + RectText(client));
    }
    RECT part = ShownPart(window, child);
    OffsetRect(&part, -origin.left, -origin.top);
    const bool detailed = Listed(rules.detailed, child);
    if (detailed) detailedSeen.insert(GetDlgCtrlID(child));
    if (Listed(rules.shown, child) && !Empty(part) && InkIn(picture, part, covering, false).area != 0)
      shownSeen.insert(GetDlgCtrlID(child));
    if (part.right - part.left < 3 || part.bottom - part.top < 3) continue;  // a line, or hidden
    if (!Listed(rules.plain, child)) TextFaults(window, child, picture, origin, covering, rules, &faults);
    if (Listed(rules.drawn, child)) {
      drawnSeen.insert(GetDlgCtrlID(child));
      RECT area;
      if (!ShowsDrawing(window, child, ScreenClient(child), kOwnFrame, picture, origin, covering, &area))
        faults.push_back(Describe(child) + " shows no drawing at " + RectText(area));
    }
    const std::vector<std::uint32_t> colours = ColoursShown(picture, part, covering);
    if (colours.size() != 1) continue;  // drawn, or wholly under another window
    if (detailed) {
      faults.push_back(Describe(child) + " shows one colour at " + RectText(part));
    } else if (!Listed(rules.plain, child) && !NothingToDraw(child)) {
      char colour[16];
      std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(colours[0]));
      faults.push_back(Describe(child) + " not drawn: all " + colour + " at " + RectText(part));
    }
  }
  for (int id : rules.detailed)
    if (detailedSeen.count(id) == 0) faults.push_back("no control " + std::to_string(id) + " shown");
  for (int id : rules.drawn)
    if (drawnSeen.count(id) == 0) faults.push_back("no drawn area " + std::to_string(id) + " shown");
  for (int id : rules.shown)
    if (shownSeen.count(id) == 0) faults.push_back("control " + std::to_string(id) + " not shown");
  for (const ShotRules::Area& a : rules.drawnAreas) {
    RECT area = {};
    const std::uint32_t colour = (GetRValue(a.colour) << 16) | (GetGValue(a.colour) << 8) | GetBValue(a.colour);
    if (!IsWindowVisible(a.window) || !ShowsDrawing(window, a.window, ToScreen(a.window, a.rect), 0, picture, origin,
                                                    covering, &area, a.byColour ? &colour : nullptr))
      faults.push_back((a.what != nullptr ? std::string(a.what) + ", area " : std::string("area ")) +
                       RectText(a.rect) + " of " + Describe(a.window) + " shows no drawing at " + RectText(area));
  }
  return faults;
}

std::vector<std::string> CheckedShot(HWND window, const std::string& path, const ShotRules& rules, DWORD ms) {
  const DWORD start = GetTickCount();
  std::vector<std::string> faults = PaintNow(window, ms);
  if (!faults.empty()) return faults;
  // A window of another thread goes on while its picture is taken and
  // checked (a text set before it is painted): its picture is taken again
  // while it lacks something and is still painting, a paint pending in it
  // or its picture unlike the one before. One that stays as it was has its
  // faults at once: a fault costs its own picture, not the rest of `ms`.
  const bool ours = IsDesktop(window) || OwnThread(window);
  Picture picture, before;
  for (;;) {
    if (!CaptureScreen(window, &picture)) return {"no picture of the window"};
    faults = PictureFaults(window, picture, rules);
    if (faults.empty() || ours || Elapsed(start) > ms) break;
    if (!before.pixels.empty() && SamePicture(picture, before) && !Painting(window)) break;
    before = picture;
    RoundTrip(window, ms - std::min(ms, Elapsed(start)));
  }
  if (!WritePicture(picture, path)) faults.push_back("not written: " + path);
  return faults;
}

}  // namespace testsupport
