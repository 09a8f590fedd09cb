// The one way the package shows compiled help (HtmlHelpW of the system's
// hhctrl.ocx, loaded by its full path), with its test switch: with
// QTEST_HTMLHELP set (test builds only) nothing is shown and the call goes
// out as the debug line "HtmlHelp: topic <file>" or
// "HtmlHelp: popup <file> id <n> at <x>,<y>" (other commands:
// "HtmlHelp: command <n> <file>").
#pragma once

#include <windows.h>

namespace qwin {

HWND HtmlHelpSeamW(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data);

}  // namespace qwin
