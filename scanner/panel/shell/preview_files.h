// The preview cache files on disk (ANSI paths, the Win32 file functions).
#pragma once

#include "scanner/panel/core/preview_store.h"

namespace panel::shell {

class DiskPreviewFiles : public PreviewFiles {
 public:
  std::unique_ptr<PreviewFileReader> Open(const std::string& path) override;
  // Not shared while written; the pixels go in pieces of 65,535 bytes.
  bool Write(const std::string& path, const std::uint8_t* headers, std::size_t headerBytes,
             const std::uint8_t* pixels, std::size_t pixelBytes) override;
  void Remove(const std::string& path) override;
};

}  // namespace panel::shell
