// The numeric edit and the combo box with grey items.
#include "scanner/panel/shell/numeric_controls.h"

#include <algorithm>
#include <vector>

#include "scanner/panel/shell/panel_app.h"
#include "shared/win/message_box.h"

namespace panel::shell {
namespace {

// Two controls that keep an unusable entry from standing. The numeric edit reads its text and
// selection into an EditText, lets the shared text rules change that copy and writes it back;
// keys, Delete and pasting all go this way. Its range is enforced when the focus leaves, if the
// owner asked for that. The combo box lets Windows make the selection first and then goes back to
// the last usable item if the new one is grey. Setup has to come before the edit's values are
// used, as it fixes their type and limits.
constexpr int kTextCapacity = 100;  // 99 characters and the end
// Bounds how much of the clipboard is copied, whatever its size.
constexpr SIZE_T kPasteLimit = 4096;

// Goes by the language of the system, not of the panel. Only the primary language counts, so every
// regional form of Arabic matches.
bool RightToLeftSystem() {
  const LANGID language = PRIMARYLANGID(GetSystemDefaultLangID());
  return language == LANG_ARABIC || language == LANG_HEBREW;
}

}  // namespace

// CNumericEdit ---------------------------------------------------------------

void CNumericEdit::PreSubclassWindow() {
  // A number reads left to right in a mirrored dialog as well.
  const LONG ex = GetWindowLongA(Handle(), GWL_EXSTYLE);
  if (ex & WS_EX_LAYOUTRTL) SetWindowLongA(Handle(), GWL_EXSTYLE, ex & ~WS_EX_LAYOUTRTL);
}

// Sets the type first, since the value, the limits and the fallback are all converted to it. A
// value outside the limits wins over them: 150 with limits 0 to 100 makes both limits 150, and
// SetValue then takes nothing else. A fallback outside the final limits is replaced by the value.
void CNumericEdit::Setup(const NumericValue& value, const NumericValue& minimum, const NumericValue& maximum,
                         const NumericValue& fallback) {
  type_ = IsKnownType(value.type) ? value.type : kNumInt32;
  value_ = ConvertValue(value, type_);
  if (CompareValues(value_, minimum) >= 0 && CompareValues(value_, maximum) <= 0) {
    minimum_ = ConvertValue(minimum, type_);
    maximum_ = ConvertValue(maximum, type_);
  } else {
    minimum_ = maximum_ = value_;
  }
  const NumericValue f = ConvertValue(fallback, type_);
  fallback_ = WithinRange(f, minimum_, maximum_) ? f : value_;
}

// Returns 0 and changes nothing when the converted value is out of range. Both limits themselves
// are accepted.
int CNumericEdit::SetValue(const NumericValue& value, int redraw) {
  const NumericValue v = ConvertValue(value, type_);
  if (CompareValues(v, minimum_) < 0 || CompareValues(v, maximum_) > 0) return 0;
  value_ = v;
  Show(v);
  if (redraw == 1 && Handle()) {
    InvalidateRect(Handle(), nullptr, TRUE);
    UpdateWindow(Handle());
  }
  return 1;
}

// The caller sets out->type beforehand to say which type it wants back. A lone minus sign, which
// can be left from typing, counts as 0 and is also shown as 0. Returns 0 when the text cannot be
// read as a number.
int CNumericEdit::GetValue(NumericValue* out) {
  EditText edit = Read();
  if (edit.text == "-") {
    edit.text = "0";
    SetWindowTextA(Handle(), "0");
  }
  return ParseValue(edit.text, type_, out->type, out) ? 1 : 0;
}

EditText CNumericEdit::Read() const {
  char text[kTextCapacity] = {};
  if (Handle()) GetWindowTextA(Handle(), text, kTextCapacity);
  DWORD start = 0, end = 0;
  if (Handle()) SendMessageA(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return EditText{text, static_cast<int>(start), static_cast<int>(end)};
}

// Without `always`, a text that is already there is not set again. The selection is set in either
// case, and after the text, because setting the text moves the caret.
void CNumericEdit::Write(const EditText& edit, bool always) {
  if (always || Read().text != edit.text) SetWindowTextA(Handle(), edit.text.c_str());
  SendMessageA(Handle(), EM_SETSEL, static_cast<WPARAM>(edit.start), static_cast<LPARAM>(edit.end));
}

// For changes the edit control has made by itself: the result is read back and put right
// afterwards.
void CNumericEdit::Check() {
  EditText edit = Read();
  if (CheckEditText(&edit, type_)) Write(edit, true);
}

void CNumericEdit::Show(const NumericValue& value) {
  if (!Handle()) return;
  const std::string text = FormatValue(ConvertValue(value, type_));
  // Selects the whole text so that the replacement below takes its place. The replacement cannot
  // be undone with Ctrl+Z.
  SendMessageA(Handle(), EM_SETSEL, 0, -1);
  SendMessageA(Handle(), EM_SCROLLCARET, 0, 0);
  SendMessageA(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

void CNumericEdit::Paste() {
  if (!OpenClipboard(Handle())) return;
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
      const SIZE_T size = std::min(GlobalSize(data), kPasteLimit);
      // Stops at the first null character or at the limit, so a block without an end is not read
      // past its size. The copy is made while the block is locked, as the clipboard keeps
      // ownership of it.
      text.assign(bytes, std::find(bytes, bytes + size, '\0'));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (text.empty()) return;
  // The raw text goes in over the selection, as one step that can be undone, and Check then
  // corrects the whole.
  SendMessageA(Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  Check();
}

// An edit without a readable number counts as in range, just as ReportRange leaves it alone.
bool CNumericEdit::InRange() {
  NumericValue v;
  v.type = type_;
  return !GetValue(&v) || WithinRange(v, minimum_, maximum_);
}

void CNumericEdit::ReportRange() {
  NumericValue v;
  v.type = type_;
  // An empty edit holds no value to report; it is left for the owner.
  if (!GetValue(&v) || WithinRange(v, minimum_, maximum_)) return;
  // Setup leaves the fallback within the limits; this holds it to the maximum now in force as
  // well.
  if (CompareValues(fallback_, maximum_) > 0) fallback_ = maximum_;
  // The fallback is put in before the message appears, so the edit already holds a usable number
  // if it loses the focus again.
  Show(fallback_);
  InvalidateRect(Handle(), nullptr, TRUE);
  UpdateWindow(Handle());
  SendMessageA(Handle(), EM_SETSEL, 0, -1);
  const bool isFloat = IsFloatType(type_);
  const char* original = isFloat ? kFloatRangeFormat : kIntegerRangeFormat;
  const std::string text = RangeMessage(TranslatePanelText(original, 260), minimum_, maximum_);
  UINT style = MB_OK;
  if (RightToLeftSystem()) style |= MB_RIGHT | MB_RTLREADING;
  char caption[260] = {};
  GetWindowTextA(GetAncestor(Handle(), GA_ROOT), caption, sizeof(caption));
  qwin::MessageBoxSeamA(Handle(), text.c_str(), caption, style);
  SetFocus(Handle());
}

LRESULT CNumericEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CHAR: {
      const auto c = static_cast<unsigned>(wParam);
      // The edit control handles these itself, as they act on more than one typed character; the
      // text is checked once it has done so.
      if (c == 8 || c == 22 || c == 26) {  // Backspace, Ctrl+V, Ctrl+Z
        const LRESULT result = Default();
        Check();
        return result;
      }
      // The remaining control characters and anything beyond one byte are left to the edit
      // control.
      if (c < 32 || c > 255) return Default();
      EditText edit = Read();
      if (TypeCharacter(&edit, static_cast<char>(c), type_, minimum_, maximum_)) Write(edit, false);
      // The key goes no further even when it was refused; otherwise the edit control would insert
      // it a second time or against the rules.
      return 0;
    }
    case WM_KEYDOWN:
      if (wParam == VK_DELETE) {
        EditText edit = Read();
        // With nothing selected, Delete takes the character after the caret, so the selection is
        // widened by one and removed like any other.
        if (edit.start == edit.end) ++edit.end;
        ReplaceSelection(&edit, "");
        CheckEditText(&edit, type_);
        Write(edit, false);
        return 0;
      }
      break;
    case WM_PASTE:
      Paste();
      return 0;
    case WM_KILLFOCUS: {
      // The edit control finishes losing the focus first, because ReportRange may open a message
      // box and then take the focus back.
      const LRESULT result = Default();
      if (reportRange && TheApp()) ReportRange();
      return result;
    }
    default: break;
  }
  return qui::Window::WindowProc(message, wParam, lParam);
}

// CDisableComboBox -----------------------------------------------------------

UINT CDisableComboBox::SelEndOkMessage() {
  // The number is given out by Windows at run time, so WindowProc compares it with an if instead
  // of a case label.
  static const UINT message = RegisterWindowMessageA("ComboSelEndOK");
  return message;
}

bool CDisableComboBox::IsItemEnabled(int index) const {
  const auto count = static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0));
  // Needed before the data is asked for: the error answer for a bad index is -1, whose bit 0 is
  // set, and the item would count as enabled.
  if (index < 0 || index >= count) return false;
  return (SendMessageA(Handle(), CB_GETITEMDATA, static_cast<WPARAM>(index), 0) & 1) != 0;
}

// Posted, not sent, so that the check runs after the combo box has finished its own selection.
void CDisableComboBox::OnSelEndOk() { PostMessageA(Handle(), SelEndOkMessage(), 0, 0); }

void CDisableComboBox::DrawItem(const DRAWITEMSTRUCT& item) {
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  std::string text;
  if (item.itemID == static_cast<UINT>(-1) || (item.itemState & ODS_COMBOBOXEDIT)) {
    char buffer[260] = {};
    GetWindowTextA(Handle(), buffer, sizeof(buffer));
    text = buffer;
  }
  // The list text takes the place of the window text when there is an item. If it is missing or
  // has 1024 characters or more, the text found above stays.
  if (item.itemID != static_cast<UINT>(-1)) {
    const auto length = SendMessageA(Handle(), CB_GETLBTEXTLEN, item.itemID, 0);
    if (length >= 0 && length < 1024) {
      std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
      SendMessageA(Handle(), CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(buffer.data()));
      text = buffer.data();
    }
  }
  // Only the item's rectangle is drawn on. The clip Wine hands a mirrored
  // combo box for its field is mirrored once more (it covers the button
  // instead of the text's end), so the clip is made here from the item.
  const int saved = SaveDC(item.hDC);
  SelectClipRgn(item.hDC, nullptr);
  IntersectClipRect(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
  if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    // The closed field is never greyed for its item, only when the whole control is disabled. In
    // the open list a grey item is neither highlighted nor drawn in the normal colour.
    const bool usable = IsWindowEnabled(Handle()) && (item.itemID == static_cast<UINT>(-1) ||
                                                      (item.itemState & ODS_COMBOBOXEDIT) ||
                                                      IsItemEnabled(static_cast<int>(item.itemID)));
    const bool lit = selected && usable;
    SetTextColor(item.hDC, lit ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                               : (usable ? GetSysColor(COLOR_WINDOWTEXT) : RGB(128, 128, 128)));
    SetBkColor(item.hDC, lit ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW));
    ExtTextOutA(item.hDC, 0, 0, ETO_OPAQUE, &item.rcItem, "", 0, nullptr);
    RECT t = item.rcItem;
    t.left += 2;
    t.top += 2;
    DrawTextA(item.hDC, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_NOPREFIX);
  }
  if (item.itemAction & ODA_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
  RestoreDC(item.hDC, saved);
}

LRESULT CDisableComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == SelEndOkMessage()) {
    const auto now = static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
    if (now >= 0 && !IsItemEnabled(now)) {
      // Goes back to the last usable item, or to no selection when previous_ is -1. CB_SETCURSEL
      // tells the parent nothing, so the change is announced below and the owner reads the
      // restored item.
      SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(previous_), 0);
      SendMessageA(GetParent(Handle()), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle()), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(Handle()));
    } else {
      previous_ = now;
    }
    return 0;
  }
  switch (message) {
    case CB_SETCURSEL:
    case CB_SELECTSTRING: {
      const LRESULT result = qui::Window::WindowProc(message, wParam, lParam);
      // Read back instead of taken from wParam, since the call may fail or clear the selection. A
      // selection set by the program is not checked for grey items.
      previous_ = static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
      return result;
    }
    case WM_CHAR: {
      // Typing the first letter of a grey item does not select it. The list
      // holds strings, so it never asks its owner by WM_CHARTOITEM: the
      // letter is checked here, after the combo box's own search.
      const auto before = static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
      const LRESULT result = qui::Window::WindowProc(message, wParam, lParam);
      const auto after = static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
      if (after != before && after >= 0 && !IsItemEnabled(after))
        SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(before), 0);
      return result;
    }
    default: break;
  }
  return qui::Window::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
