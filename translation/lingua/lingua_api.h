// Lingua's exports: declared for the library itself, and as pointer types for
// the programs that load Lingua.dll by name and look its functions up.
#pragma once

#include <windows.h>

extern "C" {

// Translation of a text line by line; the result lives in a buffer of the
// calling thread (1024 characters) until that thread's next call of the
// same function.
LPSTR WINAPI TransString2LocalA(LPCSTR text, LPCSTR messageFile);
LPWSTR WINAPI TransString2LocalW(LPCWSTR text, LPCWSTR messageFile);
// Translation into the caller's buffer of outLen characters: 1, or 0 when
// the text or its translation does not fit.
int WINAPI TranslateStringA(LPCSTR text, LPSTR out, UINT outLen, LPCSTR messageFile);
int WINAPI TranslateStringW(LPCWSTR text, LPWSTR out, UINT outLen, LPCWSTR messageFile);
// The language of every later translation in the process.
int WINAPI SetLangID(const WORD* language);

// In-place translation of windows and their controls: 1, or 0 for a null
// handle (combo box: 0 also when no selection could be restored; list view
// and combo and list box: 0 for a control without items).
int WINAPI TransWindow2LocalA(HWND window, LPCSTR messageFile);
int WINAPI TransWindow2LocalW(HWND window, LPCWSTR messageFile);
int WINAPI TransMenu2LocalA(HMENU menu, HWND window, LPCSTR messageFile);
int WINAPI TransMenu2LocalW(HMENU menu, HWND window, LPCWSTR messageFile);
int WINAPI TransCombo2LocalA(HWND combo, LPCSTR messageFile);
int WINAPI TransCombo2LocalW(HWND combo, LPCWSTR messageFile);
int WINAPI TransLB2LocalA(HWND list, LPCSTR messageFile);
int WINAPI TransLB2LocalW(HWND list, LPCWSTR messageFile);
int WINAPI TransListCtrl2LocalA(HWND list, int columns, LPCSTR messageFile);
int WINAPI TransListCtrl2LocalW(HWND list, int columns, LPCWSTR messageFile);

}  // extern "C"

namespace lingua::api {

using TransString2LocalAFn = LPSTR(WINAPI*)(LPCSTR, LPCSTR);
using TransString2LocalWFn = LPWSTR(WINAPI*)(LPCWSTR, LPCWSTR);
using TranslateStringAFn = int(WINAPI*)(LPCSTR, LPSTR, UINT, LPCSTR);
using TranslateStringWFn = int(WINAPI*)(LPCWSTR, LPWSTR, UINT, LPCWSTR);
using SetLangIDFn = int(WINAPI*)(const WORD*);
using TransWindow2LocalAFn = int(WINAPI*)(HWND, LPCSTR);
using TransWindow2LocalWFn = int(WINAPI*)(HWND, LPCWSTR);
using TransMenu2LocalAFn = int(WINAPI*)(HMENU, HWND, LPCSTR);
using TransMenu2LocalWFn = int(WINAPI*)(HMENU, HWND, LPCWSTR);
using TransControl2LocalAFn = int(WINAPI*)(HWND, LPCSTR);   // combo box, list box
using TransControl2LocalWFn = int(WINAPI*)(HWND, LPCWSTR);
using TransListCtrl2LocalAFn = int(WINAPI*)(HWND, int, LPCSTR);
using TransListCtrl2LocalWFn = int(WINAPI*)(HWND, int, LPCWSTR);

}  // namespace lingua::api
