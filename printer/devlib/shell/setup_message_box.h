// The device library's plain message box, right-aligned and right-to-left
// for Arabic and Hebrew user interfaces.
#pragma once

#include <windows.h>

#include "printer/devlib/shell/devlib_options.h"

namespace langmon {

// A message box without owner window; `ignored` is there for the callers'
// form of the call. Type gets MB_RIGHT | MB_RTLREADING for a right-to-left
// user-interface language. Tests answer it through QTEST_MESSAGEBOX.
int SetupMessageBox(HWND ignored, const options::Char* text, const options::Char* caption, UINT type);

}  // namespace langmon
