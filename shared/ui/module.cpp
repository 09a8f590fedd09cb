// Code module, resource module, common controls and thread pointers.
#include "shared/ui/module.h"

#include <commctrl.h>

#include "shared/win/module_thread.h"

namespace qui {
// Resources come from the instance given to SetResourceInstance, or from the code's own module
// while none is set; a thread pointer without a TLS slot reads as null and ignores writes.
inline namespace QUI_CHARSET_NAMESPACE {
namespace {

HINSTANCE g_resources = nullptr;
LONG g_commonControls = 0;

}  // namespace

HMODULE CodeModule() {
  HMODULE module = qwin::CodeModule();
  return module != nullptr ? module : GetModuleHandle(nullptr);
}

HINSTANCE ResourceInstance() { return g_resources != nullptr ? g_resources : CodeModule(); }

void SetResourceInstance(HINSTANCE instance) { g_resources = instance; }

void EnsureCommonControls() {
  // The exchange sets the flag and returns its old value in one step, so of several threads
  // calling at once only one registers the classes.
  if (InterlockedExchange(&g_commonControls, 1) != 0) return;
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS};
  InitCommonControlsEx(&classes);
}

ThreadPointer::ThreadPointer() : slot_(TlsAlloc()) {}

ThreadPointer::~ThreadPointer() {
  if (slot_ != TLS_OUT_OF_INDEXES) TlsFree(slot_);
}

void* ThreadPointer::Get() const { return slot_ != TLS_OUT_OF_INDEXES ? TlsGetValue(slot_) : nullptr; }

void ThreadPointer::Set(void* value) {
  if (slot_ != TLS_OUT_OF_INDEXES) TlsSetValue(slot_, value);
}

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
