// Window objects: binding by subclassing, and message dispatch.
#include "shared/ui/window.h"

#include "shared/ui/module.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {
namespace {

// The window property that holds the object. Its name carries the module's
// address: langmon's copy of this layer and the host program's copy bind
// their own objects and never take each other's for theirs.
struct PropertyName {
  // Room for the 9 characters of the prefix, 16 hex digits in a 64-bit build and the terminator,
  // 26 in all.
  TCHAR text[40];
  PropertyName() {
    const TCHAR prefix[] = TEXT("QuiWindow");
    int n = 0;
    for (; prefix[n] != 0; ++n) text[n] = prefix[n];
    UINT_PTR value = reinterpret_cast<UINT_PTR>(CodeModule());
    // Writes the highest digit first and keeps leading zeros. With 64 bits the shift runs from 60
    // down to 0, which gives 16 digits.
    for (int shift = static_cast<int>(sizeof value * 8) - 4; shift >= 0; shift -= 4) {
      text[n++] = TEXT("0123456789ABCDEF")[(value >> shift) & 0xF];
    }
    text[n] = 0;
  }
};
// Built during static initialisation, so windows may be bound only after that.
const PropertyName g_property;

}  // namespace

Window::~Window() {
  // After WM_NCDESTROY, Detach has already cleared the handle, so an object deleted in
  // PostNcDestroy skips this.
  if (hwnd_ != nullptr) UnsubclassWindow();
}

Window* Window::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  return static_cast<Window*>(GetProp(window, g_property.text));
}

bool Window::SubclassDlgItem(int id, HWND parent) { return SubclassWindow(GetDlgItem(parent, id)); }

bool Window::SubclassWindow(HWND window) {
  // One object binds one window and the reverse; a second binding would overwrite the property or
  // lose `previous_`.
  if (window == nullptr || hwnd_ != nullptr || FromHandle(window) != nullptr) return false;
  // Set before Attach so that PreSubclassWindow can use Handle(), although no message reaches the
  // object yet.
  hwnd_ = window;
  PreSubclassWindow();
  Attach(window);
  return true;
}

void Window::Attach(HWND window) {
  hwnd_ = window;
  // The property goes in before the procedure, because StaticProc finds the object through it and
  // would otherwise hand messages to DefWindowProc.
  SetProp(window, g_property.text, this);
  previous_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Window::StaticProc)));
}

void Window::UnsubclassWindow() {
  if (hwnd_ == nullptr) return;
  if (IsWindow(hwnd_)) {
    // Only when nobody subclassed it after us; else our procedure stays
    // and passes everything on.
    if (GetWindowLongPtr(hwnd_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&Window::StaticProc)) {
      SetWindowLongPtr(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    }
    RemoveProp(hwnd_, g_property.text);
  }
  hwnd_ = nullptr;
}

// The window is ending, so its procedure is not put back; clearing the handle keeps the destructor
// away from it.
void Window::Detach() {
  RemoveProp(hwnd_, g_property.text);
  hwnd_ = nullptr;
}

void Window::HandleCommand(int id, int code, std::function<void()> handler) {
  commands_.push_back({id, code, std::move(handler)});
}

bool Window::PreTranslateMessage(MSG*) { return false; }

// The default's answer is passed on because -1 from WM_CREATE makes the creation fail.
int Window::OnCreate(CREATESTRUCT*) { return static_cast<int>(Default()); }

void Window::OnDestroy() { Default(); }

void Window::OnClose() { Default(); }

void Window::OnTimer(UINT_PTR) { Default(); }

bool Window::OnPowerBroadcast(WPARAM, LPARAM, LRESULT*) { return false; }

bool Window::OnCommand(WORD, WORD, HWND) { return false; }

// Replays the message StaticProc stored in `current_`, so it has meaning only while a handler
// runs.
LRESULT Window::Default() { return DefaultProc(current_.message, current_.wParam, current_.lParam); }

LRESULT Window::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (previous_ != nullptr) return CallWindowProc(previous_, hwnd_, message, wParam, lParam);
  return DefWindowProc(hwnd_, message, wParam, lParam);
}

LRESULT Window::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(reinterpret_cast<CREATESTRUCT*>(lParam));
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_PAINT:
      // An OnPaint that answers true must have validated the window, or Windows keeps sending
      // WM_PAINT.
      return OnPaint() ? 0 : Default();
    case WM_POWERBROADCAST: {
      LRESULT result = TRUE;
      return OnPowerBroadcast(wParam, lParam, &result) ? result : Default();
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // Searched from the newest entry back: of two handlers for the same id and code, only the
      // one added last runs.
      for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
        if (it->id == id && it->code == code) {
          it->handler();
          return 0;
        }
      }
      if (OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam))) return 0;
      return Default();
    }
    default:
      return Default();
  }
}

LRESULT CALLBACK Window::StaticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* self = FromHandle(window);
  if (self == nullptr) return DefWindowProc(window, message, wParam, lParam);
  // Handlers may send messages to the same window: keep the outer message.
  const Current outer = self->current_;
  self->current_ = {message, wParam, lParam};
  LRESULT result;
  // The window's last message, and it bypasses WindowProc. The default runs while the binding
  // still stands, then the object is unbound, then PostNcDestroy may delete it. That is why
  // `current_` is not restored here and the result sits in a local.
  if (message == WM_NCDESTROY) {
    result = self->Default();
    self->Detach();
    self->PostNcDestroy();
  } else {
    result = self->WindowProc(message, wParam, lParam);
    self->current_ = outer;
  }
  return result;
}

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
