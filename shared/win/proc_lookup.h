// The one typed GetProcAddress of the package: every binding of a function
// by name in another module (deliverables, stand-ins and tests) goes here.
#pragma once

#include <windows.h>

namespace qwin {

// The export `name` of `module` as the function pointer type Fn, or null
// when the module is null or has no such export. Fn must be the exact type
// of the export (calling convention included: it matters on i686).
template <typename Fn>
Fn ProcAddress(HMODULE module, const char* name) {
  if (module == nullptr) return nullptr;
  FARPROC proc = GetProcAddress(module, name);
  // FARPROC is a generic function pointer; going through void* keeps
  // -Wcast-function-type quiet for the one place the cast is made.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(proc));
}

// Fills `slot` and answers whether the export was there.
template <typename Fn>
bool BindProc(HMODULE module, const char* name, Fn& slot) {
  slot = ProcAddress<Fn>(module, name);
  return slot != nullptr;
}

}  // namespace qwin
