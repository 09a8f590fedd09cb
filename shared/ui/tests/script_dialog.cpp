// Test helper: message pump with a condition and a deadline.
#include "shared/ui/tests/script_dialog.h"

namespace quitest {

bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > milliseconds) return false;
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!qui::PreTranslate(&message)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
      }
      if (done()) return true;
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

}  // namespace quitest
