// Zero-terminated UTF-16 text of the device library: length, bounded copy and
// the heap copy that crosses to callers.
#pragma once

#include <cstddef>

#include "shared/dvdatarec.h"

namespace langmon {

// Units before the terminator; 0 for null.
std::size_t WideLength(const dvrec::WideChar* text);

// Copies at most capacity - 1 units of `text` (null: none) into `out` and
// terminates it; returns the units copied.
std::size_t CopyWideCut(const dvrec::WideChar* text, dvrec::WideChar* out, std::size_t capacity);

// AllocStringCopy: a copy of `text` in a zero-filled SMALL_MALLOC block of
// 2 x (length + 1) bytes, which the caller frees with LocalFree (mem::SmallFree);
// null for null text or when the block cannot be had.
dvrec::WideChar* AllocStringCopy(const dvrec::WideChar* text);

}  // namespace langmon
