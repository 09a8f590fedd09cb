// Default record and list streams of storage "Config".
#include "printer/settings/core/config_store.h"

#include <cstring>

#include "printer/settings/core/stream_io.h"
#include "printer/settings/store_records.h"

namespace profstore {
namespace {

// The list's count from the Config record; a record that cannot be read
// counts as an empty list.
std::uint64_t ListCount(Storage& storage, const ListInfo& list) {
  ConfigRecord config;
  if (!ReadExact(storage, kConfigStream, &config, sizeof config)) return 0;
  std::uint32_t count;
  std::memcpy(&count, reinterpret_cast<const std::uint8_t*>(&config) + list.countOffset, sizeof count);
  return count;
}

// Common checks of the list exports; kOk when the call may go on.
int CheckList(StoreHandle* handle, const void* buffer, std::uint32_t size, const ListInfo& list) {
  if (!handle) return kNoHandle;
  if (!buffer) return kNoBuffer;
  if (!handle->sub) return kStorageError;
  // 64-bit, so that a huge count in a damaged file cannot wrap onto the size.
  if (ListCount(*handle->sub, list) * list.recordSize != size) return kBadSize;
  return kOk;
}

}  // namespace

int GetConfig(StoreHandle* handle, void* buffer, std::uint32_t size) {
  if (!handle) return kNoHandle;
  if (!buffer) return kNoBuffer;
  if (size != kConfigSize) return kBadSize;
  if (!handle->sub) return kStorageError;
  ConfigRecord config;
  if (!ReadExact(*handle->sub, kConfigStream, &config, sizeof config)) return kStorageError;
  std::memcpy(buffer, &config, sizeof config);
  return kOk;
}

int SetConfig(StoreHandle* handle, const void* buffer, std::uint32_t size) {
  if (!handle) return kNoHandle;
  if (!buffer) return kNoBuffer;
  if (size != kConfigSize) return kBadSize;
  if (!handle->sub) return kStorageError;
  return WriteStream(*handle->sub, kConfigStream, buffer, size, WriteRule::kExactTruncate) ? kOk : kStorageError;
}

int GetList(StoreHandle* handle, ListKind kind, void* buffer, std::uint32_t size, Translator* translator) {
  const ListInfo& list = ListOf(kind);
  int checked = CheckList(handle, buffer, size, list);
  if (checked != kOk) return checked;
  if (!ReadExact(*handle->sub, list.stream, buffer, size)) return kStorageError;
  FinishNames(static_cast<std::uint8_t*>(buffer), size / list.recordSize, list, translator);
  return kOk;
}

int SetList(StoreHandle* handle, ListKind kind, const void* buffer, std::uint32_t size) {
  const ListInfo& list = ListOf(kind);
  int checked = CheckList(handle, buffer, size, list);
  if (checked != kOk) return checked;
  // A list stream holds exactly count x record size bytes, also after its
  // count went down.
  return WriteStream(*handle->sub, list.stream, buffer, size, WriteRule::kExactTruncate) ? kOk : kStorageError;
}

int CloseStore(StoreHandle* handle) {
  if (!handle) return kNoHandle;
  delete handle;
  return kOk;
}

}  // namespace profstore
