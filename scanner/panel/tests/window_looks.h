// How the panel's windows look: the main window's scaling for a test's
// frame, texts that do not fit their controls at the font they really get,
// a layout page's place on the skin's pane, and texts read in screenshots.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "scanner/panel/tests/main_window_fixture.h"

namespace panel::shell {

// Gives the application object the scaling the main window sets before it
// makes its pages (template 700's font), so a page in a test's frame comes
// out at the size it has in the window.
void UseMainWindowScaling();

// The visible text controls inside `window`, however deep, whose text is
// wider or taller than the room the control gives it, measured with the
// control's own font: statics (wrapped as they wrap), edits (inside their
// margins), push buttons, check boxes, radio buttons and group boxes. One
// line each with the id, the text and both sizes.
std::vector<std::string> TextsCut(HWND window);
// TextsCut of `window` while `page` shows each of the string entries
// `hints` in its hint box (sent as WM_USER+102); each line names the entry.
std::vector<std::string> HintsCut(HWND window, HWND page, const std::vector<int>& hints);

// The first window with the id `id` inside `root`, however deep; null when
// none.
HWND Descendant(HWND root, int id);

// The window's rectangle in `shot`'s pixels, the shot being one of
// `shotWindow` (unmirrored, from its top left corner).
RECT RectInShot(HWND window, HWND shotWindow);

// How far each edge of the layout page `page` stands in from the edge of
// the pane of the skin picture `skin` that it covers (left, top, right,
// bottom; negative: past the pane, over its frame line), in the main
// window's unmirrored pixels. The pane is the run of the skin's colour
// under the page's centre.
RECT PaneMargins(HWND mainWindow, HWND page, int skin);
// Expects the page to cover the pane: each margin between 0 and 2 pixels
// (the page's place on the skin stands 2 pixels in from the pane's corner).
void ExpectCoversPane(HWND mainWindow, HWND page, int skin);

// True when `shot` shows `text` inside `area` (the shot's pixels) exactly
// as `window`'s font draws it in `colour` on `background`: reading left to
// right, not mirrored, and whole.
bool ShowsText(const ShotPicture& shot, RECT area, HWND window, const std::string& text, COLORREF colour,
               COLORREF background);

// What `misses` finds missing in a checked shot of `window` under `name`
// (CheckedScreenshot with `rules`, taken once the window and its children
// painted).
std::vector<std::string> MissesOnceShown(HWND window, const std::string& name, const testsupport::ShotRules& rules,
                                         const std::function<std::vector<std::string>(const ShotPicture&)>& misses);

// The captions of the visible group boxes inside `window` that `shot` (a
// shot of `shotWindow`) does not show whole in window-text colour on
// `background`: a frame line drawn through a caption shows here.
std::vector<std::string> CaptionsCrossed(const ShotPicture& shot, HWND shotWindow, HWND window, COLORREF background);

}  // namespace panel::shell
