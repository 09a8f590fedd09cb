// What every export of profstore.dll shares: the handle cast and the guard.
#pragma once

#include "printer/settings/core/storage.h"
#include "printer/settings/store_records.h"
#include "printer/settings/shell/ole_storage.h"
#include "shared/win/export_guard.h"

namespace profstore::shell {

inline StoreHandle* Store(void* handle) { return static_cast<StoreHandle*>(handle); }

}  // namespace profstore::shell
