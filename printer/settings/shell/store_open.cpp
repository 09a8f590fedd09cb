// The store file's path, its root storage and the family's sub-storage.
#include "printer/settings/shell/store_open.h"

#include <objbase.h>

#include <cwchar>
#include <new>

#include "printer/settings/store_records.h"
#include "printer/settings/shell/ole_storage.h"

namespace profstore::shell {
namespace {

// Sub-storages other than Config are opened for reading and writing, except
// under a store opened for reading only (the print path reads watermarks
// beside the property pages that way): then they are read-only, and a
// missing one is not created.
constexpr DWORD kEntryStorageAccess = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 0x12
constexpr DWORD kEntryStorageReadAccess = STGM_READ | STGM_SHARE_EXCLUSIVE;   // 0x10

// The file's full name into `out`; false when it does not fit (a longer name
// is refused rather than cut, which would name another file).
bool StorePath(const wchar_t* path, wchar_t (&out)[MAX_PATH]) {
  if (path) {
    std::size_t n = wcsnlen(path, kMaxPathChars + 1);
    if (n > kMaxPathChars) return false;
    wmemcpy(out, path, n);
    out[n] = 0;
    return true;
  }
  DWORD n = GetCurrentDirectoryW(MAX_PATH, out);
  if (n == 0 || n >= MAX_PATH) return false;
  const std::size_t name = wcslen(Wide(kStoreFileName));
  if (n + 1 + name >= MAX_PATH) return false;
  out[n] = L'\\';
  wmemcpy(out + n + 1, Wide(kStoreFileName), name + 1);
  return true;
}

// The store ships on read-only media and is copied with its attribute.
void ClearReadOnly(const wchar_t* path) {
  DWORD attributes = GetFileAttributesW(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
  }
}

bool FileMissing(const wchar_t* path) {
  if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES) return false;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND;
}

IStorage* OpenRoot(const wchar_t* path, DWORD mode) {
  IStorage* root = nullptr;
  // The platform refuses STGM_CREATE when opening; asked for as it is, every
  // open with the create bit would fall through to creating, which replaces
  // the whole store. The file is created only when there is none, so a
  // damaged or locked store is never overwritten.
  if (SUCCEEDED(StgOpenStorage(path, nullptr, mode & ~STGM_CREATE, nullptr, 0, &root))) return root;
  root = nullptr;
  if ((mode & STGM_CREATE) && FileMissing(path) && SUCCEEDED(StgCreateDocfile(path, mode, 0, &root))) return root;
  return nullptr;
}

IStorage* OpenSub(IStorage* root, const char16_t* name, DWORD access) {
  IStorage* sub = nullptr;
  if (SUCCEEDED(root->OpenStorage(Wide(name), nullptr, access, nullptr, 0, &sub))) return sub;
  sub = nullptr;
  if (!(access & (STGM_WRITE | STGM_READWRITE))) return nullptr;
  if (SUCCEEDED(root->CreateStorage(Wide(name), access, 0, 0, &sub))) return sub;
  return nullptr;
}

// Config is read-only under a store opened for reading, as the driver and
// its property pages open it; a store opened for writing can also rewrite
// its default record and lists.
DWORD SubAccess(StoreKind kind, DWORD mode) {
  if (kind == StoreKind::kConfig) return STGM_SHARE_EXCLUSIVE | (mode & (STGM_WRITE | STGM_READWRITE));
  return (mode & (STGM_WRITE | STGM_READWRITE)) ? kEntryStorageAccess : kEntryStorageReadAccess;
}

}  // namespace

int OpenStore(const wchar_t* path, std::uint32_t mode, StoreKind kind, void** handle) {
  if (!handle) return kNoHandle;
  StoreHandle* store = new (std::nothrow) StoreHandle;
  *handle = store;
  if (!store) return kNoHandle;

  wchar_t full[MAX_PATH];
  if (!StorePath(path, full)) return kStorageError;
  ClearReadOnly(full);
  IStorage* root = OpenRoot(full, mode);
  if (!root) return kStorageError;
  IStorage* sub = OpenSub(root, StoreOf(kind).storage, SubAccess(kind, mode));
  // Each wrapper takes over the one reference it is given; Close releases
  // each of them once.
  store->root = WrapStorage(root);
  store->sub = WrapStorage(sub);
  return store->root && store->sub ? kOk : kStorageError;
}

}  // namespace profstore::shell
