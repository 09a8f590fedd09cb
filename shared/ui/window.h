// The window-object base of the window layer: a C++ object bound to a window
// by subclassing (GWLP_WNDPROC), which dispatches the window's messages to
// handlers and leaves the rest to the window's own procedure.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "shared/ui/ui_config.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

class Window {
 public:
  Window() = default;
  // Unbinds the window if it still exists (its own procedure comes back).
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HWND Handle() const { return hwnd_; }

  // Binds control `id` of `parent` (or any window) to this object; false
  // when there is no such window or one of the two is bound already.
  bool SubclassDlgItem(int id, HWND parent);
  bool SubclassWindow(HWND window);
  // Gives the window its own procedure back.
  void UnsubclassWindow();

  // The object that this module's window layer bound to `window`, or null.
  static Window* FromHandle(HWND window);

  // A handler for WM_COMMAND with control id `id` and notification `code`
  // (BN_CLICKED, EN_CHANGE, ...). Later entries for the same pair win.
  void HandleCommand(int id, int code, std::function<void()> handler);

  // Sees each message of this window's thread (for this window or one of its
  // child windows) before dialog processing; true swallows the message.
  virtual bool PreTranslateMessage(MSG* message);

 protected:
  // Called just before the window is bound (Handle() is set already).
  virtual void PreSubclassWindow() {}
  // Called once the window is gone and the object unbound (WM_NCDESTROY): an
  // object that its window owns deletes itself here.
  virtual void PostNcDestroy() {}

  // Handlers. Each default runs the default processing.
  virtual int OnCreate(CREATESTRUCT* create);
  virtual void OnDestroy();
  virtual void OnClose();
  virtual void OnTimer(UINT_PTR id);
  // False leaves painting to the default processing.
  virtual bool OnPaint() { return false; }
  // WM_POWERBROADCAST; true with `*result` set answers it without the default.
  virtual bool OnPowerBroadcast(WPARAM event, LPARAM data, LRESULT* result);
  // WM_COMMAND that no registered handler took; true when handled.
  virtual bool OnCommand(WORD id, WORD code, HWND control);

  // Every message comes here first; derived classes override it for the
  // messages that have no handler above and pass the rest on to it.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default processing (the window's own procedure) of the message being
  // handled now, or of any message.
  LRESULT Default();
  LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);

  // Binds a window that is being made (used by dialogs at creation).
  void Attach(HWND window);

 private:
  static LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Detach();

  struct Command {
    int id;
    int code;
    std::function<void()> handler;
  };
  struct Current {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  HWND hwnd_ = nullptr;
  WNDPROC previous_ = nullptr;
  Current current_ = {};
  std::vector<Command> commands_;
};

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
