// A storage held in memory for the store's logic tests: elements in creation
// order, counts of live objects, and injectable failures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "printer/settings/core/storage.h"

namespace profstore_test {

struct MemoryState {
  std::map<std::u16string, std::vector<std::uint8_t>> streams;
  std::vector<std::u16string> order;  // creation order, the enumeration's order
  // Objects alive now: storages, streams and enumerations made from this state.
  int liveObjects = 0;
  // Failures to inject: streams of this name cannot be created; writes to
  // streams of this name move at most writeLimit bytes; nothing can be
  // written, created or destroyed.
  std::u16string failCreate;
  std::u16string shortWrite;
  std::uint32_t writeLimit = 0;
  bool readOnly = false;

  std::vector<std::uint8_t>* Find(const std::u16string& name);
  bool Has(const std::u16string& name) { return Find(name) != nullptr; }
  // Adds or replaces a stream directly, as a file made elsewhere would hold it.
  void Put(const std::u16string& name, std::vector<std::uint8_t> bytes);
  bool Erase(const std::u16string& name);
};

class MemoryStorage : public profstore::Storage {
 public:
  explicit MemoryStorage(std::shared_ptr<MemoryState> state);
  ~MemoryStorage() override;
  std::unique_ptr<profstore::Stream> OpenStream(const char16_t* name, bool write) override;
  std::unique_ptr<profstore::Stream> CreateStream(const char16_t* name) override;
  bool DestroyElement(const char16_t* name) override;
  std::unique_ptr<profstore::Enumeration> Enumerate() override;

 private:
  std::shared_ptr<MemoryState> state_;
};

// A name as an "Index%d" stream holds it: UTF-16, zero-filled to `bytes`.
std::vector<std::uint8_t> NameBytes(const std::u16string& name, std::size_t bytes = 260);
// `size` bytes of a pattern that differs per seed.
std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed);

// A handle whose root and sub-storage both work on one memory state.
std::unique_ptr<profstore::StoreHandle> MakeHandle(const std::shared_ptr<MemoryState>& state);

}  // namespace profstore_test
