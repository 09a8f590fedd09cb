// What every ToneGrid export does around its core call: a null handle
// answers `failed` at once, and no exception leaves the export.
#pragma once

#include <windows.h>

#include "scanner/tonegrid/core/table_set.h"
#include "scanner/tonegrid/tonegrid_api.h"
#include "shared/win/export_guard.h"

namespace tonegrid::shell {

template <typename Result, typename Body>
Result OnSet(const char* name, ToneGridHandle handle, Result failed, Body&& body) {
  if (handle == nullptr) return failed;
  return qwin::Guarded(name, failed, [&]() -> Result { return body(*handle); });
}

// For exports without a result of their own: they answer 0.
template <typename Body>
std::int32_t Run(const char* name, ToneGridHandle handle, Body&& body) {
  return OnSet(name, handle, std::int32_t{0}, [&](tonegrid::TableSet& set) {
    body(set);
    return std::int32_t{0};
  });
}

}  // namespace tonegrid::shell
