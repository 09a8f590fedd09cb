// Table files served from memory, for the tests, the benchmark and the fuzz
// targets (the DLL reads real files).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scanner/tonegrid/core/table_files.h"

namespace tgtest {

class MemoryFiles : public tonegrid::TableFileSource {
 public:
  void Add(const std::string& path, std::vector<std::uint8_t> bytes) { files_[path] = std::move(bytes); }
  bool Load(const char* path, std::size_t limit, tonegrid::HeapBytes* out) override;
  // Every path asked for, in order.
  std::vector<std::string> asked;

 private:
  std::map<std::string, std::vector<std::uint8_t>> files_;
};

}  // namespace tgtest
