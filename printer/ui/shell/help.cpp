// Help popups, the help file's start page and the tooltips of the dialogs.
#include "printer/ui/shell/help.h"

#include <commctrl.h>

#include <chm_lib.h>

#include <memory>
#include <vector>

#include "printer/ui/core/help_text.h"
#include "printer/ui/core/ui_tables.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/win/html_help.h"

namespace driverui {
namespace {

#if !defined(_WIN64)
// Shows help for dialog controls in two ways, both keyed by a control's context help id.
// HandleHelpMessage turns a help key or right click into an HTML Help popup, using the record that
// MakeHelpPopup prepared for the dialog. AddHelpTooltip instead fetches each text itself: HelpTip
// opens the help file with chmlib, finds the id's text in one object, and converts it with the
// code page of the locale found in another. A control with id 0 gets neither popup nor tooltip.
static_assert(sizeof(HH_POPUP) == 52, "the help popup record of the 32-bit target");
#endif

constexpr int kMaxTipWidth = 200;
constexpr int kMaxTipCharacters = 1024;

struct ChmCloser {
  void operator()(chmFile* file) const { chm_close(file); }
};
using ChmHandle = std::unique_ptr<chmFile, ChmCloser>;

// The whole of one object of the help file.
bool ReadObject(chmFile* file, const char* name, std::vector<unsigned char>* bytes) {
  chmUnitInfo unit;
  if (chm_resolve_object(file, name, &unit) != CHM_RESOLVE_SUCCESS) return false;
  // The length comes from the file, so it is bounded before memory is reserved for it: 16 << 20 is
  // 16,777,216 bytes. An empty object counts as a failure too.
  constexpr LONGUINT64 kMaxObject = 16u << 20;
  if (unit.length == 0 || unit.length > kMaxObject) return false;
  bytes->assign(static_cast<size_t>(unit.length), 0);
  const LONGINT64 got = chm_retrieve_object(file, &unit, bytes->data(), 0, static_cast<LONGINT64>(unit.length));
  if (got <= 0) return false;
  // A short read keeps just the bytes that arrived, so callers can rely on the vector's size.
  bytes->resize(static_cast<size_t>(got));
  return true;
}

// chmlib opens files by ANSI path; a path the code page cannot hold is not
// opened.
ChmHandle OpenHelpFile(const std::wstring& path) {
  if (path.empty()) return nullptr;
  char ansi[MAX_PATH * 2];
  BOOL lossy = FALSE;
  const int n = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, ansi, sizeof ansi, nullptr, &lossy);
  if (n == 0 || lossy) return nullptr;
  return ChmHandle(chm_open(ansi));
}

UINT CodePageOfLocale(DWORD locale) {
  wchar_t text[8] = {};
  // The locale's code page arrives as decimal text, for example "1252" for US English. Locale 0, a
  // failed query and the "0" of a locale without an ANSI code page all end in CP_ACP.
  if (locale == 0 || GetLocaleInfoW(locale, LOCALE_IDEFAULTANSICODEPAGE, text, 8) == 0) return CP_ACP;
  const UINT cp = static_cast<UINT>(_wtoi(text));
  return cp == 0 ? CP_ACP : cp;
}

bool IsStatic(HWND control) {
  wchar_t cls[16] = {};
  GetClassNameW(control, cls, 16);
  return lstrcmpiW(cls, L"Static") == 0;
}

}  // namespace

HH_POPUP MakeHelpPopup() {
  HH_POPUP popup = {};
  popup.cbStruct = sizeof popup;
  popup.clrForeground = GetSysColor(COLOR_INFOTEXT);
  popup.clrBackground = GetSysColor(COLOR_INFOBK);
  popup.rcMargins = {-1, -1, -1, -1};
  return popup;
}

bool HandleHelpMessage(HWND dialog, UINT message, LPARAM lParam, HH_POPUP* popup) {
  DWORD id = 0;
  POINT at = {};
  if (message == WM_HELP) {
    const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
    if (info == nullptr) return true;
    id = static_cast<DWORD>(info->dwContextId);
    at = info->MousePos;
  } else if (message == WM_CONTEXTMENU) {
    // Screen coordinates are signed: on a monitor left of the primary one a low word of 0xFFF6
    // means -10, and without the cast it would be read as 65526.
    at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    // ScreenToClient, not a subtraction of the client origin: a mirrored
    // (right-to-left) page counts its client x from the right.
    POINT client = at;
    if (!ScreenToClient(dialog, &client)) return true;
    HWND child = RealChildWindowFromPoint(dialog, client);
    if (child != nullptr && child != dialog) id = GetWindowContextHelpId(child);
  } else {
    return false;
  }
  // The message still counts as handled when there is no help id, so the caller does not pass it
  // on.
  if (id == 0 || popup == nullptr) return true;
  popup->idString = id;
  popup->pt = at;
  qwin::HtmlHelpSeamW(dialog, Ui().popupSource.c_str(), HH_DISPLAY_TEXT_POPUP, reinterpret_cast<DWORD_PTR>(popup));
  return true;
}

void ShowHelpTopic(HWND dialog) { qwin::HtmlHelpSeamW(dialog, Ui().helpFile.c_str(), HH_DISPLAY_TOPIC, 0); }

std::wstring HelpTip(const std::wstring& helpFile, DWORD id) {
  ChmHandle file = OpenHelpFile(helpFile);
  if (!file) return {};
  std::vector<unsigned char> text, system;
  if (!ReadObject(file.get(), "/resdll.txt", &text)) return {};
  const std::string tip = core::FindHelpTip(reinterpret_cast<const char*>(text.data()), text.size(), id);
  if (tip.empty()) return {};
  // A missing or unreadable system object gives locale 0, which selects the ANSI code page; the
  // tip itself is not lost.
  const DWORD locale = ReadObject(file.get(), "/#SYSTEM", &system) ? core::HelpSystemLocale(system.data(), system.size()) : 0;
  wchar_t wide[kMaxTipCharacters + 1] = {};
  // The length is passed because the tip is not converted up to a terminator. A text that needs
  // more than 1024 wide characters makes the call return 0, and the result is empty, not cut
  // short.
  const int n = MultiByteToWideChar(CodePageOfLocale(locale), 0, tip.data(), static_cast<int>(tip.size()), wide,
                                    kMaxTipCharacters);
  return std::wstring(wide, n > 0 ? static_cast<size_t>(n) : 0);
}

HWND AddHelpTooltip(HWND dialog) {
  // The dialog owns this popup window, so Windows destroys it along with the dialog.
  HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, Ui().module, nullptr);
  if (tip == nullptr) return nullptr;
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    const DWORD id = GetWindowContextHelpId(child);
    if (id == 0) continue;
    if (IsStatic(child)) SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | SS_NOTIFY);
    std::wstring text = HelpTip(Ui().helpFile, id);
    TOOLINFOW tool = {};
    tool.cbSize = sizeof tool;
    // uId is read as a window handle, and the tooltip subclasses that control to see its mouse
    // messages, so the dialog has no need to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(child);
    tool.hinst = Ui().module;
    tool.lpszText = text.empty() ? nullptr : text.data();
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  return tip;
}

}  // namespace driverui
