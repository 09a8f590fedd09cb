// Exports of the Config family: open and close, the default record and the
// bin, resolution, media and form lists.
#include <windows.h>

#include <type_traits>

#include "printer/settings/core/config_store.h"
#include "printer/settings/profstore.h"
#include "printer/settings/shell/export_shell.h"
#include "printer/settings/shell/lingua_binding.h"
#include "printer/settings/shell/store_open.h"

using profstore::ListKind;
using profstore::StoreKind;
using profstore::shell::Store;

namespace {

// Shared body of the five list getters: `kind` picks the list and `where` carries the export's
// name to the guard. Records come back with names already put through the translator, so a caller
// sees local names rather than the file's English ones.
int GetListExport(const char* where, void* handle, ListKind kind, void* buffer, std::uint32_t size) {
  return qwin::Guarded<int>(where, profstore::kStorageError, [&] {
    // Lives for this one call only. Constructing it loads nothing, the first name to be translated
    // loads Lingua, and leaving the lambda unloads it, so no library reference outlives the
    // export.
    profstore::shell::LinguaTranslator translator;
    return profstore::GetList(Store(handle), kind, buffer, size, &translator);
  });
}

// Writing has no translator, so the buffer must hold names as the file is to keep them, not the
// translated ones that GetListExport delivers.
int SetListExport(const char* where, void* handle, ListKind kind, const void* buffer, std::uint32_t size) {
  return qwin::Guarded<int>(where, profstore::kStorageError,
                            [&] { return profstore::SetList(Store(handle), kind, buffer, size); });
}

}  // namespace

extern "C" {

// For Config the sub-storage takes its access from the write bits of `mode`: 0x20 opens it with
// 0x10 (read, exclusive), and 0x12 opens it with 0x12. With read access a missing sub-storage is
// not created and the result is -10.
int WINAPI OpenConfigStream(const wchar_t* path, std::uint32_t mode, void** handle) {
  return qwin::Guarded<int>("OpenConfigStream", profstore::kStorageError,
                            [&] { return profstore::shell::OpenStore(path, mode, StoreKind::kConfig, handle); });
}

// Also exported as CloseWMStream and CloseBGStream.
int WINAPI CloseConfigStream(void* handle) {
  // CloseStore needs only the handle, not the family, which is why one function can serve three
  // export names.
  return qwin::Guarded<int>("CloseConfigStream", profstore::kStorageError,
                            [&] { return profstore::CloseStore(Store(handle)); });
}

int WINAPI GetConfig(void* handle, void* buffer, std::uint32_t size) {
  return qwin::Guarded<int>("GetConfig", profstore::kStorageError,
                            [&] { return profstore::GetConfig(Store(handle), buffer, size); });
}

int WINAPI SetConfig(void* handle, const void* buffer, std::uint32_t size) {
  return qwin::Guarded<int>("SetConfig", profstore::kStorageError,
                            [&] { return profstore::SetConfig(Store(handle), buffer, size); });
}

int WINAPI GetRes(void* handle, void* buffer, std::uint32_t size) {
  return GetListExport("GetRes", handle, ListKind::kRes, buffer, size);
}
int WINAPI SetRes(void* handle, const void* buffer, std::uint32_t size) {
  return SetListExport("SetRes", handle, ListKind::kRes, buffer, size);
}
int WINAPI GetMedia(void* handle, void* buffer, std::uint32_t size) {
  return GetListExport("GetMedia", handle, ListKind::kMedia, buffer, size);
}
int WINAPI SetMedia(void* handle, const void* buffer, std::uint32_t size) {
  return SetListExport("SetMedia", handle, ListKind::kMedia, buffer, size);
}
int WINAPI GetBinName(void* handle, void* buffer, std::uint32_t size) {
  return GetListExport("GetBinName", handle, ListKind::kBin, buffer, size);
}
int WINAPI SetBinName(void* handle, const void* buffer, std::uint32_t size) {
  return SetListExport("SetBinName", handle, ListKind::kBin, buffer, size);
}
int WINAPI GetSrcForm(void* handle, void* buffer, std::uint32_t size) {
  return GetListExport("GetSrcForm", handle, ListKind::kSrcForm, buffer, size);
}
int WINAPI SetSrcForm(void* handle, const void* buffer, std::uint32_t size) {
  return SetListExport("SetSrcForm", handle, ListKind::kSrcForm, buffer, size);
}
// Both form lists consist of 100-byte FormRecords, so size cannot tell them apart; the kind alone
// keeps printer papers from being mixed up with application papers.
int WINAPI GetDstForm(void* handle, void* buffer, std::uint32_t size) {
  return GetListExport("GetDstForm", handle, ListKind::kDstForm, buffer, size);
}
int WINAPI SetDstForm(void* handle, const void* buffer, std::uint32_t size) {
  return SetListExport("SetDstForm", handle, ListKind::kDstForm, buffer, size);
}

}  // extern "C"

namespace api = profstore::api;
// Callers bind these exports by name at run time, where no compiler compares signatures. A changed
// parameter or return type therefore has to fail here, at build time.
static_assert(std::is_same_v<decltype(&OpenConfigStream), api::OpenStreamFn>);
static_assert(std::is_same_v<decltype(&CloseConfigStream), api::CloseStreamFn>);
// Stands for the list getters too: they share this signature but have no assertion of their own,
// so a change to one of them must be matched with GetRecordsFn by hand.
static_assert(std::is_same_v<decltype(&GetConfig), api::GetRecordsFn>);
static_assert(std::is_same_v<decltype(&SetConfig), api::SetRecordsFn>);
