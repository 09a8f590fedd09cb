// User-interface threads with close requests, joins and a module reference.
#include "shared/ui/ui_thread.h"

#include "shared/debug_print.h"
#include "shared/ui/module.h"
#include "shared/win/module_thread.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

// Shared by the owner and the thread; the last of the two frees it, so a
// thread that outlives its owner never reads freed memory.
struct UiThread::State {
  LONG references = 2;
  std::function<int()> body;
  HMODULE module = nullptr;         // held by the thread, or null
  HWND volatile dialog = nullptr;  // the thread's dialog while it exists
  LONG closeRequested = 0;

  void Release() {
    if (InterlockedDecrement(&references) == 0) delete this;
  }
};

namespace {

ThreadPointer g_current;  // the State of the running user-interface thread

UiThread::State* Current() { return static_cast<UiThread::State*>(g_current.Get()); }

PVOID volatile* DialogSlot(UiThread::State* state) { return reinterpret_cast<PVOID volatile*>(&state->dialog); }

DWORD WINAPI ThreadProc(void* parameter) {
  auto* state = static_cast<UiThread::State*>(parameter);
  g_current.Set(state);
  DWORD code = static_cast<DWORD>(state->body());
  g_current.Set(nullptr);
  HMODULE module = state->module;
  state->body = nullptr;
  state->Release();
  // This code may be the last reference's: unload and end in one call.
  if (module != nullptr) FreeLibraryAndExitThread(module, code);
  return code;
}

}  // namespace

UiThread::~UiThread() {
  if (thread_ != nullptr) CloseHandle(thread_);
  if (state_ != nullptr) state_->Release();
}

bool UiThread::Start(std::function<int()> body) {
  if (state_ != nullptr) return false;
  auto* state = new State;
  state->body = std::move(body);
  state->module = qwin::ReferenceCodeModule();
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &ThreadProc, state, 0, &id);
  if (thread == nullptr) {
    dbg::DebugPrint("UiThread::Start: CreateThread fail, %lu\n", GetLastError());
    if (state->module != nullptr) FreeLibrary(state->module);
    delete state;
    return false;
  }
  state_ = state;
  thread_ = thread;
  return true;
}

void UiThread::RequestClose() { RequestClose(INFINITE); }

bool UiThread::RequestClose(DWORD milliseconds) {
  if (state_ == nullptr) return true;
  InterlockedExchange(&state_->closeRequested, 1);
  // The thread looks at the request after it registers its dialog; one of
  // the two sides sees the other (at worst the dialog is closed twice).
  HWND dialog = static_cast<HWND>(InterlockedCompareExchangePointer(DialogSlot(state_), nullptr, nullptr));
  if (dialog == nullptr || !IsWindow(dialog)) return true;
  if (milliseconds == INFINITE) {
    SendMessage(dialog, WM_CLOSE, 0, 0);
    return true;
  }
  DWORD_PTR result = 0;
  return SendMessageTimeout(dialog, WM_CLOSE, 0, 0, SMTO_NORMAL, milliseconds, &result) != 0;
}

bool UiThread::Join(DWORD milliseconds) {
  if (thread_ == nullptr) return true;
  if (WaitForSingleObject(thread_, milliseconds) == WAIT_OBJECT_0) return true;
  dbg::DebugPrint("UiThread::Join: thread still runs after %lu ms\n", milliseconds);
  return false;
}

bool UiThread::Running() const { return thread_ != nullptr && WaitForSingleObject(thread_, 0) == WAIT_TIMEOUT; }

HANDLE UiThread::Handle() const { return thread_; }

namespace detail {

bool RegisterThreadDialog(HWND window) {
  UiThread::State* state = Current();
  if (state == nullptr) return false;
  if (InterlockedCompareExchangePointer(DialogSlot(state), window, nullptr) != nullptr) {
    return false;  // a nested dialog: the first one answers close requests
  }
  return InterlockedCompareExchange(&state->closeRequested, 0, 0) != 0;
}

void UnregisterThreadDialog(HWND window) {
  UiThread::State* state = Current();
  if (state == nullptr) return;
  InterlockedCompareExchangePointer(DialogSlot(state), nullptr, window);
}

}  // namespace detail
}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
