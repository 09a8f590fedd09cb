// The file form of the catalog's records: the 1114-byte "BaseInfo" stream
// and the storage names of classes and jobs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scanner/targetapp/core/storage.h"
#include "shared/app_base_info.h"

namespace targetapp {

// Reads a record from `size` bytes of a "BaseInfo" stream. False when fewer
// than 1114 bytes are given. The text fields come back terminated and the
// extra-data marker null: only the size tells whether extra data exists, so
// no file value ever reaches a caller as an address.
bool DecodeBaseInfo(const std::uint8_t* bytes, std::size_t size, AppBaseInfo* record);

// The 1114 bytes of the stream; the marker is written as 1 when the record
// carries extra data and 0 otherwise.
void EncodeBaseInfo(const AppBaseInfo& record, std::uint8_t (&bytes)[appcat::kBaseInfoFileSize]);

// Whether the record carries extra data to write (a marker and a size).
inline bool HasExtraData(const AppBaseInfo& record) {
  return record.pExtraData != nullptr && record.dwExtraSize != 0;
}

// A nonzero size without the bytes: the writers refuse it.
inline bool ExtraDataMissing(const AppBaseInfo& record) {
  return record.dwExtraSize != 0 && record.pExtraData == nullptr;
}

// "Class0x%x": the class bit in lower-case hexadecimal without leading zeros.
Name ClassStorageName(std::uint32_t classBit);
// "Job%d": the low 16 bits of the index, taken as signed.
Name JobStorageName(std::uint32_t jobIndex);

// Length of a text field of `capacity` bytes up to its terminator (or the
// whole field when it has none).
std::size_t FieldLength(const char* field, std::size_t capacity);

// Copies `text` into a field of `capacity` bytes, terminated. False (and the
// field untouched) when it does not fit.
bool SetField(char* field, std::size_t capacity, const std::string& text);

}  // namespace targetapp
