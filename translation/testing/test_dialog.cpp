// Test helper (Windows): the walkers' test window.
#include "translation/testing/test_dialog.h"

#include <commctrl.h>

#include <vector>

namespace trtest {
namespace {

// Builds a real window with native controls and a menu in English, and reads texts back from such
// controls so that tests can compare them. The constructor registers the class, builds the menu,
// creates the window that takes it, then fills the controls; the handles a test needs stay in
// TestDialog's fields. Posted messages are dispatched here only by Pump, called from Show and the
// destructor, and Pump sees just the calling thread's queue, so a TestDialog belongs to the thread
// that made it.
const wchar_t kClassName[] = L"TranslationTestWindow";

// The flag keeps later dialogs from registering the same class name again, which would fail.
void RegisterOnce() {
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = kClassName;
  RegisterClassW(&wc);
  done = true;
}

HWND Child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, int id) {
  // For a child window the menu argument carries the control's identifier, the one GetDlgItem
  // looks up.
  HWND child = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  return child;
}

void AddItem(HWND control, bool combo, const std::wstring& text, LPARAM data) {
  // None of the boxes has a sort style, so items keep the order they are added in, and the
  // returned index is where the data goes.
  LRESULT i = SendMessageW(control, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(control, combo ? CB_SETITEMDATA : LB_SETITEMDATA, i, data);
}

// Appending a popup with MF_POPUP makes it part of its parent, so destroying the bar frees the
// whole tree.
HMENU BuildMenu() {
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, kMenuPrint, L"&Print...");
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(file, MF_STRING, kMenuExit, L"E&xit");
  HMENU quality = CreatePopupMenu();
  AppendMenuW(quality, MF_STRING, kMenuDraft, L"Draft");
  AppendMenuW(quality, MF_STRING | MF_CHECKED, kMenuNormal, L"Normal");
  AppendMenuW(quality, MF_STRING | MF_GRAYED, kMenuBest, L"Best");
  HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, kMenuAbout, L"&About...");
  AppendMenuW(help, MF_POPUP, reinterpret_cast<UINT_PTR>(quality), L"Quality");
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), L"&Help");
  return bar;
}

// Returns as soon as the queue is empty instead of waiting as GetMessage would.
void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace

TestDialog::TestDialog(int longText) {
  RegisterOnce();
  menu = BuildMenu();
  // Created without WS_VISIBLE, so it stays hidden until Show.
  window = CreateWindowExW(0, kClassName, L"Print Settings", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, 40, 40, 470,
                           420, nullptr, menu, GetModuleHandleW(nullptr), nullptr);
  const std::wstring longItem(static_cast<size_t>(longText), L'x');

  Child(window, L"STATIC", L"Paper size:", SS_LEFT, 12, 14, 150, 20, 1001);
  combo = Child(window, L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 170, 10, 270, 200, 1002);
  // Data values differ from the indexes, so a translation that replaces items and loses their data
  // can be noticed.
  AddItem(combo, true, L"Letter", 11);
  AddItem(combo, true, L"A4", 12);
  AddItem(combo, true, L"Legal", 13);
  AddItem(combo, true, longItem, 14);
  SendMessageW(combo, CB_SETCURSEL, 2, 0);

  Child(window, L"STATIC", L"Media type:", SS_LEFT, 12, 46, 150, 20, 1003);
  list = Child(window, L"LISTBOX", L"", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 170, 44, 270, 66, 1004);
  AddItem(list, false, L"Plain Paper", 21);
  AddItem(list, false, L"Photo Paper", 22);
  AddItem(list, false, L"Transparency", 23);
  AddItem(list, false, longItem, 24);
  SendMessageW(list, LB_SETCURSEL, 1, 0);

  multiList = Child(window, L"LISTBOX", L"", WS_BORDER | LBS_EXTENDEDSEL, 12, 72, 150, 50, 1005);
  AddItem(multiList, false, L"Draft", 31);
  AddItem(multiList, false, L"Normal", 32);
  AddItem(multiList, false, L"Best", 33);
  // In LB_SETSEL the index is the last argument: items 0 and 2 get selected, "Draft" and "Best".
  SendMessageW(multiList, LB_SETSEL, TRUE, 0);
  SendMessageW(multiList, LB_SETSEL, TRUE, 2);
  // Read after the selections, since LB_SETSEL may scroll the list.
  multiListTop = SendMessageW(multiList, LB_GETTOPINDEX, 0, 0);

  Child(window, L"STATIC", L"Ink levels:", SS_LEFT, 12, 134, 150, 20, 1006);
  listView = Child(window, WC_LISTVIEWW, L"", WS_BORDER | LVS_REPORT, 170, 130, 270, 90, 1007);
  const wchar_t* headers[] = {L"Cartridge", L"Status"};
  for (int c = 0; c < 2; ++c) {
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 130;
    column.pszText = const_cast<wchar_t*>(headers[c]);
    SendMessageW(listView, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
  }
  const wchar_t* cells[2][2] = {{L"Black", L"Ink Low"}, {L"Color", L"OK"}};
  for (int r = 0; r < 2; ++r) {
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.iItem = r;
    item.pszText = const_cast<wchar_t*>(cells[r][0]);
    // The row comes from iItem; the message's first parameter must be 0.
    SendMessageW(listView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    LVITEMW sub = {};
    sub.iSubItem = 1;
    sub.pszText = const_cast<wchar_t*>(cells[r][1]);
    SendMessageW(listView, LVM_SETITEMTEXTW, r, reinterpret_cast<LPARAM>(&sub));
  }

  note = Child(window, L"STATIC", L"Paper is out.\nLoad paper, then click \"OK\".", SS_LEFT, 12, 236, 430, 40, 1008);
  Child(window, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 250, 300, 90, 28, IDOK);
  cancel = Child(window, L"BUTTON", L"Cancel", BS_PUSHBUTTON | WS_TABSTOP, 350, 300, 90, 28, IDCANCEL);
}

TestDialog::~TestDialog() {
  if (window != nullptr) DestroyWindow(window);  // also destroys its menu
  Pump();
}

void TestDialog::Show() {
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  Pump();
}

std::wstring WindowText(HWND window) {
  int n = GetWindowTextLengthW(window);
  // One extra place for the terminator; the reported length can exceed the real one, so the text
  // is cut at its first null below.
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  GetWindowTextW(window, text.data(), n + 1);
  text.resize(wcslen(text.c_str()));
  return text;
}

std::wstring ComboText(HWND combo, int index) {
  LRESULT n = SendMessageW(combo, CB_GETLBTEXTLEN, index, 0);
  // Without this check CB_ERR, -1, would give a buffer of size 0 for a bad index; the marker makes
  // a comparison fail readably.
  if (n == CB_ERR) return L"<no item>";
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

std::wstring ListText(HWND list, int index) {
  LRESULT n = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (n == LB_ERR) return L"<no item>";
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

// Cells longer than 1023 characters come back cut, as the buffer keeps one place for the
// terminator.
std::wstring CellText(HWND listView, int item, int column) {
  wchar_t text[1024] = {};
  LVITEMW cell = {};
  cell.iSubItem = column;
  cell.pszText = text;
  cell.cchTextMax = 1024;
  SendMessageW(listView, LVM_GETITEMTEXTW, item, reinterpret_cast<LPARAM>(&cell));
  return text;
}

std::wstring MenuText(HMENU menu, UINT position) {
  wchar_t text[1024] = {};
  GetMenuStringW(menu, position, text, 1024, MF_BYPOSITION);
  return text;
}

// With length -1 the count includes the terminator: "OK" gives 3, trimmed to 2. A failed
// conversion gives 0 and so an empty string.
std::wstring FromUtf8(const char* text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
  wide.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return wide;
}

std::string FullPath(const std::string& relative) {
  char full[MAX_PATH];
  DWORD n = GetFullPathNameA(relative.c_str(), MAX_PATH, full, nullptr);
  // When the buffer is too small the call returns the size it needs, so n is not below MAX_PATH
  // and the relative name is returned, as on failure (0).
  return n > 0 && n < MAX_PATH ? std::string(full) : relative;
}

}  // namespace trtest
