// User-interface threads: a thread that runs a dialog modally, which its owner
// can ask to close, wait for with a time-out and join. A thread started from
// a DLL holds a reference on the DLL until it ends (LoadLibrary of the DLL's
// own path, FreeLibraryAndExitThread), so that a dialog outlives its
// caller's FreeLibrary.
#pragma once

#include <windows.h>

#include <functional>

#include "shared/ui/ui_config.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

class UiThread {
 public:
  UiThread() = default;
  // Lets go of the thread without waiting: a thread that still runs keeps
  // its own state (and its module) until it ends.
  ~UiThread();
  UiThread(const UiThread&) = delete;
  UiThread& operator=(const UiThread&) = delete;

  // Starts `body` (which typically runs a dialog with DoModal) in a new
  // thread; its result is the thread's exit code. False when no thread could
  // be started or one was started already.
  bool Start(std::function<int()> body);

  // Asks the thread's dialog (the first it runs modally) to close: sends it
  // WM_CLOSE while its window exists and returns when the dialog's thread
  // has handled it. A dialog that is not made yet closes as soon as it is.
  void RequestClose();
  // The same, waiting at most `milliseconds` for the dialog's thread to
  // handle WM_CLOSE; false when it did not in that time.
  bool RequestClose(DWORD milliseconds);

  // Waits up to `milliseconds` for the thread to end; at the time-out writes
  // a debug line and returns false. True also when no thread was started.
  bool Join(DWORD milliseconds);

  bool Running() const;
  HANDLE Handle() const;

  struct State;

 private:
  State* state_ = nullptr;
  HANDLE thread_ = nullptr;
};

namespace detail {
// Within a user-interface thread: makes `window` the thread's dialog (the
// first one only) and answers whether a close was requested already.
bool RegisterThreadDialog(HWND window);
// The dialog `window` has gone.
void UnregisterThreadDialog(HWND window);
}  // namespace detail

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
