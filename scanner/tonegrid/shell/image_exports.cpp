// ToneGrid.dll: histograms, MakeToneGrid, the 3-D lookup and the table
// files (the one thing the DLL adds to the core: opening them).
#include <type_traits>

#include "scanner/tonegrid/core/histograms.h"
#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/make_tone_grid.h"
#include "scanner/tonegrid/core/table_files.h"
#include "scanner/tonegrid/shell/export_shell.h"

using tonegrid::TableSet;
using tonegrid::shell::OnSet;
using tonegrid::shell::Run;

namespace {

// Table files read with the Win32 file functions, ANSI paths.
class Win32Files : public tonegrid::TableFileSource {
 public:
  // Reads at most `limit` bytes from the start of the file. A longer file is cut at the limit and
  // still counts as loaded, so the caller has to judge the length. If the file cannot be opened
  // `out` is not touched; after a later failure it is reset.
  bool Load(const char* path, std::size_t limit, tonegrid::HeapBytes* out) override {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // INVALID_FILE_SIZE is also a possible low word of a very large file, so only the last error
    // tells the two apart. It must be read before another Win32 call can change it.
    bool ok = !(low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR);
    std::size_t want = limit;
    // Takes the smaller of file size and limit: with a limit of 1000, a file of 300 bytes gives
    // 300 and one of 5000 gives 1000. A non-zero high word means at least 4 GiB, where the low
    // word alone is not the size, so the limit stands.
    if (high == 0 && low < want) want = low;
    DWORD got = 0;
    // The && chain stops at the first failure: nothing is allocated when the size is unknown, and
    // nothing is read without a buffer.
    ok = ok && out->Allocate(want) && ReadFile(file, out->data(), static_cast<DWORD>(want), &got, nullptr);
    // Closed before the result is looked at, so the failure return below does not leak the handle.
    CloseHandle(file);
    if (!ok) {
      out->Reset();
      return false;
    }
    // ReadFile can succeed with fewer bytes than asked, for instance when the file got shorter
    // after the size query, so the buffer is cut to what arrived.
    out->Shrink(got);
    return true;
  }
};

// Any non-zero bottomUp counts as true, negative values included.
pixrec::ImageView View(const std::uint8_t* image, std::int32_t bytesPerLine, std::int32_t width, std::int32_t height,
                       std::int32_t bottomUp) {
  return pixrec::ImageView{image, bytesPerLine, width, height, bottomUp != 0};
}

}  // namespace

extern "C" {

std::int32_t WINAPI ResetTPOHistogram(ToneGridHandle h) {
  return Run("ResetTPOHistogram", h, [](TableSet& s) { tonegrid::ResetTPOHistogram(s); });
}

std::int32_t WINAPI ResetMapHistogram(ToneGridHandle h) {
  return Run("ResetMapHistogram", h, [](TableSet& s) { tonegrid::ResetMapHistogram(s); });
}

std::uint32_t* WINAPI GetTPOHistogram(ToneGridHandle h, std::int32_t channel) {
  // The cast gives OnSet a pointer type to deduce as Result; a bare nullptr would make it
  // std::nullptr_t, which could not hold the histogram pointer.
  return OnSet("GetTPOHistogram", h, static_cast<std::uint32_t*>(nullptr),
               [&](TableSet& s) { return tonegrid::GetTPOHistogram(s, channel); });
}

std::uint32_t* WINAPI GetMapHistogram(ToneGridHandle h, std::int32_t channel) {
  return OnSet("GetMapHistogram", h, static_cast<std::uint32_t*>(nullptr),
               [&](TableSet& s) { return tonegrid::GetMapHistogram(s, channel); });
}

// `mode` reaches the core as a number, whereas StatistMapHistogram reduces its last argument to a
// bool.
std::int32_t WINAPI StatistTPOHistogram(ToneGridHandle h, const std::uint8_t* image, std::int32_t bytesPerLine,
                                        std::int32_t width, std::int32_t height, const ImageRect* rect,
                                        std::int32_t bottomUp, std::int32_t mode) {
  return Run("StatistTPOHistogram", h, [&](TableSet& s) {
    tonegrid::StatistTPOHistogram(s, View(image, bytesPerLine, width, height, bottomUp), rect, mode);
  });
}

std::int32_t WINAPI StatistMapHistogram(ToneGridHandle h, const std::uint8_t* image, std::int32_t bytesPerLine,
                                        std::int32_t width, std::int32_t height, const ImageRect* rect,
                                        std::int32_t bottomUp, std::int32_t colour) {
  return Run("StatistMapHistogram", h, [&](TableSet& s) {
    tonegrid::StatistMapHistogram(s, View(image, bytesPerLine, width, height, bottomUp), rect, colour != 0);
  });
}

std::int32_t WINAPI MakeToneGrid(ToneGridHandle h, const std::uint8_t* image, std::int32_t bytesPerLine,
                                 std::int32_t width, std::int32_t height, const ImageRect* rect,
                                 ToneSettings* settings) {
  // Has to come first, because the lambda reads settings->bottomUp and passes *settings by
  // reference. The 0 returned is the same as after a finished call.
  if (settings == nullptr) return 0;
  return Run("MakeToneGrid", h, [&](TableSet& s) {
    // Only a bottomUp of exactly 1 means bottom-up here; a value of 2, which the histogram exports
    // would accept, is taken as top-down.
    tonegrid::MakeToneGrid(s, View(image, bytesPerLine, width, height, settings->bottomUp == 1), rect, *settings);
  });
}

// Takes a writable pointer instead of a View, since the pixels are converted in place. Unlike the
// histogram exports it passes on the core's result.
std::int32_t WINAPI LUT3DConvertImage(ToneGridHandle h, std::uint8_t* image, std::int32_t bytesPerLine,
                                      std::int32_t width, std::int32_t height, std::int32_t byteOrder) {
  return OnSet("LUT3DConvertImage", h, std::int32_t{0}, [&](TableSet& s) {
    return tonegrid::LUT3DConvertImage(s, image, bytesPerLine, width, height, byteOrder);
  });
}

std::int32_t WINAPI LUT3DConvertImageW(ToneGridHandle h, std::uint16_t* image, std::int32_t bytesPerLine,
                                       std::int32_t width, std::int32_t height, std::int32_t byteOrder) {
  return OnSet("LUT3DConvertImageW", h, std::int32_t{0}, [&](TableSet& s) {
    return tonegrid::LUT3DConvertImageW(s, image, bytesPerLine, width, height, byteOrder);
  });
}

std::int32_t WINAPI ReadTable(ToneGridHandle h, const char* reflectivePath, const char* positivePath) {
  return OnSet("ReadTable", h, std::int32_t{0}, [&](TableSet& s) {
    // The file source has no state of its own, so a fresh one on the stack for each call is
    // enough. It must outlive only the core call.
    Win32Files files;
    return tonegrid::ReadTable(s, reflectivePath, positivePath, files);
  });
}

// Takes a folder and a base name where ReadTable takes two finished paths. ReadTable has no
// argument for a negative-film file, so that kind comes in this way.
std::int32_t WINAPI ReadTableEx(ToneGridHandle h, std::int32_t kinds, const char* folder, const char* baseName) {
  return OnSet("ReadTableEx", h, std::int32_t{0}, [&](TableSet& s) {
    Win32Files files;
    return tonegrid::ReadTableEx(s, kinds, folder, baseName, files);
  });
}

}  // extern "C"

// The exports have the signatures their callers bind.
static_assert(std::is_same_v<decltype(&ResetTPOHistogram), PFN_ResetTPOHistogram>);
static_assert(std::is_same_v<decltype(&ResetMapHistogram), PFN_ResetMapHistogram>);
// The return type is compared as well, so a histogram pointer with another element type would
// fail.
static_assert(std::is_same_v<decltype(&GetTPOHistogram), PFN_GetTPOHistogram>);
static_assert(std::is_same_v<decltype(&GetMapHistogram), PFN_GetMapHistogram>);
static_assert(std::is_same_v<decltype(&StatistTPOHistogram), PFN_StatistTPOHistogram>);
static_assert(std::is_same_v<decltype(&StatistMapHistogram), PFN_StatistMapHistogram>);
static_assert(std::is_same_v<decltype(&MakeToneGrid), PFN_MakeToneGrid>);
static_assert(std::is_same_v<decltype(&LUT3DConvertImage), PFN_LUT3DConvertImage>);
// This type differs from the one above only in the image's element type, which is what keeps the
// 8-bit and 16-bit exports from being bound to each other.
static_assert(std::is_same_v<decltype(&LUT3DConvertImageW), PFN_LUT3DConvertImageW>);
static_assert(std::is_same_v<decltype(&ReadTable), PFN_ReadTable>);
static_assert(std::is_same_v<decltype(&ReadTableEx), PFN_ReadTableEx>);
