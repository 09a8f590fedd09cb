// Layout and text helpers of the message dialogs (Windows side).
#include "printer/devlib/dialogs/dialog_layout.h"

#include "printer/devlib/dialogs/dialog_services.h"
#include "shared/debug_print.h"

namespace lmdlg {
namespace {

// Measures the display, places the controls, gives them their font, and sets the title and reading
// direction, leaving the arithmetic to the portable layout rules. Translation, the status byte and
// the language setting come through callbacks in this one shared object, which SetDialogServices
// replaces whole. A null callback is tolerated: text stays untranslated, IsPhotoHead answers FALSE
// and UpdateRTL goes by the user-interface language.
DialogServices g_services;

constexpr int kDialogFontTenths = 100;
constexpr BYTE kPhotoHeadTypes[] = {2, 6};

}  // namespace

void SetDialogServices(const DialogServices& services) { g_services = services; }

const DialogServices& GetDialogServices() { return g_services; }

Scale GetScaleFactors() {
  qui::DisplayDC display;
  // Without a display context the 96-dpi sizes are used unscaled.
  if (display.Get() == nullptr) return {1.0, 1.0};
  return ScaleFromPixelsPerInch(GetDeviceCaps(display.Get(), LOGPIXELSX), GetDeviceCaps(display.Get(), LOGPIXELSY));
}

void MoveWindowScaled(HWND window, int x, int y, int width, int height, double scaleX, double scaleY) {
  const Placement p = ScalePlacement({x, y, width, height}, {scaleX, scaleY});
  MoveWindow(window, p.x, p.y, p.width, p.height, TRUE);
}

void PlaceControls(HWND dialog, std::initializer_list<ControlPlace> places, const Scale& scale) {
  for (const ControlPlace& c : places) {
    HWND control = GetDlgItem(dialog, c.id);
    // An id the dialog does not have is skipped, and the rest are still placed.
    if (control != nullptr) MoveWindowScaled(control, c.x, c.y, c.width, c.height, scale.x, scale.y);
  }
}

int GetOsVersionCode() {
  OSVERSIONINFO version = {};
  // GetVersionEx fails unless the size is set first; a failure ends as code 0, the code for
  // systems without special treatment.
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionEx(&version)) return 0;
  return OsVersionCode(version.dwPlatformId, version.dwMajorVersion, version.dwMinorVersion);
}

BOOL GetDefaultGUIFont(TCHAR* faceName) {
  if (faceName == nullptr) {
    dbg::DebugPrint("GetDefaultGUIFont: pszFontName is NULL\n");
    return FALSE;
  }
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  if (font == nullptr) {
    dbg::DebugPrint("GetDefaultGUIFont: GetStockObject fail\n");
    return FALSE;
  }
  LOGFONT record = {};
  if (GetObject(font, sizeof record, &record) != sizeof record) {
    dbg::DebugPrint("GetDefaultGUIFont: CFont::GetLogFont fail\n");
    return FALSE;
  }
  // The limit counts the terminator, so `faceName` must have room for LF_FACESIZE characters.
  lstrcpyn(faceName, record.lfFaceName, LF_FACESIZE);
  return TRUE;
}

qui::Font MakeDialogFont(const char* who) {
  TCHAR face[LF_FACESIZE] = {};
  if (!GetDefaultGUIFont(face)) {
    dbg::DebugPrint("%s: GetDefaultGUIFont fail\n", who);
    return qui::Font();
  }
  qui::Font font = qui::CreatePointFont(kDialogFontTenths, face);
  if (!font) dbg::DebugPrint("%s: CreatePointFont fail\n", who);
  return font;
}

void SetDialogFont(HWND dialog, HFONT font, std::initializer_list<int> ids) {
  if (font == nullptr) return;
  // WM_SETFONT passes no ownership, so the font must outlive its use by these windows. The dialog
  // does not hand it on to its children, hence the separate message to each control.
  SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  for (int id : ids) {
    HWND control = GetDlgItem(dialog, id);
    if (control != nullptr) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
}

qui::tstring Translate(const TCHAR* text) {
  if (text == nullptr) return qui::tstring();
  if (g_services.translate == nullptr) return text;
  const TCHAR* translated = g_services.translate(text);
  // The result is copied at once, so the callback's buffer need not last beyond this call.
  return translated != nullptr ? qui::tstring(translated) : qui::tstring(text);
}

void SetDialogTitle(HWND window, const TCHAR* caption) {
  const qui::tstring title = TitleText(caption);
  SetWindowText(window, Translate(title.c_str()).c_str());
}

BOOL IsPhotoHead() {
  BYTE type = 0;
  if (g_services.readStatusByte == nullptr || !g_services.readStatusByte(TEXT("RHeadIDType"), &type)) {
    dbg::DebugPrint("IsPhotoHead: GetRegData fail for RHEAD_ID_TYPE\n");
    return FALSE;
  }
  for (BYTE photo : kPhotoHeadTypes) {
    if (type == photo) return TRUE;
  }
  return FALSE;
}

void UpdateRTL(HWND dialog) {
  WORD langId = 0;
  const bool haveLangId = g_services.readLangId != nullptr && g_services.readLangId(&langId);
  if (!haveLangId) dbg::DebugPrint("UpdateRTL: GetRegData fail for %s\n", "LangID");
  // When the setting cannot be read, langId is still 0 but DialogLanguage ignores it. A
  // left-to-right language returns here with the window's style untouched.
  if (!IsRightToLeft(DialogLanguage(haveLangId, langId, GetUserDefaultUILanguage()))) return;
  const LONG_PTR style = GetWindowLongPtr(dialog, GWL_EXSTYLE);
  // Clearing WS_EX_NOINHERITLAYOUT lets child windows created from now on take over the mirrored
  // layout.
  SetWindowLongPtr(dialog, GWL_EXSTYLE, (style & ~static_cast<LONG_PTR>(WS_EX_NOINHERITLAYOUT)) | WS_EX_LAYOUTRTL);
}

}  // namespace lmdlg
