// Writes a new settings store file with the default contents, through the
// same storage code as profstore.dll.
#pragma once

namespace pdgen {

// Replaces any file at `path`; returns 1 or the store's failure result.
int WriteDefaultStore(const wchar_t* path);

}  // namespace pdgen
