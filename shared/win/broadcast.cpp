// Broadcasts through the test switch QTEST_BROADCAST (see broadcast.h).
#include "shared/win/broadcast.h"

#include "shared/debug_print.h"
#include "shared/test_switches.h"
#include "shared/win/utf8.h"

namespace qwin {

// Looks at the switch on each call, so turning it on needs no other code path; the windows' own
// answers are dropped and the caller sees only zero or nonzero.
LRESULT BroadcastSeamW(UINT message, WPARAM wParam, const wchar_t* text, UINT flags, UINT timeoutMs) {
  if (!qtest::Switch("QTEST_BROADCAST").empty()) {
    dbg::DebugPrint("Broadcast: message 0x%X, wParam %llu, text %s, flags 0x%X, timeout %u\n", message,
                    static_cast<unsigned long long>(wParam), Utf8(text ? text : L"").c_str(), flags, timeoutMs);
    // Nonzero is what SendMessageTimeoutW returns on success.
    return 1;
  }
  DWORD_PTR answer = 0;
  return SendMessageTimeoutW(HWND_BROADCAST, message, wParam, reinterpret_cast<LPARAM>(text), flags, timeoutMs,
                             &answer);
}

}  // namespace qwin
