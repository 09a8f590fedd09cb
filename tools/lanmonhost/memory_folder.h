// A colorpipe host whose driver folder and raw files are held in memory (for
// the lanmonhost program, colorpipe's tests and the benchmark): files by
// name, open handles, reads that can be made short or failing.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "printer/colorpipe/core/colorpipe_core.h"

namespace lmhost {

class MemoryFolderHost : public colorpipe::Host {
 public:
  using Bytes = std::vector<std::uint8_t>;

  MemoryFolderHost() = default;
  MemoryFolderHost(const MemoryFolderHost&) = delete;
  MemoryFolderHost& operator=(const MemoryFolderHost&) = delete;

  std::map<std::string, Bytes> files;  // the driver folder ("QV28Crx.lut", ...)
  std::set<std::string> shortRead;     // these read one byte less than their size
  std::set<std::string> failRead;      // reads of these fail with error 23
  int openFiles = 0;                   // open now

  void* OpenDriverFile(const char* name) override;
  bool FileSize(void* file, std::uint64_t* size) override;
  bool ReadFile(void* file, void* buffer, std::uint32_t count, std::uint32_t* read, std::uint32_t* error) override;
  void CloseFile(void* file) override;

 protected:
  // Opens `bytes` (which outlive the handle) under `name`.
  void* OpenBytes(const std::string& name, const Bytes& bytes);

 private:
  struct OpenFile {
    std::string name;
    const Bytes* bytes;
    std::size_t pos;
  };
  std::list<OpenFile> open_;  // a list: handles are pointers into it
};

}  // namespace lmhost
