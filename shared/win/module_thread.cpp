// Detached threads holding a reference on their code's module.
#include "shared/win/module_thread.h"

#include <new>

#include "shared/debug_print.h"

namespace qwin {
namespace {

// Runs a function on a detached thread while keeping this code's module mapped.
// StartDetachedThread packs the function, its argument and a new module reference into a Start;
// ThreadProc then owns both the block and the reference, and if no thread starts,
// StartDetachedThread gives both back.
struct Start {
  DWORD (*body)(void*);
  void* argument;
  HMODULE module;
};

DWORD WINAPI ThreadProc(void* parameter) {
  const Start start = *static_cast<Start*>(parameter);
  // Freed before the body runs, because FreeLibraryAndExitThread does not return and would skip
  // later cleanup.
  delete static_cast<Start*>(parameter);
  const DWORD code = start.body(start.argument);
  // This may be the module's last reference: unload and end in one call.
  if (start.module != nullptr) FreeLibraryAndExitThread(start.module, code);
  return code;
}

}  // namespace

HMODULE CodeModule() {
  MEMORY_BASIC_INFORMATION info = {};
  if (VirtualQuery(reinterpret_cast<const void*>(&CodeModule), &info, sizeof info) == 0) return nullptr;
  // For a mapped image the allocation base is its load address, which is the HMODULE.
  return static_cast<HMODULE>(info.AllocationBase);
}

HMODULE ReferenceCodeModule() {
  HMODULE module = CodeModule();
  if (module == nullptr || module == GetModuleHandle(nullptr)) return nullptr;
  WCHAR path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  return LoadLibraryW(path);
}

bool StartDetachedThread(DWORD (*body)(void*), void* argument) {
  auto* start = new (std::nothrow) Start{body, argument, ReferenceCodeModule()};
  if (start == nullptr) return false;
  HANDLE thread = CreateThread(nullptr, 0, &ThreadProc, start, 0, nullptr);
  if (thread == nullptr) {
    // Saved because the cleanup below may change the last error.
    const DWORD error = GetLastError();
    if (start->module != nullptr) FreeLibrary(start->module);
    delete start;
    SetLastError(error);
    return false;
  }
  CloseHandle(thread);
  return true;
}

}  // namespace qwin
