// The module (DLL or EXE) that holds this code and the resources it loads,
// and per-thread pointers of the window layer.
#pragma once

#include <windows.h>

#include "shared/ui/ui_config.h"

namespace qui {
inline namespace QUI_CHARSET_NAMESPACE {

// The module this copy of the window layer is linked into (found from a code
// address; GetModuleHandleEx would need Windows XP).
HMODULE CodeModule();

// Where dialog templates, pictures and icons load from: the code's own
// module unless the application object set another one. langmon's dialogs
// run in other processes too, so never the process's EXE by default.
HINSTANCE ResourceInstance();
void SetResourceInstance(HINSTANCE instance);

// Registers the common control classes (progress bar, up-down) once.
void EnsureCommonControls();

// One pointer per thread, in a TLS slot of its own (freed with the module).
class ThreadPointer {
 public:
  ThreadPointer();
  ~ThreadPointer();
  ThreadPointer(const ThreadPointer&) = delete;
  ThreadPointer& operator=(const ThreadPointer&) = delete;

  void* Get() const;
  void Set(void* value);

 private:
  DWORD slot_;
};

}  // namespace QUI_CHARSET_NAMESPACE
}  // namespace qui
