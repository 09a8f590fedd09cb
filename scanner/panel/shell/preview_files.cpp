// The preview cache files on disk.
#include "scanner/panel/shell/preview_files.h"

#include <windows.h>

namespace panel::shell {
namespace {

// Reads and writes preview cache files through Win32 handles, in pieces of at most 65,535 bytes:
// 150,000 bytes go as 65,535, 65,535 and 18,930. Open hands its handle to a DiskReader, which
// closes it when destroyed, while Write opens, fills and closes its file in one call.
constexpr DWORD kPiece = 65535;

class DiskReader : public PreviewFileReader {
 public:
  explicit DiskReader(HANDLE file) : file_(file) {}
  ~DiskReader() override { CloseHandle(file_); }
  // A copy would close the same handle a second time, so copying is ruled out.
  DiskReader(const DiskReader&) = delete;
  DiskReader& operator=(const DiskReader&) = delete;

  std::uint64_t Size() override {
    DWORD high = 0;
    const DWORD low = GetFileSize(file_, &high);
    // INVALID_FILE_SIZE can also be the true low half of a large size, so the last error decides.
    // A real failure reports size 0.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return 0;
    return (static_cast<std::uint64_t>(high) << 32) | low;
  }
  bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) override {
    // The offset is split into two 32-bit halves: 0x100000010 gives high 1 and low 0x10.
    LONG high = static_cast<LONG>(offset >> 32);
    if (SetFilePointer(file_, static_cast<LONG>(offset & 0xFFFFFFFFu), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
      return false;
    while (count > 0) {
      const DWORD want = count > kPiece ? kPiece : static_cast<DWORD>(count);
      DWORD got = 0;
      // At the end of a file ReadFile succeeds with fewer bytes, so a short count is failure too;
      // out may then be partly filled.
      if (!ReadFile(file_, out, want, &got, nullptr) || got != want) return false;
      out += got;
      count -= got;
    }
    return true;
  }

 private:
  HANDLE file_;
};

bool WriteAll(HANDLE file, const std::uint8_t* data, std::size_t count) {
  while (count > 0) {
    const DWORD piece = count > kPiece ? kPiece : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(file, data, piece, &written, nullptr) || written != piece) return false;
    data += piece;
    count -= piece;
  }
  return true;
}

}  // namespace

std::unique_ptr<PreviewFileReader> DiskPreviewFiles::Open(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  return std::unique_ptr<PreviewFileReader>(new DiskReader(file));
}

bool DiskPreviewFiles::Write(const std::string& path, const std::uint8_t* headers, std::size_t headerBytes,
                             const std::uint8_t* pixels, std::size_t pixelBytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The pixels follow the headers directly and are tried only when the headers went out whole.
  const bool ok = WriteAll(file, headers, headerBytes) && WriteAll(file, pixels, pixelBytes);
  CloseHandle(file);
  return ok;
}

void DiskPreviewFiles::Remove(const std::string& path) { DeleteFileA(path.c_str()); }

}  // namespace panel::shell
