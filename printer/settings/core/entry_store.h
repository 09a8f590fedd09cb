// The WaterMark and Background families: numbered entries of a name stream
// "Index%d" and a content stream "Content%d", and their enumeration.
#pragma once

#include <cstdint>

#include "printer/settings/core/storage.h"
#include "printer/settings/core/store_tables.h"

namespace profstore {

// `kind` is kWaterMark or kBackground and fixes the content record's size.
// Numbers are taken by their low 16 bits; 10000 or more is refused.

int GetEntry(StoreHandle* handle, StoreKind kind, const char16_t* name, void* record, std::uint32_t size);
// Replaces the content of the first entry of that name, or adds an entry
// under a number that no entry uses.
int SetEntry(StoreHandle* handle, StoreKind kind, const char16_t* name, const void* record, std::uint32_t size);
int IndexFromName(StoreHandle* handle, const char16_t* name, std::uint16_t* number);
// `name` holds kEntryNameChars characters.
int NameFromIndex(StoreHandle* handle, char16_t* name, std::uint32_t number);
int GetEntryByIndex(StoreHandle* handle, StoreKind kind, std::uint32_t number, void* record, std::uint32_t size);
int SetEntryByIndex(StoreHandle* handle, StoreKind kind, std::uint32_t number, const void* record,
                    std::uint32_t size);
int DelEntry(StoreHandle* handle, const char16_t* name);
int DelEntryByIndex(StoreHandle* handle, std::uint32_t number);
// The next entry of the handle's enumeration whose content can be read;
// watermarks also deliver the name (kEntryNameChars characters),
// backgrounds take a null name.
int FindNextEntry(StoreHandle* handle, StoreKind kind, char16_t* name, void* record, std::uint32_t size,
                  std::uint16_t* number);
// Null handle: kStorageError.
int EndFind(StoreHandle* handle);

}  // namespace profstore
