// The panel's record of one named file mapping (the preview line buffer or
// the request block) and the preview image's header.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scanner/panel/core/host_environment.h"

namespace panel {

struct SharedFileMapping {
  std::uint32_t size = 0;
  std::uint32_t mapped = 0;  // bytes the mapping was made with
  std::string path;  // the backing file
  std::string name;  // the path with every "\\" a "-"
  std::unique_ptr<FileMapping> mapping;

  std::uint8_t* View() const { return mapping ? mapping->View() : nullptr; }
  // Unmaps, closes and deletes the backing file; empty path, size 0.
  void Release() {
    mapping.reset();
    path.clear();
    name.clear();
    size = 0;
    mapped = 0;
  }
};

// The mapping name of a backing file.
std::string MappingNameFor(const std::string& path);

// What the preview line buffer holds: bottom-up rows of 24-bit pixels.
struct PreviewImageHeader {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t bitCount = 24;
  std::uint32_t imageSize = 0;
};

}  // namespace panel
