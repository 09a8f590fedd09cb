// Polyglot's exports: declared for the library itself, and as pointer types
// for the programs that load Polyglot.dll by name.
#pragma once

#include <windows.h>

namespace polyglot {
struct TranslationTable;
}

extern "C" {

// Results: S_OK, E_FAIL or E_OUTOFMEMORY; some walkers also return 1.
HRESULT WINAPI NewPolyglot(polyglot::TranslationTable** out);
HRESULT WINAPI FreePolyglot(polyglot::TranslationTable** handle);
HRESULT WINAPI PowerOn(polyglot::TranslationTable* table, LPCSTR path);
// *length: the capacity of text on entry, the translation's length on success.
HRESULT WINAPI TranslateString(polyglot::TranslationTable* table, LPSTR text, int* length);
HRESULT WINAPI TranslateDialog(polyglot::TranslationTable* table, HWND window);
HRESULT WINAPI TranslateMenu(polyglot::TranslationTable* table, HMENU menu, HWND window);
HRESULT WINAPI TranslateComboBox(polyglot::TranslationTable* table, HWND combo);
HRESULT WINAPI TranslateListBox(polyglot::TranslationTable* table, HWND list);
HRESULT WINAPI TranslateListCtrl(polyglot::TranslationTable* table, HWND list, int columns);

}  // extern "C"

namespace polyglot::api {

using NewPolyglotFn = HRESULT(WINAPI*)(TranslationTable**);
using FreePolyglotFn = HRESULT(WINAPI*)(TranslationTable**);
using PowerOnFn = HRESULT(WINAPI*)(TranslationTable*, LPCSTR);
using TranslateStringFn = HRESULT(WINAPI*)(TranslationTable*, LPSTR, int*);
using TranslateDialogFn = HRESULT(WINAPI*)(TranslationTable*, HWND);
using TranslateMenuFn = HRESULT(WINAPI*)(TranslationTable*, HMENU, HWND);
using TranslateControlFn = HRESULT(WINAPI*)(TranslationTable*, HWND);  // combo box, list box
using TranslateListCtrlFn = HRESULT(WINAPI*)(TranslationTable*, HWND, int);

}  // namespace polyglot::api
