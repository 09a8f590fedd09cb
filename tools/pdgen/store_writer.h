// Writes a new settings store file with the default contents, through the
// same storage code as profstore.dll.
#pragma once

namespace pdgen {

// Replaces any file at `path`; returns 1 or the store's failure result.
int WriteDefaultStore(const wchar_t* path);

// Adds a watermark the layout page would make for `text` (an automatic
// one); its number goes to *number. 1 or the store's failure result.
int AddWatermark(const wchar_t* path, const wchar_t* text, unsigned* number);

}  // namespace pdgen
