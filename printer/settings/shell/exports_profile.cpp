// Exports of the Profile family.
#include <windows.h>

#include <type_traits>

#include "printer/settings/core/config_store.h"
#include "printer/settings/core/profile_store.h"
#include "printer/settings/profstore.h"
#include "printer/settings/shell/export_shell.h"
#include "printer/settings/shell/store_open.h"

using profstore::shell::Store;
using profstore::shell::U16;

extern "C" {

// Profiles follow the same access rule as watermarks and backgrounds: any write bit in `mode`
// opens the sub-storage with 0x12 and lets a missing one be created, otherwise it is read-only.
int WINAPI OpenProfileStream(const wchar_t* path, std::uint32_t mode, void** handle) {
  return qwin::Guarded<int>("OpenProfileStream", profstore::kStorageError, [&] {
    return profstore::shell::OpenStore(path, mode, profstore::StoreKind::kProfile, handle);
  });
}

// Does the same as CloseConfigStream under a name of its own. It is also due after an open that
// returned -10, because the handle object exists by then.
int WINAPI CloseProfileStream(void* handle) {
  return qwin::Guarded<int>("CloseProfileStream", profstore::kStorageError,
                            [&] { return profstore::CloseStore(Store(handle)); });
}

// No kind is passed as in the entry exports: a profile has just one record layout, the 392-byte
// QUINCEDEVMODE.
int WINAPI GetProfile(void* handle, const wchar_t* name, void* record, std::uint32_t size) {
  return qwin::Guarded<int>("GetProfile", profstore::kStorageError,
                            [&] { return profstore::GetProfile(Store(handle), U16(name), record, size); });
}

int WINAPI SetProfile(void* handle, const wchar_t* name, const void* record, std::uint32_t size) {
  return qwin::Guarded<int>("SetProfile", profstore::kStorageError,
                            [&] { return profstore::SetProfile(Store(handle), U16(name), record, size); });
}

int WINAPI DelProfile(void* handle, const wchar_t* name) {
  return qwin::Guarded<int>("DelProfile", profstore::kStorageError,
                            [&] { return profstore::DelProfile(Store(handle), U16(name)); });
}

}  // extern "C"

namespace api = profstore::api;
// Every export of this family has its own assertion, so a new one should get its line here too.
static_assert(std::is_same_v<decltype(&OpenProfileStream), api::OpenStreamFn>);
static_assert(std::is_same_v<decltype(&CloseProfileStream), api::CloseStreamFn>);
static_assert(std::is_same_v<decltype(&GetProfile), api::GetNamedFn>);
static_assert(std::is_same_v<decltype(&SetProfile), api::SetNamedFn>);
static_assert(std::is_same_v<decltype(&DelProfile), api::DelNamedFn>);
