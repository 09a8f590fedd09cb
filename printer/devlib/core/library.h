// The device library's set-up: a program hands in its kind's record once,
// at its start, before any other call of the library.
#pragma once

#include "printer/devlib/core/library_options.h"

namespace langmon {

// `options` must outlive every use of the library (its kind's constant).
void SetUpLibrary(const LibraryOptions& options);

}  // namespace langmon
