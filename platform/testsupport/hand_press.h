// Test helper (Windows): whether and where a hand's press reaches a control
// now. The window tests' presses and the scanner host stand-in's ask it
// before the mouse or the keys reach a control, so that no press lands
// where no hand could make it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

// A window as a refusal names it: a control's id and class, a top-level
// window's class and title.
std::string WindowName(HWND window);

// Why no hand can reach `control` now, whatever the point: "missing" (no
// such window), "disabled" (the control itself), "<window> hidden" or
// "<window> disabled" (the control hidden, or a window it lies in hidden
// or disabled), "<window> up" (another modal window, or an open menu, on
// the control's thread); "" when one can.
std::string Unreachable(HWND control);

// The modal window up on `control`'s thread that the control does not lie
// in: an open menu (unless the control is that menu's window) or a dialog
// whose owner it disabled (the innermost, the one that takes input: of two
// over the same owner the one on top); null when there is none.
HWND OtherModal(HWND control);

// A press of the mouse at client point `at` of `control`, as the window
// manager sees it.
struct HandPoint {
  // Where the mouse's messages go: the control, a window inside it at that
  // point, or the window under it where the control lets the mouse through
  // (a picture control reaches its parent).
  HWND target = nullptr;
  POINT at = {};      // the point in `target`'s client coordinates
  POINT screen = {};  // the point on the screen
  // Why a hand cannot press there: Unreachable's reasons, "outside the
  // visible area of <window>" (past the client area of the control or of
  // a window it lies in, or off the screen) or "under <window>" (the
  // window manager finds another window at the point); "" when it can.
  std::string refusal;
};
HandPoint MouseAt(HWND control, POINT at);
// The same at the middle of the part of the control's client area a hand
// sees: inside the client area of every window the control lies in.
HandPoint MouseAtMiddle(HWND control);

// The window holding the keyboard's focus on `control`'s thread, or null.
HWND FocusOf(HWND control);
// Why keys a hand types cannot reach `control` now: Unreachable's
// reasons, or "the focus is on <window>" (the focus neither on the control
// nor inside it, as in a combo box's edit); "" when they can.
std::string KeysRefusal(HWND control);

// Keys typed on the keyboard itself, which reach the window holding the
// focus in the foreground window: KeysRefusal's reasons for `control`, or
// "<window> not in front" (its top-level window is not the foreground
// window); else `keys` (virtual keys, the modifiers first) are pressed in
// their order and released in the reverse one as the keyboard's input,
// so that the window's thread reads them held as it reads a hand's (an
// accelerator's Shift and Alt). The refusal, or "" once typed.
std::string TypeChord(HWND control, const std::vector<WORD>& keys);

}  // namespace testsupport
