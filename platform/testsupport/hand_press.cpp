// Whether and where a hand's press reaches a control: the window's and its
// ancestors' state, the modal windows of its thread, and the window the
// window manager finds at the point.
#include "platform/testsupport/hand_press.h"

#include "platform/testsupport/screenshot.h"
#include "shared/win/utf8.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace testsupport {
namespace {

std::string ClassName(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

bool IsChildWindow(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) != 0; }

// The windows a control lies in, itself first, up to its top-level window.
std::vector<HWND> Chain(HWND control) {
  std::vector<HWND> chain;
  const HWND desktop = GetDesktopWindow();
  for (HWND w = control; w != nullptr && w != desktop; w = GetAncestor(w, GA_PARENT)) chain.push_back(w);
  return chain;
}

// A client area in screen coordinates, left to right also for a mirrored
// window (whose client origin is its right edge).
RECT ClientOnScreen(HWND window) {
  RECT r = {};
  GetClientRect(window, &r);
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  if (r.left > r.right) std::swap(r.left, r.right);
  return r;
}

bool OnThisThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

// What the window answers to the mouse at a screen point. A window of
// another thread is asked with a limit: its thread may be busy a while.
LRESULT HitTest(HWND window, POINT screen) {
  const LPARAM point = MAKELPARAM(screen.x, screen.y);
  if (OnThisThread(window)) return SendMessageW(window, WM_NCHITTEST, 0, point);
  DWORD_PTR answer = HTCLIENT;
  if (!SendMessageTimeoutW(window, WM_NCHITTEST, 0, point, SMTO_ABORTIFHUNG, 2000, &answer)) return HTCLIENT;
  return static_cast<LRESULT>(answer);
}

// Whether a window's own shape (its window region, where it has one) holds
// a screen point.
bool InShape(HWND window, POINT screen) {
  RECT r;
  GetWindowRect(window, &r);
  if (!PtInRect(&r, screen)) return false;
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  const bool shaped = GetWindowRgn(window, region) != ERROR;
  const bool inside = !shaped || PtInRegion(region, screen.x - r.left, screen.y - r.top);
  DeleteObject(region);
  return inside;
}

// The window under a screen point inside `parent`: its topmost shown child
// there that does not let the mouse through (a group box does), and so on
// down while the point lies in a child's client area; `parent` when none.
// What the window manager does for windows of the calling thread, done
// for those of another, which it does not ask.
HWND ChildUnder(HWND parent, POINT screen) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!(GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) || !InShape(child, screen)) continue;
    if (HitTest(child, screen) == HTTRANSPARENT) continue;
    const RECT client = ClientOnScreen(child);
    if (!IsWindowEnabled(child) || !PtInRect(&client, screen)) return child;
    return ChildUnder(child, screen);
  }
  return parent;
}

struct ThreadTops {
  std::vector<HWND> windows;
};

BOOL CALLBACK AddTop(HWND window, LPARAM data) {
  reinterpret_cast<ThreadTops*>(data)->windows.push_back(window);
  return TRUE;
}

struct ListSearch {
  HWND list;
  bool found = false;
};

BOOL CALLBACK FindComboOfList(HWND child, LPARAM data) {
  auto& search = *reinterpret_cast<ListSearch*>(data);
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  if (ClassName(child) == "ComboBox" && GetComboBoxInfo(child, &info) && info.hwndList == search.list)
    search.found = true;
  return !search.found;
}

// Whether the top-level window `window` belongs to `dialog`: the dialog
// itself, a window it owns however far down, or the dropped list of one of
// its combo boxes (a window of the desktop's).
bool BelongsTo(HWND window, HWND dialog) {
  for (HWND w = window; w != nullptr; w = GetWindow(w, GW_OWNER))
    if (w == dialog) return true;
  ListSearch search = {window};
  EnumChildWindows(dialog, FindComboOfList, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

std::string WindowName(HWND window) {
  // Read without a message: the window's thread may be waiting for this one.
  wchar_t text[64] = {};
  InternalGetWindowText(window, text, 64);
  if (IsChildWindow(window)) return std::to_string(GetDlgCtrlID(window)) + " " + ClassName(window);
  return ClassName(window) + " \"" + qwin::Utf8(text) + "\"";
}

HWND OtherModal(HWND control) {
  ThreadTops tops;
  EnumThreadWindows(GetWindowThreadProcessId(control, nullptr), AddTop, reinterpret_cast<LPARAM>(&tops));
  const HWND root = GetAncestor(control, GA_ROOT);
  for (HWND w : tops.windows)
    if (IsWindowVisible(w) && ClassName(w) == "#32768" && w != root) return w;
  // A dialog shown modally disables its owner; of dialogs over dialogs the
  // innermost is the one enabled. Two a window runs one inside the other's
  // loop (both its own: a key typed in the first opened the second) are
  // both enabled: the one whose loop runs is the one shown last, on top.
  for (HWND w : tops.windows) {
    if (!IsWindowVisible(w) || !IsWindowEnabled(w) || ClassName(w) != "#32770") continue;
    const HWND owner = GetWindow(w, GW_OWNER);
    if (owner == nullptr || IsWindowEnabled(owner)) continue;
    return BelongsTo(root, w) ? nullptr : w;
  }
  return nullptr;
}

std::string Unreachable(HWND control) {
  if (control == nullptr || !IsWindow(control)) return "missing";
  if (!IsWindowEnabled(control)) return "disabled";
  // The window hidden itself is named, not the ones inside it.
  for (HWND w : Chain(control)) {
    if (!(GetWindowLongW(w, GWL_STYLE) & WS_VISIBLE)) return WindowName(w) + " hidden";
    if (!IsWindowEnabled(w)) return WindowName(w) + " disabled";
  }
  if (HWND modal = OtherModal(control)) return WindowName(modal) + " up";
  return std::string();
}

HandPoint MouseAt(HWND control, POINT at) {
  HandPoint hand;
  hand.refusal = Unreachable(control);
  if (!hand.refusal.empty()) return hand;
  POINT screen = at;
  ClientToScreen(control, &screen);
  hand.screen = screen;
  // The point must lie in what shows of the control: on it (its frame and
  // scroll bars too), inside every client area above it, on the screen.
  const RECT display = ScreenArea();
  for (HWND w : Chain(control)) {
    RECT client = ClientOnScreen(w);
    if (w == control) GetWindowRect(w, &client);
    if (!PtInRect(&client, screen)) {
      hand.refusal = "outside the visible area of " + WindowName(w);
      return hand;
    }
  }
  if (!PtInRect(&display, screen)) {
    hand.refusal = "outside the visible area of the screen";
    return hand;
  }
  // The window the mouse reaches there: the window manager's answer, which
  // passes over windows that let the mouse through only where they are the
  // calling thread's; inside a top-level window of another thread the
  // search goes on here.
  HWND hit = WindowFromPoint(screen);
  if (hit != nullptr && !OnThisThread(hit)) hit = ChildUnder(GetAncestor(hit, GA_ROOT), screen);
  const bool onIt = hit == control || (hit != nullptr && IsChild(control, hit));
  // A window the control lies in takes the mouse where the control lets it
  // through.
  const bool through = hit != nullptr && IsChild(hit, control) && HitTest(control, screen) == HTTRANSPARENT;
  if (!onIt && !through) {
    hand.refusal = "under " + (hit != nullptr ? WindowName(hit) : std::string("nothing"));
    return hand;
  }
  hand.target = hit;
  hand.at = screen;
  ScreenToClient(hit, &hand.at);
  return hand;
}

HandPoint MouseAtMiddle(HWND control) {
  const std::string refusal = Unreachable(control);
  if (!refusal.empty()) {
    HandPoint hand;
    hand.refusal = refusal;
    return hand;
  }
  RECT shown = ClientOnScreen(control);
  for (HWND w : Chain(control)) {
    const RECT client = ClientOnScreen(w);
    IntersectRect(&shown, &shown, &client);
  }
  const RECT display = ScreenArea();
  IntersectRect(&shown, &shown, &display);
  POINT middle = {(shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2};
  if (IsRectEmpty(&shown)) {
    const RECT client = ClientOnScreen(control);
    middle = {(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  }
  ScreenToClient(control, &middle);
  return MouseAt(control, middle);
}

HWND FocusOf(HWND control) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(control, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

std::string KeysRefusal(HWND control) {
  const std::string refusal = Unreachable(control);
  if (!refusal.empty()) return refusal;
  const HWND focus = FocusOf(control);
  if (focus == control || (focus != nullptr && IsChild(control, focus))) return std::string();
  return "the focus is on " + (focus != nullptr ? WindowName(focus) : std::string("nothing"));
}

std::string TypeChord(HWND control, const std::vector<WORD>& keys) {
  std::string refusal = KeysRefusal(control);
  const HWND root = GetAncestor(control, GA_ROOT);
  if (refusal.empty() && GetForegroundWindow() != root) refusal = WindowName(root) + " not in front";
  if (!refusal.empty()) return refusal;
  std::vector<INPUT> input(2 * keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (INPUT* in : {&input[i], &input[input.size() - 1 - i]}) {
      in->type = INPUT_KEYBOARD;
      in->ki.wVk = keys[i];
      in->ki.wScan = static_cast<WORD>(MapVirtualKeyW(keys[i], MAPVK_VK_TO_VSC));
    }
    input[input.size() - 1 - i].ki.dwFlags = KEYEVENTF_KEYUP;
  }
  const UINT sent = SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT));
  return sent == input.size() ? std::string() : "the keyboard took " + std::to_string(sent) + " of its keys";
}

}  // namespace testsupport
