// What every PixCoreS export shares: the exception net with the library's
// failure answer, the debug line of a failed allocation, and the low byte of
// an argument word.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/descreen.h"
#include "shared/debug_print.h"
#include "shared/image_process_info.h"
#include "shared/win/export_guard.h"

namespace pixshell {

// The descreen filter choice of the library these exports are built into
// (each build has its own table; defined beside its entry point).
const pix::DescreenTable& LibraryDescreenTable();

// Bytes (pixel type, orientation, position, levels) travel in the low 8 bits.
inline std::uint8_t Low8(std::uint32_t word) { return static_cast<std::uint8_t>(word & 0xFF); }

// Runs the body of an export that answers a result code: an escaping
// exception answers `failed`, and no memory leaves a debug line.
template <typename Result, typename Body>
Result Run(const char* name, Result failed, Body&& body) {
  const Result r = qwin::Guarded<Result>(name, failed, body);
  if (static_cast<std::int64_t>(r) == pixrec::IPR_NO_MEMORY) dbg::DebugPrint("%s: no working memory, %d\n", name, 10);
  return r;
}

}  // namespace pixshell
