// The one way the package's DLLs and programs open a document, a folder or an
// address with the shell (ShellExecute, ShellExecuteEx), with its test
// switch: with QTEST_LAUNCH set (test builds only) nothing is started; the
// call goes out as the debug line "Launch: <verb> <file>[ <parameters>]" and
// answers success, or failure (ERROR_FILE_NOT_FOUND) when the switch's value
// is "fail".
#pragma once

#include <windows.h>
#include <shellapi.h>

namespace qwin {

HINSTANCE ShellExecuteSeamW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                            const wchar_t* directory, int show);
HINSTANCE ShellExecuteSeamA(HWND owner, const char* verb, const char* file, const char* parameters,
                            const char* directory, int show);
BOOL ShellExecuteExSeamW(SHELLEXECUTEINFOW* info);
BOOL ShellExecuteExSeamA(SHELLEXECUTEINFOA* info);

}  // namespace qwin
