// Whole-stream reads and writes with the store's rules: a read or write
// counts only when it moves exactly the bytes asked for.
#pragma once

#include <cstdint>

#include "printer/settings/core/storage.h"

namespace profstore {

// Reads `size` bytes from the start of the stream; false unless all arrive.
bool ReadExact(Storage& storage, const char16_t* name, void* data, std::uint32_t size);

// Reads up to `size` bytes; true whenever the platform reports success.
bool ReadSome(Storage& storage, const char16_t* name, void* data, std::uint32_t size, std::uint32_t* moved);

enum class WriteRule {
  kExact,          // all bytes must be written
  kExactTruncate,  // ... and the stream ends after them
  kReported,       // success is what the platform reports
};

// Writes from the start of the stream, opening it for writing or, when it
// cannot be opened, creating it.
bool WriteStream(Storage& storage, const char16_t* name, const void* data, std::uint32_t size, WriteRule rule);

// Writes an existing stream only; a missing one fails.
bool RewriteStream(Storage& storage, const char16_t* name, const void* data, std::uint32_t size);

// Creates the stream (replacing one of that name) and writes all bytes.
bool CreateStream(Storage& storage, const char16_t* name, const void* data, std::uint32_t size);

bool StreamExists(Storage& storage, const char16_t* name);

}  // namespace profstore
