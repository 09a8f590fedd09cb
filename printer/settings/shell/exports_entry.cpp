// Exports of the WaterMark and Background families; the functions that do
// not depend on the record size serve both under two names (see the .def).
#include <windows.h>

#include <type_traits>

#include "printer/settings/core/entry_store.h"
#include "printer/settings/profstore.h"
#include "printer/settings/shell/export_shell.h"
#include "printer/settings/shell/store_open.h"

using profstore::StoreKind;
using profstore::shell::Store;
using profstore::shell::U16;

namespace {

// Passed wherever the record matters, because the two families differ in record size: 608 bytes
// for a watermark, 596 for a background. OpenStore does not note the family in the handle, so each
// such export has to name its own.
constexpr StoreKind kWM = StoreKind::kWaterMark;
constexpr StoreKind kBG = StoreKind::kBackground;

}  // namespace

extern "C" {

// Any write bit in `mode` gives the sub-storage read and write access: 0x11 and 0x12 both lead to
// 0x12, while 0x20 leads to 0x10. In the read-only case a missing sub-storage gives -10, and the
// handle set by then still has to be closed.
int WINAPI OpenWMStream(const wchar_t* path, std::uint32_t mode, void** handle) {
  return qwin::Guarded<int>("OpenWMStream", profstore::kStorageError,
                            [&] { return profstore::shell::OpenStore(path, mode, kWM, handle); });
}
// The kind selects the sub-storage that the handle is tied to from here on. The functions shared
// by both families act on that sub-storage, so the handle alone decides whether they reach
// watermarks or backgrounds.
int WINAPI OpenBGStream(const wchar_t* path, std::uint32_t mode, void** handle) {
  return qwin::Guarded<int>("OpenBGStream", profstore::kStorageError,
                            [&] { return profstore::shell::OpenStore(path, mode, kBG, handle); });
}

// U16 only casts the pointer, so a null name arrives in GetEntry as null and is judged there, not
// here.
int WINAPI GetWaterMark(void* handle, const wchar_t* name, void* record, std::uint32_t size) {
  return qwin::Guarded<int>("GetWaterMark", profstore::kStorageError,
                            [&] { return profstore::GetEntry(Store(handle), kWM, U16(name), record, size); });
}
int WINAPI GetBackground(void* handle, const wchar_t* name, void* record, std::uint32_t size) {
  return qwin::Guarded<int>("GetBackground", profstore::kStorageError,
                            [&] { return profstore::GetEntry(Store(handle), kBG, U16(name), record, size); });
}

int WINAPI SetWaterMark(void* handle, const wchar_t* name, const void* record, std::uint32_t size) {
  return qwin::Guarded<int>("SetWaterMark", profstore::kStorageError,
                            [&] { return profstore::SetEntry(Store(handle), kWM, U16(name), record, size); });
}
int WINAPI SetBackground(void* handle, const wchar_t* name, const void* record, std::uint32_t size) {
  return qwin::Guarded<int>("SetBackground", profstore::kStorageError,
                            [&] { return profstore::SetEntry(Store(handle), kBG, U16(name), record, size); });
}

// Also exported as GetIndexFromBGName.
int WINAPI GetIndexFromWMName(void* handle, const wchar_t* name, std::uint16_t* number) {
  // No kind is passed, since names are kept in "Index%d" streams of 260 bytes whatever the record
  // size. Entry numbers end at 9999, so 16 bits are enough for the result.
  return qwin::Guarded<int>("GetIndexFromWMName", profstore::kStorageError,
                            [&] { return profstore::IndexFromName(Store(handle), U16(name), number); });
}

// Also exported as GetBGNameFromIndex.
int WINAPI GetWMNameFromIndex(void* handle, wchar_t* name, std::uint32_t number) {
  // Here the name is output, so the cast picks the overload for writable strings. No buffer size
  // is passed: the caller has to provide 130 characters, terminator included.
  return qwin::Guarded<int>("GetWMNameFromIndex", profstore::kStorageError,
                            [&] { return profstore::NameFromIndex(Store(handle), U16(name), number); });
}

// Only the low 16 bits of `number` count: 65541 means entry 5, and 75536 becomes 10000, which is
// out of range and gives -3.
int WINAPI GetWaterMarkFromIndex(void* handle, std::uint32_t number, void* record, std::uint32_t size) {
  return qwin::Guarded<int>("GetWaterMarkFromIndex", profstore::kStorageError,
                            [&] { return profstore::GetEntryByIndex(Store(handle), kWM, number, record, size); });
}
int WINAPI GetBackgroundFromIndex(void* handle, std::uint32_t number, void* record, std::uint32_t size) {
  return qwin::Guarded<int>("GetBackgroundFromIndex", profstore::kStorageError,
                            [&] { return profstore::GetEntryByIndex(Store(handle), kBG, number, record, size); });
}

int WINAPI SetWaterMarkFromIndex(void* handle, std::uint32_t number, const void* record, std::uint32_t size) {
  return qwin::Guarded<int>("SetWaterMarkFromIndex", profstore::kStorageError,
                            [&] { return profstore::SetEntryByIndex(Store(handle), kWM, number, record, size); });
}
int WINAPI SetBackgroundFromIndex(void* handle, std::uint32_t number, const void* record, std::uint32_t size) {
  return qwin::Guarded<int>("SetBackgroundFromIndex", profstore::kStorageError,
                            [&] { return profstore::SetEntryByIndex(Store(handle), kBG, number, record, size); });
}

// Also exported as DelBackground.
int WINAPI DelWaterMark(void* handle, const wchar_t* name) {
  // Removing an entry involves no record buffer, so neither a size nor a kind is needed and both
  // families can share the code.
  return qwin::Guarded<int>("DelWaterMark", profstore::kStorageError,
                            [&] { return profstore::DelEntry(Store(handle), U16(name)); });
}

// Also exported as DelBackgroundFromIndex.
int WINAPI DelWaterMarkFromIndex(void* handle, std::uint32_t number) {
  return qwin::Guarded<int>("DelWaterMarkFromIndex", profstore::kStorageError,
                            [&] { return profstore::DelEntryByIndex(Store(handle), number); });
}

// There is no cursor argument; the handle is all that links one call to the next and to EndFindWM,
// so one search has to stay on one handle.
int WINAPI FindNextWM(void* handle, wchar_t* name, void* record, std::uint32_t size, std::uint16_t* number) {
  return qwin::Guarded<int>("FindNextWM", profstore::kStorageError, [&] {
    return profstore::FindNextEntry(Store(handle), kWM, U16(name), record, size, number);
  });
}
int WINAPI FindNextBG(void* handle, void* record, std::uint32_t size, std::uint16_t* number) {
  return qwin::Guarded<int>("FindNextBG", profstore::kStorageError, [&] {
    // FindNextBG has no name parameter, so null tells FindNextEntry that no name is wanted. A
    // caller that needs it can pass the returned number to GetBGNameFromIndex.
    return profstore::FindNextEntry(Store(handle), kBG, nullptr, record, size, number);
  });
}

// Also exported as EndFindBG.
int WINAPI EndFindWM(void* handle) {
  return qwin::Guarded<int>("EndFindWM", profstore::kStorageError, [&] { return profstore::EndFind(Store(handle)); });
}

}  // extern "C"

namespace api = profstore::api;
// Each signature is checked on one function, taken from either family, so its twin is not covered:
// GetWaterMark is compared with GetNamedFn, but GetBackground is not.
static_assert(std::is_same_v<decltype(&OpenWMStream), api::OpenStreamFn>);
static_assert(std::is_same_v<decltype(&GetWaterMark), api::GetNamedFn>);
static_assert(std::is_same_v<decltype(&SetBackground), api::SetNamedFn>);
static_assert(std::is_same_v<decltype(&GetIndexFromWMName), api::IndexFromNameFn>);
static_assert(std::is_same_v<decltype(&GetWMNameFromIndex), api::NameFromIndexFn>);
static_assert(std::is_same_v<decltype(&GetBackgroundFromIndex), api::GetByIndexFn>);
// Differs from GetByIndexFn only in the const on `record`; dropping that const in the export would
// make it match the getter's type and fail here.
static_assert(std::is_same_v<decltype(&SetWaterMarkFromIndex), api::SetByIndexFn>);
static_assert(std::is_same_v<decltype(&DelWaterMark), api::DelNamedFn>);
static_assert(std::is_same_v<decltype(&DelWaterMarkFromIndex), api::DelByIndexFn>);
// The two searches need separate types because only the watermark one has a name buffer; calling
// one through the other's type would shift every argument after the handle.
static_assert(std::is_same_v<decltype(&FindNextWM), api::FindNextWMFn>);
static_assert(std::is_same_v<decltype(&FindNextBG), api::FindNextBGFn>);
static_assert(std::is_same_v<decltype(&EndFindWM), api::EndFindFn>);
