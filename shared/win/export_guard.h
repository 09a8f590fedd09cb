// The one net under every export of the package's DLLs and stand-ins: no C++
// exception may cross into the caller (GDI, the spooler, a host program).
#pragma once

#include <windows.h>

#include <new>

#include "shared/debug_print.h"

namespace qwin {

// Runs body() and returns its result. A failed allocation becomes `failed`
// with the line "<where>: out of memory" and the last error
// ERROR_NOT_ENOUGH_MEMORY; any other exception becomes `failed` with
// "<where>: unexpected exception" and ERROR_INTERNAL_ERROR. `where` is the
// export's name.
template <typename Result, typename Body>
Result Guarded(const char* where, Result failed, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    dbg::DebugPrint("%s: out of memory\n", where);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    dbg::DebugPrint("%s: unexpected exception\n", where);
    SetLastError(ERROR_INTERNAL_ERROR);
  }
  return failed;
}

// For exports that return nothing.
template <typename Body>
void GuardedVoid(const char* where, Body&& body) noexcept {
  Guarded<int>(where, 0, [&]() {
    body();
    return 0;
  });
}

}  // namespace qwin
