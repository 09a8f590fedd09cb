// The store's Storage interface over OLE structured storage (IStorage,
// IStream, IEnumSTATSTG).
#pragma once

#include <windows.h>
#include <objbase.h>

#include <memory>

#include "printer/settings/core/storage.h"

namespace profstore::shell {

// Takes over the caller's reference to `storage`; null when `storage` is
// null or the wrapper cannot be made (the reference is then released).
std::unique_ptr<Storage> WrapStorage(IStorage* storage);

inline const wchar_t* Wide(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
inline wchar_t* Wide(char16_t* s) { return reinterpret_cast<wchar_t*>(s); }
inline const char16_t* U16(const wchar_t* s) { return reinterpret_cast<const char16_t*>(s); }
inline char16_t* U16(wchar_t* s) { return reinterpret_cast<char16_t*>(s); }
static_assert(sizeof(wchar_t) == sizeof(char16_t), "names are UTF-16 on Windows");

}  // namespace profstore::shell
