// The one message box of the package's DLLs and programs, with its test
// switch: with QTEST_MESSAGEBOX set (test builds only) no window opens, the
// text goes out as the debug line "MessageBox: <text>", followed by
// "MessageBox style: 0x<flags>, owner 0x<window or 0>, caption <caption>",
// and the box answers the switch's value when it is a number (IDOK, IDYES,
// ...), else IDOK.
#pragma once

#include <windows.h>

namespace qwin {

int MessageBoxSeamW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type);
int MessageBoxSeamA(HWND owner, const char* text, const char* caption, UINT type);

}  // namespace qwin
