// Test helper (Windows): the message box a thread shows, found as a hand
// sees it on the screen, and its question read, so that tests answer it
// with a click on its button.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// The message box thread `thread` shows now (visible), or null.
HWND MessageBoxOf(DWORD thread);

// The box's question as it reads.
std::string MessageBoxQuestion(HWND box);

}  // namespace testsupport
