// The kind of the device library this Windows part is built for, by the
// definitions of the target that builds it (printer/devlib/CMakeLists.txt):
// the monitor's (`devlib`) or the status monitor's (`devlib_sm`). The width
// of the texts the Windows API takes is a compile-time choice of its kind's
// record; the program hands the same record (`kLibrary`) to SetUpLibrary,
// and all else follows it at run time.
#pragma once

#include <string>
#include <type_traits>

#include "printer/devlib/core/library_options.h"

namespace langmon::options {

#ifdef DEVLIB_STATUS_MONITOR_KIND
inline constexpr const LibraryOptions& kLibrary = kStatusMonitorLibrary;
#else
inline constexpr const LibraryOptions& kLibrary = kMonitorLibrary;
#endif
constexpr bool kStatusMonitor = kLibrary.kind == LibraryKind::kStatusMonitor;
using Char = std::conditional_t<kLibrary.wideTexts, wchar_t, char>;

using Text = std::basic_string<Char>;

// Bytes as the build's text, one character each (Latin-1 in the wide
// build): ASCII texts of the portable core, characters the device sent.
inline Text FromBytes(const std::string& bytes) {
  Text text;
  for (unsigned char c : bytes) text += static_cast<Char>(c);
  return text;
}

}  // namespace langmon::options
