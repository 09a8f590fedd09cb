// The message dialogs driven and pictured as a user meets them.
#include "printer/devlib/tests/window_user.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "platform/testsupport/screenshot.h"
#include "platform/testsupport/test_files.h"

namespace lmtest {
namespace {

constexpr int kProgressBar = 1558;
constexpr int kValueEdits[4] = {1570, 1569, 1571, 1572};  // A, B, C, D

std::string ToUtf8(const std::wstring& wide) {
  if (wide.empty()) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), &out[0], n, nullptr, nullptr);
  return out;
}

struct WindowSearch {
  DWORD pid;
  std::string title;
  std::string button;
  int item;
  HWND found;
  std::vector<std::string> seen;
};

BOOL CALLBACK VisitWindow(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<WindowSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->pid || !IsWindowVisible(window)) return TRUE;
  const std::string title = TextOf(window);
  s->seen.push_back(title);
  if (title.rfind(s->title, 0) != 0 || (!s->button.empty() && ButtonOf(window, s->button) == nullptr) ||
      (s->item != 0 && GetDlgItem(window, s->item) == nullptr))
    return TRUE;
  s->found = window;
  return FALSE;
}

// A 24-bit bottom-up BMP file as rows of 0xRRGGBB, top row first.
struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

bool ReadShot(const std::string& path, Shot* out) {
  const std::vector<std::uint8_t> b = testsupport::ReadFileBytes(std::wstring(path.begin(), path.end()));
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return false;
  auto u32 = [&](std::size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24; };
  const std::uint32_t offset = u32(10);
  out->width = static_cast<int>(u32(18));
  out->height = static_cast<int>(u32(22));
  if (b[28] != 24 || out->width <= 0 || out->height <= 0) return false;
  const std::size_t stride = (static_cast<std::size_t>(out->width) * 3 + 3) & ~std::size_t{3};
  if (b.size() < offset + stride * out->height) return false;
  out->pixels.resize(static_cast<std::size_t>(out->width) * out->height);
  for (int y = 0; y < out->height; ++y) {
    const std::uint8_t* row = &b[offset + stride * (out->height - 1 - y)];
    for (int x = 0; x < out->width; ++x)
      out->pixels[static_cast<std::size_t>(y) * out->width + x] = row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x];
  }
  return true;
}

// How many colours the part `r` (window coordinates) of the picture shows.
std::size_t ColoursIn(const Shot& p, RECT r) {
  std::set<std::uint32_t> seen;
  for (int y = r.top < 0 ? 0 : r.top; y < r.bottom && y < p.height; ++y)
    for (int x = r.left < 0 ? 0 : r.left; x < r.right && x < p.width; ++x) seen.insert(p.At(x, y));
  return seen.size();
}

struct ChildCheck {
  HWND parent;
  RECT client;  // screen coordinates
  std::vector<std::string> outside;
};

BOOL CALLBACK CheckChildInside(HWND child, LPARAM data) {
  auto* c = reinterpret_cast<ChildCheck*>(data);
  if (GetParent(child) != c->parent || !IsWindowVisible(child)) return TRUE;
  RECT r, shown;
  GetWindowRect(child, &r);
  // One wholly outside shows nothing (the cancel confirmation's separator
  // stays below its small window); one cut off by the edge is a fault.
  if (!IntersectRect(&shown, &r, &c->client)) return TRUE;
  if (!EqualRect(&shown, &r)) c->outside.push_back(std::to_string(GetDlgCtrlID(child)) + " \"" + TextOf(child) + "\"");
  return TRUE;
}

HWND FindWindowOf(WindowSearch search, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    search.seen.clear();
    EnumWindows(&VisitWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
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

HWND ShownNow(DWORD pid, const std::string& title) {
  WindowSearch search{pid, title, std::string(), 0, nullptr, {}};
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

std::string TextOf(HWND window) {
  // WM_GETTEXT is carried across processes; GetWindowText is not, for controls.
  wchar_t text[2048] = {};
  DWORD_PTR n = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, &n);
  return ToUtf8(text);
}

std::string ItemText(HWND dialog, int id) { return TextOf(GetDlgItem(dialog, id)); }

HWND ButtonOf(HWND dialog, const std::string& text) {
  for (HWND child = FindWindowExW(dialog, nullptr, L"Button", nullptr); child != nullptr;
       child = FindWindowExW(dialog, child, L"Button", nullptr)) {
    if (IsWindowVisible(child) && TextOf(child) == text) return child;
  }
  return nullptr;
}

bool ItemEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

bool Press(HWND dialog, const std::string& text) {
  HWND button = ButtonOf(dialog, text);
  if (button == nullptr) return false;
  PostMessageW(button, BM_CLICK, 0, 0);
  return true;
}

void PressItem(HWND dialog, int id) { PostMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

void TypeNumber(HWND dialog, int editId, const std::string& digits) {
  HWND edit = GetDlgItem(dialog, editId);
  PostMessageW(edit, EM_SETSEL, 0, -1);
  for (char digit : digits) {
    const UINT key = static_cast<UINT>(digit);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, 0 /* MAPVK_VK_TO_VSC */)) << 16;
    PostMessageW(edit, WM_KEYDOWN, key, scan | 1);
    PostMessageW(edit, WM_KEYUP, key, scan | 0xC0000001);
  }
  Settle(dialog);
}

void Settle(HWND window) {
  // A sent message overtakes what was posted: the posted ones go first.
  Sleep(300);
  DWORD_PTR result = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result);
}

bool BarMoves(HWND progress) {
  HWND bar = GetDlgItem(progress, kProgressBar);
  for (int round = 0; round < 500; ++round, Sleep(20)) {
    DWORD_PTR position = 0;
    SendMessageTimeoutW(bar, PBM_GETPOS, 0, 0, SMTO_NORMAL, 5000, &position);
    if (position > 0) return true;
  }
  return false;
}

HWND ShownProgress(DWORD pid, const std::string& title, const std::string& shot) {
  HWND progress = WaitWindowWith(pid, title, kProgressBar);
  if (progress == nullptr) return nullptr;
  EXPECT_TRUE(BarMoves(progress)) << shot;
  Screenshot(progress, shot, {kProgressBar});
  return progress;
}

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

void Screenshot(HWND window, const std::string& name, std::initializer_list<int> drawn) {
  // Both only asked of the window's thread, never waited for: that thread
  // may itself be waiting (SendMessageTimeout below bounds the wait).
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  Settle(window);
  const std::string path = testsupport::ScreenshotPath(name + ".bmp");
  ASSERT_TRUE(testsupport::SaveScreenshot(window, path)) << name;
  Shot picture;
  ASSERT_TRUE(ReadShot(path, &picture)) << path;
  RECT whole = {0, 0, picture.width, picture.height};
  EXPECT_GT(ColoursIn(picture, whole), 1u) << name << ": one colour";

  ChildCheck children = {window, {}, {}};
  GetClientRect(window, &children.client);
  MapWindowPoints(window, HWND_DESKTOP, reinterpret_cast<POINT*>(&children.client), 2);
  EnumChildWindows(window, &CheckChildInside, reinterpret_cast<LPARAM>(&children));
  EXPECT_TRUE(children.outside.empty()) << name << ": outside the window: "
                                        << ::testing::PrintToString(children.outside);

  RECT frame;
  GetWindowRect(window, &frame);
  for (int id : drawn) {
    RECT r;
    if (!GetWindowRect(GetDlgItem(window, id), &r)) {
      ADD_FAILURE() << name << ": no control " << id;
      continue;
    }
    OffsetRect(&r, -frame.left, -frame.top);
    EXPECT_GT(ColoursIn(picture, r), 1u) << name << ": control " << id << " is of one colour";
  }
}

}  // namespace lmtest
