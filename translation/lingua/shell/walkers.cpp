// Lingua's walkers: windows with their child controls, menus, combo boxes,
// list boxes and list views translated in place, in both character forms.
#include <windows.h>
#include <commctrl.h>

#include "shared/win/export_guard.h"
#include "translation/lingua/lingua_api.h"
#include "translation/lingua/shell/lingua_shell.h"
#include "translation/lingua/shell/win_text_api.h"

namespace lingua::shell {
namespace {

// Replaces the texts of live windows, menus and controls with their translations. Each walker
// reads a text through WinText, passes it to TranslateItem and writes it back only when it
// changed. WalkWindow ties them together: it handles the window's caption, tries each direct child
// as a combo box, then as a list box, then as plain window text, and finishes with the menu. The
// exported functions at the end wrap the walkers once per character form. The walkers keep no
// state between calls.
constexpr int kBuffer = static_cast<int>(kResultChars);
constexpr LRESULT kLongestText = static_cast<LRESULT>(kLineMax);
// Deeper than any real menu; stops a menu that contains itself.
constexpr int kMenuDepthMax = 32;

// Translates text into out; true when the translation differs, so that
// controls are only touched where something changes.
template <class Ch>
bool TranslateItem(const Ch* text, Ch* out, const Ch* messageFile) {
  Translate(text, out, kResultChars, messageFile);
  // Stops at the first difference or at the end of text. "Print" against "Printer" stops at index
  // 5, where 0 meets 'e', and counts as changed; equal strings stop with 0 on both sides and do
  // not.
  std::size_t i = 0;
  for (; text[i] != Ch(0) && text[i] == out[i]; ++i) {
  }
  return text[i] != out[i];
}

// Texts are read only when their length is known to fit the buffer; a
// longer one is left as it is rather than cut.
template <class Ch>
void TranslateWindowText(HWND window, const Ch* messageFile) {
  using T = WinText<Ch>;
  int len = T::TextLength(window);
  // A length of 0 means either no text or a failed call; there is nothing to translate in both
  // cases.
  if (len <= 0 || len > kLongestText) return;
  Ch text[kBuffer] = {};
  T::GetText(window, text, kBuffer);
  Ch out[kBuffer];
  if (TranslateItem(text, out, messageFile)) T::SetText(window, out);
}

template <class Ch>
int WalkCombo(HWND combo, const Ch* messageFile) {
  using T = WinText<Ch>;
  if (combo == nullptr) return 0;
  // Read before the loop, because deleting the selected item clears the selection.
  LRESULT selection = T::Send(combo, CB_GETCURSEL, 0, 0);
  LRESULT count = T::Send(combo, CB_GETCOUNT, 0, 0);
  // WalkWindow sends this to children of every kind. A control that does not know the message
  // normally answers 0, so it leaves here untouched and can be tried as something else.
  if (count == 0 || count == CB_ERR) return 0;
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT len = T::Send(combo, CB_GETLBTEXTLEN, i, 0);
    if (len == CB_ERR || len > kLongestText) continue;
    Ch text[kBuffer] = {};
    T::Send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    // The item data goes away with the item, so it is fetched before the delete and set again on
    // the replacement.
    LRESULT data = T::Send(combo, CB_GETITEMDATA, i, 0);
    Ch out[kBuffer];
    if (!TranslateItem(text, out, messageFile)) continue;
    T::Send(combo, CB_DELETESTRING, i, 0);
    // CB_INSERTSTRING puts the text at the given index even in a sorted combo box, where
    // CB_ADDSTRING would move it. Delete and insert at the same i keep the count and the other
    // indexes valid for the loop.
    T::Send(combo, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(out));
    if (data != CB_ERR) T::Send(combo, CB_SETITEMDATA, i, data);
  }
  // Items kept their positions, so the saved index still means the same entry.
  return T::Send(combo, CB_SETCURSEL, selection, 0) != CB_ERR ? 1 : 0;
}

template <class Ch>
int WalkListBox(HWND list, const Ch* messageFile) {
  using T = WinText<Ch>;
  if (list == nullptr) return 0;
  LRESULT count = T::Send(list, LB_GETCOUNT, 0, 0);
  if (count == 0 || count == LB_ERR) return 0;
  // Deleting an item drops its selection; a multiple-selection list box has
  // one per item to put back.
  bool multiple = (GetWindowLongA(list, GWL_STYLE) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  // LB_ERR stands for "nothing to put back at the end": either no item is selected, or the list
  // box is multiple-selection and the loop restores each item itself.
  LRESULT selection = multiple ? LB_ERR : T::Send(list, LB_GETCURSEL, 0, 0);
  LRESULT top = T::Send(list, LB_GETTOPINDEX, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT len = T::Send(list, LB_GETTEXTLEN, i, 0);
    if (len == LB_ERR || len > kLongestText) continue;
    Ch text[kBuffer] = {};
    T::Send(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    LRESULT data = T::Send(list, LB_GETITEMDATA, i, 0);
    Ch out[kBuffer];
    if (!TranslateItem(text, out, messageFile)) continue;
    // LB_GETSEL gives a positive value for a selected item, 0 for an unselected one and LB_ERR,
    // which is negative, on failure. It has to be asked before the delete.
    bool selected = multiple && T::Send(list, LB_GETSEL, i, 0) > 0;
    T::Send(list, LB_DELETESTRING, i, 0);
    T::Send(list, LB_INSERTSTRING, i, reinterpret_cast<LPARAM>(out));
    if (data != LB_ERR) T::Send(list, LB_SETITEMDATA, i, data);
    // LB_SETSEL takes its arguments the other way round from the messages above: the state in
    // wParam, the index in lParam.
    if (selected) T::Send(list, LB_SETSEL, TRUE, i);
  }
  if (selection != LB_ERR) T::Send(list, LB_SETCURSEL, selection, 0);
  // Putting selections back scrolls; the list shows what it showed before.
  if (top != LB_ERR) T::Send(list, LB_SETTOPINDEX, top, 0);
  // A list box with items counts as handled even if no text changed, so WalkWindow does not go on
  // to its window text.
  return 1;
}

template <class Ch>
int WalkListView(HWND list, int columns, const Ch* messageFile) {
  using T = WinText<Ch>;
  if (list == nullptr) return 0;
  LRESULT count = T::Send(list, LVM_GETITEMCOUNT, 0, 0);
  if (count <= 0) return 0;
  // Only the low 16 bits count, read as signed: 0x00010003 gives 3 columns, and 0xFFFF gives -1,
  // for which the column loop does not run.
  int cols = static_cast<short>(columns);
  for (LRESULT item = 0; item < count; ++item) {
    for (int col = 0; col < cols; ++col) {
      Ch text[kBuffer] = {};
      typename T::ListItem cell = {};
      // The row travels in wParam; the structure names only the column, where 0 is the item's own
      // label.
      cell.iSubItem = col;
      cell.pszText = text;
      cell.cchTextMax = kBuffer;
      LRESULT len = T::Send(list, T::kGetItemText, item, reinterpret_cast<LPARAM>(&cell));
      // A text that fills the buffer may have been cut by the control.
      if (len <= 0 || len >= kLongestText) continue;
      Ch out[kBuffer];
      if (!TranslateItem(text, out, messageFile)) continue;
      // A fresh structure, so nothing the control wrote into cell while answering is sent back to
      // it.
      typename T::ListItem update = {};
      update.iSubItem = col;
      update.pszText = out;
      T::Send(list, T::kSetItemText, item, reinterpret_cast<LPARAM>(&update));
    }
  }
  return 1;
}

template <class Ch>
void WalkMenuItems(HMENU menu, HWND window, const Ch* messageFile, int depth) {
  using T = WinText<Ch>;
  // The top menu has depth 0, so levels 0 to 32 are walked and a call with depth 33 returns at
  // once.
  if (depth > kMenuDepthMax) return;
  // GetMenuItemCount gives -1 on failure, and the loop then does not run.
  int count = GetMenuItemCount(menu);
  for (int pos = 0; pos < count; ++pos) {
    UINT position = static_cast<UINT>(pos);
    // Identifier 0 is a separator; a submenu's item reads as -1.
    if (GetMenuItemID(menu, pos) != 0) {
      // Items without a string, such as bitmaps, have length 0 and are skipped; their submenus are
      // still visited below.
      int len = T::MenuTextLength(menu, position);
      if (len > 0 && len <= kLongestText) {
        Ch text[kBuffer] = {};
        T::GetMenuText(menu, position, text, kBuffer);
        Ch out[kBuffer];
        if (TranslateItem(text, out, messageFile)) T::SetMenuText(menu, position, out);
      }
    }
    // Windows does not repaint a changed menu bar by itself; it has to be asked.
    DrawMenuBar(window);
    if (HMENU sub = GetSubMenu(menu, pos)) WalkMenuItems(sub, window, messageFile, depth + 1);
  }
}

template <class Ch>
int WalkMenu(HMENU menu, HWND window, const Ch* messageFile) {
  // The window is required as well as the menu, because WalkMenuItems redraws that window's menu
  // bar.
  if (menu == nullptr || window == nullptr) return 0;
  WalkMenuItems(menu, window, messageFile, 0);
  return 1;
}

template <class Ch>
int WalkWindow(HWND window, const Ch* messageFile) {
  if (window == nullptr) return 0;
  TranslateWindowText(window, messageFile);
  // Visits direct children only: GW_CHILD gives the first one and GW_HWNDNEXT its siblings.
  // Controls nested deeper are not reached.
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    // A nonzero result means the child was handled as that kind of control. Otherwise, as with a
    // button or an empty combo box, its window text is translated instead.
    if (WalkCombo(child, messageFile) != 0 || WalkListBox(child, messageFile) != 0) continue;
    TranslateWindowText(child, messageFile);
  }
  // A child window's "menu" is its control identifier.
  if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0) {
    HMENU menu = GetMenu(window);
    if (menu != nullptr && IsMenu(menu)) WalkMenu(menu, window, messageFile);
  }
  return 1;
}

}  // namespace
}  // namespace lingua::shell

using lingua::shell::WalkCombo;
using lingua::shell::WalkListBox;
using lingua::shell::WalkListView;
using lingua::shell::WalkMenu;
using lingua::shell::WalkWindow;

extern "C" {

// The type of messageFile selects the walker's character form, so an A and a W export differ only
// in that parameter and in the name given to Guarded.
int WINAPI TransWindow2LocalA(HWND window, LPCSTR messageFile) {
  return qwin::Guarded("TransWindow2LocalA", 0, [&] { return WalkWindow(window, messageFile); });
}
int WINAPI TransWindow2LocalW(HWND window, LPCWSTR messageFile) {
  return qwin::Guarded("TransWindow2LocalW", 0, [&] { return WalkWindow(window, messageFile); });
}
int WINAPI TransMenu2LocalA(HMENU menu, HWND window, LPCSTR messageFile) {
  return qwin::Guarded("TransMenu2LocalA", 0, [&] { return WalkMenu(menu, window, messageFile); });
}
int WINAPI TransMenu2LocalW(HMENU menu, HWND window, LPCWSTR messageFile) {
  return qwin::Guarded("TransMenu2LocalW", 0, [&] { return WalkMenu(menu, window, messageFile); });
}
int WINAPI TransCombo2LocalA(HWND combo, LPCSTR messageFile) {
  return qwin::Guarded("TransCombo2LocalA", 0, [&] { return WalkCombo(combo, messageFile); });
}
int WINAPI TransCombo2LocalW(HWND combo, LPCWSTR messageFile) {
  return qwin::Guarded("TransCombo2LocalW", 0, [&] { return WalkCombo(combo, messageFile); });
}
int WINAPI TransLB2LocalA(HWND list, LPCSTR messageFile) {
  return qwin::Guarded("TransLB2LocalA", 0, [&] { return WalkListBox(list, messageFile); });
}
int WINAPI TransLB2LocalW(HWND list, LPCWSTR messageFile) {
  return qwin::Guarded("TransLB2LocalW", 0, [&] { return WalkListBox(list, messageFile); });
}
// The column count is passed on unchanged; WalkListView narrows it to 16 bits.
int WINAPI TransListCtrl2LocalA(HWND list, int columns, LPCSTR messageFile) {
  return qwin::Guarded("TransListCtrl2LocalA", 0, [&] { return WalkListView(list, columns, messageFile); });
}
int WINAPI TransListCtrl2LocalW(HWND list, int columns, LPCWSTR messageFile) {
  return qwin::Guarded("TransListCtrl2LocalW", 0, [&] { return WalkListView(list, columns, messageFile); });
}

}  // extern "C"
