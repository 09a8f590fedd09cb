// Cache files in memory for the preview store's tests and fuzz target.
#pragma once

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scanner/panel/core/preview_store.h"

namespace panel_test {

// Keeps the preview store's files in a map from path to bytes: Write joins headers and pixels into
// one vector, Open hands out a reader over it, and a test can plant or inspect entries directly.
struct MemoryPreviewFiles : panel::PreviewFiles {
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::vector<std::string> removed;
  struct Reader : panel::PreviewFileReader {
    // Refers to the map's own vector, so a reader must not be used after Remove has erased its
    // path; adding other paths leaves it valid.
    const std::vector<std::uint8_t>& bytes;
    explicit Reader(const std::vector<std::uint8_t>& b) : bytes(b) {}
    std::uint64_t Size() override { return bytes.size(); }
    bool Read(std::uint64_t offset, std::uint8_t* out, std::size_t count) override {
      if (offset + count > bytes.size()) return false;
      std::memcpy(out, bytes.data() + offset, count);
      return true;
    }
  };
  std::unique_ptr<panel::PreviewFileReader> Open(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return nullptr;
    return std::unique_ptr<panel::PreviewFileReader>(new Reader(it->second));
  }
  bool Write(const std::string& path, const std::uint8_t* h, std::size_t hn, const std::uint8_t* p,
             std::size_t pn) override {
    std::vector<std::uint8_t>& f = files[path];
    f.assign(h, h + hn);
    f.insert(f.end(), p, p + pn);
    return true;
  }
  void Remove(const std::string& path) override {
    // Recorded even when no such file exists, so a test sees the request itself.
    removed.push_back(path);
    files.erase(path);
  }
};

}  // namespace panel_test
