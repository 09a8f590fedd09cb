// Test helper (Windows): windows painted before their picture is taken, and
// the picture checked for what it must show.
#include "platform/testsupport/window_shot.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/testsupport/screenshot.h"

namespace testsupport {
namespace {

// No one posts it: a look for it finds nothing, and a thread that finds
// nothing hands its windows' pictures to the screen (Wine does so there and
// where a thread starts to wait for messages).
constexpr UINT kNoMessage = WM_APP + 0x3FFF;

// Passes over the own thread's windows before one that keeps its update
// region after painting counts as refusing to paint.
constexpr int kOwnPasses = 3;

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
  std::string out;
  for (const wchar_t* c = text; *c != 0; ++c) out += *c < 128 ? static_cast<char>(*c) : '?';
  return out;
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
  const RECT whole = {0, 0, picture.width, picture.height};
  if (picture.ColoursIn(whole) <= 1) faults.push_back("the picture is of one colour");
  RECT origin = ScreenArea();
  if (!IsDesktop(window)) GetWindowRect(window, &origin);
  const std::vector<RECT> covering = CoveringWindows(window, origin);
  std::set<int> detailedSeen;
  for (HWND child : Tree(window)) {
    if (child == window) continue;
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
    if (part.right - part.left < 3 || part.bottom - part.top < 3) continue;  // a line, or hidden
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
  return faults;
}

std::vector<std::string> CheckedShot(HWND window, const std::string& path, const ShotRules& rules, DWORD ms) {
  const DWORD start = GetTickCount();
  std::vector<std::string> faults = PaintNow(window, ms);
  if (!faults.empty()) return faults;
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  const bool ours = IsDesktop(window) || pid == GetCurrentProcessId();
  Picture picture;
  for (;;) {
    if (!CaptureScreen(window, &picture)) return {"no picture of the window"};
    faults = PictureFaults(window, picture, rules);
    if (faults.empty() || ours || Elapsed(start) > ms) break;
    RoundTrip(window, ms - std::min(ms, Elapsed(start)));
  }
  if (!WritePicture(picture, path)) faults.push_back("not written: " + path);
  return faults;
}

}  // namespace testsupport
