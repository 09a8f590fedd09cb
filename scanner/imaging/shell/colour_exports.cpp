// Exports of the colour enhancement: hue and saturation, the saturation
// table of sat121.bin (read from the caller's folder at every call), and the
// denoising of one line.
#include <windows.h>

#include <cstring>
#include <type_traits>

#include "scanner/imaging/core/base/heap_array.h"
#include "scanner/imaging/core/tone/colour_enhance.h"
#include "scanner/imaging/pixcores_api.h"
#include "scanner/imaging/shell/export_frame.h"
#include "scanner/imaging/shell/user_messages.h"

using pix::shell::Low8;
using pix::shell::Tell;
using pix::shell::UserMessage;

namespace {

// The array form matters: sizeof counts the ten characters and the closing NUL, 11 in all, and
// TablePath relies on that count for both its length check and its copy.
constexpr char kTableName[] = "sat121.bin";

// folder + "\" + the table's name; false when it does not fit a path.
bool TablePath(const char* folder, char (&path)[MAX_PATH]) {
  // A null folder gives no path, which Enhance handles the same way as a file that cannot be
  // opened.
  if (folder == nullptr) return false;
  // The bounded scan stops at MAX_PATH, so a folder without a NUL in its first 260 characters
  // gives n = 260 and fails the next test.
  const std::size_t n = strnlen(folder, MAX_PATH);
  // Folder, backslash and name with its NUL must fit 260 bytes: 248 + 1 + 11 = 260 passes, a
  // folder of 249 characters does not.
  if (n + 1 + sizeof kTableName > MAX_PATH) return false;
  std::memcpy(path, folder, n);
  path[n] = '\\';
  // This copy also brings the terminating NUL, so path needs no separate one.
  std::memcpy(path + n + 1, kTableName, sizeof kTableName);
  return true;
}

// Lets the core's table reader pull bytes from a Win32 file. It borrows the handle: Enhance opens
// it, keeps it open while the source is in use and closes it.
class FileSource final : public pix::TableSource {
 public:
  explicit FileSource(HANDLE file) : file_(file) {}
  std::size_t Read(std::uint8_t* out, std::size_t size) override {
    DWORD got = 0;
    // A failed read answers 0 bytes, the same answer as the end of the file, so the caller has
    // just the count to judge by.
    if (!ReadFile(file_, out, static_cast<DWORD>(size), &got, nullptr)) return 0;
    return got;
  }

 private:
  HANDLE file_;
};

void Enhance(std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines,
             const char* folder) {
  pix::HeapArray<std::uint8_t> table;
  // The buffer comes before the file is opened, so this early return has no handle to close.
  if (!table.Allocate(pix::kSatTableBytes)) {
    dbg::DebugPrint("EnhanceSaturation: no working memory, %d\n", 10);
    return;
  }
  char path[MAX_PATH];
  // A path that could not be built yields the same INVALID_HANDLE_VALUE as a failed open, so one
  // test and one message cover both.
  const HANDLE file = TablePath(folder, path) ? CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                                              : INVALID_HANDLE_VALUE;
  if (file == INVALID_HANDLE_VALUE) {
    Tell(UserMessage::kTableNotOpened);
    return;
  }
  FileSource source(file);
  const bool whole = pix::ReadSaturationTable(source, table.get());
  // A short table would map pixels through bytes the file never held.
  if (!whole) Tell(UserMessage::kTableShort);
  // The file is closed whether or not the table was whole, and before the pixels are touched. A
  // failed close is reported but does not stop the enhancement.
  if (!CloseHandle(file)) Tell(UserMessage::kTableNotClosed);
  if (whole && image != nullptr) pix::EnhanceSaturation(table.get(), image, bytesPerLine, width, lines);
}

}  // namespace

extern "C" {

// The fifth word is unnamed and ignored, but it must stay: under the 32-bit WINAPI convention the
// callee removes the arguments, so their number is part of the contract.
void WINAPI EnhanceSaturation(std::uint8_t* image, std::uint32_t bytesPerLine, std::uint32_t width,
                              std::uint32_t lines, std::uint32_t, const char* folder) {
  qwin::GuardedVoid("EnhanceSaturation", [&] { Enhance(image, bytesPerLine, width, lines, folder); });
}

void WINAPI DenoiseRow(std::uint8_t* line, std::uint32_t, std::uint32_t width, std::uint32_t, std::uint32_t kind) {
  qwin::GuardedVoid("DenoiseRow", [&] {
    // A null line is skipped silently, because the test short-circuits before the core call and
    // its debug message.
    if (line != nullptr && !pix::DenoiseRow(line, width, Low8(kind)))
      dbg::DebugPrint("DenoiseRow: no working memory, %d\n", 10);
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&EnhanceSaturation), PFN_EnhanceSaturation>);
static_assert(std::is_same_v<decltype(&DenoiseRow), PFN_DenoiseRow>);
