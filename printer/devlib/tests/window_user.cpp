// The message dialogs driven and pictured as a user meets them.
#include "printer/devlib/tests/window_user.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <vector>

#include "platform/testsupport/hand_press.h"
#include "platform/testsupport/window_shot.h"
#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "shared/win/utf8.h"

namespace lmtest {
namespace {

constexpr int kProgressBar = 1558;
// The ids do not rise with the letters: A is 1570 and B is 1569. Code that walks this array
// depends on its order, not on the numbers.
constexpr int kValueEdits[4] = {1570, 1569, 1571, 1572};  // A, B, C, D

// One search, handed to VisitWindow through its LPARAM. The first four fields are the conditions,
// where an empty `button` or an `item` of 0 means not asked for; the last two are filled in by the
// visit.
struct WindowSearch {
  DWORD pid;
  std::string title;
  std::string button;
  int item;
  HWND found;
  std::vector<std::string> seen;
};

// Returning TRUE goes on to the next window and FALSE ends the enumeration at the first match.
// Titles are recorded before they are tested, so a failed wait can list the windows that did not
// fit.
BOOL CALLBACK VisitWindow(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<WindowSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->pid || !IsWindowVisible(window)) return TRUE;
  const std::string title = TextOf(window);
  s->seen.push_back(title);
  // rfind from position 0 is a prefix test: "Print" also accepts "Printing", and an empty title
  // accepts any window.
  if (title.rfind(s->title, 0) != 0 || (!s->button.empty() && ButtonOf(window, s->button) == nullptr) ||
      (s->item != 0 && GetDlgItem(window, s->item) == nullptr))
    return TRUE;
  s->found = window;
  return FALSE;
}

// Looks at least once, even with `ms` 0, then about every 20 ms. The search is taken by value, so
// its results stay local.
HWND FindWindowOf(WindowSearch search, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    // Cleared each round, so a failure lists only the windows of the last look.
    search.seen.clear();
    EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    // The unsigned difference stays right when the tick count wraps to zero.
    if (GetTickCount() - start > ms) break;
    Sleep(20);
  }
  ADD_FAILURE() << "no window \"" << search.title << "\""
                << (search.button.empty() ? "" : " with \"" + search.button + "\"")
                << (search.item == 0 ? "" : " with control " + std::to_string(search.item))
                << "; visible: " << ::testing::PrintToString(search.seen);
  return nullptr;
}

}  // namespace

HWND WaitWindow(DWORD pid, const std::string& title, const std::string& button, DWORD ms) {
  return FindWindowOf({pid, title, button, 0, nullptr, {}}, ms);
}

HWND WaitWindowWith(DWORD pid, const std::string& title, int item, DWORD ms) {
  return FindWindowOf({pid, title, std::string(), item, nullptr, {}}, ms);
}

// A single look without waiting. Finding nothing is a valid answer here, so it records no failure.
HWND ShownNow(DWORD pid, const std::string& title) {
  WindowSearch search{pid, title, std::string(), 0, nullptr, {}};
  EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ShownNow(DWORD pid, const std::string& title, const std::string& button) {
  WindowSearch search{pid, title, button, 0, nullptr, {}};
  EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WaitGone(HWND window, DWORD ms) {
  const DWORD start = GetTickCount();
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (GetTickCount() - start > ms) return false;
    Sleep(20);
  }
  return true;
}

// The timeout keeps a hung window from hanging the test. If the send fails or `window` is null,
// the zeroed buffer yields an empty string; text beyond 2047 characters is cut.
std::string TextOf(HWND window) {
  // WM_GETTEXT is carried across processes; GetWindowText is not, for controls.
  wchar_t text[2048] = {};
  DWORD_PTR n = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &n);
  return qwin::Utf8(text);
}

std::string ItemText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

// Goes through the direct children only, each search continuing after the last button found. The
// text must match exactly, including any & that marks an access key.
HWND ButtonOf(HWND dialog, const std::string& text) {
  for (HWND child = FindWindowExW(dialog, nullptr, L"Button", nullptr); child != nullptr;
       child = FindWindowExW(dialog, child, L"Button", nullptr)) {
    if (IsWindowVisible(child) && TextOf(child) == text) return child;
  }
  return nullptr;
}

bool ItemEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

// Posting returns before the click is handled. A sent click would block the caller for as long as
// a modal dialog opened by it stayed up.
bool Press(HWND dialog, const std::string& text) {
  HWND button = ButtonOf(dialog, text);
  if (button == nullptr) return false;
  PostMessageW(button, BM_CLICK, 0, 0);
  return true;
}

// The control must exist: a message posted to a null window goes to the calling thread's own
// queue.
void PressItem(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

namespace {

// The button shows the press held: pushed, with the mouse captured.
bool HeldDown(HWND button) {
  DWORD_PTR state = 0;
  SendMessageTimeoutW(button, BM_GETSTATE, 0, 0, SMTO_NORMAL, 5000, &state);
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return (state & BST_PUSHED) != 0 && GetGUIThreadInfo(GetWindowThreadProcessId(button, nullptr), &info) &&
         info.hwndCapture == button;
}

}  // namespace

// Up to 20 tries, each either refused before pressing or pressed and then watched for up to 50
// looks, 10 ms apart. The release is posted only after the press is seen to hold, because a press
// that was lost makes no click.
bool Click(HWND dialog, const std::string& text) {
  const std::string what = "\"" + text + "\" of \"" + TextOf(dialog) + "\"";
  HWND button = ButtonOf(dialog, text);
  if (button == nullptr) {
    ADD_FAILURE() << "no button " << what;
    return false;
  }
  SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  std::string refusal;
  for (int press = 0; press < 20; ++press) {
    // The point is looked up again on each try, since the window may have moved or been covered.
    // Messages go to `hand.target`, while the state is read from `button`.
    const testsupport::HandPoint hand = testsupport::MouseAtMiddle(button);
    refusal = hand.refusal;
    if (!refusal.empty()) {
      Sleep(50);  // the window may still be coming up
      continue;
    }
    const LPARAM at = MAKELPARAM(hand.at.x, hand.at.y);
    PostMessageW(hand.target, WM_LBUTTONDOWN, MK_LBUTTON, at);
    bool held = false;
    for (int round = 0; round < 50 && !held; ++round) {
      held = HeldDown(button);
      if (!held) Sleep(10);
    }
    if (held) {
      PostMessageW(hand.target, WM_LBUTTONUP, 0, at);
      return true;
    }
    // Let go away from the button: no click; then the press again.
    refusal = "the press never held";
    // Releasing outside the button ends a press that may have taken hold late without clicking, so
    // the next try cannot cause a second click.
    PostMessageW(hand.target, WM_LBUTTONUP, 0, MAKELPARAM(-1, -1));
  }
  ADD_FAILURE() << "button " << what << " could not be clicked: " << refusal;
  return false;
}

// `digits` may hold only 0 to 9, whose character codes equal their virtual key codes ('7' is
// 0x37). The first digit replaces the selected text, so an empty string leaves the old number
// standing.
void TypeNumber(HWND dialog, int editId, const std::string& digits) {
  HWND edit = GetDlgItem(dialog, editId);
  PostMessageW(edit, EM_SETSEL, 0, -1);
  for (char digit : digits) {
    const UINT key = static_cast<UINT>(digit);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, 0 /* MAPVK_VK_TO_VSC */)) << 16;
    PostMessageW(edit, WM_KEYDOWN, key, scan | 1);
    // Bits 30 and 31 mark a key that was down and is now being released; the low 1 is the repeat
    // count.
    PostMessageW(edit, WM_KEYUP, key, scan | 0xC0000001);
  }
  Settle(dialog);
}

// WM_NULL does nothing in itself; its return shows that the thread is handling messages again. The
// result is not checked, so a thread that stays busy ends the wait after 5 s.
void Settle(HWND window) {
  // A sent message overtakes what was posted: the posted ones go first.
  Sleep(300);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
}

bool BarMoves(HWND progress) {
  HWND bar = GetDlgItem(progress, kProgressBar);
  // 500 rounds of 20 ms make the 10 s limit. A query that times out leaves the position at 0 and
  // counts as not moved.
  for (int round = 0; round < 500; ++round, Sleep(20)) {
    DWORD_PTR position = 0;
    SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_NORMAL, 5000, &position);
    if (position > 0) return true;
  }
  return false;
}

HWND ShownProgress(DWORD pid, const std::string& title, const std::string& shot) {
  HWND progress = WaitWindowWith(pid, title, kProgressBar);
  // The wait has already recorded the failure, so none is added here.
  if (progress == nullptr) return nullptr;
  // A bar that stands still fails the test but does not stop it: the picture is still taken and
  // shows the state.
  EXPECT_TRUE(BarMoves(progress)) << shot;
  Screenshot(progress, shot, msgdlgtest::ProgressShot());
  return progress;
}

// The parameter is a reference to an array of exactly four, so the compiler rejects a list of
// another length. Reading back right after typing works because TypeNumber settles the dialog
// first.
void TypeAlignmentValues(HWND values, const char* const (&typed)[4]) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(ItemEnabled(values, kValueEdits[i])) << "value " << char('A' + i);
    TypeNumber(values, kValueEdits[i], typed[i]);
    EXPECT_EQ(ItemText(values, kValueEdits[i]), typed[i]) << "value " << char('A' + i);
  }
}

std::vector<std::string> AlignmentValuesShown(HWND values) {
  std::vector<std::string> shown;
  for (int id : kValueEdits) shown.push_back(ItemText(values, id));
  return shown;
}

void Screenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules) {
  // Only asked of the window's thread, never waited for: that thread may
  // itself be waiting (the picture waits for its painting through messages
  // that time out).
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  // An empty list is the pass; otherwise the failure prints what CheckedShot returned.
  EXPECT_EQ(testsupport::CheckedShot(window, testsupport::ScreenshotPath(name + ".bmp"), rules),
            std::vector<std::string>())
      << name;
}

// Each id goes into both lists, so the area must be shown as well as drawn.
void Screenshot(HWND window, const std::string& name, std::initializer_list<int> drawn) {
  testsupport::ShotRules rules;
  rules.drawn = drawn;
  rules.shown = drawn;
  Screenshot(window, name, rules);
}

}  // namespace lmtest
