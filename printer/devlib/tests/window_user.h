// Test helper: the message dialogs of a process as a user meets them: found
// on the screen by their title, their buttons pressed and numbers typed with
// keys posted to them, and their pictures taken and checked for what they
// must show.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/testsupport/window_shot.h"

namespace lmtest {

// A visible top-level window of process `pid` whose title starts with
// `title` and which has a button reading `button` (empty: any window), waited
// for up to `ms`; null, with a failure naming the windows seen, when none came.
HWND WaitWindow(DWORD pid, const std::string& title, const std::string& button = std::string(), DWORD ms = 60000);
// The same for a window with a control of id `item` (a progress dialog's bar).
HWND WaitWindowWith(DWORD pid, const std::string& title, int item, DWORD ms = 60000);
// Such a window shown now, or null (no failure: a window that must not be
// there).
HWND ShownNow(DWORD pid, const std::string& title);
// The same with a button reading `button`.
HWND ShownNow(DWORD pid, const std::string& title, const std::string& button);
// Waits until `window` is gone or hidden.
bool WaitGone(HWND window, DWORD ms = 60000);

std::string TextOf(HWND window);
std::string ItemText(HWND dialog, int id);
// The child button of `dialog` that reads `text`, or null.
HWND ButtonOf(HWND dialog, const std::string& text);
bool ItemEnabled(HWND dialog, int id);

// A click on the button that reads `text` (false when there is none): posted
// to it, so that the dialog's own thread handles it as it would the mouse's.
bool Press(HWND dialog, const std::string& text);
void PressItem(HWND dialog, int id);
// A click as a hand makes it on the button that reads `text`: the mouse
// pressed at its middle where a hand can reach it (testsupport::MouseAtMiddle:
// the window brought up first, nothing over it, nothing disabled or
// hidden, no other modal window up), held until the button shows the press
// (a focus change the window makes meanwhile takes a press away: it is
// made again), and let go there. False, with a failure naming why, when
// there is no such button or no hand could press it.
bool Click(HWND dialog, const std::string& text);
// Replaces the number in an edit control by typing `digits`: its text
// selected, then each digit's key pressed and released on it.
void TypeNumber(HWND dialog, int editId, const std::string& digits);
// Returns once the window's thread has handled what was posted to it.
void Settle(HWND window);

// The message dialogs' own steps: a progress dialog (its bar off 0 % within
// 10 s), and the four alignment values A to D typed into their dialog, each
// edit enabled and showing what was typed.
bool BarMoves(HWND progress);
// A progress dialog of process `pid` titled `title`, pictured as `shot`
// once its bar has moved; null when none came.
HWND ShownProgress(DWORD pid, const std::string& title, const std::string& shot);
void TypeAlignmentValues(HWND values, const char* const (&typed)[4]);
// The four alignment values A to D as their dialog shows them.
std::vector<std::string> AlignmentValuesShown(HWND values);

// The window as the screen shows it once painted, brought to the top first,
// written to the tree's screenshots folder as `name`.bmp and checked
// (testsupport::CheckedShot) for what every picture and what `rules` say it
// must show (a message dialog's: msgdlgtest::MessageShot).
void Screenshot(HWND window, const std::string& name, const testsupport::ShotRules& rules);
// The same where only the areas `drawn` (pictures, progress bars) are
// stated: each shows a drawing.
void Screenshot(HWND window, const std::string& name, std::initializer_list<int> drawn);

}  // namespace lmtest
