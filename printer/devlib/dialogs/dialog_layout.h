// Layout and text helpers shared by the message dialogs, the status
// monitor's build of them and the job status window: scale factors of the
// display, scaled placing, the version code, the dialog font, window titles,
// the photo-cartridge query and right-to-left mirroring.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "printer/devlib/dialogs/core/layout_rules.h"
#include "shared/ui/gdi.h"
#include "shared/ui/ui_config.h"

namespace lmdlg {

// LOGPIXELSX / 96 and LOGPIXELSY / 96 of a context made for "Display".
Scale GetScaleFactors();

// Moves `window` to x, y, width, height (96-dpi pixels) scaled and cut, and
// repaints it.
void MoveWindowScaled(HWND window, int x, int y, int width, int height, double scaleX, double scaleY);

// One control's place in the dialog's client area at 96 dpi.
struct ControlPlace {
  int id;
  int x, y, width, height;
};
// MoveWindowScaled for each control of `dialog` in `places`.
void PlaceControls(HWND dialog, std::initializer_list<ControlPlace> places, const Scale& scale);

// 1 on Windows XP (the NT family, minor version 1), 10 on Windows 98, 90 on
// Windows ME, else 0.
int GetOsVersionCode();

// Copies the face name of the stock DEFAULT_GUI_FONT into `faceName`
// (LF_FACESIZE characters); FALSE with a debug line when it cannot.
BOOL GetDefaultGUIFont(TCHAR* faceName);

// The dialogs' font: 10 points of the default GUI font's face, for the
// screen. On failure writes "<who>: GetDefaultGUIFont fail\n" or "<who>:
// CreatePointFont fail\n" and holds nothing (the dialog keeps its template
// font).
qui::Font MakeDialogFont(const char* who);

// Sends `font` (WM_SETFONT, redraw) to `dialog` and to each control in `ids`.
void SetDialogFont(HWND dialog, HFONT font, std::initializer_list<int> ids);

// The translation of one English text (the text itself without a
// translator).
qui::tstring Translate(const TCHAR* text);

// Sets the window title: caption, " - ", the series name, translated whole.
void SetDialogTitle(HWND window, const TCHAR* caption);

// TRUE when "RHeadIDType" is 2 or 6 (a photo cartridge in the right slot);
// FALSE otherwise and when it cannot be read.
BOOL IsPhotoHead();

// From WM_CREATE, after the default creation: mirrors `dialog` (and so the
// controls made after it) when the dialogs' language is right to left.
void UpdateRTL(HWND dialog);

}  // namespace lmdlg
