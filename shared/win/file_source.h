// A spool file read through a Win32 file handle the caller owns (the handle
// of an EMF job's spool file), as the EMF spool walker's byte source.
#pragma once

#include <windows.h>

#include "shared/emf_spool.h"

namespace qwin {

class FileByteSource final : public emfspool::ByteSource {
 public:
  explicit FileByteSource(HANDLE file) : file_(file) {}

  // 0 when the size cannot be had: the walk then ends at once.
  std::uint64_t Size() override {
    LARGE_INTEGER size;
    return GetFileSizeEx(file_, &size) && size.QuadPart > 0 ? static_cast<std::uint64_t>(size.QuadPart) : 0;
  }

  bool ReadAt(std::uint64_t offset, void* out, std::size_t n) override {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) return false;
    auto* p = static_cast<BYTE*>(out);
    while (n > 0) {
      DWORD want = n > 0x10000000 ? 0x10000000 : static_cast<DWORD>(n), got = 0;
      if (!ReadFile(file_, p, want, &got, nullptr) || got == 0) return false;
      p += got;
      n -= got;
    }
    return true;
  }

 private:
  HANDLE file_;
};

}  // namespace qwin
