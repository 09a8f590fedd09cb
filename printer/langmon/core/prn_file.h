// The Write2Prn output file: made new for every job, never through a link
// someone planted at its path.
#pragma once

#include <cstdint>

#include "shared/dvdatarec.h"

namespace langmon::prnfile {

// The file system as the output file's creation needs it; Win32 error
// codes (0 = success).
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // True when the path exists and is a reparse point (a link or junction).
  virtual bool IsReparsePoint(const dvrec::WideChar* path) = 0;
  virtual std::uint32_t Delete(const dvrec::WideChar* path) = 0;
  // Creates the file only when nothing is at the path.
  virtual std::uint32_t CreateNew(const dvrec::WideChar* path, void** handle) = 0;
};

enum class Outcome { kCreated, kLinkRefused, kDeleteFailed, kCreateFailed };

// A reparse point is refused; otherwise the old file is deleted and the new
// one created (something that appears in between fails). Failures write
// their debug line; `handle` is set only for kCreated.
Outcome CreateOutputFile(FileSystem& fs, const dvrec::WideChar* path, void** handle);

}  // namespace langmon::prnfile
