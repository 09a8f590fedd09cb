// What every PixCoreS export shares: the exception net with the library's
// failure answer, the debug line of a failed allocation, and the low byte of
// an argument word.
#pragma once

#include <cstdint>

#include "scanner/imaging/core/descreen/descreen.h"
#include "shared/debug_print.h"
#include "shared/image_process_info.h"
#include "shared/win/export_guard.h"

namespace pix::shell {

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

// A film frame routine through its export: a failure inside answers -2, as
// bad arguments do.
using FilmRoutine = std::int32_t (*)(const std::uint8_t*, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t,
                                     ImageRect*, std::uint8_t);
inline std::int32_t FilmFrames(const char* name, FilmRoutine routine, const std::uint8_t* image,
                               std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t height, std::int32_t dpi,
                               ImageRect* frames, std::uint32_t bottomUp) {
  return qwin::Guarded<std::int32_t>(
      name, -2, [&] { return routine(image, bytesPerLine, width, height, dpi, frames, Low8(bottomUp)); });
}

}  // namespace pix::shell
