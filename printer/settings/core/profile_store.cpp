// Named profiles of storage "Profile".
#include "printer/settings/core/profile_store.h"

#include <cstddef>
#include <cstring>

#include "printer/settings/core/stream_io.h"
#include "printer/settings/store_records.h"

namespace profstore {
namespace {

int CheckProfile(StoreHandle* handle, const char16_t* name, const void* buffer, std::uint32_t size) {
  if (!handle) return kNoHandle;
  if (!name || !buffer) return kNoBuffer;
  if (size != kProfileSize) return kBadSize;
  if (!handle->sub) return kStorageError;
  return kOk;
}

}  // namespace

int GetProfile(StoreHandle* handle, const char16_t* name, void* buffer, std::uint32_t size) {
  int checked = CheckProfile(handle, name, buffer, size);
  if (checked != kOk) return checked;
  std::uint8_t record[kProfileSize] = {};
  std::uint32_t moved = 0;
  if (!ReadSome(*handle->sub, name, record, size, &moved)) return kStorageError;
  // Profiles written by earlier builds may be shorter; the tail stays zero
  // rather than keeping whatever the caller's buffer held.
  std::memcpy(buffer, record, size);
  return kOk;
}

int SetProfile(StoreHandle* handle, const char16_t* name, const void* buffer, std::uint32_t size) {
  int checked = CheckProfile(handle, name, buffer, size);
  if (checked != kOk) return checked;
  QUINCEDEVMODE record;
  std::memcpy(&record, buffer, sizeof record);
  // The property pages' printer handle means nothing outside their process.
  record.dmPrivate.dmUiPrinter = 0;
  return WriteStream(*handle->sub, name, &record, size, WriteRule::kReported) ? kOk : kStorageError;
}

int DelProfile(StoreHandle* handle, const char16_t* name) {
  if (!handle) return kNoHandle;
  if (!name) return kNoBuffer;
  if (!handle->sub) return kStorageError;
  return handle->sub->DestroyElement(name) ? kOk : kStorageError;
}

}  // namespace profstore
