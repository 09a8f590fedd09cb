// Opening the settings store file for one export family.
#pragma once

#include <windows.h>

#include <cstdint>

#include "printer/settings/core/storage.h"
#include "printer/settings/core/store_tables.h"

namespace profstore::shell {

// Makes the handle object, stores it in *handle (before anything is opened,
// so that a handle comes back with -10 too) and opens the file at `path`
// (null: QV28PD.dat in the current directory) with `mode`, then the family's
// sub-storage, creating what is missing when the mode allows. Returns 1, -1
// (null handle pointer, or no handle object) or -10.
int OpenStore(const wchar_t* path, std::uint32_t mode, StoreKind kind, void** handle);

}  // namespace profstore::shell
