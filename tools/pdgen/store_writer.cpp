// The default QV28PD.dat: Config with its lists, and the empty Profile,
// WaterMark and Background storages.
#include "tools/pdgen/store_writer.h"

#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "printer/settings/core/config_store.h"
#include "printer/settings/core/entry_store.h"
#include "printer/settings/shell/store_open.h"
#include "shared/watermark_record.h"
#include "tools/pdgen/default_store.h"

namespace pdgen {
namespace {

using profstore::ListKind;
using profstore::StoreKind;

// The driver opens Config for reading only; the generator opens the file
// for writing, which makes Config writable with the same layout code.
constexpr std::uint32_t kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Has no STGM_CREATE, so opening with this mode keeps what is already in the file; kCreateMode
// would replace the Config written before.
constexpr std::uint32_t kWriteMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The first failure stays in result and skips the steps after it, so a list is written only when
// the open, the Config record and the lists before it went well.
int WriteConfig(const wchar_t* path) {
  void* h = nullptr;
  int result = profstore::shell::OpenStore(path, kCreateMode, StoreKind::kConfig, &h);
  auto* store = static_cast<profstore::StoreHandle*>(h);
  if (result == profstore::kOk) {
    profstore::ConfigRecord config = DefaultConfig();
    result = profstore::SetConfig(store, &config, sizeof config);
  }
  for (ListKind kind : {ListKind::kBin, ListKind::kRes, ListKind::kMedia, ListKind::kSrcForm, ListKind::kDstForm}) {
    if (result != profstore::kOk) break;
    std::vector<std::uint8_t> bytes = ListBytes(kind);
    result = profstore::SetList(store, kind, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  // Reached after a failure too; result still holds the code of the step that failed.
  profstore::CloseStore(store);
  return result;
}

}  // namespace

int WriteDefaultStore(const wchar_t* path) {
  // A file that does not exist yet is fine. Other failures, such as a missing folder
  // (ERROR_PATH_NOT_FOUND), end here before anything is written.
  if (!DeleteFileW(path) && GetLastError() != ERROR_FILE_NOT_FOUND) return profstore::kStorageError;
  int result = WriteConfig(path);
  // Opening each family once gives the file its storage.
  for (StoreKind kind : {StoreKind::kProfile, StoreKind::kWaterMark, StoreKind::kBackground}) {
    if (result != profstore::kOk) break;
    void* h = nullptr;
    result = profstore::shell::OpenStore(path, kWriteMode, kind, &h);
    profstore::CloseStore(static_cast<profstore::StoreHandle*>(h));
  }
  return result;
}

int AddWatermark(const wchar_t* path, const wchar_t* text, unsigned* number) {
  std::u16string name;
  // wchar_t is 16 bits on Windows, so copying unit by unit keeps surrogate pairs intact.
  for (const wchar_t* c = text; *c != 0; ++c) name += static_cast<char16_t>(*c);
  const watermark::WatermarkRecord record = watermark::NewRecord(name.c_str());
  std::uint8_t bytes[watermark::kRecordSize];
  watermark::Encode(record, bytes);
  void* h = nullptr;
  int result = profstore::shell::OpenStore(path, kWriteMode, StoreKind::kWaterMark, &h);
  auto* store = static_cast<profstore::StoreHandle*>(h);
  // Stays 0 if the open or the store step fails, so *number is set on those paths as well.
  std::uint16_t n = 0;
  // The entry is stored under record.text, and the lookup below uses the same field, so both steps
  // work with the same key.
  if (result == profstore::kOk) result = profstore::SetEntry(store, StoreKind::kWaterMark, record.text, bytes, sizeof bytes);
  if (result == profstore::kOk) result = profstore::IndexFromName(store, record.text, &n);
  profstore::CloseStore(store);
  *number = n;
  return result;
}

}  // namespace pdgen
