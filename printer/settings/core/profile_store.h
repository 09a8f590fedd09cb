// The Profile family: one 392-byte settings record per named stream.
#pragma once

#include <cstdint>

#include "printer/settings/core/storage.h"

namespace profstore {

// A shorter stream is read as far as it goes and the rest of the buffer is
// zeroed.
int GetProfile(StoreHandle* handle, const char16_t* name, void* buffer, std::uint32_t size);
int SetProfile(StoreHandle* handle, const char16_t* name, const void* buffer, std::uint32_t size);
int DelProfile(StoreHandle* handle, const char16_t* name);

}  // namespace profstore
