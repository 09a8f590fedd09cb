// Polyglot's walkers: a dialog with its controls and menu, a menu, a combo
// box, a list box and a list view translated in place, whole texts only.
#include <windows.h>
#include <commctrl.h>

#include "shared/win/export_guard.h"
#include "translation/polyglot/polyglot_api.h"
#include "translation/polyglot/shell/polyglot_shell.h"

namespace polyglot::shell {
namespace {

// Every walker works in one buffer of this size.
constexpr int kBuffer = 500;
constexpr LRESULT kLongestText = kBuffer - 1;
// Deeper than any real menu; stops a menu that contains itself.
constexpr int kMenuDepthMax = 32;

// Looks the buffer up in place; the buffer's capacity is what the look-up is told.
HRESULT LookUp(const TranslationTable& table, char* buffer) {
  int length = kBuffer;
  return Translate(table, buffer, &length);
}

// Texts are read only when their length is known to fit the buffer; a
// longer text is not looked up (and so stays as it is).
HRESULT TranslateWindowText(const TranslationTable& table, HWND window) {
  int len = GetWindowTextLengthA(window);
  if (len > kLongestText) return E_FAIL;
  char buffer[kBuffer] = {};
  GetWindowTextA(window, buffer, kBuffer);
  HRESULT hr = LookUp(table, buffer);
  if (SUCCEEDED(hr)) SetWindowTextA(window, buffer);
  return hr;
}

// The list-box and combo-box messages of one walk.
// getTop and setTop are 0 where there is no scroll position to keep.
struct ItemMessages {
  UINT getCount, getSelection, setSelection, getTextLength, getText, getData, setData, deleteItem, insertItem;
  UINT getTop, setTop;
  LRESULT error;
};
constexpr ItemMessages kCombo = {CB_GETCOUNT,
                                 CB_GETCURSEL,
                                 CB_SETCURSEL,
                                 CB_GETLBTEXTLEN,
                                 CB_GETLBTEXT,
                                 CB_GETITEMDATA,
                                 CB_SETITEMDATA,
                                 CB_DELETESTRING,
                                 CB_INSERTSTRING,
                                 0,
                                 0,
                                 CB_ERR};
constexpr ItemMessages kListBox = {LB_GETCOUNT,     LB_GETCURSEL,   LB_SETCURSEL,   LB_GETTEXTLEN,
                                   LB_GETTEXT,      LB_GETITEMDATA, LB_SETITEMDATA, LB_DELETESTRING,
                                   LB_INSERTSTRING, LB_GETTOPINDEX, LB_SETTOPINDEX, LB_ERR};

HRESULT WalkItems(const TranslationTable& table, HWND control, const ItemMessages& m, bool multipleSelection) {
  LRESULT count = SendMessageA(control, m.getCount, 0, 0);
  if (count == 0 || count == m.error) return E_FAIL;
  LRESULT selection = multipleSelection ? m.error : SendMessageA(control, m.getSelection, 0, 0);
  LRESULT top = m.getTop != 0 ? SendMessageA(control, m.getTop, 0, 0) : m.error;
  HRESULT last = E_FAIL;
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT len = SendMessageA(control, m.getTextLength, i, 0);
    if (len == m.error || len > kLongestText) {
      last = E_FAIL;
      continue;
    }
    char buffer[kBuffer] = {};
    SendMessageA(control, m.getText, i, reinterpret_cast<LPARAM>(buffer));
    LRESULT data = SendMessageA(control, m.getData, i, 0);
    last = LookUp(table, buffer);
    if (FAILED(last)) continue;
    // Deleting an item drops its selection; a multiple-selection list box
    // has one per item to put back.
    bool selected = multipleSelection && SendMessageA(control, LB_GETSEL, i, 0) > 0;
    SendMessageA(control, m.deleteItem, i, 0);
    SendMessageA(control, m.insertItem, i, reinterpret_cast<LPARAM>(buffer));
    if (data != m.error) SendMessageA(control, m.setData, i, data);
    if (selected) SendMessageA(control, LB_SETSEL, TRUE, i);
  }
  if (selection != m.error) SendMessageA(control, m.setSelection, selection, 0);
  // Putting selections back scrolls; the list shows what it showed before.
  if (top != m.error) SendMessageA(control, m.setTop, top, 0);
  return last;
}

HRESULT WalkCombo(const TranslationTable& table, HWND combo) { return WalkItems(table, combo, kCombo, false); }

HRESULT WalkListBox(const TranslationTable& table, HWND list) {
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (count == 0 || count == LB_ERR) return E_FAIL;
  bool multiple = (GetWindowLongA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  return WalkItems(table, list, kListBox, multiple);
}

HRESULT WalkListView(const TranslationTable& table, HWND list, int columns) {
  LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  if (count <= 0) return E_FAIL;
  int cols = static_cast<short>(columns);
  if (cols <= 0) return 1;
  HRESULT last = E_FAIL;
  for (LRESULT item = 0; item < count; ++item) {
    for (int col = 0; col < cols; ++col) {
      char buffer[kBuffer] = {};
      LVITEMA cell = {};
      cell.iSubItem = col;
      cell.pszText = buffer;
      cell.cchTextMax = kBuffer;
      LRESULT len = SendMessageA(list, LVM_GETITEMTEXTA, item, reinterpret_cast<LPARAM>(&cell));
      // A text that fills the buffer may have been cut by the control.
      if (len >= kLongestText) {
        last = E_FAIL;
        continue;
      }
      last = LookUp(table, buffer);
      if (FAILED(last)) continue;
      LVITEMA update = {};
      update.iSubItem = col;
      update.pszText = buffer;
      SendMessageA(list, LVM_SETITEMTEXTA, item, reinterpret_cast<LPARAM>(&update));
    }
  }
  return last;
}

HRESULT WalkMenu(const TranslationTable& table, HMENU menu, HWND window, int depth) {
  if (depth > kMenuDepthMax) return E_FAIL;
  int count = GetMenuItemCount(menu);
  if (count <= 0) return 1;
  HRESULT last = E_FAIL;
  for (int pos = 0; pos < count; ++pos) {
    UINT position = static_cast<UINT>(pos);
    // Identifier 0 is a separator; a submenu's item reads as -1.
    if (GetMenuItemID(menu, pos) != 0) {
      int len = GetMenuStringA(menu, position, nullptr, 0, MF_BYPOSITION);
      char buffer[kBuffer] = {};
      last = E_FAIL;
      if (len > 0 && len <= kLongestText) {
        GetMenuStringA(menu, position, buffer, kBuffer, MF_BYPOSITION);
        last = LookUp(table, buffer);
      }
      if (SUCCEEDED(last)) {
        // Only the text changes: identifier, submenu, check and grey states stay.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STRING;
        info.dwTypeData = buffer;
        SetMenuItemInfoA(menu, position, TRUE, &info);
      }
    }
    DrawMenuBar(window);
    if (HMENU sub = GetSubMenu(menu, pos)) last = WalkMenu(table, sub, window, depth + 1);
  }
  return last;
}

HRESULT WalkDialog(const TranslationTable& table, HWND window) {
  HRESULT last = TranslateWindowText(table, window);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (SUCCEEDED(WalkCombo(table, child)) || SUCCEEDED(WalkListBox(table, child))) continue;
    last = TranslateWindowText(table, child);
  }
  // A child window's "menu" is its control identifier.
  if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0) {
    HMENU menu = GetMenu(window);
    if (menu != nullptr && IsMenu(menu)) last = WalkMenu(table, menu, window, 0);
  }
  return FAILED(last) ? 1 : 0;
}

}  // namespace
}  // namespace polyglot::shell

using polyglot::TranslationTable;

extern "C" {

HRESULT WINAPI TranslateDialog(TranslationTable* table, HWND window) {
  return qwin::Guarded<HRESULT>("TranslateDialog", E_FAIL, [&]() -> HRESULT {
    if (table == nullptr || window == nullptr) return E_FAIL;
    return polyglot::shell::WalkDialog(*table, window);
  });
}

HRESULT WINAPI TranslateMenu(TranslationTable* table, HMENU menu, HWND window) {
  return qwin::Guarded<HRESULT>("TranslateMenu", E_FAIL, [&]() -> HRESULT {
    if (table == nullptr || menu == nullptr || window == nullptr) return E_FAIL;
    return polyglot::shell::WalkMenu(*table, menu, window, 0);
  });
}

HRESULT WINAPI TranslateComboBox(TranslationTable* table, HWND combo) {
  return qwin::Guarded<HRESULT>("TranslateComboBox", E_FAIL, [&]() -> HRESULT {
    if (table == nullptr || combo == nullptr) return E_FAIL;
    return polyglot::shell::WalkCombo(*table, combo);
  });
}

HRESULT WINAPI TranslateListBox(TranslationTable* table, HWND list) {
  return qwin::Guarded<HRESULT>("TranslateListBox", E_FAIL, [&]() -> HRESULT {
    if (table == nullptr || list == nullptr) return E_FAIL;
    return polyglot::shell::WalkListBox(*table, list);
  });
}

HRESULT WINAPI TranslateListCtrl(TranslationTable* table, HWND list, int columns) {
  return qwin::Guarded<HRESULT>("TranslateListCtrl", E_FAIL, [&]() -> HRESULT {
    if (table == nullptr || list == nullptr) return E_FAIL;
    return polyglot::shell::WalkListView(*table, list, columns);
  });
}

}  // extern "C"
