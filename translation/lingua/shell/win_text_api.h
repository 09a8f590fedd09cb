// The ANSI and wide forms of the window, menu and control calls the walkers
// make, selected by character type.
#pragma once

#include <windows.h>
#include <commctrl.h>

namespace lingua::shell {

// Lets one walker template serve both character forms by mapping each operation to its A or W
// system call. The general template has no body, so any character type other than char and wchar_t
// fails to compile. Both specializations must offer the same names, since the walkers use them
// through WinText<Ch> alone.
template <class Ch>
struct WinText;

template <>
struct WinText<char> {
  using ListItem = LVITEMA;
  // List view messages lie above WM_USER, where Windows does not convert strings between the
  // forms, so the message number itself has to match the structure and the character type.
  static constexpr UINT kGetItemText = LVM_GETITEMTEXTA;
  static constexpr UINT kSetItemText = LVM_SETITEMTEXTA;

  static int TextLength(HWND w) { return GetWindowTextLengthA(w); }
  // Copies at most size - 1 characters and adds the terminator.
  static int GetText(HWND w, char* buffer, int size) { return GetWindowTextA(w, buffer, size); }
  static void SetText(HWND w, const char* text) { SetWindowTextA(w, text); }
  static LRESULT Send(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return SendMessageA(w, msg, wp, lp); }
  // With a null buffer the call returns the length, without the terminator.
  static int MenuTextLength(HMENU m, UINT pos) { return GetMenuStringA(m, pos, nullptr, 0, MF_BYPOSITION); }
  static int GetMenuText(HMENU m, UINT pos, char* buffer, int size) {
    return GetMenuStringA(m, pos, buffer, size, MF_BYPOSITION);
  }
  // Only the text changes: identifier, submenu, check and grey states stay.
  static void SetMenuText(HMENU m, UINT pos, char* text) {
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    // TRUE makes pos a position, not a command identifier, in line with MF_BYPOSITION above.
    SetMenuItemInfoA(m, pos, TRUE, &info);
  }
};

template <>
struct WinText<wchar_t> {
  using ListItem = LVITEMW;
  static constexpr UINT kGetItemText = LVM_GETITEMTEXTW;
  static constexpr UINT kSetItemText = LVM_SETITEMTEXTW;

  static int TextLength(HWND w) { return GetWindowTextLengthW(w); }
  static int GetText(HWND w, wchar_t* buffer, int size) { return GetWindowTextW(w, buffer, size); }
  static void SetText(HWND w, const wchar_t* text) { SetWindowTextW(w, text); }
  static LRESULT Send(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return SendMessageW(w, msg, wp, lp); }
  static int MenuTextLength(HMENU m, UINT pos) { return GetMenuStringW(m, pos, nullptr, 0, MF_BYPOSITION); }
  static int GetMenuText(HMENU m, UINT pos, wchar_t* buffer, int size) {
    return GetMenuStringW(m, pos, buffer, size, MF_BYPOSITION);
  }
  // The text is not const because dwTypeData is a pointer to writable characters.
  static void SetMenuText(HMENU m, UINT pos, wchar_t* text) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    SetMenuItemInfoW(m, pos, TRUE, &info);
  }
};

}  // namespace lingua::shell
