// The Config family: the default record and the list streams of storage
// "Config".
#pragma once

#include <cstdint>

#include "printer/settings/core/storage.h"
#include "printer/settings/core/store_tables.h"
#include "printer/settings/core/translate.h"

namespace profstore {

int GetConfig(StoreHandle* handle, void* buffer, std::uint32_t size);
int SetConfig(StoreHandle* handle, const void* buffer, std::uint32_t size);

// The size must be the list's count in the Config record times its record
// size; media and form names are translated after a successful read.
int GetList(StoreHandle* handle, ListKind kind, void* buffer, std::uint32_t size, Translator* translator);
int SetList(StoreHandle* handle, ListKind kind, const void* buffer, std::uint32_t size);

// Drops the enumeration and both storages, each reference once.
int CloseStore(StoreHandle* handle);

}  // namespace profstore
