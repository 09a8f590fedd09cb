// Dialogs: creation with the CBT hook, the modal loop, and message
// pre-translation for modal and modeless dialogs.
#include "shared/ui/dialog.h"

#include "shared/debug_print.h"
#include "shared/ui/module.h"
#include "shared/ui/ui_thread.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {
namespace {

ThreadPointer g_creating;     // the Dialog whose window this thread is making
ThreadPointer g_innermost;    // the innermost Dialog this thread runs modally

bool IsDialogClass(HWND window) {
  TCHAR name[16];
  return GetClassName(window, name, 16) > 0 && lstrcmp(name, TEXT("#32770")) == 0;
}

}  // namespace

Dialog::~Dialog() {
  HWND window = Handle();
  if (window == nullptr) return;
  UnsubclassWindow();
  if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) DestroyWindow(window);
}

HWND Dialog::Make(const Source& source, HWND owner) {
  EnsureCommonControls();
  ended_ = false;
  result_ = -1;
  HHOOK hook = SetWindowsHookEx(WH_CBT, &Dialog::CreationHook, nullptr, GetCurrentThreadId());
  if (hook == nullptr) {
    dbg::DebugPrint("Dialog::Make: SetWindowsHookEx fail, %lu\n", GetLastError());
    return nullptr;
  }
  g_creating.Set(this);
  const auto self = reinterpret_cast<LPARAM>(this);
  HWND window =
      source.indirect != nullptr
          ? CreateDialogIndirectParam(source.instance, source.indirect, owner, &Dialog::DialogProc, self)
          : CreateDialogParam(source.instance, MAKEINTRESOURCE(templateId_), owner, &Dialog::DialogProc, self);
  g_creating.Set(nullptr);
  UnhookWindowsHookEx(hook);
  if (window == nullptr) {
    dbg::DebugPrint("Dialog::Make: CreateDialogParam fail for %d, %lu\n", templateId_, GetLastError());
    if (Handle() != nullptr) UnsubclassWindow();
  }
  return window;
}

// Binds the dialog's window as it is made, before WM_NCCREATE and WM_CREATE.
LRESULT CALLBACK Dialog::CreationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    auto* window = reinterpret_cast<HWND>(wParam);
    auto* dialog = static_cast<Dialog*>(g_creating.Get());
    if (dialog != nullptr && IsDialogClass(window)) {
      g_creating.Set(nullptr);
      dialog->Attach(window);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

INT_PTR CALLBACK Dialog::DialogProc(HWND, UINT, WPARAM, LPARAM) {
  // Everything reaches the object through its subclass; the dialog manager
  // only needs a procedure to exist.
  return FALSE;
}

INT_PTR Dialog::DoModal(HWND owner) { return RunModal({nullptr, ResourceInstance()}, owner); }

INT_PTR Dialog::DoModalIndirect(const DLGTEMPLATE* dialogTemplate, HINSTANCE instance, HWND owner) {
  if (dialogTemplate == nullptr) return -1;
  return RunModal({dialogTemplate, instance}, owner);
}

INT_PTR Dialog::RunModal(const Source& source, HWND owner) {
  if (owner == nullptr) {
    auto* running = static_cast<Dialog*>(g_innermost.Get());
    if (running != nullptr) owner = running->Handle();
  }
  // A window's owner is a top-level window: a control or page given as the
  // owner stands for the window it lies in, which is the one disabled, as
  // Windows' dialog boxes do, so nothing of it takes input meanwhile.
  if (owner != nullptr) owner = GetAncestor(owner, GA_ROOT);
  modal_ = true;
  outerModal_ = static_cast<Dialog*>(g_innermost.Get());
  g_innermost.Set(this);
  // The owner is disabled before the dialog is made, as OnInitDialog expects.
  const bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  disabledOwner_ = ownerWasEnabled ? owner : nullptr;
  HWND window = Make(source, owner);
  if (window == nullptr) {
    EnableOwner();
    g_innermost.Set(outerModal_);
    modal_ = false;
    return -1;
  }
  if (detail::RegisterThreadDialog(window)) PostMessage(window, WM_CLOSE, 0, 0);
  if (!ended_) {
    ShowWindow(window, SW_SHOW);
    RunModalLoop();
  }
  detail::UnregisterThreadDialog(window);
  g_innermost.Set(outerModal_);
  EnableOwner();
  if (ownerWasEnabled) SetActiveWindow(owner);
  if (IsWindow(window)) DestroyWindow(window);
  modal_ = false;
  return result_;
}

void Dialog::EnableOwner() {
  if (disabledOwner_ != nullptr) EnableWindow(disabledOwner_, TRUE);
  disabledOwner_ = nullptr;
}

void Dialog::RunModalLoop() {
  while (!ended_ && Handle() != nullptr) {
    if (!PumpMessage()) break;
  }
}

bool Dialog::Create(HWND owner) { return MakeModeless({nullptr, ResourceInstance()}, owner); }

bool Dialog::CreateIndirect(const DLGTEMPLATE* dialogTemplate, HINSTANCE instance, HWND owner) {
  return dialogTemplate != nullptr && MakeModeless({dialogTemplate, instance}, owner);
}

bool Dialog::MakeModeless(const Source& source, HWND owner) {
  modal_ = false;
  HWND window = Make(source, owner);
  if (window == nullptr) return false;
  // OnInitDialog may have ended it already.
  if (Handle() == nullptr) return false;
  ShowWindow(window, SW_SHOW);
  return true;
}

void Dialog::EndDialog(INT_PTR result) {
  result_ = result;
  ended_ = true;
  if (modal_) {
    // As Windows' EndDialog does: the owner takes input again and the
    // dialog leaves the screen at once, though its window lasts until the
    // loop ends (its destruction may still save, for one).
    EnableOwner();
    if (Handle() != nullptr) {
      SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      // Wakes the loop when the dialog ends from outside a message.
      PostMessage(Handle(), WM_NULL, 0, 0);
    }
  } else if (Handle() != nullptr) {
    DestroyWindow(Handle());
  }
}

bool Dialog::OnCommand(WORD id, WORD, HWND) {
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

LRESULT Dialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return OnInitDialog();
  if (message == WM_DESTROY && modal_ && !ended_) {
    // Destroyed without EndDialog: the modal loop must not wait for ever.
    ended_ = true;
    PostThreadMessage(GetCurrentThreadId(), WM_NULL, 0, 0);
  }
  return Window::WindowProc(message, wParam, lParam);
}

bool PreTranslate(MSG* message) {
  for (HWND window = message->hwnd; window != nullptr; window = GetParent(window)) {
    Window* object = Window::FromHandle(window);
    if (object != nullptr && object->PreTranslateMessage(message)) return true;
    if ((GetWindowLongPtr(window, GWL_STYLE) & WS_CHILD) == 0) {
      // The top-level window: dialog keys (Tab, Enter, Esc, arrows) for a
      // dialog of this layer.
      return dynamic_cast<Dialog*>(object) != nullptr && IsDialogMessage(window, message);
    }
  }
  return false;
}

bool PumpMessage() {
  MSG message;
  BOOL got = GetMessage(&message, nullptr, 0, 0);
  if (got == 0) {
    PostQuitMessage(static_cast<int>(message.wParam));
    return false;
  }
  if (got == -1) return false;
  if (!PreTranslate(&message)) {
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  return true;
}

int RunMessageLoop() {
  MSG message;
  BOOL got;
  while ((got = GetMessage(&message, nullptr, 0, 0)) != 0 && got != -1) {
    if (!PreTranslate(&message)) {
      TranslateMessage(&message);
      DispatchMessage(&message);
    }
  }
  return got == 0 ? static_cast<int>(message.wParam) : -1;
}

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
