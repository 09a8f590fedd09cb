// Broadcasting a message with text to every top-level window without
// waiting on a hung one (SendMessageTimeoutW), with its test switch: with
// QTEST_BROADCAST set (test builds only) nothing is sent and the call goes
// out as the debug line "Broadcast: message 0x<n>, wParam <n>, text <text>,
// flags 0x<flags>, timeout <ms>".
#pragma once

#include <windows.h>

namespace qwin {

// HWND_BROADCAST with lParam = text; the result of SendMessageTimeoutW.
LRESULT BroadcastSeamW(UINT message, WPARAM wParam, const wchar_t* text, UINT flags, UINT timeoutMs);

}  // namespace qwin
