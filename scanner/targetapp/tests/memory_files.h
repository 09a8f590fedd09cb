// Compound files held in memory for the catalog's logic tests and its fuzz
// target: nested storages and streams in creation order, the access and
// exclusive-sharing rules of structured storage, counts of live objects,
// and injectable failures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scanner/targetapp/core/storage.h"

namespace targetapp_test {

struct Node {
  bool storage = true;
  std::vector<std::uint8_t> bytes;                                  // a stream's content
  std::vector<std::pair<targetapp::Name, std::shared_ptr<Node>>> children;  // creation order
  bool open = false;                                                // exclusive sharing

  Node* Child(const targetapp::Name& name);
  // Adds (or replaces) a storage or stream, as a file made elsewhere holds it.
  Node& PutStorage(const targetapp::Name& name);
  Node& PutStream(const targetapp::Name& name, std::vector<std::uint8_t> bytes);
};

struct MemoryState {
  std::map<std::string, std::shared_ptr<Node>> files;
  int liveObjects = 0;  // storages, streams and enumerators not yet released
  // Failures to inject: EnumElements fails for storages of this name; every
  // write moves at most writeLimit bytes (when nonzero).
  targetapp::Name failEnum;
  std::uint32_t writeLimit = 0;
};

class MemoryFiles : public targetapp::CompoundFiles {
 public:
  MemoryFiles() : state_(std::make_shared<MemoryState>()) {}
  targetapp::HResult Open(const char* path, std::uint32_t mode, std::unique_ptr<targetapp::Storage>* out) override;
  targetapp::HResult Create(const char* path, std::uint32_t mode, std::unique_ptr<targetapp::Storage>* out) override;
  // Bytes as Latin-1.
  bool ToName(const char* ansi, std::size_t length, targetapp::Name* out) override;

  MemoryState& state() { return *state_; }
  // The root of file `path`, made when missing.
  Node& File(const std::string& path);
  bool Exists(const std::string& path) const { return state_->files.count(path) != 0; }

 private:
  std::shared_ptr<MemoryState> state_;
};

targetapp::Name Wide(const std::string& text);

}  // namespace targetapp_test
