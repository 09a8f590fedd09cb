// The message box a thread shows: a dialog whose children are only static
// texts and buttons, its question in the static text of the id 0xFFFF that
// does not take '&' for a mnemonic (as a message box makes it; a dialog's
// own labels with the id -1 take it).
#include "platform/testsupport/message_boxes.h"

#include <cstring>

namespace testsupport {
namespace {

constexpr int kQuestion = 0xFFFF;

BOOL CALLBACK NotTextOrButton(HWND child, LPARAM other) {
  char cls[16] = {};
  GetClassNameA(child, cls, sizeof cls);
  if (lstrcmpiA(cls, "Static") == 0 || lstrcmpiA(cls, "Button") == 0) return TRUE;
  *reinterpret_cast<bool*>(other) = true;
  return FALSE;
}

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  const HWND question = GetDlgItem(window, kQuestion);
  if (std::strcmp(cls, "#32770") != 0 || !IsWindowVisible(window) || question == nullptr ||
      !(GetWindowLongW(question, GWL_STYLE) & SS_NOPREFIX))
    return TRUE;
  bool other = false;
  EnumChildWindows(window, NotTextOrButton, reinterpret_cast<LPARAM>(&other));
  if (other) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

HWND MessageBoxOf(DWORD thread) {
  HWND box = nullptr;
  EnumThreadWindows(thread, FindBox, reinterpret_cast<LPARAM>(&box));
  return box;
}

std::string MessageBoxQuestion(HWND box) {
  // Read without a message: the box's thread may be waiting for this one.
  wchar_t wide[512] = {};
  InternalGetWindowText(GetDlgItem(box, kQuestion), wide, 512);
  char text[1024] = {};
  WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

}  // namespace testsupport
