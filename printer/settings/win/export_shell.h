// What every export of profstore.dll shares: the handle cast and the one
// catch at the boundary.
#pragma once

#include "printer/settings/core/storage.h"
#include "printer/settings/store_records.h"
#include "printer/settings/win/ole_storage.h"

namespace profstore::win {

inline StoreHandle* Store(void* handle) { return static_cast<StoreHandle*>(handle); }

// Runs an export's body; nothing thrown leaves the library.
template <class Body>
int Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return kStorageError;
  }
}

}  // namespace profstore::win
